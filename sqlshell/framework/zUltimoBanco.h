#pragma once
#include <QString>

// Último banco em que o usuário entrou, guardado na pasta de configurações dele
// ($XDG_CONFIG_HOME/zmalvero/zSQL.ini), para a caixa do log-in não começar vazia.
QString ArquivoUltimoBanco();
// Vazio quando nada foi guardado; EzErro quando o arquivo existe e não pode ser lido.
QString LerUltimoBanco();
// Pasta 0700 e arquivo 0600 trocado inteiro no lugar; uma falha sai como exceção com a
// mensagem do sistema.
void GravarUltimoBanco(const QString &_ABanco);

#pragma once
#include "backup/envio/zEnvioEmail.h"

#include <QString>

// O aviso curto de uma execução que falhou, pelo servidor de e-mail do job, para quem
// acompanha os backups sem precisar que "Enviar p/ Email" mande os arquivos.

// O nome do job (o arquivo sem pasta e sem extensão), "falhou", a máquina (nome completo) e o
// caminho do job: quem cuida de muitas instalações sabe qual é pelo assunto.
QString AssuntoAvisoFalha(const QString &_AArquivoJob, const QString &_AMaquina);
// A máquina e o job, os erros da execução e depois o bloco dela no registro.
QString CorpoAvisoFalha(const QString &_AArquivoJob, const QString &_AMaquina, const QString &_AErros,
                        const QString &_ABloco);

// Manda o aviso aos destinatários (o primeiro é o remetente), sem anexos. A mensagem de erro
// quando não foi; vazia quando foi. Sem destinatários não há para quem mandar: é um erro.
QString EnviarAvisoFalha(const TzParametrosEmail &_AParametros, const QString &_AAssunto, const QString &_ACorpo);

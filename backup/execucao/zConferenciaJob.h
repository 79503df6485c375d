#pragma once
#include "shared/zIniArquivo.h"

#include <QString>
#include <QStringList>
#include <optional>

// O que impede um job de rodar sem ninguém olhando: no modo automático rodar com os padrões
// no lugar do job pedido faria um backup que ninguém escolheu.

// O job lido uma vez só e conferido. EzErro com a mensagem (com o nome do arquivo) quando ele
// não existe, é uma pasta, não é um arquivo comum, é grande demais, não se lê, está vazio, foi
// cortado no meio da gravação (última linha sem fim de linha, bytes nulos) ou não tem a seção
// _ASecao.
TzIniArquivo LerJobConferido(const QString &_AArquivo, const QString &_ASecao);

// EzErro que nomeia a primeira das _AChaves que falta na _ASecao do job: o padrão dela ninguém
// escolheu (sem EditDestino o backup iria para a pasta do programa).
void ExigirChaves(const TzIniArquivo &_AJob, const QString &_ASecao, const QStringList &_AChaves,
                  const QString &_AArquivo);

// A mensagem quando uma linha das pastas de destino está em branco (viraria a raiz "/") ou
// passa dos limites do sistema para um caminho (PATH_MAX) ou para um nome (NAME_MAX).
std::optional<QString> ProblemaDosDestinos(const QStringList &_ALinhas);

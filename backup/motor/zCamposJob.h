#pragma once
#include "backup/execucao/zJobBackup.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// Os campos do job que podem ter um valor que não serve, pelas legendas da janela.

using TzConferenciaCampo = std::optional<QString> (*)(const QString &);

struct TzCampoConferido
{
    QString Chave; // zChavesJob: o nome do controle que mostra o campo
    QString TzJobBackup::*Valor;
    TzConferenciaCampo Conferir;
};

// Os que se conferem sozinhos, pelo valor: no começo da execução e ao sair deles na janela.
const std::vector<TzCampoConferido> &CamposConferidos();

// Os problemas do job; para executar, também o servidor vazio de um envio marcado (um job
// gravado pode estar pela metade).
QStringList ProblemasDoJob(const TzJobBackup &_AJob, bool _AParaExecutar);
// EzJobInvalido com todos os problemas, antes de qualquer backup ou gravação.
void ExigirCamposValidos(const TzJobBackup &_AJob, bool _AParaExecutar);

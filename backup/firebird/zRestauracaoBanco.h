#pragma once
#include "backup/firebird/zVerificacaoBackup.h"

#include <QDateTime>
#include <QString>

// Um backup do gbak restaurado num banco novo da pasta escolhida, com a mesma validação e as
// mesmas contagens da verificação; só um banco que passou nelas ganha o nome final, e nunca
// por cima de um arquivo que exista.

// "<backup sem extensão>_<aaaammdd-hhmm>_restaurado.fdb"; _ANumero > 1 acrescenta "-N".
QString NomeBancoRestaurado(const QString &_ABackup, const QDateTime &_AData, int _ANumero = 1);

struct TzBancoRestaurado
{
    QString Backup; // o nome do .FBK no compactado
    QString Banco;  // caminho do banco novo; vazio quando não foi restaurado
    TzRelatorioVerificacao Relatorio;

    QString Texto() const; // o relatório: o banco, as tabelas com as contagens, o veredito
};

// _AArquivo é o .FBK já extraído; _ANome e _AData dão o nome do banco novo em _APasta.
TzBancoRestaurado RestaurarBancoNovo(const QString &_AArquivo, const QString &_ANome, const QDateTime &_AData,
                                     const QString &_APasta, const TzFerramentasVerificacao &_AFerramentas = {});

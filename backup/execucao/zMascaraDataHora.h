#pragma once
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// Formatador de data e hora pela máscara do nome dos arquivos compactados, com a gramática do
// FormatDateTime do Delphi: letras sem diferença de caixa, uma sequência da mesma letra é um
// especificador, texto entre aspas simples ou duplas é copiado sem elas, o resto é copiado.

// O que a máscara tira do local. Os formatos já estão na gramática da máscara.
struct TzFormatoLocal
{
    QStringList MesesCurtos, MesesLongos; // janeiro primeiro
    QStringList DiasCurtos, DiasLongos;   // domingo primeiro
    QString DataCurta, DataLonga;
    QString HoraCurta, HoraLonga;
    QString SeparadorData, SeparadorHora;
    QString TextoManha, TextoTarde;
    QString NomeEra;
};

// Os dados de _ALocal, com os formatos do Qt traduzidos para a gramática da máscara.
TzFormatoLocal FormatoDoLocal(const QLocale &_ALocal);
// Formato de data ou hora do Qt ("dd/MM/yyyy", "HH:mm") na gramática da máscara ("dd/mm/yyyy", "hh:nn").
QString FormatoQtParaMascara(const QString &_AFormatoQt);

// _AMascara aplicada a _AMomento; máscara vazia vale "c", como no Delphi.
QString FormatarDataHora(const QString &_AMascara, const QDateTime &_AMomento, const TzFormatoLocal &_AFormato);

// Carimbo para o nome de um arquivo: nullopt quando o resultado não serve de nome (tem "/",
// que mudaria a pasta, ou caracteres de controle). Assim uma máscara com "/" é recusada
// quando o separador de datas do local é "/".
std::optional<QString> CarimboPorMascara(const QString &_AMascara, const QDateTime &_AMomento,
                                         const TzFormatoLocal &_AFormato);

// Máscara padrão, usada também quando a do job é recusada.
inline const QString MascaraPadrao = QStringLiteral("YYMMDDHHNN");

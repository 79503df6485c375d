/*
 * Assembles header text part by part while counting the length of the line being filled.
 * SemQuebrasCabecalho cleans a value beforehand, and ConferirLinhasCabecalho measures the finished
 * bytes afterwards.
 */
#include "backup/envio/zMimeEmailDobra.h"

#include "shared/zExcecao.h"

QByteArray DobrarCabecalho(const QByteArray &_ANome, const QByteArrayList &_APartes)
{
    QByteArray r = _ANome + ": " + _APartes.value(0);
    qsizetype linha = r.size();
    for (qsizetype i = 1; i < _APartes.size(); ++i) {
        const QByteArray &p = _APartes.at(i);
        const qsizetype espaco = p.indexOf(' ');
        // With the line at 70 and a 12-character part ", abcdefghij", 82 passes 78: the comma
        // stays and the new line starts at 11, its leading space counted. A part with no space has
        // nowhere to fold, so it is appended whatever its length.
        if (linha + p.size() <= LinhaCabecalhoRecomendada || espaco < 0) {
            r += p;
            linha += p.size();
            continue;
        }
        // Dobra: o separador fica no fim desta linha, o texto vai para a próxima.
        r += p.left(espaco) + "\r\n" + p.mid(espaco);
        linha = p.size() - espaco;
    }
    return r;
}

void ConferirLinhasCabecalho(const QByteArray &_ACabecalho)
{
    for (const QByteArray &linha : _ACabecalho.split('\n'))
        if (linha.size() - (linha.endsWith('\r') ? 1 : 0) > LinhaCabecalhoMaxima)
            throw EzErro(QStringLiteral("Cabeçalho de e-mail longo demais (mais de %1 caracteres numa linha): %2...")
                             .arg(LinhaCabecalhoMaxima)
                             .arg(QString::fromUtf8(_ACabecalho.left(60))));
}

QString SemQuebrasCabecalho(QString _ATexto)
{
    for (QChar &c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return _ATexto;
}

#include "zUtilVersao.h"

#include "zCodificacao.h"
#include "zFirebirdInstalacao.h"
#include "zMarcaFirebird.h"

#include <QFile>

namespace {

// Impressão digital do firebird.msg: o byte 4 lido em Windows-1252. A primeira linha vence.
struct TzDigitalMsg
{
    char16_t Caractere;
    const char *Versao;
};

constexpr TzDigitalMsg DigitaisMsg[] = {
    {0x00AC, "1.5"},   {0x00D0, "2.0"},   {0x0153, "2.1.0"},
    {0x00D4, "2.1.2"}, {0x00C8, "2.1.3"}, {0x00F4, "2.5.0"},
    {0x003C, "2.5.1"}, {0x0004, "2.5.2"}, {0x00B0, "2.5.5"},
};

} // namespace

QString VersaoArquivo(const QString &_AArquivo)
{
    QString caminho = _AArquivo;
    // O nome puro da biblioteca cliente: a cópia que o programa carregaria.
    if (caminho == QLatin1String(zFirebirdInstalacao::NomeClienteFirebird))
        caminho = zFirebirdInstalacao::CaminhoClienteFirebird();
    if (caminho.isEmpty())
        return {};
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    TzProcuraMarcaFirebird procura;
    QByteArray pedaco(64 * 1024, Qt::Uninitialized);
    while (!procura.Achou()) {
        const qint64 n = f.read(pedaco.data(), pedaco.size());
        if (n <= 0)
            break;
        procura.Alimentar(QByteArrayView(pedaco.constData(), n));
    }
    procura.Terminar();
    return procura.Versao();
}

QString VersaoArquivoMsg(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray inicio = f.read(8);
    if (inicio.size() < 5)
        return {};
    const QChar c = zCodificacao::DeWindows1252(inicio.mid(4, 1)).at(0);
    for (const TzDigitalMsg &d : DigitaisMsg)
        if (c == QChar(d.Caractere))
            return QString::fromLatin1(d.Versao);
    return {};
}

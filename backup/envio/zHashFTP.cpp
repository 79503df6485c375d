/*
 * Reads what an FTP server says about file hashes: first which hash commands it announces, then
 * the SHA-256 in its reply. Both are plain text parsing with no network access, and anything
 * unrecognized yields false flags or an empty string instead of an error.
 */
#include "backup/envio/zHashFTP.h"

namespace {

bool Hexadecimal64(const QByteArray &_ATexto)
{
    // 32 bytes written in hexadecimal take 64 digits. The cast below is needed because isxdigit is
    // undefined for negative char values.
    if (_ATexto.size() != 64)
        return false;
    for (const char c : _ATexto)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

} // namespace

TzOfertaHashFTP OfertaHashFTP(const QList<QByteArray> &_ALinhas)
{
    TzOfertaHashFTP r;
    for (const QByteArray &linha : _ALinhas) {
        // As linhas de recurso começam por um espaço; a primeira e a última trazem o código.
        if (!linha.startsWith(' '))
            continue;
        const QByteArray l = linha.trimmed();
        const qsizetype espaco = l.indexOf(' ');
        const QByteArray nome = l.left(espaco < 0 ? l.size() : espaco).toUpper();
        if (nome == "XSHA256")
            r.XSha256 = true;
        if (nome != "HASH" || espaco < 0)
            continue;
        // "HASH SHA-1*;SHA-256" sets Hash alone, so SHA-256 still has to be selected; "HASH
        // SHA-256*;SHA-1" sets both flags. The asterisk is removed before the name is compared.
        for (QByteArray algoritmo : l.mid(espaco + 1).split(';')) {
            algoritmo = algoritmo.trimmed().toUpper();
            const bool escolhido = algoritmo.endsWith('*');
            if (escolhido)
                algoritmo.chop(1);
            if (algoritmo == "SHA-256") {
                r.Hash = true;
                r.Sha256Escolhido = escolhido;
            }
        }
    }
    return r;
}

QString Sha256DaRespostaFTP(const QByteArray &_ALinha)
{
    const QList<QByteArray> partes = _ALinha.trimmed().split(' ');
    // Requires a separate three-character code starting with 2, so errors and continuation lines
    // such as "250-text" give an empty result.
    if (partes.size() < 2 || partes[0].size() != 3 || !partes[0].startsWith('2'))
        return {};
    QByteArray hash;
    if (partes[0] == "213") {
        // HASH: algoritmo, trecho, hash e nome; só vale o SHA-256 do arquivo inteiro.
        if (partes.size() < 4 || partes[1].toUpper() != "SHA-256" || !partes[2].startsWith("0-"))
            return {};
        hash = partes[3];
    } else
        hash = partes[1];
    // Lower case gives one form for comparison, whichever case the server used.
    return Hexadecimal64(hash) ? QString::fromLatin1(hash.toLower()) : QString();
}

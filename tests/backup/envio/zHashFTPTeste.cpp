#include "backup/envio/zHashFTP.h"

#include <gtest/gtest.h>

namespace {

const QByteArray Hash = "a948904f2f0f479b8f8197694b30184b0d2ed1c1cd2a1ec0fb85d299a192a447";

} // namespace

// O FEAT como o ProFTPD e o vsftpd o mandam: só um HASH com SHA-256 vale, e o "*" diz o escolhido.
TEST(HashFTP, OfertaPeloFeat)
{
    struct Caso
    {
        const char *nome;
        QList<QByteArray> linhas;
        bool hash, escolhido, xsha256;
    } casos[] = {
        {"proftpd",
         {"211-Features:", " HASH CRC32;MD5;SHA-1*;SHA-256;SHA-512;", " SIZE", " XSHA256", "211 End"},
         true,
         false,
         true},
        {"sha-256 escolhido", {"211-Features:", " hash sha-1;sha-256*", "211 End"}, true, true, false},
        {"hash sem sha-256", {"211-Features:", " HASH SHA-1*;MD5", " XSHA1", "211 End"}, false, false, false},
        {"vsftpd", {"211-Features:", " EPRT", " EPSV", " PASV", " SIZE", " UTF8", "211 End"}, false, false, false},
        {"nome no texto do código não conta", {"211-HASH SHA-256", "211 XSHA256"}, false, false, false},
    };
    for (const Caso &k : casos) {
        const TzOfertaHashFTP o = OfertaHashFTP(k.linhas);
        EXPECT_EQ(o.Hash, k.hash) << k.nome;
        EXPECT_EQ(o.Sha256Escolhido, k.escolhido) << k.nome;
        EXPECT_EQ(o.XSha256, k.xsha256) << k.nome;
    }
}

// Da linha final: o SHA-256 do arquivo inteiro, em minúsculas; nada de outro algoritmo, de um
// trecho, de uma recusa ou de um texto que não é hash.
TEST(HashFTP, Sha256DaResposta)
{
    struct Caso
    {
        QByteArray linha;
        QByteArray esperado;
    } casos[] = {
        {"213 SHA-256 0-12 " + Hash + " f.txt", Hash},
        {"213 SHA-256 0-12 " + Hash + " nome com espaço.zip", Hash},
        {"250 " + Hash.toUpper(), Hash},
        {"213 SHA-1 0-12 22596363b3de40b06f981fb85d82312e8c0ed511 f.txt", ""},
        {"213 SHA-256 5-12 " + Hash + " f.txt", ""},
        {"550 " + Hash, ""},
        {"500 Unknown command.", ""},
        {"250 " + Hash.left(63) + "g", ""},
        {"250", ""},
    };
    for (const Caso &k : casos)
        EXPECT_EQ(Sha256DaRespostaFTP(k.linha).toLatin1(), k.esperado) << k.linha.constData();
}

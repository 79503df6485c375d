#include "platform/zNomesSistema.h"

#include <gtest/gtest.h>

// Todo nome de arquivo volta aos mesmos bytes; só o que não é UTF-8 vira substituto isolado.
TEST(NomesSistema, BytesDeVoltaEUtf8SoQuandoEVerdade)
{
    struct Caso
    {
        const char *nome;
        QByteArray bytes;
        bool utf8;
    } casos[] = {
        {"ASCII", "relatorio.txt", true},
        {"UTF-8 com acento", "relat\xc3\xb3rio.txt", true},
        {"Latin-1", "relat\xf3rio.txt", false},
        {"Latin-1 e UTF-8 no mesmo nome", "a\xe7\xe3o-\xc3\xa7.txt", false},
        {"continuação solta", "x\x80y", false},
        {"sequência cortada no fim", "x\xc3", false},
        {"forma longa de \"/\"",
         "a\xc0\xaf"
         "b",
         false},
        {"substituto codificado (CESU)", "\xed\xa0\x80", false},
        {"além de U+10FFFF", "\xf4\x90\x80\x80", false},
        {"emoji, par de substitutos no QString", "\xf0\x9f\x98\x80", true},
        // U+10080 vira D800 DC80 no QString: o substituto baixo é metade de um par, não um byte.
        {"par cuja metade baixa parece um byte", "\xf0\x90\x82\x80", true},
        {"vazio", "", true},
    };
    for (const Caso &c : casos) {
        const QString s = zNomesSistema::Decodificar(c.bytes.constData(), c.bytes.size());
        EXPECT_EQ(zNomesSistema::Codificar(s), c.bytes) << c.nome;
        EXPECT_EQ(zNomesSistema::EhUtf8(s), c.utf8) << c.nome;
        if (c.utf8) {
            EXPECT_EQ(s, QString::fromUtf8(c.bytes)) << c.nome << ": o texto de sempre";
        }
    }
    EXPECT_EQ(zNomesSistema::Decodificar("relat\xf3rio").size(), 9) << "um caractere por byte inválido";
}

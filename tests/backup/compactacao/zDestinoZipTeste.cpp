#include "backup/compactacao/zDestinoZip.h"

#include "tests/comum/zTesteUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray Padrao(qsizetype _ATamanho, char _ABase)
{
    QByteArray b(_ATamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < _ATamanho; ++i)
        b[i] = char(_ABase + i % 23);
    return b;
}

} // namespace

// O que vai ao disco é o que foi escrito, com as correções e sem o que foi descartado do fim,
// esteja o trecho ainda no buffer, já no disco ou metade em cada um. O SHA-256 somado enquanto
// se grava é o do arquivo final quando a correção cai no trecho retido (lido de volta do disco
// se já saiu do buffer); caída no que já fora somado, ele fica vazio, nunca errado.
TEST(DestinoZip, CorrigirEVoltarDentroEForaDoBuffer)
{
    constexpr qsizetype MiB = 1 << 20;
    struct Caso
    {
        const char *nome;
        QList<qsizetype> pedacos; // tamanhos escritos em sequência
        qsizetype corrigir;       // posição de uma correção de 16 bytes
        qsizetype voltar;         // onde o arquivo passa a acabar (-1: não volta)
        qsizetype reter;          // retido antes de escrever (-1: nada)
        bool comHash;             // o hash somado sai
    } casos[] = {
        {"tudo no buffer", {100, 200, 300}, 50, 450, -1, true},
        {"correção já no disco", {MiB - 10, 5000, 70}, 20, -1, -1, false},
        {"correção metade no disco", {MiB - 8, 5000}, MiB - 16, -1, -1, false},
        {"pedaço grande direto", {30, 3 * MiB, 40}, 10, 30, -1, false},
        {"voltar para antes do buffer", {MiB + 5, 2 * MiB, 100}, MiB, MiB + 5, -1, false},
        {"nada escrito", {}, -1, -1, -1, true},
        {"retida já no disco", {MiB - 10, 5000, 70}, 20, -1, 20, true},
        {"retida metade no disco", {MiB - 8, 5000}, MiB - 16, -1, MiB - 16, true},
        {"retida antes do pedaço grande", {30, 3 * MiB, 40}, 10, 30, 10, true},
        {"correção antes da retida", {MiB - 10, 5000, 70}, 20, -1, 40, false},
    };
    for (const Caso &k : casos) {
        QTemporaryDir t;
        const QString final = t.path() + "/z.zip";
        TzDestinoZip d(final);
        ASSERT_TRUE(d.Criar()) << k.nome;
        if (k.reter >= 0)
            d.Reter(k.reter);
        QByteArray esperado;
        char base = 'a';
        for (const qsizetype n : k.pedacos) {
            const QByteArray p = Padrao(n, base++);
            ASSERT_TRUE(d.Escrever(p.constData(), std::size_t(p.size()))) << k.nome;
            esperado += p;
        }
        EXPECT_EQ(d.Posicao(), esperado.size()) << k.nome;
        if (k.corrigir >= 0) {
            const QByteArray c = QByteArray("0123456789ABCDEF");
            ASSERT_TRUE(d.Corrigir(k.corrigir, c.constData(), 16)) << k.nome;
            esperado.replace(k.corrigir, 16, c);
        }
        d.Soltar();
        if (k.voltar >= 0) {
            d.Voltar(k.voltar);
            esperado.truncate(k.voltar);
            const QByteArray fim = "fim depois de voltar";
            ASSERT_TRUE(d.Escrever(fim.constData(), std::size_t(fim.size()))) << k.nome;
            esperado += fim;
        }
        EXPECT_TRUE(QDir(t.path()).entryList(QDir::Files).isEmpty()) << k.nome << ": nada com o nome final antes";
        ASSERT_TRUE(d.Confirmar()) << k.nome << ": " << d.Erro.toStdString();
        EXPECT_TRUE(zTesteUtil::Ler(final) == esperado) << k.nome;
        const QString sha = QString::fromLatin1(QCryptographicHash::hash(esperado, QCryptographicHash::Sha256).toHex());
        EXPECT_EQ(d.Sha256().toStdString(), k.comHash ? sha.toStdString() : std::string()) << k.nome;
        struct stat s;
        ASSERT_EQ(::stat(final.toLocal8Bit().constData(), &s), 0);
        EXPECT_EQ(s.st_mode & 0777, 0600u) << k.nome;
        EXPECT_EQ(QDir(t.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"z.zip"}) << k.nome;
    }
}

// Sem Confirmar, nada fica: nem o nome final nem o temporário.
TEST(DestinoZip, SemConfirmarNaoFicaNada)
{
    QTemporaryDir t;
    {
        TzDestinoZip d(t.path() + "/z.zip");
        ASSERT_TRUE(d.Criar());
        const QByteArray p(3 << 20, 'x');
        ASSERT_TRUE(d.Escrever(p.constData(), std::size_t(p.size())));
    }
    EXPECT_TRUE(QDir(t.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

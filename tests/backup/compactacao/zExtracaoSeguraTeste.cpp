/*
 * Checks that extraction stays inside its folder and that the pieces of a cut archive are found.
 * Entry names are split into parts or refused, links are judged by where their text leads, and
 * modes lose their special bits; tables of cases drive the first two. The parts CaminhoDaEntrada
 * returns are also what the link check takes as the link's own place. The writing and piece tests
 * work on real temporary folders, since what they check depends on what is already on disk.
 */
#include "backup/compactacao/zExtracaoSegura.h"
#include "backup/compactacao/zPecasArquivo.h"
#include "platform/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// Onde cada nome de entrada cai dentro da pasta, ou por que é recusado.
TEST(ExtracaoSegura, CaminhoDaEntrada)
{
    const struct
    {
        // Names are raw bytes, not text: a lone E7 is not valid UTF-8 and must still come through
        // unchanged.
        QByteArray nome;
        QByteArray dentro; // vazio: recusada
    } casos[] = {
        {"a/b.txt", "a/b.txt"},
        {"/etc/passwd", "etc/passwd"},
        {"//x/./y", "x/y"},
        {"pasta/", "pasta"},
        {"../fora", ""},
        {"a/../../b", ""},
        {"a/..", ""},
        {"/", ""},
        {"nome\xE7.txt", "nome\xE7.txt"},
    };
    for (const auto &c : casos) {
        const TzCaminhoEntrada r = CaminhoDaEntrada(c.nome);
        // A refused name has no parts and carries a reason; an accepted one has parts and no
        // reason. "a/.." and "/" are refused although they do not climb out, as they leave nothing
        // to name.
        EXPECT_EQ(JuntarPartes(r.Partes), c.dentro) << c.nome.constData();
        EXPECT_EQ(r.Recusa.isEmpty(), !c.dentro.isEmpty()) << c.nome.constData();
    }
}

// Um atalho fica quando o destino, lido a partir da pasta dele, não sai da pasta nem passa
// por outro atalho (um ".." depois de um atalho sairia de onde ele leva).
TEST(ExtracaoSegura, AtalhosDentroEFora)
{
    const QSet<QByteArray> atalhos{"ponto", "sub/volta"};
    // Links are looked up by their whole path from the root folder, so "sub/volta" matches but
    // "volta" alone does not.
    const auto ehAtalho = [&](const TzPartes &_APartes) { return atalhos.contains(JuntarPartes(_APartes)); };
    const struct
    {
        // The target is read from the link's folder: for "a/l", "../b.txt" lands on "b.txt", while
        // "../a/../.." goes to the root, into "a", back to the root and then above it, so it is
        // refused.
        QByteArray atalho, alvo;
        bool fica;
    } casos[] = {
        {"a/l", "b.txt", true},
        {"a/l", "../b.txt", true},
        {"a/l", "../../b", false},
        {"l", "/etc/passwd", false},
        {"l", "", false},
        {"x/y/l", "../../z/./w", true},
        {"l", "ponto/..", false},
        {"l", "sub/volta/x", false},
        {"a/l", "../a/../..", false},
    };
    for (const auto &c : casos)
        EXPECT_EQ(RecusaDoAtalho(CaminhoDaEntrada(c.atalho).Partes, c.alvo, ehAtalho).isEmpty(), c.fica)
            << c.atalho.constData() << " -> " << c.alvo.constData();
}

TEST(ExtracaoSegura, ModoSemBitsEspeciais)
{
    // Setuid (04000) and sticky (01000) are dropped and the nine permission bits stay. A mode of
    // zero would leave an entry its owner cannot open, so it becomes 0600, or 0700 when the second
    // argument is true.
    EXPECT_EQ(ModoRestaurado(04755, false), 0755u);
    EXPECT_EQ(ModoRestaurado(0, false), 0600u);
    EXPECT_EQ(ModoRestaurado(0, true), 0700u);
    EXPECT_EQ(ModoRestaurado(01777, true), 0777u);
}

// Nada por cima do que existe, nada através de um atalho da pasta.
TEST(ExtracaoSegura, NuncaPorCimaNemPorAtalho)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    zTesteUtil::Gravar(pasta.filePath("existe.txt"), "antigo");
    QDir().mkpath(pasta.filePath("fora"));
    QDir().mkpath(pasta.filePath("dentro"));
    ASSERT_TRUE(QFile::link(pasta.filePath("fora"), pasta.filePath("dentro/ligado")));
    TzDestinoExtracao d(pasta.path());
    const auto gravar = [](int _AFd) { return ::write(_AFd, "novo", 4) == 4; };
    EXPECT_THROW(d.GravarArquivo({"existe.txt"}, 0644, 0, gravar), EzErro);
    EXPECT_EQ(zTesteUtil::Ler(pasta.filePath("existe.txt")), "antigo");
    // The link is in the middle of the path, so the write would land in "fora" if it were
    // followed; the next check looks there.
    EXPECT_THROW(d.GravarArquivo({"dentro", "ligado", "x.txt"}, 0644, 0, gravar), EzErro);
    EXPECT_FALSE(QFile::exists(pasta.filePath("fora/x.txt")));
    // The folder "novo" does not exist yet, so this write must create it. The time is in seconds
    // since 1970.
    EXPECT_TRUE(d.GravarArquivo({"novo", "x.txt"}, 0640, 1000000000, gravar));
    EXPECT_EQ(zTesteUtil::Ler(pasta.filePath("novo/x.txt")), "novo");
    EXPECT_EQ(QFileInfo(pasta.filePath("novo/x.txt")).lastModified().toSecsSinceEpoch(), 1000000000);
    // The four are existe.txt, fora, dentro and novo. Hidden names are counted too, so a temporary
    // left at the top by a refused write would show up.
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot).size(), 4)
        << "nenhum temporário sobrou";
}

// As peças ao lado da primeira; um buraco nos números é nomeado.
TEST(PecasArquivo, LocalizaENomeiaAsQueFaltam)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    // The gap is number 003, and outro.zip.003 must not fill it, as its base name differs. The
    // pieces have equal sizes, so the last one counts as full.
    for (const char *n : {"b.zip.001", "b.zip.002", "b.zip.004", "outro.zip.003"})
        zTesteUtil::Gravar(pasta.filePath(n), "1234");
    const TzPecasArquivo p = LocalizarPecas(pasta.filePath("b.zip.001"));
    EXPECT_TRUE(p.Cortado);
    EXPECT_EQ(p.Arquivo, pasta.filePath("b.zip"));
    EXPECT_EQ(p.Pecas,
              QStringList({pasta.filePath("b.zip.001"), pasta.filePath("b.zip.002"), pasta.filePath("b.zip.004")}));
    EXPECT_EQ(p.Faltando, QStringList({"b.zip.003"}));
    EXPECT_TRUE(p.UltimaCheia());
    // No b.zip was written here: a name without a piece number comes back as its own single piece,
    // whether or not it exists.
    const TzPecasArquivo inteiro = LocalizarPecas(pasta.filePath("b.zip"));
    EXPECT_FALSE(inteiro.Cortado);
    EXPECT_EQ(inteiro.Pecas, QStringList({pasta.filePath("b.zip")}));
}

/*
 * Checks the copying of UDF libraries from the program folder into a Firebird installation. The
 * filter and the choice of platform folder are tested directly; the copy itself runs on two
 * temporary folders, with FIREBIRD pointing at one of them. File contents tell what happened:
 * "novo" marks a file from the source and "instalada" one that was already in place. Dialogs go
 * through the scripted answers of the base fixture.
 */
#include "dbmender/zUtilCopiarUDFs.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(CopiarUDFs, Filtro)
{
    const struct
    {
        // FreeAdhocUDF at the destination blocks zudf, but both in the source do not exclude each
        // other: the fourth case copies the two of them.
        QStringList origem, destino, esperado;
    } casos[] = {
        // o que já existe não é copiado, sem diferenciar caixa
        {{"zudf.so", "outra.so"}, {"ZUDF.SO"}, {"outra.so"}},
        // onde há FreeAdhocUDF, zudf não entra
        {{"zudf.so", "FreeAdhocUDF.so", "outra.so"}, {"freeadhocudf.so"}, {"outra.so"}},
        {{"ZUdf.so", "outra.so"}, {"FreeAdhocUDF.so"}, {"outra.so"}},
        {{"zudf.so", "FreeAdhocUDF.so"}, {"fbudf.so", "ib_udf.so"}, {"zudf.so", "FreeAdhocUDF.so"}},
        {{"zudf.so"}, {"zudf.so", "FreeAdhocUDF.so"}, {}},
        {{}, {"fbudf.so"}, {}},
    };
    for (const auto &c : casos) {
        // The filter changes the list it receives, so it works on a copy and the case keeps its
        // source for the failure message.
        QStringList a = c.origem;
        FiltrarUDFs(a, c.destino);
        EXPECT_EQ(a, c.esperado) << c.origem.join(',').toStdString() << " -> " << c.destino.join(',').toStdString();
    }
}

TEST(CopiarUDFs, PastaDaPlataforma)
{
    // On a 64-bit system an i386 part in the installation path selects linux32, and a path with no
    // architecture selects linux64. On a 32-bit system that same path gives linux32.
    EXPECT_EQ(PastaPlataformaUDF(true, QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0/")),
              QStringLiteral("linux64"));
    EXPECT_EQ(PastaPlataformaUDF(true, QStringLiteral("/opt/firebird/")), QStringLiteral("linux64"));
    EXPECT_EQ(PastaPlataformaUDF(true, QStringLiteral("/usr/lib/i386-linux-gnu/firebird/3.0/")),
              QStringLiteral("linux32"));
    EXPECT_EQ(PastaPlataformaUDF(false, QStringLiteral("/opt/firebird/")), QStringLiteral("linux32"));
    EXPECT_TRUE(SistemaDe64Bits()); // a máquina dos testes é amd64
}

// Uma instalação do Firebird ($FIREBIRD) e uma pasta de programa com as UDFs, temporárias.
class CopiarUDFsInstalacao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        // The variable has to be set before TzCopiarUDFs runs, since the tests hand over only the
        // program folder and the destination is found through FIREBIRD.
        FVariavel = std::make_unique<TzVariavelAmbiente>("FIREBIRD", FFirebird.path().toUtf8());
        QDir().mkpath(Origem());
        QDir().mkpath(Destino());
        // Each file holds its own name after "novo", so a copy that mixed up two files would show
        // in the contents.
        for (const char *n : {"zudf.so", "FreeAdhocUDF.so", "outra.so"})
            zTesteUtil::Gravar(Origem() + QString::fromUtf8(n), QByteArray("novo ") + n);
    }
    void TearDown() override
    {
        FVariavel.reset();
        ComDialogos::TearDown();
    }
    QString Origem() const { return FPrograma.path() + QStringLiteral("/udf_linux64/"); }
    QString Destino() const { return FFirebird.path() + QStringLiteral("/UDF/"); }
    // QDir::Name sorts with case taken into account, so capitals come first: "ZUDF.SO" stands
    // before "fbudf.so" in the expected lists.
    QStringList NoDestino() const { return QDir(Destino()).entryList(QDir::Files, QDir::Name); }
    void Executar()
    {
        TzCopiarUDFs c(FPrograma.path());
        c.Executar();
    }

    QTemporaryDir FFirebird;
    QTemporaryDir FPrograma;
    std::unique_ptr<TzVariavelAmbiente> FVariavel;
};

TEST_F(CopiarUDFsInstalacao, CopiaOQueFaltaENuncaSubstitui)
{
    // The name differs from the source file only in case. On a case-sensitive file system a plain
    // existence check would miss it and put a second zudf beside it.
    zTesteUtil::Gravar(Destino() + QStringLiteral("ZUDF.SO"), "instalada");
    zTesteUtil::Gravar(Destino() + QStringLiteral("fbudf.so"), "do firebird");
    Executar();
    EXPECT_EQ(NoDestino(), (QStringList{"FreeAdhocUDF.so", "ZUDF.SO", "fbudf.so", "outra.so"}));
    EXPECT_EQ(zTesteUtil::Ler(Destino() + QStringLiteral("ZUDF.SO")), QByteArray("instalada"));
    EXPECT_EQ(zTesteUtil::Ler(Destino() + QStringLiteral("outra.so")), QByteArray("novo outra.so"));
}

TEST_F(CopiarUDFsInstalacao, ComFreeAdhocUDFNaoPoeZudf)
{
    zTesteUtil::Gravar(Destino() + QStringLiteral("FreeAdhocUDF.so"), "instalada");
    Executar();
    // Two of the three source files are skipped for different reasons: FreeAdhocUDF.so is already
    // there, and zudf.so gives way to it.
    EXPECT_EQ(NoDestino(), (QStringList{"FreeAdhocUDF.so", "outra.so"}));
    EXPECT_EQ(zTesteUtil::Ler(Destino() + QStringLiteral("FreeAdhocUDF.so")), QByteArray("instalada"));
}

TEST_F(CopiarUDFsInstalacao, TudoPresenteNadaAcontece)
{
    for (const char *n : {"zudf.so", "FreeAdhocUDF.so", "outra.so"})
        zTesteUtil::Gravar(Destino() + QString::fromUtf8(n), "instalada");
    Executar();
    for (const QString &n : NoDestino())
        EXPECT_EQ(zTesteUtil::Ler(Destino() + n), QByteArray("instalada")) << n.toStdString();
    EXPECT_TRUE(Roteiro().mensagens.isEmpty());
}

TEST_F(CopiarUDFsInstalacao, DestinoAusenteUmaMensagemPorArquivo)
{
    // With the folder gone nothing counts as installed, so all three files pass the filter and
    // each copy fails with its own message.
    QDir(Destino()).removeRecursively();
    Roteiro().EsperarMensagem().EsperarMensagem().EsperarMensagem();
    Executar();
    // A ordem é a da listagem da origem; cada arquivo com a sua mensagem.
    QStringList esperadas;
    for (const char *n : {"zudf.so", "FreeAdhocUDF.so", "outra.so"})
        esperadas << QStringLiteral("TzCopiarUDFs: No such file or directory\r\nDe: ") + Origem() + QString::fromUtf8(n)
                         + QStringLiteral("\r\nPara: ") + Destino() + QString::fromUtf8(n);
    QStringList textos = Roteiro().Textos();
    // Both lists are sorted because the listing order of the source is not part of what is being
    // checked.
    textos.sort();
    esperadas.sort();
    EXPECT_EQ(textos, esperadas);
    // A failed copy must not create the destination folder as a side effect.
    EXPECT_FALSE(QDir(Destino()).exists());
}

TEST_F(CopiarUDFsInstalacao, SemPastaDeOrigemAvisaENadaCopia)
{
    QDir(Origem()).removeRecursively();
    // The folder appears in the message with its final slash, just as Origem() returns it.
    Roteiro().EsperarMensagem(QStringLiteral("A pasta das UDFs \"") + Origem() + QStringLiteral("\" não existe"));
    Executar();
    EXPECT_TRUE(NoDestino().isEmpty());
}

TEST_F(CopiarUDFsInstalacao, PastaDeOrigemVaziaNadaAcontece)
{
    QDir(Origem()).removeRecursively();
    // The folder is made again without files: unlike a missing folder, an empty one brings no
    // message.
    QDir().mkpath(Origem());
    Executar();
    EXPECT_TRUE(NoDestino().isEmpty());
    EXPECT_TRUE(Roteiro().mensagens.isEmpty());
}

} // namespace

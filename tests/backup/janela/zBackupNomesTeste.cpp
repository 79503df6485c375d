#include "backup/execucao/zDestinosExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zUtilTexto.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class NomesDaJanela : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        j.EditDestino->setPlainText(FPasta.path() + QLatin1Char('/'));
    }
    QString Dir() const { return FPasta.path() + QLatin1Char('/'); }
    // O job gravado como está: nada mais a gravar.
    void GravarJob() { j.GravarConfiguracao(FPasta.filePath(QStringLiteral("job.zbk"))); }

    QTemporaryDir FPasta;
    TzfrmBackup j;
};

TEST_F(NomesDaJanela, MascaraRecusadaFicaMarcadaNaCaixaEValeAPadrao)
{
    j.EditMascara->setText(QStringLiteral("dd/mm"));
    GravarJob();
    const QString carimbo = j.NovaExecucao().NomePorMascara();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{10}$")).match(carimbo).hasMatch()) << carimbo.toStdString();
    EXPECT_EQ(j.EditMascara->text(), QStringLiteral("Mascara inválida: dd/mm"));
    EXPECT_TRUE(j.Alterado());

    j.EditMascara->setText(QStringLiteral("'x'yyyy"));
    GravarJob();
    EXPECT_EQ(j.NovaExecucao().NomePorMascara(), QStringLiteral("x") + QString::number(QDate::currentDate().year()));
    EXPECT_FALSE(j.Alterado());
}

// O arquivo de mesmo nome de uma execução anterior fica até o novo tomar o lugar dele: uma
// execução que não o refaz não apaga o único backup, nem o conta como o de hoje.
TEST_F(NomesDaJanela, MontagemDeixaODeAntesQueNaoContaComoDeHoje)
{
    j.EditMascara->setText(QStringLiteral("'bk'"));
    j.CheckBoxUsar7Zip->setChecked(false);
    j.MemoBackup->setPlainText(QStringLiteral("/a/\n_x\n/b/"));
    zTesteUtil::Gravar(Dir() + QStringLiteral("bk_x.zip"), "de ontem");
    zTesteUtil::Gravar(Dir() + QStringLiteral("bk.zip"), "de ontem");
    zTesteUtil::Gravar(Dir() + QStringLiteral("bk_y.zip"), "outro");
    TBackupFileLista lista;
    lista.push_back(std::make_unique<TBackupFile>());
    j.Execucao().MontarArquivosBackup(lista);
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_EQ(lista[0]->FileBackup, QStringList{"bk_x.zip"});
    EXPECT_EQ(lista[1]->FileBackup, QStringList{"bk.zip"});
    // Sem a compactação, a conferência não toma os de ontem pelos de hoje e não os apaga.
    j.Execucao().Falhas().Limpar();
    j.Execucao().VerificarArquivos(lista);
    EXPECT_TRUE(lista[0]->FileBackup.isEmpty());
    EXPECT_TRUE(lista[1]->FileBackup.isEmpty());
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().contains(QStringLiteral("Arquivo não foi criado: ") + Dir()
                                                            + QStringLiteral("bk.zip")));
    for (const char *nome : {"bk_x.zip", "bk.zip"})
        EXPECT_EQ(zTesteUtil::Ler(Dir() + QString::fromLatin1(nome)), "de ontem") << nome;
    EXPECT_EQ(zTesteUtil::Ler(Dir() + QStringLiteral("bk_y.zip")), "outro");
}

TEST_F(NomesDaJanela, CopiaParaCadaLinhaDepoisDaPrimeira)
{
    const QString b = FPasta.filePath(QStringLiteral("b/"));
    const QString c = FPasta.filePath(QStringLiteral("c/"));
    j.EditDestino->setPlainText(Dir() + QLatin1Char('\n') + b + QLatin1Char('\n') + c);
    zTesteUtil::Gravar(Dir() + QStringLiteral("bk.7z"), "7z");
    TBackupFileLista lista;
    lista.push_back(std::make_unique<TBackupFile>());
    lista.back()->FileBackup << QStringLiteral("bk.7z");
    j.Execucao().Falhas().Adicionar(TzEtapaFalha::Execucao, QStringLiteral("antes"));
    // A execução abre as pastas de destino no começo; as cópias gravam por elas.
    j.Execucao().AbrirPastasDestino();
    j.Execucao().CopiarDestinos(lista);
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QStringLiteral("antes"));
    EXPECT_EQ(zTesteUtil::Ler(b + QStringLiteral("bk.7z")), "7z");
    EXPECT_EQ(zTesteUtil::Ler(c + QStringLiteral("bk.7z")), "7z");
}

} // namespace

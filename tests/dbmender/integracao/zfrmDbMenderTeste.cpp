/*
 * Drives the recovery wizard through its buttons, with the installed gfix and gbak working on
 * databases built for the test in a temporary folder. The fixture fills the form's three edit
 * boxes, and a test then creates or damages a database, scripts the dialogs it expects and clicks.
 * The script has to come before the click, because the dialog opens while the click is still being
 * handled. Afterwards the test reads the page, the verdict, the log and the files on disk, which
 * together show how far the run went. The last test needs no server: it fills a report by hand and
 * reads it back from its window.
 */
#include "dbmender/zfrmDbMender.h"
#include "dbmender/zfrmRelatorioRecuperacao.h"
#include "shared/widgets/zRadioGroup.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/dbmender/integracao/zBancosTeste.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace zBancosTeste;

namespace {

// O assistente com as ferramentas reais do Firebird, dirigido pelos botões.
class FrmDbMenderReal : public ComDialogos
{
protected:
    // A fatal failure in here makes gtest skip the test body, so no button is clicked without a
    // valid folder. The database path is only typed into the box at this point; the file does not
    // exist until the test creates it.
    void SetUp() override
    {
        ComDialogos::SetUp();
        EXIGIR_FIREBIRD();
        ASSERT_TRUE(pasta.Valida());
        banco = pasta.Caminho(QStringLiteral("malvero.fdb"));
        j.zEditgfix->setText(QStringLiteral("/usr/bin/gfix"));
        j.zEditgbak->setText(QStringLiteral("/usr/bin/gbak"));
        j.zEditGDB->setText(banco);
        j.show();
    }
    // Sends a real mouse press and release, so a disabled button does not react as it might to a
    // direct call of its slot. The click handler runs before this returns, which lets the tests
    // read the form on the next line.
    static void Clicar(QAbstractButton *_ABotao) { QTest::mouseClick(_ABotao, Qt::LeftButton); }
    int Pagina() const { return j.zPageControl1->currentIndex(); }
    int Veredito() const { return j.RadioGroupTemErro->ItemIndex(); }
    // Empty lines are kept by the split, so positions in the list match the lines of the memo;
    // BotoesDeReconstrucao relies on this when it checks that the second line is blank.
    QStringList Log() const { return j.MemoResultado->toPlainText().split(QLatin1Char('\n')); }

    // Members are destroyed in reverse order, so the form, declared last, goes away before the
    // folder with the files it works on.
    zFirebirdTeste::PastaBancos pasta;
    QString banco;
    TzFrmVisual1 j;
};

// The radio group answers whether there is an error, so this message goes with the verdict Nao and
// the one below with Sim.
const QString SemErro = QStringLiteral("Nenhum erro detectado na base.");
const QString ComErro = QStringLiteral("Esta base está com problema. Prossiga a recuperação!");

} // namespace

TEST_F(FrmDbMenderReal, BancoSaudavelVoltaParaOInicio)
{
    ASSERT_TRUE(CriarBanco(banco, 200));
    Roteiro().EsperarMensagem(SemErro);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    EXPECT_EQ(Pagina(), 1);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Nao);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Verificar]"));
    // The path inside the expected line is taken from the log itself by CopiaNoTexto. The check
    // therefore pins the switches, their order, the user and the masked password, but not the path
    // that was validated.
    EXPECT_EQ(Log().last(), QStringLiteral("/usr/bin/gfix -v -full -n ") + CopiaNoTexto(Log().join('\n'))
                                + QStringLiteral(" -user SYSDBA -password ******"));
    // The form still holds the path typed by the user, although the gfix line in the log is
    // checked against a path read from the log.
    EXPECT_EQ(j.Caminhos.FGDBcp, banco);

    // "Não": direto para a primeira página, sem validar de novo.
    Clicar(j.zButtonProximo);
    EXPECT_EQ(Pagina(), 0);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Nenhum);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Arquivos]"));
}

TEST_F(FrmDbMenderReal, BancoDanificadoPercorreAsTresPaginas)
{
    ASSERT_TRUE(CriarBanco(banco, 2000));
    // The rest of the test needs real damage, so it stops here unless exactly two data pages were
    // hit.
    ASSERT_EQ(DanificarPaginasDeDados(banco, 2), 2);

    Roteiro().EsperarMensagem(ComErro);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    EXPECT_EQ(Pagina(), 1);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Sim);

    // Voltar com veredito: limpa e vai para a primeira página, sem ação.
    Clicar(j.zButtonAnterior);
    EXPECT_EQ(Pagina(), 0);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Nenhum);

    // O usuário pode mudar o veredito; "Sim" leva à recuperação.
    Roteiro().EsperarMensagem(ComErro);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    // The new database stands beside the old one with NOVO added to the base name: malvero.fdb
    // gives malveroNOVO.fdb.
    const QString novo = pasta.Caminho(QStringLiteral("malveroNOVO.fdb"));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: ") + novo);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    EXPECT_EQ(Pagina(), 2);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Nenhum);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Recuperar]"));
    EXPECT_EQ(Log().first(), QStringLiteral("Aguarde... tentanto recuperar."));
    EXPECT_EQ(Log().last(), QStringLiteral("Banco de dados restaurado em: ") + novo);
    // O fim do registro aparece; o começo continua lá, acima.
    EXPECT_EQ(j.MemoResultado->verticalScrollBar()->value(), j.MemoResultado->verticalScrollBar()->maximum());
    // characterCount() includes the final paragraph separator, so the last cursor position is one
    // less; an empty document has count 1 and position 0.
    EXPECT_EQ(j.MemoResultado->textCursor().position(), j.MemoResultado->document()->characterCount() - 1);
    // Two data pages were destroyed, so some of the 2000 rows may be lost; the test asks for more
    // than half and not for an exact count.
    EXPECT_GT(ContarLinhas(novo), 1000);
    // overrideCursor() returns null once the cursor stack is empty, so a wait cursor left behind
    // by the recovery would fail here.
    EXPECT_FALSE(QApplication::overrideCursor());

    // Da recuperação volta à verificação sem validar; sem veredito "próximo" não anda.
    Clicar(j.zButtonAnterior);
    EXPECT_EQ(Pagina(), 1);
    Clicar(j.zButtonProximo);
    EXPECT_EQ(Pagina(), 1);
    // Neither of the two clicks above may have opened a message: going back does not validate, and
    // going forward without a verdict does nothing.
    EXPECT_TRUE(Roteiro().mensagens.isEmpty());
    // "Repetir" valida de novo e escolhe um veredito.
    Roteiro().EsperarMensagem(QStringLiteral("Esta base está com problema"));
    Clicar(j.ButtonRepetir);
    EXPECT_NE(Veredito(), TzFrmVisual1::Nenhum);
}

TEST_F(FrmDbMenderReal, BancoAbertoNoServidorERecusado)
{
    ASSERT_TRUE(CriarBanco(banco, 50));
    // Holds the database open until the end of the test body, so the validation and the three
    // buttons below all meet a file in use.
    ConexaoAberta conexao(banco);
    // Validar, "Arrumar" e os botões de reconstrução: a mensagem de banco em uso, sem veredito.
    Roteiro().EsperarMensagem(QStringLiteral("está em uso por outro processo"));
    Clicar(j.zButtonProximo);
    // A refused validation still moves to the second page; what shows that nothing was decided is
    // the empty verdict.
    EXPECT_EQ(Pagina(), 1);
    EXPECT_EQ(Veredito(), TzFrmVisual1::Nenhum);
    Clicar(j.zButtonAnterior);
    // The casts give the braced list a single element type, which the range-based for could not
    // deduce from pointers to different button classes.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(j.ButtonArrumar), static_cast<QAbstractButton *>(j.ButtonReconstruir),
          static_cast<QAbstractButton *>(j.ButtonCopiaSegura)}) {
        // Sets the page directly, so each button starts from the first page whatever page the
        // previous refusal left behind.
        j.zPageControl1->setCurrentIndex(0);
        Roteiro().EsperarMensagem(QStringLiteral("está em uso por outro processo"));
        Clicar(b);
        Roteiro().Verificar();
    }
    // No backup file may exist: the refusal has to come before gbak writes anything.
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
    EXPECT_FALSE(Log().join('\n').contains(QStringLiteral("Esta base está com problema")));
}

TEST_F(FrmDbMenderReal, DepoisDaRecusaNadaRodaNoBancoAnterior)
{
    // Valida um banco saudável, volta e escolhe outro que o servidor tem aberto.
    const QString outro = pasta.Caminho(QStringLiteral("outro.fdb"));
    const QString aberto = pasta.Caminho(QStringLiteral("aberto.fdb"));
    // The row counts differ on purpose: 30 here and 40 below let the final count tell which of the
    // two databases was restored.
    ASSERT_TRUE(CriarBanco(outro, 30));
    ASSERT_TRUE(CriarBanco(aberto, 40));
    j.zEditGDB->setText(outro);
    Roteiro().EsperarMensagem(SemErro);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    Clicar(j.zButtonAnterior);
    ASSERT_EQ(Pagina(), 0);
    j.zEditGDB->setText(aberto);
    {
        // The inner block limits the life of this connection; closing it at the brace is what
        // later allows the same database to be validated and restored.
        ConexaoAberta conexao(aberto);
        Roteiro().EsperarMensagem(QStringLiteral("está em uso por outro processo"));
        Clicar(j.zButtonProximo);
        Roteiro().Verificar();
        ASSERT_EQ(Pagina(), 1);
        EXPECT_EQ(Veredito(), TzFrmVisual1::Nenhum);
        // The path must follow the box even when the validation is refused. If it still named the
        // first database, the recovery started below with "Sim" would work on that one.
        EXPECT_EQ(j.Caminhos.FGDBcp, aberto);
        // O usuário marca "Sim" e segue: a recuperação recusa de novo, sem tocar no outro banco.
        QRadioButton *sim = nullptr;
        for (QRadioButton *r : j.RadioGroupTemErro->findChildren<QRadioButton *>())
            if (r->text() == QStringLiteral("Sim"))
                sim = r;
        // Stops here if no radio has that text, since the pointer is used on the next line.
        ASSERT_TRUE(sim);
        sim->click();
        ASSERT_EQ(Veredito(), TzFrmVisual1::Sim);
        Roteiro().EsperarMensagem(QStringLiteral("está em uso por outro processo"));
        Clicar(j.zButtonProximo);
        Roteiro().Verificar();
    }
    const QString log = j.MemoResultado->toPlainText();
    // Looks through the whole log, because a repair with -mend on either database would leave its
    // command there.
    EXPECT_FALSE(log.contains(QStringLiteral("-mend"))) << log.toStdString();
    for (const char *nome : {"outro.fbk", "aberto.fbk", "abertoNOVO.fdb", "outroNOVO.fdb"})
        EXPECT_FALSE(QFile::exists(pasta.Caminho(QString::fromUtf8(nome)))) << nome;

    // Com o banco livre, a mesma tela trabalha nele, e só nele.
    ASSERT_TRUE(EsperarBancoLivre(aberto));
    j.zPageControl1->setCurrentIndex(0);
    Roteiro().EsperarMensagem(SemErro);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    // The healthy result has just selected "Não", with which the next button returns to the first
    // page. Picking the first radio changes the verdict to the one that leads to recovery.
    j.RadioGroupTemErro->findChildren<QRadioButton *>().first()->click();
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: ")
                              + pasta.Caminho(QStringLiteral("abertoNOVO.fdb")));
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    EXPECT_EQ(ContarLinhas(pasta.Caminho(QStringLiteral("abertoNOVO.fdb"))), 40);
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("outro.fbk"))));
}

TEST_F(FrmDbMenderReal, BackupNaCaixaNaoPrendeNaVerificacao)
{
    ASSERT_TRUE(CriarBanco(banco, 20));
    // The backup is made beforehand so that the box can hold an .fbk file, which is restored and
    // not validated.
    ASSERT_TRUE(FazerBackup(banco, pasta.Caminho(QStringLiteral("malvero.fbk"))));
    j.zEditGDB->setText(pasta.Caminho(QStringLiteral("malvero.fbk")));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: "));
    Clicar(j.ButtonReconstruir);
    Roteiro().Verificar();
    EXPECT_EQ(Pagina(), 2);
    // Na verificação sem veredito, com um backup na caixa: "<< anterior" volta ao início.
    Clicar(j.zButtonAnterior);
    EXPECT_EQ(Pagina(), 1);
    Clicar(j.zButtonAnterior);
    EXPECT_EQ(Pagina(), 0);
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Arquivos]"));
}

TEST_F(FrmDbMenderReal, ArrumarVaiDiretoParaARecuperacao)
{
    ASSERT_TRUE(CriarBanco(banco, 100));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados restaurado em: "));
    Clicar(j.ButtonArrumar);
    EXPECT_EQ(Pagina(), 2);
    // The database is healthy and was not validated; the button sets the verdict to Sim by itself
    // and goes straight to the recovery page.
    EXPECT_EQ(Veredito(), TzFrmVisual1::Sim);
    EXPECT_EQ(j.Caminhos.FGDBcp, banco);
    // Só os botões de baixo mudam o título.
    EXPECT_EQ(j.windowTitle(), QStringLiteral("Recuperar [Arquivos]"));
    EXPECT_TRUE(Log().contains(QStringLiteral("Gfix. Aguarde...")));
}

TEST_F(FrmDbMenderReal, BotoesDeReconstrucao)
{
    ASSERT_TRUE(CriarBanco(banco, 100));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ")
                              + pasta.Caminho(QStringLiteral("malvero_copia_segura.fdb")));
    Clicar(j.ButtonCopiaSegura);
    Roteiro().Verificar();
    EXPECT_EQ(Pagina(), 2);
    const QStringList log = Log();
    // Guards the indexing of log[1] and log[2] below, which would be out of range on a shorter
    // log.
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[1], QString());
    EXPECT_TRUE(log[2].startsWith(QStringLiteral("&Copia segura "))) << log[2].toStdString();

    // Um backup na caixa: só "Reconstruir ou restaurar" serve, e depois dele "Arrumar" e
    // "próximo" ficam ligados até a caixa mudar.
    j.zEditGDB->setText(pasta.Caminho(QStringLiteral("malvero.fbk")));
    EXPECT_FALSE(j.zButtonProximo->isEnabled());
    // The test itself never writes malvero.fbk: it is what the copy made above left in the folder,
    // so this half depends on the first one having worked. The restore goes to malvero.fdb, a name
    // already taken.
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: ") + banco);
    Clicar(j.ButtonReconstruir);
    Roteiro().Verificar();
    EXPECT_TRUE(j.zButtonProximo->isEnabled());
    EXPECT_TRUE(j.ButtonArrumar->isEnabled());
    EXPECT_EQ(ContarLinhas(banco), 100);
    // O que estava no caminho, com um nome que diz o que é (não um "malvero_2" ao lado da cópia).
    EXPECT_EQ(ContarLinhas(pasta.Caminho(QStringLiteral("malvero_antes_da_restauracao.fdb"))), 100);
}

TEST_F(FrmDbMenderReal, VersoesDiferentesSemCopiaParam)
{
    ASSERT_TRUE(CriarBanco(banco, 10));
    const QString gfix = pasta.Caminho(QStringLiteral("gfix"));
    // The file holds a line of text and no program. The 2.5.9.27139 in the expected warning comes
    // from this text, from the part after LI-V.
    zTesteUtil::Gravar(gfix, "binario antigo LI-V2.5.9.27139 Firebird 2.5");
    j.zEditgfix->setText(gfix);
    // The whole message is compared, including the gbak version 3.0.11.33637, so the test needs
    // that build in /usr/bin.
    const QString aviso = QStringLiteral("A versão do arquivo ") + gfix
                          + QStringLiteral(" é 2.5.9.27139\r\n e esperava-se ")
                          + QStringLiteral("3.0.11.33637 que é a versão do arquivo /usr/bin/gbak.\r\n\r\n")
                          + QStringLiteral("Favor copiar a versão correta para o diretório do aplicativo.");
    Roteiro().EsperarMensagem(aviso);
    Clicar(j.zButtonProximo);
    Roteiro().Verificar();
    // Unlike a database in use, a version mismatch stops before the page changes.
    EXPECT_EQ(Pagina(), 0);

    // Na reconstrução: "Versão incorreta." no log, e nada roda.
    Roteiro().EsperarMensagem(aviso);
    Clicar(j.ButtonReconstruir);
    EXPECT_EQ(Log().last(), QStringLiteral("Versão incorreta."));
    EXPECT_FALSE(QFile::exists(pasta.Caminho(QStringLiteral("malvero.fbk"))));
}

TEST_F(FrmDbMenderReal, CopiaDaVersaoCertaEntraNoLugarDoGfix)
{
    ASSERT_TRUE(CriarBanco(banco, 10));
    const QString gfix = pasta.Caminho(QStringLiteral("gfix"));
    const QByteArray antigo = "binario antigo LI-V2.5.9.27139 Firebird 2.5";
    zTesteUtil::Gravar(gfix, antigo);
    // The replacement is found by its name, gfix_ followed by the version of gbak. The old file is
    // then kept under the same pattern with its own version, so its content is not lost in the
    // exchange.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/usr/bin/gfix"), pasta.Caminho(QStringLiteral("gfix_3.0.11.33637"))));
    j.zEditgfix->setText(gfix);
    // Sem aviso: a cópia do gbak da mesma versão vira o gfix, e a validação roda com ela.
    Roteiro().EsperarMensagem(SemErro);
    Clicar(j.zButtonProximo);
    EXPECT_EQ(Pagina(), 1);
    EXPECT_EQ(zTesteUtil::Ler(gfix), zTesteUtil::Ler(QStringLiteral("/usr/bin/gfix")));
    EXPECT_EQ(zTesteUtil::Ler(pasta.Caminho(QStringLiteral("gfix_2.5.9.27139"))), antigo);
}

TEST_F(FrmDbMenderReal, ReconstrucaoQueFalhaMostraOndeFicouCadaArquivo)
{
    ASSERT_TRUE(CriarBancoIndiceQuebrado(banco));
    // The inode identifies the file itself and not its name. If the original were moved away and
    // another file put in its place, the path would still exist but the number would differ.
    const quint64 original = Inode(banco);
    const QString falhou = pasta.Caminho(QStringLiteral("malvero_falhou.fdb"));
    Roteiro().EsperarMensagem(QStringLiteral("Impossível recuperar:"));
    // Answering "Não" to the offer of advanced recovery ends the run at the failure, so the log
    // and the files can be checked as the rebuild left them.
    Roteiro().Responder(zDialogos::Botao::Nao, QStringLiteral("Recuperação avançada"));
    Clicar(j.ButtonReconstruir);
    EXPECT_TRUE(Roteiro().mensagens.at(0).texto.contains(falhou));
    EXPECT_EQ(Inode(banco), original);
    // The log has to pair the temporary path, a .zmtmp- name in the folder of the database, with
    // the final name of the failed file, so the user can find what was being built.
    const QString temporario = TemporarioNoTexto(Log().join('\n'));
    EXPECT_TRUE(temporario.startsWith(pasta.Caminho(QStringLiteral(".zmtmp-")))) << temporario.toStdString();
    EXPECT_TRUE(Log().contains(temporario + QStringLiteral(" → ") + falhou));
}

TEST_F(FrmDbMenderReal, RelatorioNumaJanela)
{
    ASSERT_TRUE(CriarBanco(banco, 60));
    Roteiro().EsperarMensagem(QStringLiteral("Banco de dados reconstruido em: "));
    Clicar(j.ButtonCopiaSegura);
    // The report is a child of the form, which therefore owns it and deletes it; the test must not
    // free the pointer.
    auto *relatorio = j.findChild<TzfrmRelatorioRecuperacao *>();
    ASSERT_NE(relatorio, nullptr);
    EXPECT_TRUE(relatorio->isVisible());
    EXPECT_TRUE(relatorio->MemoResumo->toPlainText().contains(QStringLiteral("60 de 60 registros recuperados")));
    EXPECT_TRUE(Log().join('\n').contains(QStringLiteral("60 de 60 registros recuperados")));
}

TEST(FrmRelatorioRecuperacao, TabelaPorTabelaEResumo)
{
    TzRelatorioRecuperacao r;
    r.Banco = QStringLiteral("/d/mRECUPERADO.fdb");
    // Each entry gives the table, the rows expected and the rows recovered. An expected count of
    // -1 means unknown, so SOLTA shows "-" both for that count and for the difference.
    r.Tabelas = {
        {QStringLiteral("CLIENTE"), 438, 438}, {QStringLiteral("PEDIDO"), 800, 790}, {QStringLiteral("SOLTA"), -1, 3}};
    r.Falhas << TzFalhaAtivacao{{QStringLiteral("RDB$FOREIGN3"), QStringLiteral("PEDIDO"), QStringLiteral("INTEG_5"),
                                 QStringLiteral("FOREIGN KEY"), QStringLiteral("RDB$PRIMARY1")},
                                QString(),
                                66,
                                {},
                                false};
    r.Validado = true;
    TzfrmRelatorioRecuperacao j(r);
    // item() returns null for a row that does not exist, so a wrong row count has to stop the test
    // before the cells are read.
    ASSERT_EQ(j.GridTabelas->rowCount(), 3);
    const auto celula = [&](int _AL, int _AC) { return j.GridTabelas->item(_AL, _AC)->text(); };
    EXPECT_EQ(celula(1, 0), QStringLiteral("PEDIDO"));
    EXPECT_EQ(celula(1, 1), QStringLiteral("800"));
    EXPECT_EQ(celula(1, 2), QStringLiteral("790"));
    // The difference is recovered minus expected: 790 - 800 = -10, so a loss is negative.
    EXPECT_EQ(celula(1, 3), QStringLiteral("-10"));
    EXPECT_EQ(celula(2, 1), QStringLiteral("-"));
    EXPECT_EQ(celula(2, 3), QStringLiteral("-"));
    const QString resumo = j.MemoResumo->toPlainText();
    // The summary names the failed item by its constraint, INTEG_5, and not by its index,
    // RDB$FOREIGN3.
    EXPECT_TRUE(resumo.contains(QStringLiteral("Não ativado: INTEG_5"))) << resumo.toStdString();
    // The total adds up the recovered rows, 438 + 790 + 3 = 1231, and includes the table whose
    // expected count is unknown.
    EXPECT_TRUE(resumo.contains(QStringLiteral("1231 registros no banco novo"))) << resumo.toStdString();
    EXPECT_TRUE(resumo.contains(QStringLiteral("nenhum erro no banco novo")));
    EXPECT_FALSE(j.isModal());
}

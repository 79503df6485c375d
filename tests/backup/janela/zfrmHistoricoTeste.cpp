#include "backup/janela/zfrmHistorico.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class Historico : public ComDialogos
{
protected:
    static void Gravar(const QString &_APasta, const QString &_AJob, int _ADia, const QString &_AErros)
    {
        TzRegistroExecucao r;
        r.Inicio = QDateTime(QDate(2026, 12, _ADia), QTime(3, 0, 0));
        r.Fim = r.Inicio.addSecs(42);
        r.Job = _AJob;
        r.Erros = _AErros;
        ASSERT_EQ(GravarRegistroExecucao(_APasta, TextoRegistroExecucao(r)), QString());
    }
};

// O botão abre as execuções deste job do registro da primeira pasta de destino, a mais nova em
// cima e selecionada, com o bloco inteiro dela embaixo; outra linha mostra o seu bloco.
TEST_F(Historico, BotaoMostraAsExecucoesDoJobEOBlocoDaSelecionada)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString destino = t.path() + QStringLiteral("/destino/");
    ASSERT_TRUE(QDir().mkpath(destino));
    const QString job = t.path() + QStringLiteral("/diario.zbk");
    Gravar(destino, job, 1, {});
    Gravar(destino, t.path() + QStringLiteral("/outro.zbk"), 2, {});
    Gravar(destino, job, 3, QStringLiteral("Origem não encontrada: /x/"));

    TzfrmBackup j;
    j.IniciarJob({job});
    j.EditDestino->setPlainText(destino + QStringLiteral("\n/mnt/copia/"));
    int linhas = -1;
    QString resultado0, bloco0, bloco1;
    QTimer::singleShot(0, [&] {
        auto *h = qobject_cast<TzfrmHistorico *>(QApplication::activeModalWidget());
        ASSERT_TRUE(h);
        linhas = h->GridExecucoes->rowCount();
        resultado0 = h->GridExecucoes->item(0, 2)->text();
        bloco0 = h->MemoBloco->toPlainText();
        h->GridExecucoes->selectRow(1);
        bloco1 = h->MemoBloco->toPlainText();
        h->reject();
    });
    j.ButtonHistorico->click();
    EXPECT_EQ(linhas, 2);
    EXPECT_EQ(resultado0, QStringLiteral("FALHA"));
    EXPECT_TRUE(bloco0.contains(QStringLiteral("Início: 2026-12-03")));
    EXPECT_TRUE(bloco0.contains(QStringLiteral("Origem não encontrada: /x/")));
    EXPECT_TRUE(bloco1.contains(QStringLiteral("Início: 2026-12-01")));
}

TEST_F(Historico, SemDestinoAvisaOndeOHistoricoFica)
{
    TzfrmBackup j;
    j.EditDestino->clear();
    Roteiro().EsperarMensagem(QStringLiteral("primeira delas (zMalveroBackup.log)"));
    j.ButtonHistorico->click();
}

} // namespace

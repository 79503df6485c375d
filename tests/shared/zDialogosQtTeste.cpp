// As caixas e os diálogos de verdade do Qt, sem tela: falam português pela tradução que a
// aplicação carrega (o main dos testes cria a mesma TzAplicacao dos programas).
#include "shared/widgets/zDialogosQt.h"
#include "shared/widgets/zAplicacao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

using zDialogos::Botao;

// A tradução que os programas carregam ao criar a aplicação.
class DialogosQt : public ::testing::Test
{
protected:
    // The cast holds because the global application object is a TzAplicacao. Loading the
    // translation once for the suite is enough, since it stays installed in the application.
    static void SetUpTestSuite() { ASSERT_TRUE(static_cast<TzAplicacao *>(qApp)->CarregarTraducaoQt()); }
};

// Drops the shortcut marker from a caption, so "&Sim" compares equal to "Sim".
QString semAtalho(QString _ATexto) { return _ATexto.remove(QLatin1Char('&')); }

// Roda _AAcao no diálogo modal do tipo T assim que ele abrir (o exec() só volta depois); sem ele
// em 10 s, fecha o que estiver aberto para o teste não ficar parado.
template <class T> void QuandoAbrir(std::function<void(T *)> _AAcao)
{
    // Lives on the heap because this function returns before the dialog opens; the caller arms it
    // first and then makes the blocking call. It ticks inside the dialog's own event loop.
    auto *relogio = new QTimer(qApp);
    // The lambda is not mutable, so the count is kept behind a pointer that it can change from one
    // tick to the next.
    auto tentativas = std::make_shared<int>(0);
    QObject::connect(relogio, &QTimer::timeout, relogio, [relogio, tentativas, _AAcao] {
        // Gives null both when nothing is open and when the modal window is of another type, so
        // the wait goes on in either case.
        T *dialogo = qobject_cast<T *>(QApplication::activeModalWidget());
        // Ticks 1 to 999 without the dialog just wait; tick 1000, at 10 ms each, gives up.
        if (!dialogo && ++*tentativas < 1000)
            return;
        // Stopped before the action runs, because the action may process events and a second tick
        // would run it again. Deletion is deferred since this lambda, with _AAcao inside it,
        // belongs to the timer's connection and is still running.
        relogio->deleteLater();
        relogio->stop();
        if (!dialogo) {
            ADD_FAILURE() << "o diálogo não abriu";
            // A modal window of another type would keep the caller's exec() from returning, so it
            // is closed after the failure is recorded.
            if (QWidget *outro = QApplication::activeModalWidget())
                outro->close();
            return;
        }
        _AAcao(dialogo);
    });
    relogio->start(10);
}

QStringList textosDosBotoes(const QList<QAbstractButton *> &_ABotoes)
{
    QStringList r;
    for (const QAbstractButton *b : _ABotoes)
        r << semAtalho(b->text());
    return r;
}

TEST_F(DialogosQt, BotoesPadraoEmPortugues)
{
    struct Caso
    {
        QList<Botao> botoes;
        Botao clicar;
        // Runs parallel to botoes: the caption at a position belongs to the button at the same
        // position.
        QStringList textos; // na ordem de QMessageBox::buttons()
    };
    const Caso casos[] = {
        {{Botao::Sim, Botao::Nao, Botao::Cancelar}, Botao::Nao, {"Sim", "Não", "Cancelar"}},
        {{Botao::Ok}, Botao::Ok, {"OK"}},
        {{Botao::Abortar, Botao::Repetir, Botao::Ignorar}, Botao::Repetir, {"Cancelar", "Repetir", "Ignorar"}},
        {{Botao::SimParaTodos, Botao::NaoParaTodos}, Botao::NaoParaTodos, {"Sim para tudo", "Não para tudo"}},
    };
    const auto provedor = zDialogos::CriarProvedorQt();
    for (const Caso &c : casos) {
        zDialogos::Mensagem m;
        m.tipo = zDialogos::Tipo::Confirmacao;
        m.texto = QStringLiteral("Gravar Origem/Destino?");
        m.botoes = c.botoes;
        // Except in the case with a single button, the default differs from the button clicked, so
        // returning the default instead of the click would be noticed.
        m.padrao = c.botoes.constFirst();
        QStringList vistos;
        // Captures by reference work because Perguntar blocks in this same iteration while the box
        // is open, so m, c and vistos are still alive when the action runs.
        QuandoAbrir<QMessageBox>([&](QMessageBox *caixa) {
            EXPECT_EQ(caixa->text(), m.texto);
            QList<QAbstractButton *> botoes;
            for (QAbstractButton *b : caixa->buttons())
                botoes << b;
            std::sort(botoes.begin(), botoes.end(), [caixa](QAbstractButton *a, QAbstractButton *b) {
                return caixa->standardButton(a) < caixa->standardButton(b);
            });
            // Taken before the click, which ends the box; the comparison is made after Perguntar
            // returns.
            vistos = textosDosBotoes(botoes);
            // Finds the caption through the shared index: Repetir is at position 1 of its case, so
            // the target is the text at position 1.
            const QString alvo = c.textos.at(c.botoes.indexOf(c.clicar));
            for (QAbstractButton *b : botoes)
                if (semAtalho(b->text()) == alvo) {
                    b->click();
                    return;
                }
            ADD_FAILURE() << "sem o botão " << alvo.toStdString();
            // Closes the box by hand, otherwise Perguntar would never return and the test would
            // hang.
            caixa->done(0);
        });
        EXPECT_EQ(provedor->Perguntar(m), c.clicar) << c.textos.join(QLatin1Char(' ')).toStdString();
        // Both sides are sorted as text, so the check covers which captions appear and not how the
        // box lays them out.
        QStringList esperados = c.textos;
        std::sort(esperados.begin(), esperados.end());
        std::sort(vistos.begin(), vistos.end());
        EXPECT_EQ(vistos.join(QLatin1Char('|')).toStdString(), esperados.join(QLatin1Char('|')).toStdString());
    }
}

// Finds a label by the object name Qt gives it inside the dialog. If there is none the result is a
// text such as "<sem lookInLabel>", so the failed comparison shows which label was not found.
std::string textoDe(const QWidget *_ADialogo, const char *_ANome)
{
    const auto *l = _ADialogo->findChild<QLabel *>(QLatin1String(_ANome));
    return (l ? semAtalho(l->text()) : QStringLiteral("<sem %1>").arg(QLatin1String(_ANome))).toStdString();
}

QStringList botoesDoDialogo(const QFileDialog *_ADialogo)
{
    // This name belongs to Qt's own file dialog; a native system dialog would have no such child
    // and the list would come back empty.
    const auto *caixa = _ADialogo->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    return caixa ? textosDosBotoes(caixa->buttons()) : QStringList();
}

TEST_F(DialogosQt, AbrirArquivoEmPortugues)
{
    QTemporaryDir pasta;
    const auto provedor = zDialogos::CriarProvedorQt();
    zDialogos::DialogoArquivo d;
    d.titulo = QStringLiteral("Abrir job");
    d.inicial = pasta.path();
    d.filtro = QStringLiteral("Backup (*.zbk)");
    QuandoAbrir<QFileDialog>([](QFileDialog *dialogo) {
        EXPECT_EQ(textoDe(dialogo, "lookInLabel"), "Procurar em:");
        EXPECT_EQ(textoDe(dialogo, "fileNameLabel"), "Nome do arquivo:");
        EXPECT_EQ(textoDe(dialogo, "fileTypeLabel"), "Arquivos do tipo:");
        QStringList b = botoesDoDialogo(dialogo);
        // Button order follows the platform style, so the captions are sorted before they are
        // joined.
        b.sort();
        EXPECT_EQ(b.join(QLatin1Char('|')).toStdString(), "Abrir|Cancelar");
        dialogo->reject();
    });
    EXPECT_EQ(provedor->EscolherArquivo(d), std::nullopt);
}

// O seletor de pasta do destino não oferece criar pasta; os outros, sim.
TEST_F(DialogosQt, PastaComESemCriarPasta)
{
    QTemporaryDir pasta;
    const QString escolhida = pasta.filePath(QStringLiteral("destino"));
    // Created beforehand, so that the path typed later names a folder that exists.
    ASSERT_TRUE(QDir().mkpath(escolhida));
    const auto provedor = zDialogos::CriarProvedorQt();
    for (const bool criar : {false, true}) {
        SCOPED_TRACE(criar ? "com criar pasta" : "sem criar pasta");
        zDialogos::DialogoArquivo d;
        d.modo = zDialogos::DialogoArquivo::Modo::Pasta;
        d.titulo = QStringLiteral("Selecione o Diretório/Pasta:");
        d.inicial = pasta.path();
        d.criarPasta = criar;
        QuandoAbrir<QFileDialog>([&](QFileDialog *dialogo) {
            const auto *botao = dialogo->findChild<QWidget *>(QStringLiteral("newFolderButton"));
            EXPECT_NE(botao, nullptr);
            // The button counts as offered only when it is both visible and enabled; hiding or
            // disabling it is enough for the round without it. The null test keeps a failed lookup
            // from crashing the check.
            EXPECT_EQ(botao && botao->isVisible() && botao->isEnabled(), criar);
            EXPECT_EQ(textoDe(dialogo, "fileNameLabel"), "Pasta:");
            QStringList b = botoesDoDialogo(dialogo);
            b.sort();
            EXPECT_EQ(b.join(QLatin1Char('|')).toStdString(), "Cancelar|Escolher");
            // Types the full path, so the choice does not depend on what is selected in the
            // dialog's list.
            dialogo->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(escolhida);
            // Como o usuário: o botão de aceitar.
            const auto *caixa = dialogo->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            // Picks the button by role and not by caption. The click only ends the dialog's loop;
            // the dialog itself lasts until this action has returned.
            for (QAbstractButton *b : caixa->buttons())
                if (caixa->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    b->click();
        });
        EXPECT_EQ(provedor->EscolherArquivo(d), std::optional<QString>(escolhida));
    }
}

// A senha é digitada sem aparecer; Cancelar não devolve nada, nem o que já foi digitado.
TEST_F(DialogosQt, SenhaSemEcoECancelar)
{
    const auto provedor = zDialogos::CriarProvedorQt();
    zDialogos::PedidoSenha p;
    p.texto = QStringLiteral("Senha de b.7z:");
    // Both rounds type the same text, so the way the dialog is closed is the one difference
    // between them.
    for (const bool aceitar : {true, false}) {
        SCOPED_TRACE(aceitar ? "Ok" : "Cancelar");
        QuandoAbrir<QInputDialog>([&](QInputDialog *dialogo) {
            EXPECT_EQ(dialogo->labelText(), p.texto);
            const auto *campo = dialogo->findChild<QLineEdit *>();
            ASSERT_TRUE(campo);
            EXPECT_EQ(campo->echoMode(), QLineEdit::Password);
            dialogo->setTextValue(QStringLiteral("s3nh@ boa"));
            aceitar ? dialogo->accept() : dialogo->reject();
        });
        EXPECT_EQ(provedor->PerguntarSenha(p),
                  aceitar ? std::optional<QString>(QStringLiteral("s3nh@ boa")) : std::nullopt);
    }
}

} // namespace

/*
 * Checks that the message function shows buttons with the captions it is given and returns the
 * position of the chosen one. The first test answers through a scripted provider and inspects the
 * recorded messages; the second installs the Qt provider and clicks a real box.
 */
#include "sqlshell/framework/zMessageDlg.h"
#include "shared/widgets/zDialogosQt.h"
#include "tests/comum/DialogosRoteiro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

class MessageDlg : public ComDialogos
{
};

TEST_F(MessageDlg, BotoesComOsTextosDadosEIndiceDoEscolhido)
{
    // Answers are used in the order of the calls. With two captions the second one sits on the
    // Cancelar button, so that answer gives index 1, "Descartar".
    Roteiro().Responder(zDialogos::Botao::Ok).Responder(zDialogos::Botao::Cancelar);
    EXPECT_EQ(zMessageDlg(QStringLiteral("Aviso"), zDialogos::Tipo::Aviso, {QStringLiteral("Ok")}, 0), 0);
    EXPECT_EQ(zMessageDlg(QStringLiteral("Escolha"), zDialogos::Tipo::Confirmacao,
                          {QStringLiteral("Gravar"), QStringLiteral("Descartar")}, 0),
              1);
    ASSERT_EQ(Roteiro().mensagens.size(), 2);
    const zDialogos::Mensagem &m = Roteiro().mensagens[0];
    EXPECT_EQ(m.tipo, zDialogos::Tipo::Aviso);
    EXPECT_EQ(m.botoes, QList<zDialogos::Botao>{zDialogos::Botao::Ok});
    EXPECT_EQ(m.legendas.value(zDialogos::Botao::Ok), QStringLiteral("Ok"));
    EXPECT_EQ(Roteiro().mensagens[1].legendas.value(zDialogos::Botao::Cancelar), QStringLiteral("Descartar"));
}

// A caixa do Qt mostra o texto pedido no botão, não o "OK" dele.
TEST(MessageDlgQt, CaixaRealMostraALegenda)
{
    auto anterior = zDialogos::Instalar(zDialogos::CriarProvedorQt());
    QStringList legendas;
    // Queued first because zMessageDlg blocks until the box closes. The captions are copied before
    // the click, while the box and its buttons surely exist.
    QTimer::singleShot(0, [&] {
        auto *caixa = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!caixa)
            return;
        for (QAbstractButton *b : caixa->buttons())
            legendas << b->text();
        caixa->button(QMessageBox::Ok)->click();
    });
    const int escolhido = zMessageDlg(QStringLiteral("Só um aviso"), zDialogos::Tipo::Aviso, {QStringLiteral("Ok")}, 0);
    // The earlier provider goes back before the checks, so later tests find the one they started
    // with.
    zDialogos::Instalar(std::move(anterior));
    EXPECT_EQ(escolhido, 0);
    EXPECT_EQ(legendas, QStringList{QStringLiteral("Ok")});
}

} // namespace

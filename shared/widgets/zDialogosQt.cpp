/*
 * Turns the neutral requests of zDialogos into modal Qt dialogs and their outcome back into
 * neutral types. Each call builds its dialog on the stack, runs it and returns a Botao or an
 * optional that is empty when the user gives up. paraQt holds the button table, and deQt searches
 * it backwards, so the two directions cannot disagree.
 */
#include "shared/widgets/zDialogosQt.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace zDialogos {
namespace {

QMessageBox::StandardButton paraQt(Botao b)
{
    switch (b) {
    case Botao::Ok:
        return QMessageBox::Ok;
    case Botao::Cancelar:
        return QMessageBox::Cancel;
    case Botao::Sim:
        return QMessageBox::Yes;
    case Botao::Nao:
        return QMessageBox::No;
    case Botao::Abortar:
        return QMessageBox::Abort;
    case Botao::Repetir:
        return QMessageBox::Retry;
    case Botao::Ignorar:
        return QMessageBox::Ignore;
    case Botao::SimParaTodos:
        return QMessageBox::YesToAll;
    case Botao::NaoParaTodos:
        return QMessageBox::NoToAll;
    case Botao::Nenhum:
        // No default label, so a compiler that checks enum switches can point out a Botao added
        // later.
        break;
    }
    return QMessageBox::NoButton;
}

Botao deQt(int b)
{
    // A new Botao must be added to this list too, or its click would come back as Nenhum even
    // though paraQt knows it.
    for (Botao c : {Botao::Ok, Botao::Cancelar, Botao::Sim, Botao::Nao, Botao::Abortar, Botao::Repetir, Botao::Ignorar,
                    Botao::SimParaTodos, Botao::NaoParaTodos})
        if (paraQt(c) == b)
            return c;
    return Botao::Nenhum;
}

class ProvedorQt final : public Provedor
{
public:
    Botao Perguntar(const Mensagem &m) override
    {
        QMessageBox caixa(m.pai);
        caixa.setWindowTitle(m.titulo.isEmpty() ? TituloAplicacao() : m.titulo);
        caixa.setText(m.texto);
        switch (m.tipo) {
        case Tipo::Informacao:
            caixa.setIcon(QMessageBox::Information);
            break;
        case Tipo::Aviso:
            caixa.setIcon(QMessageBox::Warning);
            break;
        case Tipo::Erro:
            caixa.setIcon(QMessageBox::Critical);
            break;
        case Tipo::Confirmacao:
            caixa.setIcon(QMessageBox::Question);
            break;
        case Tipo::Simples:
            caixa.setIcon(QMessageBox::NoIcon);
            break;
        }
        QMessageBox::StandardButtons botoes;
        // The buttons are joined as flags, so repeats and the order in m.botoes have no effect;
        // the platform style places them.
        for (Botao b : m.botoes)
            botoes |= paraQt(b);
        caixa.setStandardButtons(botoes);
        // Must come after setStandardButtons: button() returns null for a button the box does not
        // have, and its caption is then skipped.
        for (auto l = m.legendas.cbegin(); l != m.legendas.cend(); ++l)
            if (QAbstractButton *b = caixa.button(paraQt(l.key())))
                b->setText(l.value());
        caixa.setDefaultButton(paraQt(m.padrao));
        return deQt(caixa.exec());
    }

    std::optional<QString> EscolherArquivo(const DialogoArquivo &d) override
    {
        QFileDialog dlg(d.pai, d.titulo, d.inicial, d.filtro);
        // O diálogo do próprio Qt: o nativo da área de trabalho segue a língua do sistema, não a
        // tradução que a aplicação carregou.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        switch (d.modo) {
        case DialogoArquivo::Modo::Abrir:
            dlg.setFileMode(QFileDialog::ExistingFile);
            break;
        case DialogoArquivo::Modo::Salvar:
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            // Qt adds the suffix to a name typed without one: with "zbk", "dados" becomes
            // "dados.zbk".
            dlg.setDefaultSuffix(d.extensaoPadrao);
            break;
        case DialogoArquivo::Modo::Pasta:
            dlg.setFileMode(QFileDialog::Directory);
            dlg.setOption(QFileDialog::ShowDirsOnly);
            if (!d.criarPasta)
                semCriarPasta(dlg);
            break;
        }
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return std::nullopt;
        return dlg.selectedFiles().constFirst();
    }

    std::optional<QString> PerguntarSenha(const PedidoSenha &p) override
    {
        QInputDialog dlg(p.pai);
        dlg.setWindowTitle(p.titulo.isEmpty() ? TituloAplicacao() : p.titulo);
        dlg.setLabelText(p.texto);
        dlg.setTextEchoMode(QLineEdit::Password);
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        // An accepted empty field returns an empty string, which callers can tell from the nullopt
        // of a cancel.
        return dlg.textValue();
    }

private:
    // ReadOnly desliga o botão e o item do menu de contexto (e renomear e apagar); o botão some.
    static void semCriarPasta(QFileDialog &_ADialogo)
    {
        _ADialogo.setOption(QFileDialog::ReadOnly);
        // The name belongs to the inside of Qt's own dialog, so this depends on
        // DontUseNativeDialog being set earlier. If no such widget is found, ReadOnly still blocks
        // the creation of folders.
        if (QWidget *botao = _ADialogo.findChild<QWidget *>(QStringLiteral("newFolderButton")))
            botao->hide();
    }
};

} // namespace

std::unique_ptr<Provedor> CriarProvedorQt() { return std::make_unique<ProvedorQt>(); }

} // namespace zDialogos

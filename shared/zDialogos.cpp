#include "zDialogos.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTextStream>
#include <cstdio>

namespace zDialogos {
namespace {

QString titulo = QStringLiteral("zMalvero");
std::unique_ptr<Provedor> provedor;

QMessageBox::StandardButton paraQt(Botao b)
{
    switch (b) {
    case Botao::Ok: return QMessageBox::Ok;
    case Botao::Cancelar: return QMessageBox::Cancel;
    case Botao::Sim: return QMessageBox::Yes;
    case Botao::Nao: return QMessageBox::No;
    case Botao::Abortar: return QMessageBox::Abort;
    case Botao::Repetir: return QMessageBox::Retry;
    case Botao::Ignorar: return QMessageBox::Ignore;
    case Botao::SimParaTodos: return QMessageBox::YesToAll;
    case Botao::NaoParaTodos: return QMessageBox::NoToAll;
    case Botao::Nenhum: break;
    }
    return QMessageBox::NoButton;
}

Botao deQt(int b)
{
    for (Botao c : {Botao::Ok, Botao::Cancelar, Botao::Sim, Botao::Nao, Botao::Abortar, Botao::Repetir,
                    Botao::Ignorar, Botao::SimParaTodos, Botao::NaoParaTodos})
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
        case Tipo::Informacao: caixa.setIcon(QMessageBox::Information); break;
        case Tipo::Aviso: caixa.setIcon(QMessageBox::Warning); break;
        case Tipo::Erro: caixa.setIcon(QMessageBox::Critical); break;
        case Tipo::Confirmacao: caixa.setIcon(QMessageBox::Question); break;
        case Tipo::Simples: caixa.setIcon(QMessageBox::NoIcon); break;
        }
        QMessageBox::StandardButtons botoes;
        for (Botao b : m.botoes)
            botoes |= paraQt(b);
        caixa.setStandardButtons(botoes);
        for (auto l = m.legendas.cbegin(); l != m.legendas.cend(); ++l)
            if (QAbstractButton *b = caixa.button(paraQt(l.key())))
                b->setText(l.value());
        caixa.setDefaultButton(paraQt(m.padrao));
        return deQt(caixa.exec());
    }

    std::optional<QString> EscolherArquivo(const DialogoArquivo &d) override
    {
        QString r;
        switch (d.modo) {
        case DialogoArquivo::Modo::Abrir:
            r = QFileDialog::getOpenFileName(d.pai, d.titulo, d.inicial, d.filtro);
            break;
        case DialogoArquivo::Modo::Salvar: {
            QFileDialog dlg(d.pai, d.titulo, d.inicial, d.filtro);
            dlg.setAcceptMode(QFileDialog::AcceptSave);
            dlg.setDefaultSuffix(d.extensaoPadrao);
            if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
                r = dlg.selectedFiles().constFirst();
            break;
        }
        case DialogoArquivo::Modo::Pasta:
            r = QFileDialog::getExistingDirectory(d.pai, d.titulo, d.inicial);
            break;
        }
        if (r.isEmpty())
            return std::nullopt;
        return r;
    }
};

// Sem tela: cada pergunta recebe a resposta padrão e o texto vai para stderr.
class ProvedorAutomatico final : public Provedor
{
public:
    Botao Perguntar(const Mensagem &m) override
    {
        std::fprintf(stderr, "%s\n", m.texto.toUtf8().constData());
        std::fflush(stderr);
        return m.padrao;
    }

    std::optional<QString> EscolherArquivo(const DialogoArquivo &d) override
    {
        std::fprintf(stderr, "%s: (cancelado, modo automático)\n", d.titulo.toUtf8().constData());
        return std::nullopt;
    }
};

} // namespace

Provedor &Atual()
{
    if (!provedor)
        provedor = CriarProvedorQt();
    return *provedor;
}

std::unique_ptr<Provedor> Instalar(std::unique_ptr<Provedor> _AProvedor)
{
    std::unique_ptr<Provedor> anterior = std::move(provedor);
    provedor = std::move(_AProvedor);
    return anterior;
}

std::unique_ptr<Provedor> CriarProvedorQt() { return std::make_unique<ProvedorQt>(); }
std::unique_ptr<Provedor> CriarProvedorAutomatico() { return std::make_unique<ProvedorAutomatico>(); }

Botao Perguntar(const Mensagem &_AMensagem) { return Atual().Perguntar(_AMensagem); }

void Informar(const QString &_ATexto, Tipo _ATipo, QWidget *_APai)
{
    Mensagem m;
    m.tipo = _ATipo;
    m.texto = _ATexto;
    m.pai = _APai;
    Perguntar(m);
}

void MostrarErro(const QString &_ATexto, QWidget *_APai) { Informar(_ATexto, Tipo::Erro, _APai); }

Botao PerguntarSimNao(const QString &_ATexto, bool _AComCancelar, QWidget *_APai, Botao _APadrao)
{
    Mensagem m;
    m.tipo = Tipo::Confirmacao;
    m.texto = _ATexto;
    m.botoes = _AComCancelar ? QList<Botao>{Botao::Sim, Botao::Nao, Botao::Cancelar}
                             : QList<Botao>{Botao::Sim, Botao::Nao};
    m.padrao = _APadrao;
    m.pai = _APai;
    return Perguntar(m);
}

std::optional<QString> EscolherPasta(const QString &_ATitulo, const QString &_AInicial, QWidget *_APai)
{
    DialogoArquivo d;
    d.modo = DialogoArquivo::Modo::Pasta;
    d.titulo = _ATitulo;
    d.inicial = _AInicial;
    d.pai = _APai;
    return Atual().EscolherArquivo(d);
}

std::optional<QString> AbrirArquivo(const QString &_ATitulo, const QString &_AInicial, const QString &_AFiltro,
                                    QWidget *_APai)
{
    DialogoArquivo d;
    d.titulo = _ATitulo;
    d.inicial = _AInicial;
    d.filtro = _AFiltro;
    d.pai = _APai;
    return Atual().EscolherArquivo(d);
}

std::optional<QString> SalvarArquivo(const QString &_ATitulo, const QString &_AInicial, const QString &_AFiltro,
                                     const QString &_AExtensaoPadrao, QWidget *_APai)
{
    DialogoArquivo d;
    d.modo = DialogoArquivo::Modo::Salvar;
    d.titulo = _ATitulo;
    d.inicial = _AInicial;
    d.filtro = _AFiltro;
    d.extensaoPadrao = _AExtensaoPadrao;
    d.pai = _APai;
    return Atual().EscolherArquivo(d);
}

QString TituloAplicacao() { return titulo; }

void DefinirTituloAplicacao(const QString &_ATitulo)
{
    titulo = _ATitulo;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(_ATitulo);
}

} // namespace zDialogos

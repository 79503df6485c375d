/*
 * Sends each request for a message, file or password to the single provider kept here. The
 * shortcuts fill a Mensagem, DialogoArquivo or PedidoSenha and hand it to Atual, which creates a
 * provider on first use and keeps it for later calls. Instalar swaps that provider, while
 * DefinirProvedorPadrao changes only how the next one is created.
 */
#include "shared/zDialogos.h"

#include <QCoreApplication>
#include <cstdio>

namespace zDialogos {
namespace {

QString titulo = QStringLiteral("zMalvero");
std::unique_ptr<Provedor> provedor;
FabricaProvedor fabricaPadrao = nullptr;

// Sem tela: cada pergunta recebe a resposta padrão e o texto vai para stderr.
class ProvedorAutomatico final : public Provedor
{
public:
    Botao Perguntar(const Mensagem &m) override
    {
        // A pergunta que repete o texto que acabou de sair (os erros do fim da execução e a
        // pergunta de repetir as cópias) não o escreve de novo.
        if (m.texto != FUltimo)
            std::fprintf(stderr, "%s\n", m.texto.toUtf8().constData());
        std::fflush(stderr);
        // Only the immediately preceding text is remembered: A, A, B, A prints A, B, A.
        FUltimo = m.texto;
        return m.padrao;
    }

    std::optional<QString> EscolherArquivo(const DialogoArquivo &d) override
    {
        std::fprintf(stderr, "%s: (cancelado, modo automático)\n", d.titulo.toUtf8().constData());
        return std::nullopt;
    }

    std::optional<QString> PerguntarSenha(const PedidoSenha &p) override
    {
        std::fprintf(stderr, "%s: (sem senha, modo automático)\n", p.texto.toUtf8().constData());
        return std::nullopt;
    }

private:
    QString FUltimo;
};

} // namespace

Provedor &Atual()
{
    // Created on demand, so a default factory set before the first request is honoured without an
    // explicit Instalar.
    if (!provedor)
        provedor = fabricaPadrao ? fabricaPadrao() : CriarProvedorAutomatico();
    return *provedor;
}

std::unique_ptr<Provedor> Instalar(std::unique_ptr<Provedor> _AProvedor)
{
    // The slot is emptied before the new provider goes in. The caller owns the returned one, and
    // dropping it destroys the provider, so a reference obtained earlier from Atual must not be
    // kept across this call. With nullptr the slot stays empty, and the next Atual builds the
    // default again.
    std::unique_ptr<Provedor> anterior = std::move(provedor);
    provedor = std::move(_AProvedor);
    return anterior;
}

// A provider already in use stays; the new factory counts only once the slot is empty, as after
// Instalar(nullptr).
void DefinirProvedorPadrao(FabricaProvedor _AFabrica) { fabricaPadrao = _AFabrica; }

std::unique_ptr<Provedor> CriarProvedorAutomatico() { return std::make_unique<ProvedorAutomatico>(); }

Botao Perguntar(const Mensagem &_AMensagem) { return Atual().Perguntar(_AMensagem); }

void Informar(const QString &_ATexto, Tipo _ATipo, QWidget *_APai)
{
    Mensagem m;
    m.tipo = _ATipo;
    m.texto = _ATexto;
    m.pai = _APai;
    // The message keeps its single default Ok button, so the answer carries no information and is
    // dropped.
    Perguntar(m);
}

void MostrarErro(const QString &_ATexto, QWidget *_APai) { Informar(_ATexto, Tipo::Erro, _APai); }

Botao PerguntarSimNao(const QString &_ATexto, bool _AComCancelar, QWidget *_APai, Botao _APadrao)
{
    Mensagem m;
    m.tipo = Tipo::Confirmacao;
    m.texto = _ATexto;
    m.botoes =
        _AComCancelar ? QList<Botao>{Botao::Sim, Botao::Nao, Botao::Cancelar} : QList<Botao>{Botao::Sim, Botao::Nao};
    // Should be one of the buttons listed above: the automatic provider returns it as given,
    // without checking the list.
    m.padrao = _APadrao;
    m.pai = _APai;
    return Perguntar(m);
}

std::optional<QString> EscolherPasta(const QString &_ATitulo, const QString &_AInicial, QWidget *_APai,
                                     bool _ACriarPasta)
{
    DialogoArquivo d;
    d.modo = DialogoArquivo::Modo::Pasta;
    d.criarPasta = _ACriarPasta;
    d.titulo = _ATitulo;
    d.inicial = _AInicial;
    d.pai = _APai;
    return Atual().EscolherArquivo(d);
}

std::optional<QString> AbrirArquivo(const QString &_ATitulo, const QString &_AInicial, const QString &_AFiltro,
                                    QWidget *_APai)
{
    // The mode is left at its default, Abrir, which asks for an existing file.
    DialogoArquivo d;
    d.titulo = _ATitulo;
    d.inicial = _AInicial;
    d.filtro = _AFiltro;
    d.pai = _APai;
    return Atual().EscolherArquivo(d);
}

std::optional<QString> PerguntarSenha(const QString &_ATitulo, const QString &_ATexto, QWidget *_APai)
{
    PedidoSenha p;
    p.titulo = _ATitulo;
    p.texto = _ATexto;
    p.pai = _APai;
    return Atual().PerguntarSenha(p);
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
    // Before the application object exists only the title kept here changes; Qt's application name
    // is not set afterwards unless this is called again.
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(_ATitulo);
}

} // namespace zDialogos

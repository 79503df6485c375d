#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

// Toda caixa de mensagem, pergunta e diálogo de arquivo ou pasta passa por aqui.
// O provedor real usa o Qt (shared/widgets/zDialogosQt.h); o automático (sem tela) responde o padrão e escreve o texto
// em stderr; os testes instalam um roteiro de respostas.
namespace zDialogos {

enum class Tipo { Informacao, Aviso, Erro, Confirmacao, Simples };

enum class Botao { Nenhum, Ok, Cancelar, Sim, Nao, Abortar, Repetir, Ignorar, SimParaTodos, NaoParaTodos };

struct Mensagem
{
    Tipo tipo = Tipo::Simples;
    QString titulo; // vazio: título da aplicação
    QString texto;
    QList<Botao> botoes{Botao::Ok};
    Botao padrao = Botao::Ok;      // resposta do modo automático e do Enter
    QMap<Botao, QString> legendas; // texto de um botão no lugar do padrão do Qt
    QWidget *pai = nullptr;
};

struct DialogoArquivo
{
    enum class Modo { Abrir, Salvar, Pasta };
    Modo modo = Modo::Abrir;
    QString titulo;
    QString inicial;        // pasta ou arquivo inicial
    QString filtro;         // formato do Qt: "Backup (*.zbk);;Todos (*)"
    QString extensaoPadrao; // sem ponto; só para Salvar
    bool criarPasta = true; // só para Pasta: false tira o botão "Criar nova pasta"
    QWidget *pai = nullptr;
};

// Uma senha pedida; a resposta nunca vai para a tela nem para o stderr.
struct PedidoSenha
{
    QString titulo;
    QString texto;
    QWidget *pai = nullptr;
};

class Provedor
{
public:
    virtual ~Provedor() = default;
    virtual Botao Perguntar(const Mensagem &_AMensagem) = 0;
    // nullopt quando o usuário cancela.
    virtual std::optional<QString> EscolherArquivo(const DialogoArquivo &_ADialogo) = 0;
    // nullopt quando o usuário cancela; quem não sabe perguntar não responde nada.
    virtual std::optional<QString> PerguntarSenha(const PedidoSenha &) { return std::nullopt; }
};

// Provedor em uso; sem instalação explícita, o da fábrica padrão (a aplicação gráfica
// define a do Qt), ou o automático quando não há nenhuma.
Provedor &Atual();
// Troca o provedor (nullptr volta ao padrão). Devolve o anterior para quem quiser restaurá-lo.
std::unique_ptr<Provedor> Instalar(std::unique_ptr<Provedor> _AProvedor);

using FabricaProvedor = std::unique_ptr<Provedor> (*)();
void DefinirProvedorPadrao(FabricaProvedor _AFabrica);

std::unique_ptr<Provedor> CriarProvedorAutomatico();

// Atalhos.
Botao Perguntar(const Mensagem &_AMensagem);
void Informar(const QString &_ATexto, Tipo _ATipo = Tipo::Informacao, QWidget *_APai = nullptr);
void MostrarErro(const QString &_ATexto, QWidget *_APai = nullptr);
// Sim/Não (com Cancelar quando pedido); padrão Não.
Botao PerguntarSimNao(const QString &_ATexto, bool _AComCancelar = false, QWidget *_APai = nullptr,
                      Botao _APadrao = Botao::Nao);
std::optional<QString> EscolherPasta(const QString &_ATitulo, const QString &_AInicial, QWidget *_APai = nullptr,
                                     bool _ACriarPasta = true);
std::optional<QString> AbrirArquivo(const QString &_ATitulo, const QString &_AInicial, const QString &_AFiltro,
                                    QWidget *_APai = nullptr);
std::optional<QString> PerguntarSenha(const QString &_ATitulo, const QString &_ATexto, QWidget *_APai = nullptr);
std::optional<QString> SalvarArquivo(const QString &_ATitulo, const QString &_AInicial, const QString &_AFiltro,
                                     const QString &_AExtensaoPadrao, QWidget *_APai = nullptr);

// Título da aplicação (título das caixas).
QString TituloAplicacao();
void DefinirTituloAplicacao(const QString &_ATitulo);

} // namespace zDialogos

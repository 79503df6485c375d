#include "backup/stages/zZipEscritor.h"

#include "backup/stages/zDeflateBloco.h"
#include "backup/stages/zDestinoZip.h"
#include "backup/stages/zFilaDeflate.h"
#include "platform/zConfiguracoes.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>
#include <zip.h>

namespace {

struct TzGravacao;

// O que se sabe de uma entrada: basta para gravá-la e, depois, para copiá-la para outro zip.
// Uma por arquivo, guardadas juntas até o fim do zip: compacta, sem o caminho (que está na
// lista) nem o estado da leitura (que é de uma entrada por vez, na gravação).
struct TzEntrada
{
    TzGravacao *Gravacao = nullptr;
    uint64_t Tamanho = 0;
    uint64_t Comprimido = 0;
    int64_t Inicio = -1; // onde começam os dados no zip
    int64_t Data = 0;
    uint32_t Crc = 0;
    uint32_t Modo = 0;
    bool Guardada = false; // sem compressão
    bool Completa = false;
    bool Iniciada = false;
    bool Terminada = false;
};

// A gravação de um zip: o que as entradas dividem, e o estado da que está sendo lida (a libzip
// lê uma entrada por vez, na ordem).
struct TzGravacao
{
    const TzZipEscritor::TzAoArquivo *AoArquivo = nullptr;
    const TzZipEscritor::TzAoProgresso *AoProgresso = nullptr;
    std::function<void()> Esperar;
    TzFilaDeflate *Fila = nullptr;
    const TzDestinoZip *Destino = nullptr;
    const QStringList *Arquivos = nullptr;
    std::vector<TzEntrada> Entradas;
    int64_t Bytes = 0;
    qsizetype Falhou = -1; // a origem que encerrou o zip
    QString Mensagem;
    zip_error_t Erro{};
    // A entrada sendo lida:
    uint64_t Previsto = 0;
    std::shared_ptr<TzFilaDeflate::TzBloco> Bloco;
    const unsigned char *Pedaco = nullptr; // o que falta entregar do bloco atual
    std::size_t Resta = 0;
    std::vector<unsigned char> Historico; // os últimos 32 KiB já entregues
    // Na cópia de um zip que não foi concluído:
    int FdCopia = -1;
    uint64_t Lido = 0;

    TzGravacao() { zip_error_init(&Erro); }
    ~TzGravacao() { zip_error_fini(&Erro); }
    TzGravacao(const TzGravacao &) = delete;
    TzGravacao &operator=(const TzGravacao &) = delete;

    qsizetype Indice(const TzEntrada &_AEntrada) const { return qsizetype(&_AEntrada - Entradas.data()); }
    const QString &Caminho(const TzEntrada &_AEntrada) const { return Arquivos->at(Indice(_AEntrada)); }
};

// A libzip pede o stat antes de ler (o método dito aqui é Deflate, para que ela não comprima
// de novo) e depois (o método de verdade, o CRC e os tamanhos, que ela põe no cabeçalho).
zip_int64_t Stat(TzEntrada &_AEntrada, uint64_t _APrevisto, void *_ADados, zip_uint64_t _ATamanho)
{
    auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, _ADados, _ATamanho, &_AEntrada.Gravacao->Erro);
    if (!st)
        return -1;
    zip_stat_init(st);
    st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
    st->mtime = time_t(_AEntrada.Data);
    st->comp_method = ZIP_CM_DEFLATE;
    st->size = _APrevisto;
    if (_AEntrada.Terminada) {
        st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
        st->size = _AEntrada.Tamanho;
        st->crc = _AEntrada.Crc;
        st->comp_size = _AEntrada.Comprimido;
        st->comp_method = _AEntrada.Guardada ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
    }
    return sizeof(zip_stat_t);
}

// Permissões Unix na entrada, para que a extração as devolva.
zip_int64_t Atributos(TzEntrada &_AEntrada, void *_ADados, zip_uint64_t _ATamanho)
{
    auto *a = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, _ADados, _ATamanho, &_AEntrada.Gravacao->Erro);
    if (!a)
        return -1;
    a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
    a->host_system = ZIP_OPSYS_UNIX;
    a->external_file_attributes = (_AEntrada.Modo & 0xFFFFu) << 16;
    return 0;
}

// Um arquivo de origem, com os blocos que as threads comprimiram, na ordem.
class TzFonteFila
{
public:
    explicit TzFonteFila(TzEntrada &_AEntrada) : E(_AEntrada), G(*_AEntrada.Gravacao) {}

    zip_int64_t Comando(void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
    {
        switch (_AComando) {
        case ZIP_SOURCE_STAT:
            return Iniciar() ? Stat(E, E.Terminada ? E.Tamanho : G.Previsto, _ADados, _ATamanho) : -1;
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
            return Iniciar() ? Atributos(E, _ADados, _ATamanho) : -1;
        case ZIP_SOURCE_OPEN:
            E.Inicio = G.Destino->Posicao();
            return Iniciar() && Aceitar() ? 0 : -1;
        case ZIP_SOURCE_READ:
            return Ler(_ADados, _ATamanho);
        case ZIP_SOURCE_CLOSE:
            E.Completa = E.Terminada;
            G.Bloco.reset();
            G.Historico.clear();
            return 0;
        default:
            return -1;
        }
    }

private:
    TzEntrada &E;
    TzGravacao &G;

    bool Falhar(const QString &_AMensagem)
    {
        if (G.Falhou < 0) {
            G.Falhou = G.Indice(E);
            G.Mensagem = _AMensagem;
        }
        G.Fila->Parar();
        zip_error_set(&G.Erro, ZIP_ER_READ, 0);
        return false;
    }

    // O próximo bloco deste arquivo; a fila entrega na ordem da lista.
    bool Pegar()
    {
        G.Bloco = G.Fila->Proximo(G.Esperar);
        if (!G.Bloco || G.Bloco->Arquivo->Indice != G.Indice(E))
            return Falhar(QStringLiteral("Compressão interrompida em \"%1\".").arg(G.Caminho(E)));
        return G.Bloco->Erro.isEmpty() || Falhar(G.Bloco->Erro);
    }

    // O primeiro stat é o começo do arquivo: o evento, e o primeiro bloco (ou o erro de abrir).
    bool Iniciar()
    {
        if (E.Iniciada) {
            const bool ok = G.Falhou < 0 || G.Falhou > G.Indice(E);
            if (!ok)
                zip_error_set(&G.Erro, ZIP_ER_READ, 0);
            return ok;
        }
        E.Iniciada = true;
        if (*G.AoArquivo)
            (*G.AoArquivo)(G.Caminho(E));
        if (!Pegar())
            return false;
        const struct stat &info = G.Bloco->Arquivo->Info;
        E.Data = info.st_mtime;
        E.Modo = info.st_mode;
        G.Previsto = uint64_t(info.st_size);
        return true;
    }

    // Um bloco vira a parte seguinte dos dados, com o CRC e o tamanho somados.
    bool Aceitar()
    {
        TzFilaDeflate::TzBloco &b = *G.Bloco;
        if (b.Numero > 0 && b.Dicionario != G.Historico) {
            TzFilaDeflate::Refazer(b, G.Historico);
            if (!b.Erro.isEmpty())
                return Falhar(b.Erro);
        }
        E.Guardada = b.Numero == 0 && b.Ultimo && b.Saida.size() >= b.Lidos;
        const std::vector<unsigned char> &dados = E.Guardada ? b.Dados : b.Saida;
        G.Pedaco = dados.data();
        G.Resta = E.Guardada ? std::size_t(b.Lidos) : dados.size();
        E.Crc = b.Numero == 0 ? b.Crc : zDeflateBloco::JuntarCrc(E.Crc, b.Crc, b.Lidos);
        E.Tamanho += b.Lidos;
        E.Comprimido += G.Resta;
        G.Historico.insert(G.Historico.end(), b.Cauda.begin(), b.Cauda.end());
        if (G.Historico.size() > zDeflateBloco::TamanhoDicionario)
            G.Historico.erase(G.Historico.begin(),
                              G.Historico.end() - std::ptrdiff_t(zDeflateBloco::TamanhoDicionario));
        G.Bytes += int64_t(b.Lidos);
        if (*G.AoProgresso)
            (*G.AoProgresso)(G.Bytes);
        return true;
    }

    zip_int64_t Ler(void *_ADados, zip_uint64_t _ATamanho)
    {
        while (G.Resta == 0) {
            if (G.Bloco->Ultimo) {
                E.Terminada = true;
                return 0;
            }
            if (!Pegar() || !Aceitar())
                return -1;
        }
        const std::size_t n = std::min<std::size_t>(G.Resta, std::size_t(_ATamanho));
        std::memcpy(_ADados, G.Pedaco, n);
        G.Pedaco += n;
        G.Resta -= n;
        return zip_int64_t(n);
    }
};

// Uma entrada já comprimida, lida de volta de um zip que não foi concluído.
zip_int64_t LerCopia(TzEntrada &_AEntrada, void *_ADados, zip_uint64_t _ATamanho)
{
    TzGravacao &g = *_AEntrada.Gravacao;
    const uint64_t quer = std::min<uint64_t>(_ATamanho, _AEntrada.Comprimido - g.Lido);
    for (;;) {
        const ssize_t n = ::pread(g.FdCopia, _ADados, std::size_t(quer), off_t(_AEntrada.Inicio + int64_t(g.Lido)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n == 0 && quer > 0)) {
            zip_error_set(&g.Erro, ZIP_ER_READ, n < 0 ? errno : EIO);
            return -1;
        }
        g.Lido += uint64_t(n);
        _AEntrada.Terminada = g.Lido == _AEntrada.Comprimido;
        return n;
    }
}

// Os comandos que toda fonte atende igual; o resto vai para _AProprio.
template <typename TzProprio>
zip_int64_t ComandoFonte(void *_AEntrada, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
{
    TzEntrada &e = *static_cast<TzEntrada *>(_AEntrada);
    switch (_AComando) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&e.Gravacao->Erro, _ADados, _ATamanho);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_STAT:
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_CLOSE:
        return TzProprio::Comando(e, _ADados, _ATamanho, _AComando);
    default:
        zip_error_set(&e.Gravacao->Erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

struct TzComandoFila
{
    static zip_int64_t Comando(TzEntrada &_AEntrada, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
    {
        return TzFonteFila(_AEntrada).Comando(_ADados, _ATamanho, _AComando);
    }
};

struct TzComandoCopia
{
    static zip_int64_t Comando(TzEntrada &_AEntrada, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
    {
        switch (_AComando) {
        case ZIP_SOURCE_STAT:
            return Stat(_AEntrada, _AEntrada.Tamanho, _ADados, _ATamanho);
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
            return Atributos(_AEntrada, _ADados, _ATamanho);
        case ZIP_SOURCE_OPEN:
            _AEntrada.Gravacao->Lido = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return LerCopia(_AEntrada, _ADados, _ATamanho);
        default:
            return 0;
        }
    }
};

struct TzDescartarZip
{
    void operator()(zip_t *_AZip) const { zip_discard(_AZip); }
};
using TzZip = std::unique_ptr<zip_t, TzDescartarZip>;

// Um zip com as primeiras _AQuantas entradas da gravação, cada uma lida pelo _AComando; vazio
// quando deu certo, senão a falha que não é de uma origem (a de uma origem fica na gravação).
QString Montar(TzDestinoZip &_ADestino, TzGravacao &_AGravacao, qsizetype _AQuantas, zip_source_callback _AComando)
{
    if (_AQuantas == 0) {
        _ADestino.GravarVazio();
        return _ADestino.Erro;
    }
    zip_error_t erro;
    zip_error_init(&erro);
    zip_source_t *destino = _ADestino.Fonte(&erro);
    TzZip zip(destino ? zip_open_from_source(destino, ZIP_CREATE | ZIP_TRUNCATE, &erro) : nullptr);
    if (!zip) {
        if (destino)
            zip_source_free(destino);
        const QString m = _ADestino.MensagemLibzip(&erro);
        zip_error_fini(&erro);
        return m;
    }
    zip_error_fini(&erro);
    for (qsizetype i = 0; i < _AQuantas; ++i) {
        zip_source_t *fonte = zip_source_function(zip.get(), _AComando, &_AGravacao.Entradas[std::size_t(i)]);
        if (!fonte)
            return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
        if (zip_file_add(zip.get(), _AGravacao.Arquivos->at(i).toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fonte);
            return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
        }
    }
    if (zip_close(zip.get()) == 0) {
        zip.release();
        return {};
    }
    return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
}

// A lista sem caminhos vazios nem repetidos (a libzip recusa dois nomes iguais num zip); a
// mesma lista, sem cópia, quando não há o que tirar.
QStringList SemRepetidos(const QStringList &_AArquivos)
{
    QSet<QString> vistos;
    vistos.reserve(_AArquivos.size());
    const auto novo = [&](const QString &_ACaminho) {
        if (_ACaminho.isEmpty() || vistos.contains(_ACaminho))
            return false;
        vistos.insert(_ACaminho);
        return true;
    };
    qsizetype i = 0;
    while (i < _AArquivos.size() && novo(_AArquivos.at(i)))
        ++i;
    if (i == _AArquivos.size())
        return _AArquivos;
    QStringList r = _AArquivos.mid(0, i);
    for (++i; i < _AArquivos.size(); ++i)
        if (novo(_AArquivos.at(i)))
            r.append(_AArquivos.at(i));
    return r;
}

} // namespace

TzZipEscritor::TzZipEscritor() : FThreads(zConfiguracoes::ThreadsZip()) {}

TzZipEscritor::TzResultado TzZipEscritor::Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const
{
    const QStringList arquivos = SemRepetidos(_AArquivos);
    TzResultado r;
    TzDestinoZip destino(_AArquivo);
    if (!destino.Criar()) {
        r.Erro = destino.Erro;
        return r;
    }
    TzGravacao g;
    g.AoArquivo = &FAoArquivo;
    g.AoProgresso = &FAoProgresso;
    g.Esperar = FAoEsperar;
    g.Destino = &destino;
    g.Arquivos = &arquivos;
    g.Entradas.resize(std::size_t(arquivos.size()));
    for (TzEntrada &e : g.Entradas)
        e.Gravacao = &g;
    QString erroZip;
    {
        TzFilaDeflate fila(arquivos, FThreads);
        g.Fila = &fila;
        erroZip = Montar(destino, g, arquivos.size(), ComandoFonte<TzComandoFila>);
    }
    if (g.Falhou < 0) {
        r.Entradas = erroZip.isEmpty() ? arquivos.size() : 0;
        r.Erro = erroZip;
        return r;
    }

    // Uma origem falhou e a libzip desistiu do zip: as entradas anteriores, já gravadas no
    // temporário, vão para um zip novo como estão.
    r.Erro = g.Mensagem;
    for (qsizetype i = 0; i < g.Falhou; ++i)
        if (!g.Entradas[std::size_t(i)].Completa) {
            r.Erro += u' ' + erroZip;
            return r;
        }
    TzDestinoZip refeito(_AArquivo);
    if (!refeito.Criar()) {
        r.Erro += u' ' + refeito.Erro;
        return r;
    }
    for (qsizetype i = 0; i < g.Falhou; ++i)
        g.Entradas[std::size_t(i)].Terminada = false;
    g.FdCopia = destino.Fd();
    const QString erroCopia = Montar(refeito, g, g.Falhou, ComandoFonte<TzComandoCopia>);
    if (!erroCopia.isEmpty())
        r.Erro += u' ' + erroCopia;
    else
        r.Entradas = g.Falhou;
    return r;
}

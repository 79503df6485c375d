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

// O que se sabe de uma entrada depois de gravada: basta para copiá-la para outro zip.
struct TzEntrada
{
    QString Caminho;
    uint64_t Tamanho = 0;
    uint64_t Comprimido = 0;
    uint32_t Crc = 0;
    bool Guardada = false; // sem compressão
    time_t Data = 0;
    mode_t Modo = 0;
    int64_t Inicio = -1; // onde começam os dados no zip
    bool Completa = false;
};

// O que as fontes de uma gravação dividem.
struct TzGravacao
{
    const TzZipEscritor::TzAoArquivo *AoArquivo = nullptr;
    const TzZipEscritor::TzAoProgresso *AoProgresso = nullptr;
    std::function<void()> Esperar;
    TzFilaDeflate *Fila = nullptr;
    const TzDestinoZip *Destino = nullptr;
    std::vector<TzEntrada> Entradas;
    int64_t Bytes = 0;
    qsizetype Falhou = -1; // a origem que encerrou o zip
    QString Mensagem;
};

// Base das fontes de entrada: o stat e os atributos que a libzip pede a cada uma.
// A libzip pede o stat antes de ler (o método dito aqui é Deflate, para que ela não comprima
// de novo) e depois (o método de verdade, o CRC e os tamanhos, que ela põe no cabeçalho).
struct TzFonte
{
    TzEntrada *Entrada = nullptr;
    bool Terminada = false;
    zip_error_t Erro{};

    TzFonte() { zip_error_init(&Erro); }
    virtual ~TzFonte() { zip_error_fini(&Erro); }
    virtual bool Iniciar() { return true; }
    virtual zip_int64_t Abrir() = 0;
    virtual zip_int64_t Ler(void *_ADados, zip_uint64_t _ATamanho) = 0;
    virtual void Fechar() {}
    virtual uint64_t TamanhoPrevisto() const { return Entrada->Tamanho; }

    zip_int64_t Stat(void *_ADados, zip_uint64_t _ATamanho)
    {
        auto *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, _ADados, _ATamanho, &Erro);
        if (!st || !Iniciar())
            return -1;
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME | ZIP_STAT_COMP_METHOD;
        st->mtime = Entrada->Data;
        st->comp_method = ZIP_CM_DEFLATE;
        st->size = TamanhoPrevisto();
        if (Terminada) {
            st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
            st->size = Entrada->Tamanho;
            st->crc = Entrada->Crc;
            st->comp_size = Entrada->Comprimido;
            st->comp_method = Entrada->Guardada ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        }
        return sizeof(zip_stat_t);
    }

    // Permissões Unix na entrada, para que a extração as devolva.
    zip_int64_t Atributos(void *_ADados, zip_uint64_t _ATamanho)
    {
        auto *a = ZIP_SOURCE_GET_ARGS(zip_file_attributes_t, _ADados, _ATamanho, &Erro);
        if (!a || !Iniciar())
            return -1;
        a->valid |= ZIP_FILE_ATTRIBUTES_HOST_SYSTEM | ZIP_FILE_ATTRIBUTES_EXTERNAL_FILE_ATTRIBUTES;
        a->host_system = ZIP_OPSYS_UNIX;
        a->external_file_attributes = (static_cast<zip_uint32_t>(Entrada->Modo) & 0xFFFFu) << 16;
        return 0;
    }
};

zip_int64_t ComandoFonte(void *_AFonte, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando)
{
    auto *f = static_cast<TzFonte *>(_AFonte);
    switch (_AComando) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_GET_FILE_ATTRIBUTES, -1);
    case ZIP_SOURCE_STAT:
        return f->Stat(_ADados, _ATamanho);
    case ZIP_SOURCE_GET_FILE_ATTRIBUTES:
        return f->Atributos(_ADados, _ATamanho);
    case ZIP_SOURCE_OPEN:
        return f->Abrir();
    case ZIP_SOURCE_READ:
        return f->Ler(_ADados, _ATamanho);
    case ZIP_SOURCE_CLOSE:
        f->Fechar();
        return 0;
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->Erro, _ADados, _ATamanho);
    case ZIP_SOURCE_FREE:
        delete f;
        return 0;
    default:
        zip_error_set(&f->Erro, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// Um arquivo de origem, com os blocos que as threads comprimiram, na ordem.
struct TzFonteFila : TzFonte
{
    TzGravacao *Gravacao = nullptr;
    qsizetype Indice = 0;
    bool Iniciada = false;
    uint64_t Previsto = 0;
    std::shared_ptr<TzFilaDeflate::TzBloco> Bloco;
    const unsigned char *Pedaco = nullptr; // o que falta entregar do bloco atual
    std::size_t Resta = 0;
    std::vector<unsigned char> Historico; // os últimos 32 KiB já entregues

    uint64_t TamanhoPrevisto() const override { return Previsto; }

    bool Falhar(const QString &_AMensagem)
    {
        if (Gravacao->Falhou < 0) {
            Gravacao->Falhou = Indice;
            Gravacao->Mensagem = _AMensagem;
        }
        Gravacao->Fila->Parar();
        zip_error_set(&Erro, ZIP_ER_READ, 0);
        return false;
    }

    // O próximo bloco deste arquivo; a fila entrega na ordem da lista.
    bool Pegar()
    {
        Bloco = Gravacao->Fila->Proximo(Gravacao->Esperar);
        if (!Bloco || Bloco->Arquivo->Indice != Indice)
            return Falhar(QStringLiteral("Compressão interrompida em \"%1\".").arg(Entrada->Caminho));
        return Bloco->Erro.isEmpty() || Falhar(Bloco->Erro);
    }

    // O primeiro stat é o começo do arquivo: o evento, e o primeiro bloco (ou o erro de abrir).
    bool Iniciar() override
    {
        if (Iniciada)
            return Gravacao->Falhou < 0 || Gravacao->Falhou > Indice;
        Iniciada = true;
        if (*Gravacao->AoArquivo)
            (*Gravacao->AoArquivo)(Entrada->Caminho);
        if (!Pegar())
            return false;
        const struct stat &info = Bloco->Arquivo->Info;
        Entrada->Data = info.st_mtime;
        Entrada->Modo = info.st_mode;
        Previsto = uint64_t(info.st_size);
        return true;
    }

    // Um bloco vira a parte seguinte dos dados, com o CRC e o tamanho somados.
    bool Aceitar()
    {
        TzFilaDeflate::TzBloco &b = *Bloco;
        if (b.Numero > 0 && b.Dicionario != Historico) {
            TzFilaDeflate::Refazer(b, Historico);
            if (!b.Erro.isEmpty())
                return Falhar(b.Erro);
        }
        Entrada->Guardada = b.Numero == 0 && b.Ultimo && b.Saida.size() >= b.Lidos;
        const std::vector<unsigned char> &dados = Entrada->Guardada ? b.Dados : b.Saida;
        Pedaco = dados.data();
        Resta = Entrada->Guardada ? std::size_t(b.Lidos) : dados.size();
        Entrada->Crc = b.Numero == 0 ? b.Crc : zDeflateBloco::JuntarCrc(Entrada->Crc, b.Crc, b.Lidos);
        Entrada->Tamanho += b.Lidos;
        Entrada->Comprimido += Resta;
        Historico.insert(Historico.end(), b.Cauda.begin(), b.Cauda.end());
        if (Historico.size() > zDeflateBloco::TamanhoDicionario)
            Historico.erase(Historico.begin(), Historico.end() - std::ptrdiff_t(zDeflateBloco::TamanhoDicionario));
        Gravacao->Bytes += int64_t(b.Lidos);
        if (*Gravacao->AoProgresso)
            (*Gravacao->AoProgresso)(Gravacao->Bytes);
        return true;
    }

    zip_int64_t Abrir() override
    {
        Entrada->Inicio = Gravacao->Destino->Posicao();
        return Iniciar() && Aceitar() ? 0 : -1;
    }

    zip_int64_t Ler(void *_ADados, zip_uint64_t _ATamanho) override
    {
        while (Resta == 0) {
            if (Bloco->Ultimo) {
                Terminada = true;
                return 0;
            }
            if (!Pegar() || !Aceitar())
                return -1;
        }
        const std::size_t n = std::min<std::size_t>(Resta, std::size_t(_ATamanho));
        std::memcpy(_ADados, Pedaco, n);
        Pedaco += n;
        Resta -= n;
        return zip_int64_t(n);
    }

    void Fechar() override
    {
        Entrada->Completa = Terminada;
        Bloco.reset();
        Historico = {};
    }
};

// Uma entrada já comprimida, lida de volta de um zip que não foi concluído.
struct TzFonteCopia : TzFonte
{
    int Fd = -1;
    uint64_t Lido = 0;

    zip_int64_t Abrir() override
    {
        Lido = 0;
        return 0;
    }

    zip_int64_t Ler(void *_ADados, zip_uint64_t _ATamanho) override
    {
        const uint64_t quer = std::min<uint64_t>(_ATamanho, Entrada->Comprimido - Lido);
        for (;;) {
            const ssize_t n = ::pread(Fd, _ADados, std::size_t(quer), off_t(Entrada->Inicio + int64_t(Lido)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || (n == 0 && quer > 0)) {
                zip_error_set(&Erro, ZIP_ER_READ, n < 0 ? errno : EIO);
                return -1;
            }
            Lido += uint64_t(n);
            Terminada = Lido == Entrada->Comprimido;
            return n;
        }
    }
};

struct TzDescartarZip
{
    void operator()(zip_t *_AZip) const { zip_discard(_AZip); }
};
using TzZip = std::unique_ptr<zip_t, TzDescartarZip>;

// Um zip com as fontes dadas; vazio quando deu certo, senão a falha que não é de uma origem
// (a de uma origem fica na gravação).
QString Montar(TzDestinoZip &_ADestino, const std::vector<TzFonte *> &_AFontes)
{
    const auto liberarDesde = [&](std::size_t _AInicio) {
        for (std::size_t i = _AInicio; i < _AFontes.size(); ++i)
            delete _AFontes[i];
    };
    if (_AFontes.empty()) {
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
        liberarDesde(0);
        return m;
    }
    zip_error_fini(&erro);
    for (std::size_t i = 0; i < _AFontes.size(); ++i) {
        zip_source_t *fonte = zip_source_function(zip.get(), ComandoFonte, _AFontes[i]);
        if (!fonte) {
            liberarDesde(i);
            return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
        }
        if (zip_file_add(zip.get(), _AFontes[i]->Entrada->Caminho.toUtf8().constData(), fonte, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(fonte);
            liberarDesde(i + 1);
            return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
        }
    }
    if (zip_close(zip.get()) == 0) {
        zip.release();
        return {};
    }
    return _ADestino.MensagemLibzip(zip_get_error(zip.get()));
}

} // namespace

TzZipEscritor::TzZipEscritor() : FThreads(zConfiguracoes::ThreadsZip()) {}

TzZipEscritor::TzResultado TzZipEscritor::Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const
{
    // A libzip recusa dois nomes iguais num zip.
    QStringList arquivos;
    QSet<QString> vistos;
    for (const QString &a : _AArquivos)
        if (!a.isEmpty() && !vistos.contains(a)) {
            vistos.insert(a);
            arquivos.append(a);
        }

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
    g.Entradas.resize(std::size_t(arquivos.size()));
    QString erroZip;
    {
        TzFilaDeflate fila(arquivos, FThreads);
        g.Fila = &fila;
        std::vector<TzFonte *> fontes;
        for (qsizetype i = 0; i < arquivos.size(); ++i) {
            TzEntrada &e = g.Entradas[std::size_t(i)];
            e.Caminho = arquivos[i];
            auto *f = new TzFonteFila;
            f->Entrada = &e;
            f->Gravacao = &g;
            f->Indice = i;
            fontes.push_back(f);
        }
        erroZip = Montar(destino, fontes);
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
    std::vector<TzFonte *> copias;
    for (qsizetype i = 0; i < g.Falhou; ++i) {
        auto *f = new TzFonteCopia;
        f->Entrada = &g.Entradas[std::size_t(i)];
        f->Fd = destino.Fd();
        copias.push_back(f);
    }
    const QString erroCopia = Montar(refeito, copias);
    if (!erroCopia.isEmpty())
        r.Erro += u' ' + erroCopia;
    else
        r.Entradas = g.Falhou;
    return r;
}

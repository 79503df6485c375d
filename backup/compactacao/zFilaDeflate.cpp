#include "backup/compactacao/zFilaDeflate.h"

#include "backup/compactacao/zDeflateBloco.h"
#include "platform/zNomesSistema.h"
#include "shared/zUtilArquivos.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString FalhaAbrir = QStringLiteral("Não foi possível abrir o arquivo \"%1\". %2");
const QString FalhaLer = QStringLiteral("Não foi possível ler o arquivo \"%1\". %2");
const QString NaoComum = QStringLiteral("Não é um arquivo comum.");
const QString SemMemoria = QStringLiteral("Memória insuficiente para comprimir.");

// Blocos prontos e não consumidos: cada um segura um descritor, e o limite de descritores
// do processo costuma ser 1024.
constexpr std::size_t MaximoNaFila = 512;
// Arquivos abertos à frente do que já virou bloco.
constexpr std::size_t JanelaAbertura = 64;
// Arquivos que uma thread abre, ou comprime, numa passagem pela trava.
constexpr std::size_t LoteMaximo = 48;
// Um arquivo de um bloco lê um pouco além do tamanho visto na abertura: os do /proc dizem 0.
constexpr int64_t Folga = 4096;

QString ErroSistema(const QString &_AModelo, const QString &_ACaminho)
{
    return _AModelo.arg(_ACaminho, TextoErroWindows(errno));
}

// Lê até _ATamanho bytes em _APosicao; para no fim do arquivo. -1 em erro, com errno.
int64_t LerTudo(int _AFd, unsigned char *_ADestino, int64_t _ATamanho, int64_t _APosicao)
{
    int64_t lidos = 0;
    while (lidos < _ATamanho) {
        const ssize_t n = ::pread(_AFd, _ADestino + lidos, size_t(_ATamanho - lidos), off_t(_APosicao + lidos));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (n == 0)
            break;
        lidos += n;
    }
    return lidos;
}

} // namespace

TzFilaDeflate::TzArquivo::~TzArquivo()
{
    if (Fd >= 0)
        ::close(Fd);
}

TzFilaDeflate::TzFilaDeflate(const QStringList &_AArquivos, int _AThreads, TzProcurarSpool _AProcurarSpool)
    : FArquivos(_AArquivos), FProcurarSpool(std::move(_AProcurarSpool))
{
    const int n = std::max(1, _AThreads);
    // Dois blocos por thread: um sendo comprimido, outro esperando a vez de ser gravado.
    FLimite = int64_t(n) * 2 * TamanhoBloco;
    FFim = FArquivos.isEmpty();
    FThreads.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        FThreads.emplace_back([this] { Trabalhar(); });
}

TzFilaDeflate::~TzFilaDeflate()
{
    Parar();
    for (std::thread &t : FThreads)
        t.join();
}

void TzFilaDeflate::Parar()
{
    std::lock_guard<std::mutex> l(FTrava);
    FParar = true;
    FPronto.notify_all();
    FEspaco.notify_all();
}

std::shared_ptr<TzFilaDeflate::TzBloco> TzFilaDeflate::Proximo(const std::function<void()> &_AEsperando)
{
    using Relogio = std::chrono::steady_clock;
    constexpr auto Intervalo = std::chrono::milliseconds(50);
    if (!FProntos.empty()) {
        std::shared_ptr<TzBloco> b = std::move(FProntos.front());
        FProntos.pop_front();
        return b;
    }
    auto ultima = Relogio::now();
    std::unique_lock<std::mutex> l(FTrava);
    // Os entregues da vez anterior já foram consumidos: deixam de contar.
    if (FEntregues > 0) {
        FEmCurso -= FEntreguesBytes;
        FEntreguesBytes = 0;
        FEntregues = 0;
        FEspaco.notify_one();
    }
    for (;;) {
        // Todos os prontos da frente de uma vez: uma passagem pela trava para vários arquivos.
        // Contam como se ainda estivessem na fila até a próxima vez, pelos descritores abertos.
        while (!FFila.empty() && FFila.front()->Pronto) {
            FEntreguesBytes += FFila.front()->Planejado + Folga;
            ++FEntregues;
            FProntos.push_back(std::move(FFila.front()));
            FFila.pop_front();
        }
        if (!FProntos.empty()) {
            std::shared_ptr<TzBloco> b = std::move(FProntos.front());
            FProntos.pop_front();
            return b;
        }
        if (FFila.empty() && (FFim || FParar))
            return {};
        FPronto.wait_for(l, Intervalo);
        if (_AEsperando && Relogio::now() - ultima >= Intervalo) {
            l.unlock();
            _AEsperando();
            l.lock();
            ultima = Relogio::now();
        }
    }
}

bool TzFilaDeflate::TemEspaco() const
{
    const std::size_t naFila = FFila.size() + FEntregues;
    return naFila < MaximoNaFila && (naFila == 0 || FEmCurso + TamanhoBloco <= FLimite);
}

bool TzFilaDeflate::PodeEmitir() const
{
    return TemEspaco() && (FAtual || (!FAbertos.empty() && FAbertos.front()->Aberto));
}

bool TzFilaDeflate::PodeAbrir() const { return FProximoAbrir < FArquivos.size() && FAbertos.size() < JanelaAbertura; }

void TzFilaDeflate::Trabalhar()
{
    std::unique_lock<std::mutex> l(FTrava);
    std::vector<std::shared_ptr<TzBloco>> lote;
    for (;;) {
        FEspaco.wait(l, [this] { return FParar || FFim || PodeEmitir() || PodeAbrir(); });
        if (FParar || FFim)
            return;
        if (!PodeEmitir()) {
            Abrir(l);
            continue;
        }
        // Arquivos pequenos vão em lote: a trava disputada por muitas threads custa mais que
        // comprimir um arquivo de poucos KiB.
        lote.clear();
        int64_t bytes = 0;
        do {
            std::shared_ptr<TzBloco> b = Emitir();
            if (b->Pronto)
                break;
            bytes += b->Planejado;
            lote.push_back(std::move(b));
        } while (lote.size() < LoteMaximo && bytes < TamanhoBloco && lote.back()->Numero == 0 && lote.back()->Ultimo
                 && PodeEmitir());
        // Se ainda há o que fazer, outra thread.
        if (PodeEmitir() || PodeAbrir())
            FEspaco.notify_one();
        if (lote.empty())
            continue;
        l.unlock();
        for (const std::shared_ptr<TzBloco> &b : lote)
            Comprimir(*b);
        l.lock();
        // Um arquivo ilegível fica de fora, e os seguintes continuam.
        for (const std::shared_ptr<TzBloco> &b : lote)
            b->Pronto = true;
        if (FFila.front() == lote.front())
            FPronto.notify_one();
        // Cada bloco segura o arquivo aberto: só a fila fica com eles.
        lote.clear();
    }
}

// Com a trava: abre os próximos arquivos da lista sem ela, à frente de quem emite os blocos,
// para que as aberturas (um caminho inteiro a percorrer cada uma) corram em paralelo.
void TzFilaDeflate::Abrir(std::unique_lock<std::mutex> &_ATrava)
{
    std::vector<std::shared_ptr<TzArquivo>> lote;
    while (lote.size() < LoteMaximo && PodeAbrir()) {
        auto a = std::make_shared<TzArquivo>();
        a->Indice = FProximoAbrir;
        a->Caminho = FArquivos.at(FProximoAbrir++);
        FAbertos.push_back(a);
        lote.push_back(std::move(a));
    }
    _ATrava.unlock();
    for (const std::shared_ptr<TzArquivo> &a : lote) {
        // Sem bloquear: um pipe posto no lugar do arquivo travaria a abertura.
        // Os bytes do nome como o sistema deu: um nome que não é UTF-8 abre o mesmo arquivo.
        a->Fd = ::open(zNomesSistema::Codificar(a->Caminho).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (a->Fd < 0 || ::fstat(a->Fd, &a->Info) != 0)
            a->Erro = ErroSistema(FalhaAbrir, a->Caminho);
        else if (!S_ISREG(a->Info.st_mode))
            a->Erro = FalhaLer.arg(a->Caminho, NaoComum);
        else {
            ::fcntl(a->Fd, F_SETFL, ::fcntl(a->Fd, F_GETFL) & ~O_NONBLOCK);
            ::posix_fadvise(a->Fd, 0, 0, POSIX_FADV_SEQUENTIAL);
            if (FProcurarSpool)
                a->Spool = FProcurarSpool(a->Info);
        }
    }
    _ATrava.lock();
    for (const std::shared_ptr<TzArquivo> &a : lote)
        a->Aberto = true;
    if (FAbertos.front() == lote.front())
        FEspaco.notify_one();
}

// Com a trava: o último bloco do último arquivo saiu, e nada mais há a emitir.
void TzFilaDeflate::VerFim()
{
    if (FAbertos.empty() && FProximoAbrir >= FArquivos.size()) {
        FFim = true;
        FPronto.notify_all();
        FEspaco.notify_all();
    }
}

// Com a trava: o próximo bloco, passando ao próximo arquivo (já aberto) quando preciso. Um
// arquivo que não abriu vira um bloco já pronto com o erro, e os seguintes continuam.
std::shared_ptr<TzFilaDeflate::TzBloco> TzFilaDeflate::Emitir()
{
    if (!FAtual) {
        std::shared_ptr<TzArquivo> a = std::move(FAbertos.front());
        FAbertos.pop_front();
        FAtual = a;
        FProximoBloco = 0;
        if (!a->Erro.isEmpty()) {
            auto b = std::make_shared<TzBloco>();
            b->Arquivo = a;
            b->Erro = a->Erro;
            b->Ultimo = true;
            b->Pronto = true;
            b->Planejado = -Folga;
            FAtual.reset();
            FFila.push_back(b);
            VerFim();
            FPronto.notify_all();
            return b;
        }
        const int64_t tamanho = a->Info.st_size;
        a->Blocos = int(std::max<int64_t>(1, (tamanho + TamanhoBloco - 1) / TamanhoBloco));
    }
    auto b = std::make_shared<TzBloco>();
    b->Arquivo = FAtual;
    b->Numero = FProximoBloco++;
    b->Inicio = int64_t(b->Numero) * TamanhoBloco;
    b->Ultimo = b->Numero == FAtual->Blocos - 1;
    b->Planejado = b->Ultimo ? std::max<int64_t>(0, FAtual->Info.st_size - b->Inicio) : TamanhoBloco;
    if (b->Ultimo) {
        FAtual.reset();
        VerFim();
    }
    FEmCurso += b->Planejado + Folga;
    FFila.push_back(b);
    return b;
}

void TzFilaDeflate::Comprimir(TzBloco &_ABloco)
{
    const TzArquivo &a = *_ABloco.Arquivo;
    const bool unico = _ABloco.Numero == 0 && _ABloco.Ultimo;
    const int64_t pedir = _ABloco.Planejado + (unico ? Folga : 0);
    std::vector<unsigned char> buffer(static_cast<std::size_t>(pedir));
    const int64_t lidos = LerTudo(a.Fd, buffer.data(), pedir, _ABloco.Inicio);
    if (lidos < 0) {
        _ABloco.Erro = ErroSistema(FalhaLer, a.Caminho);
        return;
    }
    // Cada bloco sozinho, sem dicionário: o arquivo pode mudar enquanto é lido sem que um
    // bloco dependa do que outro leu.
    _ABloco.Lidos = uint64_t(lidos);
    _ABloco.Crc = zDeflateBloco::Crc(buffer.data(), std::size_t(lidos));
    // Comprimido enquanto o gbak gravava, dos mesmos bytes: os mesmos blocos, sem a CPU.
    if (!unico && a.Spool && a.Spool->Copiar(_ABloco.Numero, _ABloco.Lidos, _ABloco.Crc, _ABloco.Ultimo, _ABloco.Saida))
        return;
    _ABloco.Saida = zDeflateBloco::Comprimir(buffer.data(), std::size_t(lidos), _ABloco.Ultimo);
    if (_ABloco.Saida.empty())
        _ABloco.Erro = SemMemoria;
    // Só um arquivo de um bloco pode ir sem compressão, e só quando o Deflate não o diminui.
    if (unico && _ABloco.Saida.size() >= _ABloco.Lidos) {
        buffer.resize(std::size_t(lidos));
        _ABloco.Dados = std::move(buffer);
    }
}

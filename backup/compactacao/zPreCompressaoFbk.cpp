#include "backup/compactacao/zPreCompressaoFbk.h"

#include "backup/compactacao/zDeflateBloco.h"
#include "backup/compactacao/zFilaDeflate.h"
#include "platform/zNomeTemporario.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int64_t TamanhoBloco = TzFilaDeflate::TamanhoBloco;
// Quanto se espera o arquivo crescer antes de olhar de novo.
constexpr auto Intervalo = std::chrono::milliseconds(5);

bool LerTudo(int _AFd, unsigned char *_ADestino, int64_t _ATamanho, int64_t _APosicao)
{
    int64_t lidos = 0;
    while (lidos < _ATamanho) {
        const ssize_t n = ::pread(_AFd, _ADestino + lidos, size_t(_ATamanho - lidos), off_t(_APosicao + lidos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        lidos += n;
    }
    return true;
}

bool GravarTudo(int _AFd, const unsigned char *_ADados, std::size_t _ATamanho, int64_t _APosicao)
{
    std::size_t gravados = 0;
    while (gravados < _ATamanho) {
        const ssize_t n = ::pwrite(_AFd, _ADados + gravados, _ATamanho - gravados, off_t(_APosicao) + off_t(gravados));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        gravados += std::size_t(n);
    }
    return true;
}

// O spool: criado exclusivo, 0600, na pasta do programa, e logo sem nome (só o descritor o
// alcança; uma execução interrompida antes disso deixa uma sobra que a próxima remove). -1 em erro.
int CriarSpool(const QString &_APasta, const QString &_ADica)
{
    const int pasta = ::open(QFile::encodeName(_APasta).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta < 0)
        return -1;
    const zNomeTemporario::TzCriado c = zNomeTemporario::CriarTravado(pasta, _ADica, false);
    if (c.Descritor >= 0 && ::unlinkat(pasta, QFile::encodeName(c.Nome).constData(), 0) != 0) {
        ::close(c.Descritor);
        ::close(pasta);
        return -1;
    }
    ::close(pasta);
    return c.Descritor;
}

} // namespace

// Um .FBK acompanhado: as threads pegam os blocos em ordem, cada um quando o arquivo já passou
// dele (um bloco só é o último quando o gbak terminou), e gravam no spool na mesma ordem.
class TzPreCompressaoFbk::TzSeguimento
{
public:
    TzSeguimento(QByteArray _ACaminho, int _ASpool, int _AThreads) : FCaminho(std::move(_ACaminho)), FSpool(_ASpool)
    {
        for (int i = 0; i < std::max(1, _AThreads); ++i)
            FThreads.emplace_back([this] { Trabalhar(); });
    }

    ~TzSeguimento()
    {
        Parar();
        if (FSpool >= 0)
            ::close(FSpool);
        if (FOrigem >= 0)
            ::close(FOrigem);
    }
    TzSeguimento(const TzSeguimento &) = delete;
    TzSeguimento &operator=(const TzSeguimento &) = delete;

    // O gbak terminou: com _AOk, a identidade do arquivo agora (o nome ainda leva a ele) e as
    // threads seguem até o fim dele; sem, param.
    void Sinalizar(bool _AOk)
    {
        std::lock_guard<std::mutex> l(FTrava);
        if (!_AOk || !Abrir() || ::fstat(FOrigem, &FFimInfo) != 0 || !MesmoNoCaminho(FFimInfo))
            FFalha = true;
        FTamanhoFinal = FFimInfo.st_size;
        FFim = true;
        FMudou.notify_all();
    }

    // Depois de Sinalizar: espera os blocos que faltam; o spool pronto quando tudo foi gravado e
    // o arquivo não mudou desde o fim do gbak, nulo no resto.
    std::shared_ptr<TzSpoolDeflate> Concluir()
    {
        for (std::thread &t : FThreads)
            t.join();
        FThreads.clear();
        const int64_t blocos = (FTamanhoFinal + TamanhoBloco - 1) / TamanhoBloco;
        struct stat depois
        {
        };
        // Um arquivo de um bloco só o zip comprime sem custo que valha um spool.
        if (FFalha || FTamanhoFinal <= TamanhoBloco || int64_t(FBlocos.size()) != blocos
            || ::fstat(FOrigem, &depois) != 0 || depois.st_size != FFimInfo.st_size
            || depois.st_mtim.tv_sec != FFimInfo.st_mtim.tv_sec || depois.st_mtim.tv_nsec != FFimInfo.st_mtim.tv_nsec)
            return {};
        return std::make_shared<TzSpoolDeflate>(std::exchange(FSpool, -1), FFimInfo, std::move(FBlocos));
    }

private:
    QByteArray FCaminho;
    int FSpool;
    int FOrigem = -1;
    std::vector<std::thread> FThreads;
    std::mutex FTrava;
    std::condition_variable FMudou;
    bool FFalha = false;
    bool FFim = false;
    int64_t FTamanhoFinal = 0;
    struct stat FFimInfo
    {
    };
    int64_t FProximo = 0;                         // o próximo bloco a pegar
    int64_t FPosicao = 0;                         // no spool
    std::vector<TzSpoolDeflate::TzBloco> FBlocos; // os gravados, em ordem

    void Parar()
    {
        {
            std::lock_guard<std::mutex> l(FTrava);
            FFalha = true;
            FMudou.notify_all();
        }
        for (std::thread &t : FThreads)
            t.join();
        FThreads.clear();
    }

    // Com a trava: o arquivo aberto (o gbak remoto o cria depois de começar). Só um arquivo
    // comum do usuário; outra coisa no lugar é uma falha.
    bool Abrir()
    {
        if (FOrigem >= 0)
            return true;
        const int fd = ::open(FCaminho.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat info
        {
        };
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
            ::close(fd);
            FFalha = true;
            return false;
        }
        FOrigem = fd;
        return true;
    }

    // O nome ainda leva ao arquivo lido: um gbak que recriou o arquivo não deixa spool.
    bool MesmoNoCaminho(const struct stat &_AInfo) const
    {
        struct stat caminho
        {
        };
        return ::lstat(FCaminho.constData(), &caminho) == 0 && caminho.st_dev == _AInfo.st_dev
               && caminho.st_ino == _AInfo.st_ino;
    }

    // Com a trava: o tamanho de agora; -1 antes de o arquivo existir.
    int64_t Tamanho()
    {
        struct stat info
        {
        };
        if (!Abrir() || ::fstat(FOrigem, &info) != 0)
            return -1;
        return info.st_size;
    }

    void Trabalhar()
    {
        std::vector<unsigned char> entrada(static_cast<std::size_t>(TamanhoBloco));
        std::unique_lock<std::mutex> l(FTrava);
        for (;;) {
            const int64_t numero = FProximo++;
            const int64_t inicio = numero * TamanhoBloco;
            int64_t planejado = TamanhoBloco;
            bool ultimo = false;
            for (;;) {
                if (FFalha)
                    return;
                if (FFim) {
                    const int64_t blocos = (FTamanhoFinal + TamanhoBloco - 1) / TamanhoBloco;
                    if (FTamanhoFinal <= TamanhoBloco || numero >= blocos)
                        return;
                    ultimo = numero == blocos - 1;
                    planejado = ultimo ? FTamanhoFinal - inicio : TamanhoBloco;
                    break;
                }
                // Com bytes depois dele, o bloco está inteiro e não é o último.
                if (Tamanho() > inicio + TamanhoBloco)
                    break;
                FMudou.wait_for(l, Intervalo);
            }
            const int origem = FOrigem;
            l.unlock();
            std::vector<unsigned char> saida;
            uint32_t crc = 0;
            const bool lido = LerTudo(origem, entrada.data(), planejado, inicio);
            if (lido) {
                crc = zDeflateBloco::Crc(entrada.data(), std::size_t(planejado));
                saida = zDeflateBloco::Comprimir(entrada.data(), std::size_t(planejado), ultimo);
            }
            l.lock();
            FMudou.wait(l, [&] { return FFalha || int64_t(FBlocos.size()) == numero; });
            if (FFalha)
                return;
            if (!lido || saida.empty()) {
                Falhar();
                return;
            }
            // A vez deste bloco: só esta thread grava agora.
            const int64_t posicao = FPosicao;
            l.unlock();
            const bool gravado = GravarTudo(FSpool, saida.data(), saida.size(), posicao);
            l.lock();
            if (!gravado) {
                Falhar();
                return;
            }
            FBlocos.push_back({posicao, uint32_t(saida.size()), uint64_t(planejado), crc, ultimo});
            FPosicao += int64_t(saida.size());
            FMudou.notify_all();
        }
    }

    // Com a trava.
    void Falhar()
    {
        FFalha = true;
        FMudou.notify_all();
    }
};

TzPreCompressaoFbk::TzPreCompressaoFbk(QString _APasta, int _AThreads) : FPasta(std::move(_APasta)), FThreads(_AThreads)
{}

TzPreCompressaoFbk::~TzPreCompressaoFbk() = default;

void TzPreCompressaoFbk::ComecouGbak(const QString &_AArquivo)
{
    FAtual.reset();
    const int spool = CriarSpool(FPasta, QFileInfo(_AArquivo).fileName());
    // Sem onde gravar, nada acompanha: o zip comprime como sempre.
    if (spool >= 0)
        FAtual = std::make_unique<TzSeguimento>(QFile::encodeName(_AArquivo), spool, FThreads);
}

void TzPreCompressaoFbk::TerminouGbak(bool _AOk)
{
    if (!FAtual)
        return;
    FAtual->Sinalizar(_AOk);
    if (!_AOk) {
        FAtual.reset();
        return;
    }
    // O fim do arquivo é comprimido enquanto a execução segue (verificação, outras bases); o
    // zip espera por ele ao abrir o arquivo, com a tela atendida.
    std::lock_guard<std::mutex> l(FTrava);
    FTerminando.push_back(std::move(FAtual));
}

void TzPreCompressaoFbk::Concluidos() const
{
    for (const std::unique_ptr<TzSeguimento> &s : FTerminando)
        if (std::shared_ptr<TzSpoolDeflate> pronto = s->Concluir())
            FProntos.push_back(std::move(pronto));
    FTerminando.clear();
}

std::shared_ptr<const TzSpoolDeflate> TzPreCompressaoFbk::Spool(const struct stat &_AInfo) const
{
    std::lock_guard<std::mutex> l(FTrava);
    Concluidos();
    for (const std::shared_ptr<const TzSpoolDeflate> &s : FProntos)
        if (s->DoArquivo(_AInfo))
            return s;
    return {};
}

std::size_t TzPreCompressaoFbk::Spools() const
{
    std::lock_guard<std::mutex> l(FTrava);
    Concluidos();
    return FProntos.size();
}

int64_t TzPreCompressaoFbk::BlocosCopiados() const
{
    std::lock_guard<std::mutex> l(FTrava);
    Concluidos();
    int64_t r = 0;
    for (const std::shared_ptr<const TzSpoolDeflate> &s : FProntos)
        r += s->Copiados();
    return r;
}

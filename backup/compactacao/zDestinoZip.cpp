#include "backup/compactacao/zDestinoZip.h"

#include "backup/execucao/zSha256Arquivo.h"
#include "platform/zCopiaTrecho.h"
#include "platform/zErroSistema.h"
#include "shared/zUtilArquivos.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

const QString FalhaCriar = QStringLiteral("Não foi possível criar o arquivo \"%1\". %2");
const QString FalhaGravar = QStringLiteral("Não foi possível gravar o arquivo \"%1\". %2");
// Cabeçalhos e arquivos pequenos chegam aos pedaços: junta-se em escritas grandes.
constexpr std::size_t TamanhoBuffer = 1 << 20;

} // namespace

TzDestinoZip::TzDestinoZip(const QString &_AArquivo) : FArquivo(_AArquivo) {}

TzDestinoZip::~TzDestinoZip() = default;

void TzDestinoZip::Reter(int64_t _APosicao)
{
    Desfazer(_APosicao);
    FRetido = _APosicao;
}

// Bytes que o hash já somou mudaram: o hash deste arquivo não vale mais.
void TzDestinoZip::Desfazer(int64_t _APosicao)
{
    if (_APosicao < FSomado)
        FSomaValida = false;
}

// O que está antes de _ALimite (e do retido) entra no hash: do buffer, ou lido do disco o que
// já saiu dele enquanto estava retido.
void TzDestinoZip::SomarAte(int64_t _ALimite)
{
    const int64_t limite = std::min({_ALimite, FRetido, FPosicao});
    std::vector<unsigned char> lido;
    while (FSomaValida && FSomado < limite) {
        if (FSomado >= FBase) {
            FSoma->Somar(FBuffer.data() + (FSomado - FBase), std::size_t(limite - FSomado));
            FSomado = limite;
            continue;
        }
        lido.resize(TamanhoBuffer);
        const std::size_t quer =
            std::size_t(std::min<int64_t>(int64_t(lido.size()), std::min(limite, FBase) - FSomado));
        const ssize_t n = ::pread(FFd, lido.data(), quer, off_t(FSomado));
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            // Sem o hash agora, ele sai da leitura do arquivo pronto, que diz o erro.
            FSomaValida = false;
            return;
        }
        FSoma->Somar(lido.data(), std::size_t(n));
        FSomado += n;
    }
}

bool TzDestinoZip::Criar()
{
    try {
        FNovo = std::make_unique<zArquivoSeguro::TzArquivoNovo>(FArquivo, zArquivoSeguro::TzAcesso::Compactado);
    } catch (const EzFalhaArquivo &e) {
        // Para quem lê o erro, é o zip que não pôde ser criado, também quando falta a pasta.
        Erro = FalhaCriar.arg(FArquivo, TextoErroWindows(e.Erro()));
        return false;
    }
    FFd = FNovo->Descritor();
    FSoma = std::make_unique<TzSha256>();
    FBuffer.reserve(TamanhoBuffer + 64 * 1024);
    return true;
}

bool TzDestinoZip::Falhar(int _AErro)
{
    if (Erro.isEmpty())
        Erro = FalhaGravar.arg(FArquivo, TextoErroWindows(_AErro));
    return false;
}

bool TzDestinoZip::Descarregar()
{
    SomarAte(FPosicao);
    if (!EscreverTudo(FFd, reinterpret_cast<const char *>(FBuffer.data()), int64_t(FBuffer.size()), FBase))
        return Falhar(errno);
    FBase += int64_t(FBuffer.size());
    FBuffer.clear();
    return true;
}

bool TzDestinoZip::Escrever(const void *_ADados, std::size_t _ATamanho)
{
    if (!Erro.isEmpty())
        return false;
    // Um pedaço grande vai direto, sem passar pela cópia no buffer.
    if (_ATamanho >= TamanhoBuffer) {
        if (!Descarregar())
            return false;
        if (!EscreverTudo(FFd, static_cast<const char *>(_ADados), int64_t(_ATamanho), FPosicao))
            return Falhar(errno);
        // Somado da memória: depois só se leria do disco.
        if (FSomaValida && FSomado == FPosicao && FRetido > FPosicao) {
            const std::size_t n = std::size_t(std::min<int64_t>(int64_t(_ATamanho), FRetido - FPosicao));
            FSoma->Somar(_ADados, n);
            FSomado += int64_t(n);
        }
        FPosicao += int64_t(_ATamanho);
        FBase = FPosicao;
        return true;
    }
    const auto *p = static_cast<const unsigned char *>(_ADados);
    FBuffer.insert(FBuffer.end(), p, p + _ATamanho);
    FPosicao += int64_t(_ATamanho);
    return FBuffer.size() < TamanhoBuffer || Descarregar();
}

// Dentro do que ainda está no buffer (o caso dos arquivos pequenos), não custa uma escrita.
bool TzDestinoZip::Corrigir(int64_t _APosicao, const void *_ADados, std::size_t _ATamanho)
{
    if (!Erro.isEmpty())
        return false;
    Desfazer(_APosicao);
    if (_APosicao >= FBase) {
        std::memcpy(FBuffer.data() + (_APosicao - FBase), _ADados, _ATamanho);
        return true;
    }
    const int64_t noDisco = std::min<int64_t>(int64_t(_ATamanho), FBase - _APosicao);
    if (!EscreverTudo(FFd, static_cast<const char *>(_ADados), noDisco, _APosicao))
        return Falhar(errno);
    if (noDisco < int64_t(_ATamanho))
        std::memcpy(FBuffer.data(), static_cast<const char *>(_ADados) + noDisco, _ATamanho - std::size_t(noDisco));
    return true;
}

void TzDestinoZip::Voltar(int64_t _APosicao)
{
    Desfazer(_APosicao);
    if (_APosicao >= FBase)
        FBuffer.resize(std::size_t(_APosicao - FBase));
    else {
        FBuffer.clear();
        FBase = _APosicao;
    }
    FPosicao = _APosicao;
}

bool TzDestinoZip::Confirmar()
{
    Soltar();
    if (!Erro.isEmpty() || !Descarregar())
        return false;
    if (::ftruncate(FFd, off_t(FPosicao)) != 0)
        return Falhar(errno);
    try {
        FNovo->Concluir();
    } catch (const EzFalhaArquivo &e) {
        Erro = e.Mensagem();
        return false;
    }
    if (FSomaValida)
        FSha256 = FSoma->Concluir();
    return true;
}

#include "backup/compactacao/zZipEscritor.h"

#include "backup/compactacao/zDeflateBloco.h"
#include "backup/compactacao/zDestinoZip.h"
#include "backup/compactacao/zFilaDeflate.h"
#include "backup/compactacao/zFormatoZip.h"
#include "platform/zConfiguracoes.h"
#include "platform/zNomesSistema.h"
#include "shared/zUtilArquivos.h"

#include <QSet>

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString FalhaLerAtalho = QStringLiteral("Não foi possível ler o atalho \"%1\". %2");
const QString FalhaLerPasta = QStringLiteral("Não foi possível ler a pasta \"%1\". %2");

// A gravação de um zip: as entradas já gravadas (só o que o diretório central precisa; o
// caminho está na lista) e o estado da que está sendo gravada, uma por vez, na ordem.
class TzGravacao
{
public:
    TzGravacao(const TzZipEscritor::TzAoArquivo &_AAoArquivo, const TzZipEscritor::TzAoProgresso &_AAoProgresso,
               const TzZipEscritor::TzAoEsperar &_AEsperar, TzFilaDeflate &_AFila, TzDestinoZip &_ADestino,
               const TzOrigensZip &_AOrigens)
        : AoArquivo(_AAoArquivo),
          AoProgresso(_AAoProgresso),
          Esperar(_AEsperar),
          Fila(_AFila),
          Destino(_ADestino),
          Origens(_AOrigens)
    {
        Entradas.resize(std::size_t(_AOrigens.size()));
    }

    // Grava as entradas em ordem; a origem que falha fica de fora (Falhas) e a seguinte entra.
    // Para quando o disco recusa (Destino.Erro) ou quando a fila acaba antes da hora.
    void Gravar()
    {
        for (qsizetype i = 0; i < Origens.size() && Destino.Erro.isEmpty() && !Interrompida; ++i) {
            const TzOrigemZip &o = Origens.at(i);
            if (AoArquivo)
                AoArquivo(o.Caminho);
            zFormatoZip::TzEntrada &e = Entradas[std::size_t(i)];
            e.Fora = !(o.Tipo == TzTipoAchado::Arquivo ? Arquivo(o.Caminho, e) : SemDados(o, e));
            Gravadas += e.Fora ? 0 : 1;
            Processadas = i + 1;
        }
    }

    // O diretório central das entradas completas.
    bool Fechar()
    {
        return zFormatoZip::Fechar(Destino, Entradas, std::size_t(Processadas), [this](std::size_t _AIndice) {
            return NomeEntradaZip(Origens.at(qsizetype(_AIndice)));
        });
    }

    QStringList Falhas;
    qsizetype Gravadas = 0;
    qsizetype Processadas = 0; // as seguintes não chegaram a ser gravadas

private:
    const TzZipEscritor::TzAoArquivo &AoArquivo;
    const TzZipEscritor::TzAoProgresso &AoProgresso;
    const TzZipEscritor::TzAoEsperar &Esperar;
    TzFilaDeflate &Fila;
    TzDestinoZip &Destino;
    const TzOrigensZip &Origens;
    std::vector<zFormatoZip::TzEntrada> Entradas;
    int64_t Bytes = 0;
    qsizetype ProximoDaFila = 0; // índice, entre os arquivos, do próximo que a fila entrega
    bool Interrompida = false;
    std::shared_ptr<TzFilaDeflate::TzBloco> Bloco;

    // Pasta e atalho não passam pela fila: o atalho leva o alvo como dado, guardado.
    bool SemDados(const TzOrigemZip &_AOrigem, zFormatoZip::TzEntrada &_AEntrada)
    {
        const QByteArray caminho = zNomesSistema::Codificar(_AOrigem.Caminho);
        const bool atalho = _AOrigem.Tipo == TzTipoAchado::Atalho;
        struct stat info;
        QByteArray alvo;
        if (::lstat(caminho.constData(), &info) != 0)
            return Falhar(atalho ? FalhaLerAtalho : FalhaLerPasta, _AOrigem.Caminho, errno);
        if (atalho) {
            alvo.resize(qsizetype(info.st_size) + 1);
            const ssize_t n = ::readlink(caminho.constData(), alvo.data(), std::size_t(alvo.size()));
            // Trocado depois de listado, ou mudou de tamanho: não é o atalho que se viu.
            if (n < 0 || !S_ISLNK(info.st_mode) || n >= alvo.size())
                return Falhar(FalhaLerAtalho, _AOrigem.Caminho, n < 0 ? errno : EINVAL);
            alvo.truncate(qsizetype(n));
        } else if (!S_ISDIR(info.st_mode))
            return Falhar(FalhaLerPasta, _AOrigem.Caminho, ENOTDIR);
        _AEntrada.Modo = uint16_t(info.st_mode);
        zFormatoZip::DefinirHora(_AEntrada, info.st_mtime);
        _AEntrada.Guardada = true;
        _AEntrada.Crc =
            zDeflateBloco::Crc(reinterpret_cast<const unsigned char *>(alvo.constData()), std::size_t(alvo.size()));
        _AEntrada.Tamanho = _AEntrada.Comprimido = uint64_t(alvo.size());
        const QByteArray nome = NomeEntradaZip(_AOrigem);
        return zFormatoZip::Comecar(Destino, _AEntrada, nome, uint64_t(alvo.size()), info.st_atime)
               && Destino.Escrever(alvo.constData(), std::size_t(alvo.size()))
               && zFormatoZip::Terminar(Destino, _AEntrada, std::size_t(nome.size()));
    }

    bool Falhar(const QString &_AModelo, const QString &_ACaminho, int _AErro)
    {
        Falhas.append(_AModelo.arg(_ACaminho, TextoErroWindows(_AErro)));
        return false;
    }

    bool Arquivo(const QString &_ACaminho, zFormatoZip::TzEntrada &_AEntrada)
    {
        const qsizetype indice = ProximoDaFila++;
        const int64_t inicio = Destino.Posicao();
        if (!Pegar(indice, _ACaminho))
            return Pular(indice, _ACaminho);
        const struct stat &info = Bloco->Arquivo->Info;
        zFormatoZip::DefinirHora(_AEntrada, info.st_mtime);
        _AEntrada.Modo = uint16_t(info.st_mode);
        // O método sai do primeiro bloco: um arquivo de um bloco só que não diminui vai guardado.
        _AEntrada.Guardada = Bloco->Numero == 0 && Bloco->Ultimo && Bloco->Saida.size() >= Bloco->Lidos;
        // Os dados de vários blocos passam do buffer: corrigir o cabeçalho depois deles faria
        // o hash do zip reler tudo do disco.
        _AEntrada.Descritor = !Bloco->Ultimo;
        const QByteArray nome = NomeEntradaZip({_ACaminho, TzTipoAchado::Arquivo});
        if (!zFormatoZip::Comecar(Destino, _AEntrada, nome, uint64_t(info.st_size), info.st_atime))
            return false;
        for (;;) {
            if (!Aceitar(_AEntrada))
                return Descartar(inicio, indice, _ACaminho);
            if (Bloco->Ultimo)
                break;
            if (!Pegar(indice, _ACaminho))
                return Descartar(inicio, indice, _ACaminho);
        }
        Bloco.reset();
        if (zFormatoZip::Terminar(Destino, _AEntrada, std::size_t(nome.size())))
            return true;
        if (!Destino.Erro.isEmpty())
            return false;
        Falhas.append(QStringLiteral("O arquivo \"%1\" passou de 4 GiB enquanto era lido.").arg(_ACaminho));
        return Descartar(inicio, indice, _ACaminho);
    }

    // A entrada que não terminou sai do zip: o arquivo volta a acabar onde ela começava, e o
    // que a fila ainda tem dela é jogado fora.
    bool Descartar(int64_t _AInicio, qsizetype _AIndice, const QString &_ACaminho)
    {
        if (!Destino.Erro.isEmpty())
            return false;
        Destino.Voltar(_AInicio);
        return Pular(_AIndice, _ACaminho);
    }

    bool Pular(qsizetype _AIndice, const QString &_ACaminho)
    {
        while (Bloco && !Bloco->Ultimo) {
            Bloco = Fila.Proximo(Esperar);
            if (!Bloco || Bloco->Arquivo->Indice != _AIndice)
                Interromper(_ACaminho);
        }
        Bloco.reset();
        return false;
    }

    // A fila acabou antes da hora: nada mais entra.
    void Interromper(const QString &_ACaminho)
    {
        Bloco.reset();
        Interrompida = true;
        Falhas.append(QStringLiteral("Compressão interrompida em \"%1\".").arg(_ACaminho));
        Fila.Parar();
    }

    // O próximo bloco deste arquivo; a fila entrega na ordem da lista. Falso com a falha
    // anotada (o bloco com erro fica em Bloco, para Pular saber onde o arquivo acaba).
    bool Pegar(qsizetype _AIndice, const QString &_ACaminho)
    {
        Bloco = Fila.Proximo(Esperar);
        if (!Bloco || Bloco->Arquivo->Indice != _AIndice) {
            Interromper(_ACaminho);
            return false;
        }
        if (!Bloco->Erro.isEmpty()) {
            Falhas.append(Bloco->Erro);
            return false;
        }
        return true;
    }

    // Um bloco vira a parte seguinte dos dados, com o CRC e o tamanho somados.
    bool Aceitar(zFormatoZip::TzEntrada &_AEntrada)
    {
        TzFilaDeflate::TzBloco &b = *Bloco;
        const std::vector<unsigned char> &dados = _AEntrada.Guardada ? b.Dados : b.Saida;
        const std::size_t n = _AEntrada.Guardada ? std::size_t(b.Lidos) : dados.size();
        if (!Destino.Escrever(dados.data(), n))
            return false;
        _AEntrada.Crc = b.Numero == 0 ? b.Crc : zDeflateBloco::JuntarCrc(_AEntrada.Crc, b.Crc, b.Lidos);
        _AEntrada.Tamanho += b.Lidos;
        _AEntrada.Comprimido += n;
        Bytes += int64_t(b.Lidos);
        if (AoProgresso)
            AoProgresso(Bytes);
        return true;
    }
};

// A lista sem caminhos vazios nem repetidos (dois nomes iguais num zip confundem quem extrai);
// a mesma lista, sem cópia, quando não há o que tirar.
TzOrigensZip SemRepetidos(const TzOrigensZip &_AOrigens)
{
    QSet<QString> vistos;
    vistos.reserve(_AOrigens.size());
    const auto novo = [&](const TzOrigemZip &_AOrigem) {
        if (_AOrigem.Caminho.isEmpty() || vistos.contains(_AOrigem.Caminho))
            return false;
        vistos.insert(_AOrigem.Caminho);
        return true;
    };
    qsizetype i = 0;
    while (i < _AOrigens.size() && novo(_AOrigens.at(i)))
        ++i;
    if (i == _AOrigens.size())
        return _AOrigens;
    TzOrigensZip r = _AOrigens.mid(0, i);
    for (++i; i < _AOrigens.size(); ++i)
        if (novo(_AOrigens.at(i)))
            r.append(_AOrigens.at(i));
    return r;
}

QStringList SoArquivos(const TzOrigensZip &_AOrigens)
{
    QStringList r;
    r.reserve(_AOrigens.size());
    for (const TzOrigemZip &o : _AOrigens)
        if (o.Tipo == TzTipoAchado::Arquivo)
            r.append(o.Caminho);
    return r;
}

} // namespace

QByteArray NomeEntradaZip(const TzOrigemZip &_AOrigem)
{
    qsizetype inicio = 0;
    while (inicio < _AOrigem.Caminho.size() && _AOrigem.Caminho.at(inicio) == u'/')
        ++inicio;
    QByteArray r = zNomesSistema::Codificar(inicio == 0 ? _AOrigem.Caminho : _AOrigem.Caminho.mid(inicio));
    if (_AOrigem.Tipo == TzTipoAchado::Pasta && !r.endsWith('/'))
        r.append('/');
    return r;
}

TzZipEscritor::TzZipEscritor() : FThreads(zConfiguracoes::ThreadsZip()) {}

TzZipEscritor::TzResultado TzZipEscritor::Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const
{
    TzOrigensZip origens;
    origens.reserve(_AArquivos.size());
    for (const QString &a : _AArquivos)
        origens.append({a, TzTipoAchado::Arquivo});
    return Gravar(_AArquivo, origens);
}

TzZipEscritor::TzResultado TzZipEscritor::Gravar(const QString &_AArquivo, const TzOrigensZip &_AOrigens) const
{
    const TzOrigensZip origens = SemRepetidos(_AOrigens);
    TzResultado r;
    TzDestinoZip destino(_AArquivo);
    if (!destino.Criar()) {
        r.ErroDestino = destino.Erro;
        return r;
    }
    TzFilaDeflate fila(SoArquivos(origens), FThreads, FProcurarSpool);
    TzGravacao g(FAoArquivo, FAoProgresso, FAoEsperar, fila, destino, origens);
    g.Gravar();
    // Uma origem que falha fica de fora: as outras entradas ficam, já gravadas.
    if (destino.Erro.isEmpty() && g.Fechar() && destino.Confirmar()) {
        r.Entradas = g.Gravadas;
        r.Sha256 = destino.Sha256();
    }
    r.Falhas = g.Falhas;
    r.ErroDestino = destino.Erro;
    return r;
}

#include "backup/compactacao/zZipEscritor.h"

#include "backup/compactacao/zDeflateBloco.h"
#include "backup/compactacao/zDestinoZip.h"
#include "backup/compactacao/zFilaDeflate.h"
#include "backup/compactacao/zFormatoZip.h"
#include "platform/zConfiguracoes.h"

#include <QSet>

#include <memory>
#include <vector>

namespace {

// A gravação de um zip: as entradas já gravadas (só o que o diretório central precisa; o
// caminho está na lista) e o estado da que está sendo gravada, uma por vez, na ordem.
class TzGravacao
{
public:
    TzGravacao(const TzZipEscritor::TzAoArquivo &_AAoArquivo, const TzZipEscritor::TzAoProgresso &_AAoProgresso,
               const TzZipEscritor::TzAoEsperar &_AEsperar, TzFilaDeflate &_AFila, TzDestinoZip &_ADestino,
               const QStringList &_AArquivos)
        : AoArquivo(_AAoArquivo),
          AoProgresso(_AAoProgresso),
          Esperar(_AEsperar),
          Fila(_AFila),
          Destino(_ADestino),
          Arquivos(_AArquivos)
    {
        Entradas.resize(std::size_t(_AArquivos.size()));
    }

    // Grava as entradas em ordem; para na primeira origem que falha (Falhou, Mensagem) ou
    // quando o disco recusa (Destino.Erro).
    void Gravar()
    {
        for (qsizetype i = 0; i < Arquivos.size(); ++i)
            if (!Entrada(i))
                return;
    }

    // O diretório central das entradas completas.
    bool Fechar()
    {
        const std::size_t quantas = std::size_t(Falhou < 0 ? Arquivos.size() : Falhou);
        return zFormatoZip::Fechar(Destino, Entradas, quantas,
                                   [this](std::size_t _AIndice) { return Arquivos.at(qsizetype(_AIndice)).toUtf8(); });
    }

    qsizetype Falhou = -1; // a origem que encerrou o zip
    QString Mensagem;

private:
    const TzZipEscritor::TzAoArquivo &AoArquivo;
    const TzZipEscritor::TzAoProgresso &AoProgresso;
    const TzZipEscritor::TzAoEsperar &Esperar;
    TzFilaDeflate &Fila;
    TzDestinoZip &Destino;
    const QStringList &Arquivos;
    std::vector<zFormatoZip::TzEntrada> Entradas;
    int64_t Bytes = 0;
    std::shared_ptr<TzFilaDeflate::TzBloco> Bloco;
    std::vector<unsigned char> Historico; // os últimos 32 KiB já gravados da entrada

    bool Entrada(qsizetype _AIndice)
    {
        const QString &caminho = Arquivos.at(_AIndice);
        zFormatoZip::TzEntrada &e = Entradas[std::size_t(_AIndice)];
        if (AoArquivo)
            AoArquivo(caminho);
        const int64_t inicio = Destino.Posicao();
        if (!Pegar(_AIndice))
            return false;
        const struct stat &info = Bloco->Arquivo->Info;
        e.DataDos = zFormatoZip::DataDos(info.st_mtime);
        e.Modo = info.st_mode;
        // O método sai do primeiro bloco: um arquivo de um bloco só que não diminui vai guardado.
        e.Guardada = Bloco->Numero == 0 && Bloco->Ultimo && Bloco->Saida.size() >= Bloco->Lidos;
        const QByteArray nome = caminho.toUtf8();
        Historico.clear();
        if (!zFormatoZip::Comecar(Destino, e, nome, uint64_t(info.st_size)))
            return false;
        for (;;) {
            if (!Aceitar(_AIndice, e))
                return false;
            if (Bloco->Ultimo)
                break;
            if (!Pegar(_AIndice))
                return Descartar(inicio);
        }
        Bloco.reset();
        if (zFormatoZip::Terminar(Destino, e, std::size_t(nome.size())))
            return true;
        if (!Destino.Erro.isEmpty())
            return false;
        Falhar(_AIndice, QStringLiteral("O arquivo \"%1\" passou de 4 GiB enquanto era lido.").arg(caminho));
        return Descartar(inicio);
    }

    // A entrada que não terminou sai do zip: o arquivo volta a acabar onde ela começava.
    bool Descartar(int64_t _AInicio)
    {
        Destino.Voltar(_AInicio);
        return false;
    }

    void Falhar(qsizetype _AIndice, const QString &_AMensagem)
    {
        Falhou = _AIndice;
        Mensagem = _AMensagem;
        Fila.Parar();
    }

    // O próximo bloco deste arquivo; a fila entrega na ordem da lista.
    bool Pegar(qsizetype _AIndice)
    {
        Bloco = Fila.Proximo(Esperar);
        if (!Bloco || Bloco->Arquivo->Indice != _AIndice)
            Falhar(_AIndice, QStringLiteral("Compressão interrompida em \"%1\".").arg(Arquivos.at(_AIndice)));
        else if (!Bloco->Erro.isEmpty())
            Falhar(_AIndice, Bloco->Erro);
        return Falhou < 0;
    }

    // Um bloco vira a parte seguinte dos dados, com o CRC e o tamanho somados.
    bool Aceitar(qsizetype _AIndice, zFormatoZip::TzEntrada &_AEntrada)
    {
        TzFilaDeflate::TzBloco &b = *Bloco;
        if (b.Numero > 0 && b.Dicionario != Historico) {
            TzFilaDeflate::Refazer(b, Historico);
            if (!b.Erro.isEmpty()) {
                Falhar(_AIndice, b.Erro);
                return Descartar(int64_t(_AEntrada.Cabecalho));
            }
        }
        const std::vector<unsigned char> &dados = _AEntrada.Guardada ? b.Dados : b.Saida;
        const std::size_t n = _AEntrada.Guardada ? std::size_t(b.Lidos) : dados.size();
        if (!Destino.Escrever(dados.data(), n))
            return false;
        _AEntrada.Crc = b.Numero == 0 ? b.Crc : zDeflateBloco::JuntarCrc(_AEntrada.Crc, b.Crc, b.Lidos);
        _AEntrada.Tamanho += b.Lidos;
        _AEntrada.Comprimido += n;
        Historico.insert(Historico.end(), b.Cauda.begin(), b.Cauda.end());
        if (Historico.size() > zDeflateBloco::TamanhoDicionario)
            Historico.erase(Historico.begin(), Historico.end() - std::ptrdiff_t(zDeflateBloco::TamanhoDicionario));
        Bytes += int64_t(b.Lidos);
        if (AoProgresso)
            AoProgresso(Bytes);
        return true;
    }
};

// A lista sem caminhos vazios nem repetidos (dois nomes iguais num zip confundem quem extrai);
// a mesma lista, sem cópia, quando não há o que tirar.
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
    TzFilaDeflate fila(arquivos, FThreads);
    TzGravacao g(FAoArquivo, FAoProgresso, FAoEsperar, fila, destino, arquivos);
    g.Gravar();
    // Uma origem que falha encerra o zip ali: as entradas anteriores ficam, já gravadas.
    if (destino.Erro.isEmpty() && g.Fechar() && destino.Confirmar())
        r.Entradas = g.Falhou < 0 ? arquivos.size() : g.Falhou;
    r.Erro = g.Mensagem;
    if (!destino.Erro.isEmpty())
        r.Erro += (r.Erro.isEmpty() ? QString() : QStringLiteral(" ")) + destino.Erro;
    return r;
}

/*
 * Restores chosen entries of a zip or 7z archive into a folder and reports what came out and what
 * did not. A plan first refuses bad paths and sorts the rest into folders, files and links; both
 * extractors work in that order, so no file is written through a link the same archive brings. Zip
 * contents stream straight to their place, while 7z files are unpacked by the external program
 * into a private folder and moved from there. One entry's failure is recorded and the next goes
 * on, but an unreadable archive or wrong password ends the run by exception.
 */
#include "backup/compactacao/zExtracaoArquivo.h"

#include "backup/compactacao/zExtracaoSegura.h"
#include "backup/compactacao/zLeituraZip.h"
#include "backup/compactacao/zLog7Zip.h"
#include "platform/zCopiaTrecho.h"
#include "platform/zPastaPrivada.h"
#include "shared/zUtilProcesso.h"

#include <QFile>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// O plano de uma extração: cada entrada com o seu caminho dentro da pasta, ou recusada.
struct TzPlano
{
    struct TzItem
    {
        TzEntradaArquivo Entrada;
        TzPartes Partes;
    };
    QList<TzItem> Pastas, Arquivos, Atalhos;
    QSet<QByteArray> CaminhosAtalhos;
};

// Refused entries go straight to Falhas and never reach the plan, so later steps only see paths
// that have been split into accepted parts.
TzPlano Planejar(const QList<TzEntradaArquivo> &_AEntradas, TzResultadoExtracao &_AResultado)
{
    TzPlano p;
    for (const TzEntradaArquivo &e : _AEntradas) {
        const TzCaminhoEntrada c = CaminhoDaEntrada(e.Nome);
        if (!c.Recusa.isEmpty()) {
            _AResultado.Falhas << e.Exibicao() + QStringLiteral(": recusada, ") + c.Recusa;
            continue;
        }
        TzPlano::TzItem item{e, c.Partes};
        if (e.Tipo == TzTipoEntrada::Pasta)
            p.Pastas << item;
        else if (e.Tipo == TzTipoEntrada::Atalho) {
            p.Atalhos << item;
            // The joined parts are the key, not the stored name, because the link check looks
            // paths up in that same form.
            p.CaminhosAtalhos.insert(JuntarPartes(c.Partes));
        } else
            p.Arquivos << item;
    }
    return p;
}

QString Falha(const TzEntradaArquivo &_AEntrada, const std::exception &_AErro)
{
    return _AEntrada.Exibicao() + QStringLiteral(": ") + MensagemDaExcecao(_AErro);
}

// Pastas primeiro (as vazias também voltam); atalhos por último, cada um conferido contra os
// outros atalhos do compactado e os que já houver na pasta.
class TzExtracao
{
public:
    TzExtracao(const QList<TzEntradaArquivo> &_AEntradas, const QString &_APasta,
               const TzAndamentoExtracao &_AAndamento)
        : FAndamento(_AAndamento), FDestino(_APasta)
    {
        // Planned in the body, not in the initializer list: FResultado is declared after FPlano,
        // so it would not exist yet when Planejar adds refusals to it.
        FPlano = Planejar(_AEntradas, FResultado);
    }

    TzDestinoExtracao &Destino() { return FDestino; }
    const TzPlano &Plano() const { return FPlano; }
    TzResultadoExtracao &Resultado() { return FResultado; }

    void Pastas()
    {
        for (const auto &i : FPlano.Pastas)
            Tentar(i.Entrada, [&] { FDestino.CriarPasta(i.Partes, i.Entrada.Modo, i.Entrada.HoraUnix); });
    }

    // _ALerAlvo entrega o destino gravado de um atalho.
    void Atalhos(const std::function<QByteArray(const TzEntradaArquivo &)> &_ALerAlvo)
    {
        // Planned links count as links before they exist on disk, so the answer does not depend on
        // creation order. If "a" points to "b/c" and "b" is a later link, "b" is already known as
        // one while "a" is checked.
        const auto ehAtalho = [this](const TzPartes &_APartes) {
            return FPlano.CaminhosAtalhos.contains(JuntarPartes(_APartes)) || FDestino.EhAtalho(_APartes);
        };
        for (const auto &i : FPlano.Atalhos) {
            if (Cancelado())
                return;
            Tentar(i.Entrada, [&] {
                const QByteArray alvo = _ALerAlvo(i.Entrada);
                if (const QString recusa = RecusaDoAtalho(i.Partes, alvo, ehAtalho); !recusa.isEmpty())
                    throw EzErro(QStringLiteral("recusada, ") + recusa);
                FDestino.CriarAtalho(i.Partes, alvo, i.Entrada.HoraUnix);
            });
        }
    }

    // The entry enters Restaurados as soon as the action returns without throwing; an action that
    // stops early without an exception must have its name removed by the caller.
    void Tentar(const TzEntradaArquivo &_AEntrada, const std::function<void()> &_AFazer)
    {
        try {
            _AFazer();
            FResultado.Restaurados << _AEntrada.Exibicao();
        } catch (const EzArquivoIlegivel &) {
            // This concerns the archive itself, not one entry, so it passes through instead of
            // becoming one more line in Falhas.
            throw;
        } catch (const std::exception &e) {
            FResultado.Falhas << Falha(_AEntrada, e);
        }
    }

    bool Cancelado()
    {
        // Once true, the answer is kept and the callback is not asked again, so every later step
        // sees the same cancellation.
        if (!FResultado.Cancelado && FAndamento.Cancelado && FAndamento.Cancelado())
            FResultado.Cancelado = true;
        return FResultado.Cancelado;
    }

    void Somar(qint64 _ABytes)
    {
        // The callback receives the running total, not the increment: blocks of 100 and 50 bytes
        // report 100 and then 150.
        FResultado.Bytes += _ABytes;
        if (FAndamento.Bytes)
            FAndamento.Bytes(FResultado.Bytes);
    }

    void Status(const QString &_ATexto)
    {
        if (FAndamento.Status)
            FAndamento.Status(_ATexto);
    }

    TzResultadoExtracao Concluir()
    {
        FDestino.Concluir();
        return FResultado;
    }

private:
    // Held by reference, so the caller's object must outlive the extraction.
    const TzAndamentoExtracao &FAndamento;
    TzDestinoExtracao FDestino;
    TzPlano FPlano;
    TzResultadoExtracao FResultado;
};

} // namespace

TzResultadoExtracao ExtrairDoZip(const TzZipLido &_AZip, const QList<TzEntradaArquivo> &_AEntradas,
                                 const QString &_APasta, const TzAndamentoExtracao &_AAndamento)
{
    TzExtracao x(_AEntradas, _APasta, _AAndamento);
    x.Pastas();
    for (const auto &i : x.Plano().Arquivos) {
        if (x.Cancelado())
            break;
        x.Status(QStringLiteral("Restaurando: ") + i.Entrada.Exibicao());
        bool parou = false;
        x.Tentar(i.Entrada, [&] {
            parou = !x.Destino().GravarArquivo(i.Partes, i.Entrada.Modo, i.Entrada.HoraUnix, [&](int _AFd) {
                return _AZip.Ler(i.Entrada, [&](const char *_ADados, qint64 _ATamanho) {
                    if (!EscreverTudo(_AFd, _ADados, _ATamanho))
                        throw EzErro(QStringLiteral("falha ao gravar: ") + QString::fromLocal8Bit(strerror(errno)));
                    x.Somar(_ATamanho);
                    return !x.Cancelado();
                });
            });
        });
        // Tentar has just added this entry as restored, since a stop does not throw; it is
        // therefore the last name in the list.
        if (parou) {
            x.Resultado().Restaurados.removeLast();
            break;
        }
    }
    if (!x.Cancelado())
        x.Atalhos([&](const TzEntradaArquivo &_AEntrada) {
            QByteArray alvo;
            _AZip.Ler(_AEntrada, [&](const char *_ADados, qint64 _ATamanho) {
                alvo.append(_ADados, _ATamanho);
                // Asks for more only up to 4096 bytes, so a huge entry marked as a link is not
                // loaded whole; the block that crosses the limit is still kept.
                return alvo.size() <= 4096;
            });
            return alvo;
        });
    return x.Concluir();
}

namespace {

// O 7-Zip extrai só os arquivos escolhidos (os nomes sem curingas) numa pasta privada dentro da
// pasta escolhida; dali cada um vai para o lugar sem substituir nada.
int Rodar7ZipExtracao(const TzSeteZip &_AArquivo, const QStringList &_AArgumentos, TzExtracao &_AExtracao,
                      const QHash<QString, qint64> &_ATamanhos, QByteArray *_ASaida = nullptr)
{
    TzOpcoesProcesso opcoes;
    opcoes.entrada = EntradaSenha7Zip(_AArquivo.Senha);
    opcoes.ocioso = [&](bool &_AParar) { _AParar = _AExtracao.Cancelado(); };
    QString texto;
    const int status = ExecutarProgramaSaida(
        _AArquivo.Programa, QStringList{_AArquivo.Programa} + _AArgumentos,
        [&](const QString &_ALinha, bool &_AParar) {
            const auto l = LinhaSemPedidoSenha7Zip(_ALinha);
            if (l && l->startsWith(QStringLiteral("- "))) {
                _AExtracao.Status(QStringLiteral("Restaurando: ") + l->mid(2));
                // Progress advances by the entry's full size when its name is printed; a name not
                // in the table adds 0.
                _AExtracao.Somar(_ATamanhos.value(l->mid(2)));
            } else if (l)
                texto += *l + QLatin1Char('\n');
            _AParar = _AExtracao.Cancelado();
        },
        opcoes);
    if (_ASaida)
        *_ASaida = texto.toUtf8();
    // A wrong password throws here, while other nonzero codes go back to the caller, which reports
    // them and keeps what was extracted.
    if (status != 0 && status != ErroCancelado && SaidaDeSenhaErrada7Zip(texto))
        throw EzArquivoIlegivel(QStringLiteral("Senha errada: ") + _AArquivo.Arquivo, true);
    return status;
}

} // namespace

TzResultadoExtracao ExtrairDo7Zip(const TzSeteZip &_AArquivo, const QList<TzEntradaArquivo> &_AEntradas,
                                  const QString &_APasta, const TzAndamentoExtracao &_AAndamento)
{
    TzExtracao x(_AEntradas, _APasta, _AAndamento);
    x.Pastas();
    if (!x.Plano().Arquivos.isEmpty()) {
        zPastaPrivada::TzPastaTemporaria trabalho(x.Destino().Pasta());
        const QString lista = trabalho.Caminho() + QStringLiteral("lista.txt");
        const QString saida = trabalho.Caminho() + QStringLiteral("x");
        QByteArray nomes;
        QHash<QString, qint64> tamanhos;
        for (const auto &i : x.Plano().Arquivos) {
            nomes += i.Entrada.Nome + '\n';
            tamanhos.insert(i.Entrada.Exibicao(), i.Entrada.Tamanho);
        }
        QFile f(lista);
        if (!f.open(QIODevice::WriteOnly) || f.write(nomes) != nomes.size())
            throw EzErro(QStringLiteral("Não foi possível gravar ") + lista);
        // Closing flushes the buffered names to disk before 7-Zip opens the list.
        f.close();
        QByteArray texto;
        // -bb1 prints the "- name" lines that drive the progress, -spd turns off wildcard
        // matching, and "--" keeps an archive name starting with "-" from being read as a switch.
        const int status =
            Rodar7ZipExtracao(_AArquivo,
                              {QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-bb1"),
                               QStringLiteral("-spd"), QStringLiteral("-scsUTF-8"), QStringLiteral("-o") + saida,
                               QStringLiteral("-i@") + lista, QStringLiteral("--"), _AArquivo.Arquivo},
                              x, tamanhos, &texto);
        if (status != 0 && !x.Cancelado())
            x.Resultado().Falhas << QStringLiteral("7-Zip terminou com o código %1: ").arg(status)
                                        + ErrosDaSaida7Zip(QString::fromUtf8(texto));
        if (!x.Cancelado()) {
            // If the output folder cannot be opened the descriptor is -1, and each file then gets
            // its own failure in the loop.
            const int pasta = ::open(QFile::encodeName(saida).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (const auto &i : x.Plano().Arquivos)
                x.Tentar(i.Entrada, [&] {
                    if (pasta < 0)
                        throw EzErro(QStringLiteral("o 7-Zip não o extraiu"));
                    x.Destino().MoverArquivo(pasta, JuntarPartes(i.Partes), i.Partes, i.Entrada.Modo,
                                             i.Entrada.HoraUnix);
                });
            if (pasta >= 0)
                ::close(pasta);
        }
    }
    if (!x.Cancelado())
        x.Atalhos([&](const TzEntradaArquivo &_AEntrada) {
            QByteArray alvo;
            TzOpcoesProcesso opcoes;
            opcoes.entrada = EntradaSenha7Zip(_AArquivo.Senha);
            // O destino de um atalho é o conteúdo dele; -so o entrega sem criar atalho nenhum.
            QString saida;
            // One run per link. The three -bs switches silence messages, errors and progress, so
            // that only the link's target reaches the output.
            ExecutarProgramaSaida(
                _AArquivo.Programa,
                {_AArquivo.Programa, QStringLiteral("x"), QStringLiteral("-so"), QStringLiteral("-spd"),
                 QStringLiteral("-bso0"), QStringLiteral("-bse0"), QStringLiteral("-bsp0"), QStringLiteral("--"),
                 _AArquivo.Arquivo, _AEntrada.Exibicao()},
                [&](const QString &_ALinha, bool &) {
                    if (const auto l = LinhaSemPedidoSenha7Zip(_ALinha))
                        saida += *l;
                },
                opcoes);
            return QFile::encodeName(saida);
        });
    return x.Concluir();
}

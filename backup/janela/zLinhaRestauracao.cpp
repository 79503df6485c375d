/*
 * Runs a whole restoration from the command line and turns its outcome into an exit code. The
 * arguments are read into a small structure first; any error there ends the run before a file is
 * opened. Otherwise the archive is opened, its checksum and contents are printed, and all its
 * entries are restored. Progress and results go to stdout, errors to stderr.
 */
#include "backup/janela/zLinhaRestauracao.h"

#include "backup/compactacao/zLocalizar7Zip.h"
#include "backup/janela/zRestauracaoBackup.h"
#include "platform/zCaminhos.h"
#include "shared/zUtilArquivos.h"

#include <QDir>

#include <cstdio>

namespace {

const QString OpcaoRestaurar = QStringLiteral("--restaurar");
const QString OpcaoPasta = QStringLiteral("--pasta");

void Escrever(std::FILE *_ASaida, const QString &_ATexto)
{
    std::fputs((_ATexto + QLatin1Char('\n')).toLocal8Bit().constData(), _ASaida);
    std::fflush(_ASaida);
}

struct TzArgumentosRestauracao
{
    QString Arquivo;
    QString Pasta;
    QString Erro;
};

// Reads option and value pairs, stopping at the first error. An option already given no longer
// matches and is reported as unexpected, so "--pasta a --pasta b" fails at the second "--pasta".
TzArgumentosRestauracao LerArgumentos(const QStringList &_AArgumentos)
{
    TzArgumentosRestauracao a;
    for (qsizetype i = 0; i < _AArgumentos.size(); ++i) {
        const QString &x = _AArgumentos[i];
        // An empty value counts as missing; otherwise an empty path could pass for an option not
        // yet given.
        const bool temValor = i + 1 < _AArgumentos.size() && !_AArgumentos[i + 1].isEmpty();
        if ((x == OpcaoRestaurar && a.Arquivo.isEmpty()) || (x == OpcaoPasta && a.Pasta.isEmpty())) {
            if (!temValor) {
                a.Erro = x + QStringLiteral(" pede um valor");
                return a;
            }
            (x == OpcaoRestaurar ? a.Arquivo : a.Pasta) = _AArgumentos[++i];
        } else {
            a.Erro = QStringLiteral("argumento inesperado: ") + x;
            return a;
        }
    }
    if (a.Pasta.isEmpty())
        a.Pasta = QDir::currentPath();
    return a;
}

} // namespace

// value(0) gives an empty string for an empty list, so no arguments means false.
bool PedeRestauracao(const QStringList &_AArgumentos) { return _AArgumentos.value(0) == OpcaoRestaurar; }

std::optional<int> ExecutarRestauracaoLinhaComando(const QStringList &_AArgumentos)
{
    if (!PedeRestauracao(_AArgumentos))
        return std::nullopt;
    const TzArgumentosRestauracao a = LerArgumentos(_AArgumentos);
    if (!a.Erro.isEmpty()) {
        Escrever(stderr, QStringLiteral("zMalveroBackup: ") + a.Erro
                             + QStringLiteral(". Uso: zMalveroBackup --restaurar ARQUIVO [--pasta PASTA]"));
        return 2;
    }
    try {
        const QString programa7Zip = Escolher7Zip(Candidatos7Zip(PastaProgramFiles(), {}, zCaminhos::DirPrograma()));
        const TzRestauracaoBackup r(a.Arquivo, qEnvironmentVariable("ZMALVERO_SENHA_ARQUIVO"), programa7Zip);
        Escrever(stdout, r.TextoSha256());
        // Stops before writing anything when a checksum file exists and does not match; having no
        // such file does not prevent the restoration.
        if (r.Sha256().Existe && !r.Sha256().Confere()) {
            Escrever(stderr, QStringLiteral("zMalveroBackup: ") + r.TextoSha256());
            return 2;
        }
        Escrever(stdout, r.TextoConteudo());
        Escrever(stdout, QStringLiteral("Pasta: ") + QDir(a.Pasta).absolutePath());
        // The empty progress structure means no callbacks, so this run cannot be cancelled through
        // it.
        const TzRelatorioRestauracao relatorio = r.Restaurar(r.Conteudo().Entradas, QDir(a.Pasta).absolutePath(), {});
        Escrever(stdout, relatorio.Texto());
        return relatorio.Tudo() ? 0 : 1;
    } catch (const EzArquivoIlegivel &e) {
        Escrever(stderr, QStringLiteral("zMalveroBackup: ") + e.Mensagem()
                             + (e.Senha() ? QStringLiteral(" (a senha vem de ZMALVERO_SENHA_ARQUIVO)") : QString()));
        return 2;
    } catch (const std::exception &e) {
        Escrever(stderr, QStringLiteral("zMalveroBackup: ") + MensagemDaExcecao(e));
        return 1;
    }
}

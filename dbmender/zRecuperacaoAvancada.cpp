/*
 * Offers and runs a second restore when the normal one failed only over indexes or constraints.
 * Oferecer filters the failure text, checks that there are records to save and asks the user;
 * Executar then restores with inactive indexes, activates them one at a time and collects those
 * that refuse. The failures feed both the key list written by GravarChaves and the report from
 * RelatarBanco. The file moves object is shared with the caller, so the closing messages also
 * carry moves made before this step.
 */
#include "dbmender/zRecuperacaoAvancada.h"

#include "dbmender/zArquivosTrabalho.h"
#include "dbmender/zBancoRecuperado.h"
#include "dbmender/zChavesVioladas.h"
#include "dbmender/zDbMenderNomes.h"
#include "dbmender/zRelatorioBanco.h"
#include "dbmender/zRestauracaoSegura.h"
#include "platform/zArquivoSeguro.h"
#include "shared/zContagemGbak.h"
#include "shared/zDialogos.h"
#include "shared/zExcecao.h"

#include <QRegularExpression>

const QString TzRecuperacaoAvancada::Pergunta =
    QStringLiteral("A restauração falhou só em índices ou restrições, e o backup tem os registros.\r\n\r\n"
                   "Fazer a Recuperação avançada? O backup será restaurado com os índices inativos num banco "
                   "terminado em RECUPERADO, e cada índice e restrição será ativado um a um; o relatório diz "
                   "quais falharam e as chaves dos registros que os violam.");

// Accepts the text only if each line that is neither blank nor gbak's closing line matches a known
// constraint message. "violation of FOREIGN KEY" followed by the closing line gives true; one
// extra line about anything else gives false, since that failure could have cost records.
bool FalhouSoEmRestricoes(const QString &_AResultado)
{
    static const QRegularExpression restricao(
        QStringLiteral("violation of FOREIGN KEY|violation of PRIMARY or UNIQUE KEY|attempt to store duplicate value|"
                       "cannot commit index|Foreign key reference target does not exist|Problematic key value|"
                       "Database is not online due to failure to activate|"
                       // Numa chave primária ou única repetida o gbak tenta desativar o índice da
                       // restrição, e o gatilho do sistema recusa.
                       "action cancelled by trigger \\(\\d+\\) to preserve data integrity|"
                       "Cannot deactivate index"));
    // gbak ends a failed run with this line whatever the cause, so it counts neither for nor
    // against.
    static const QRegularExpression geral(QStringLiteral("Exiting before completion due to errors"));
    // Stays false for an empty text or one with only the closing line: without a constraint
    // message there is nothing to base the offer on.
    bool alguma = false;
    for (const QString &linha : _AResultado.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        if (linha.trimmed().isEmpty() || geral.match(linha).hasMatch())
            continue;
        if (!restricao.match(linha).hasMatch())
            return false;
        alguma = true;
    }
    return alguma;
}

TzRecuperacaoAvancada::TzRecuperacaoAvancada(const TzContextoDbMender &_AContexto, TzMovimentosArquivo &_AMovimentos)
    : FContexto(_AContexto), FMovimentos(_AMovimentos)
{}

namespace {
// Registros do log do backup; sem ele (um backup feito fora daqui), os que a restauração que
// falhou chegou a gravar.
qint64 registrosNoBackup(const QList<QPair<QString, qint64>> &_ABackup, const QString &_ALogRestauracao)
{
    qint64 t = 0;
    for (const auto &p : _ABackup)
        t += p.second;
    // A positive sum from the backup log settles it; the restore log is read only when that log
    // gave no counts.
    if (t > 0)
        return t;
    for (const auto &p : ContagemGbak(LerTextoLog(_ALogRestauracao)))
        t += p.second;
    return t;
}
} // namespace

QString TzRecuperacaoAvancada::Oferecer(const QString &_ABanco, const QString &_ABackup,
                                        const QString &_ALogRestauracao, const QString &_AResultadoFalha)
{
    // The question comes last, so the user is asked only when the recovery applies and there are
    // records to bring back.
    if (!FalhouSoEmRestricoes(_AResultadoFalha))
        return {};
    const auto backup = ContagemGbak(LerTextoLog(_ABackup + QStringLiteral(".log")));
    if (registrosNoBackup(backup, _ALogRestauracao) <= 0)
        return {};
    if (zDialogos::PerguntarSimNao(Pergunta) != zDialogos::Botao::Sim)
        return {};
    // The list may be empty here, when only the failed restore's log had counts; the report then
    // shows the backup figures as unknown.
    return Executar(_ABanco, _ABackup, backup);
}

QString TzRecuperacaoAvancada::GravarChaves(const QString &_ABanco, const QList<TzFalhaAtivacao> &_AFalhas) const
{
    if (!TemChavesVioladas(_AFalhas))
        return {};
    const QString arquivo = NomeChavesVioladas(_ABanco);
    try {
        // A write failure must not stop the recovery: it is logged and the empty name returned
        // keeps the report from pointing to a file that was not written.
        zArquivoSeguro::GravarNovo(arquivo, TextoChavesVioladas(_ABanco, _AFalhas).toUtf8());
    } catch (const EzErro &e) {
        // O banco recuperado está inteiro; a lista ainda sai no relatório, cortada.
        FContexto.Log.Registrar(QStringLiteral("Não foi possível gravar a lista das chaves violadas em ") + arquivo
                                + QStringLiteral(": ") + e.Mensagem());
        return {};
    }
    FContexto.Log.Registrar(QStringLiteral("Chaves violadas gravadas em: ") + arquivo);
    return arquivo;
}

QString TzRecuperacaoAvancada::Executar(const QString &_ABanco, const QString &_ABackup,
                                        const QList<QPair<QString, qint64>> &_ARegistrosBackup)
{
    const QString alvo = NomeBancoRecuperado(_ABanco);
    FContexto.Log.Registrar(QString());
    TzPedidoRestauracao pedido;
    // -c creates a new database and -I leaves its indexes inactive, so rows that break a key can
    // still be loaded.
    pedido.Chaves = QStringLiteral("-c -I");
    pedido.Titulo = QStringLiteral("Recuperação avançada: gbak restaurar com os índices inativos. Aguarde...");
    pedido.Backup = _ABackup;
    pedido.Alvo = alvo;
    pedido.Modelo = _ABanco;
    // gbak stops at once if its log file already exists, so an old one under the target's name has
    // to leave before the restore.
    FMovimentos.AfastarSeDer(alvo + QStringLiteral(".log"));
    const TzResultadoRestauracao r = RestaurarNoLugar(FContexto, FMovimentos, pedido);
    if (!r.Ok()) {
        const QString msg = QStringLiteral("Recuperação avançada: impossível restaurar:\r\n\r\n") + r.Resultado;
        FContexto.Log.Registrar(QString());
        FContexto.Log.Registrar(msg);
        zDialogos::MostrarErro(msg + FMovimentos.Texto());
        return {};
    }

    QList<TzFalhaAtivacao> falhas;
    {
        // The inner block destroys this object before RelatarBanco opens the same database again
        // and runs gfix on it.
        TzBancoRecuperado banco(FContexto.Ferramentas, alvo);
        for (const TzIndiceInativo &i : banco.Inativos()) {
            FContexto.Log.Registrar(QStringLiteral("Ativando ") + i.Descricao());
            FContexto.Log.Repintar();
            const QString erro = banco.Ativar(i.Indice);
            // An empty error means the index is now active; only refusals go on to the violation
            // queries below.
            if (erro.isEmpty())
                continue;
            TzFalhaAtivacao f;
            f.Indice = i;
            f.Erro = erro;
            f.Violacoes = banco.ContarViolacoes(i);
            // At most LimiteRegistros keys are kept for each index, and ChavesCortadas tells
            // whether the list was cut; the count in Violacoes is taken separately.
            f.Chaves = banco.ListarViolacoes(i, LimiteRegistros, &f.ChavesCortadas);
            FContexto.Log.Registrar(QStringLiteral("Não ativado: ") + DescreverFalha(f));
            falhas << f;
        }
    }
    // Must run before the report, which quotes the file name.
    const QString arquivoChaves = GravarChaves(alvo, falhas);
    RelatarBanco(FContexto, alvo, _ABackup + QStringLiteral(".log"), _ARegistrosBackup, falhas, {}, arquivoChaves);
    const QString msg = QStringLiteral("Recuperação avançada: banco com todos os registros do backup em: ") + alvo
                        + (falhas.isEmpty() ? QString()
                                            : QStringLiteral("\r\n%1 índice(s) ou restrição(ões) não ativado(s); "
                                                             "veja o relatório.")
                                                  .arg(falhas.size()));
    FContexto.Log.Registrar(QString());
    FContexto.Log.Registrar(msg);
    zDialogos::Informar(msg + FMovimentos.Texto(), zDialogos::Tipo::Simples);
    // Returned even when some indexes stayed inactive: the result says that the database exists,
    // not that it is complete in its constraints.
    return alvo;
}

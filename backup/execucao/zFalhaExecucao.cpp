/*
 * Turns the failures of a run, kept as data, into the messages people read. TextoFalha chooses the
 * wording by stage and leaves the database, upload and command line stages to the local helpers.
 * The list class stores no text: Textos and Texto build it at each call through TextoDe, where the
 * cleaning function set by LimparTextos is applied. CopiaFalhou looks at the stored fields
 * instead.
 */
#include "backup/execucao/zFalhaExecucao.h"

#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zLinhaComando.h"

#include <algorithm>

namespace {

const QString FimLinha = QStringLiteral("\r\n");

// "Backup:", "Restore:" e "Verificação do backup:": a conexão e o porquê, com o status do gbak
// quando ele saiu com um.
QString TextoFirebird(const QString &_ATitulo, const TzFalhaExecucao &_AFalha)
{
    QString r = _ATitulo + QStringLiteral(":") + FimLinha;
    // A zero status adds no line: the result is title, connection and cause. With status 1 a
    // second line, "Error cod: 1", comes between title and connection.
    if (_AFalha.Codigo != 0)
        r += QStringLiteral("Error cod: ") + QString::number(_AFalha.Codigo) + FimLinha;
    return r + _AFalha.Alvo + FimLinha + _AFalha.Causa;
}

// "FTP: a.7z recusado"; sem arquivo, a falha da sessão inteira: "FTP: recusado".
QString TextoEnvio(const QString &_AProtocolo, const TzFalhaExecucao &_AFalha)
{
    return _AProtocolo + QStringLiteral(": ") + (_AFalha.Alvo.isEmpty() ? QString() : _AFalha.Alvo + u' ')
           + _AFalha.Causa;
}

QString TextoLinhaComando(const TzFalhaExecucao &_AFalha)
{
    // A Codigo left at its default of 0 reads as a command that never started, so one that ran and
    // failed has to carry another value.
    if (_AFalha.Codigo == 0 || _AFalha.Codigo == -2)
        return TextoLinhaNaoIniciada(_AFalha.Alvo, _AFalha.Causa);
    const QString r =
        _AFalha.Codigo == -1
            ? QStringLiteral("Linha de comando terminou por um sinal: ") + _AFalha.Alvo
            : QStringLiteral("Linha de comando terminou com o código %1: ").arg(_AFalha.Codigo) + _AFalha.Alvo;
    // Causa goes on a line of its own, and no empty line is left behind when there is none.
    return _AFalha.Causa.isEmpty() ? r : r + FimLinha + _AFalha.Causa;
}

} // namespace

QString TextoFalha(const TzFalhaExecucao &_AFalha)
{
    const QString &alvo = _AFalha.Alvo;
    const QString &causa = _AFalha.Causa;
    // There is no default on purpose of coverage: each stage has its case, and a new one needs its
    // wording here or it shows only the cause.
    switch (_AFalha.Etapa) {
    case TzEtapaFalha::Execucao:
        return causa;
    case TzEtapaFalha::Origem:
        return alvo.isEmpty() ? causa : QStringLiteral("Origem ") + causa + QStringLiteral(": ") + alvo;
    case TzEtapaFalha::LinhaComando:
        return TextoLinhaComando(_AFalha);
    case TzEtapaFalha::Firebird:
        // Without a connection there is nothing to head the message with, so the cause stands
        // alone. Restore and Verificacao have no such shortcut and keep the title.
        return alvo.isEmpty() ? causa : TextoFirebird(QStringLiteral("Backup"), _AFalha);
    case TzEtapaFalha::Restore:
        return TextoFirebird(QStringLiteral("Restore"), _AFalha);
    case TzEtapaFalha::Verificacao:
        return TextoFirebird(QStringLiteral("Verificação do backup"), _AFalha);
    case TzEtapaFalha::AvisoFirebird:
        return QStringLiteral("Aviso \"") + alvo + QStringLiteral("\" não gravado no banco: ") + causa;
    case TzEtapaFalha::Zip:
        return QStringLiteral("CompactarZip: ") + alvo + u' ' + causa;
    case TzEtapaFalha::SeteZip:
        // With no exit status the script in Alvo is not shown, only the cause.
        if (_AFalha.Codigo == 0)
            return causa;
        return QStringLiteral("Erro %1 executando: ").arg(_AFalha.Codigo) + alvo + FimLinha + causa;
    case TzEtapaFalha::FTP:
        return TextoEnvio(QStringLiteral("FTP"), _AFalha);
    case TzEtapaFalha::SFTP:
        return TextoEnvio(QStringLiteral("SFTP"), _AFalha);
    case TzEtapaFalha::S3:
        return TextoEnvio(QStringLiteral("S3"), _AFalha);
    case TzEtapaFalha::Email:
        return TextoEnvio(QStringLiteral("Email"), _AFalha);
    case TzEtapaFalha::NaoCriado:
        return QStringLiteral("Arquivo não foi criado: ") + alvo;
    case TzEtapaFalha::Defeito:
        return QStringLiteral("Arquivo com defeito, não copiado nem enviado: ") + alvo + QStringLiteral(" (") + causa
               + QLatin1Char(')');
    case TzEtapaFalha::Sha256:
        return QStringLiteral("SHA-256 não gravado ao lado de ") + alvo + QStringLiteral(": ") + causa;
    case TzEtapaFalha::Copia:
        return TextoNaoCopiado(_AFalha.Linha, alvo) + (causa.isEmpty() ? QString() : QStringLiteral(": ") + causa);
    case TzEtapaFalha::Locais:
        return QStringLiteral("Não apagado da primeira pasta de destino: ") + alvo
               + QStringLiteral(" (não chegou a outra pasta de destino nem ao servidor FTP)");
    case TzEtapaFalha::Interrupcao:
        // Both values go in with a single arg call, so a "%1" inside one of them is not replaced
        // in turn.
        return QStringLiteral("Execução interrompida pelo sinal %1 na etapa: %2.").arg(causa, alvo);
    }
    return causa;
}

QString TzFalhasExecucao::TextoDe(const TzFalhaExecucao &_AFalha) const
{
    const QString texto = TextoFalha(_AFalha);
    // An empty std::function throws when called, hence the test before using it.
    return FLimpar ? FLimpar(texto) : texto;
}

QStringList TzFalhasExecucao::Textos() const
{
    QStringList r;
    r.reserve(FLista.size());
    for (const TzFalhaExecucao &f : FLista)
        r.append(TextoDe(f));
    return r;
}

QString TzFalhasExecucao::Texto() const { return Textos().join(QStringLiteral("\r\n")); }

bool TzFalhasExecucao::CopiaFalhou(int _ALinha) const
{
    return std::any_of(FLista.cbegin(), FLista.cend(), [_ALinha](const TzFalhaExecucao &_AF) {
        // Linha also numbers origins and command lines, so the stage must match too: a failed
        // origin 2 says nothing about destination 2.
        return _AF.Etapa == TzEtapaFalha::Copia && _AF.Linha == _ALinha;
    });
}

void TzFalhasExecucao::LimparTextos(const std::function<QString(const QString &)> &_ALimpar)
{
    // Has to be set before the removal below, because TextoDe reads it to decide which failures
    // end up empty. The entries that stay keep their raw Alvo and Causa; only their texts are
    // cleaned.
    FLimpar = _ALimpar;
    FLista.removeIf([this](const TzFalhaExecucao &_AF) { return TextoDe(_AF).isEmpty(); });
}

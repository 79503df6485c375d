/*
 * Sends each file of a list in its own e-mail and collects the failures instead of stopping at the
 * first. FalhasEnvioEmail takes subject, sender and piece size from the small text functions above
 * it, while the body comes ready in the parameters.
 */
#include "backup/envio/zEnvioEmail.h"

#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "shared/zExcecao.h"

QString AssuntoEmail(const QString &_APrograma, const QString &_ANome)
{
    return _APrograma + QLatin1Char(' ') + _ANome;
}

QString CorpoEmailBackup(const QStringList &_AConexoes, const QString &_APastas, const QString &_AExclusoes,
                         const QString &_ADestinos)
{
    QString r;
    for (const QString &c : _AConexoes)
        r += c + QStringLiteral("\r\n");
    // Goes in even before an empty block, so the blocks keep their places. After a connection "A"
    // the folders "P" follow as "A", three CR LF and "P": one ends the connection's line, two are
    // the separator.
    const QString linha = QStringLiteral("\r\n\r\n");
    return r + linha + _APastas + linha + _AExclusoes + linha + _ADestinos;
}

// Without a ";" the whole text is the sender.
QString RemetenteDosEmails(const QString &_AEmails) { return _AEmails.section(QLatin1Char(';'), 0, 0); }

int64_t TamanhoPecaDoTexto(const QString &_ATexto)
{
    bool ok = false;
    // The whole text has to be a number: "1048576" is taken, "10 MB" or a value too big for 64
    // bits gives 0.
    const qlonglong n = _ATexto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

TzFalhasExecucao FalhasEnvioEmail(const TzParametrosEmail &_AParametros, const QString &_ADirDestino,
                                  const QStringList &_ANomes, const std::function<void(const QString &)> &_AStatus)
{
    TzFalhasExecucao erros;
    // Calling an empty std::function throws, and the callback is optional.
    const auto status = [&](const QString &_ATexto) {
        if (_AStatus)
            _AStatus(_ATexto);
    };
    status(QStringLiteral("Email"));
    for (const QString &nome : _ANomes) {
        // Folder and name are joined as they are, so _ADirDestino has to end with its separator.
        status(QStringLiteral("Email: ") + _ADirDestino + nome);
        // Inside the loop, so a file that fails is noted and the next one is still sent.
        try {
            EnviarEmailDireto(_AParametros.Host, _AParametros.Usuario, _AParametros.Senha,
                              RemetenteDosEmails(_AParametros.Emails), _AParametros.Emails, QString(), QString(),
                              QString(), AssuntoEmail(_AParametros.Programa, nome), _AParametros.Corpo,
                              _ADirDestino + nome, QStringLiteral("text/plain"),
                              TamanhoPecaDoTexto(_AParametros.DividirAnexo));
        } catch (const std::exception &e) {
            erros.Adicionar({TzEtapaFalha::Email, -1, nome, MensagemDaExcecao(e)});
        }
    }
    return erros;
}

QStringList EnviarArquivosEmail(const TzParametrosEmail &_AParametros, const QString &_ADirDestino,
                                const QStringList &_ANomes, const std::function<void(const QString &)> &_AStatus)
{
    return FalhasEnvioEmail(_AParametros, _ADirDestino, _ANomes, _AStatus).Textos();
}

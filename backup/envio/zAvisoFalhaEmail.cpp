/*
 * Writes the subject and body of the notice about a failed run and sends it with the job's e-mail
 * settings. A failure to send comes back as text, so it does not interrupt the caller.
 */
#include "backup/envio/zAvisoFalhaEmail.h"

#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "shared/zExcecao.h"
#include "shared/zUtilTexto.h"

#include <QFileInfo>

QString AssuntoAvisoFalha(const QString &_AArquivoJob, const QString &_AMaquina)
{
    // completeBaseName drops only the last extension: /jobs/loja.sul.zbk appears as loja.sul.
    return QFileInfo(_AArquivoJob).completeBaseName() + QStringLiteral(" falhou em ") + _AMaquina + QStringLiteral(" (")
           + _AArquivoJob + QLatin1Char(')');
}

QString CorpoAvisoFalha(const QString &_AArquivoJob, const QString &_AMaquina, const QString &_AErros,
                        const QString &_ABloco)
{
    return QStringLiteral("Máquina: ") + _AMaquina + QStringLiteral("\r\nJob: ") + _AArquivoJob
           + QStringLiteral("\r\n\r\n") + _AErros + QStringLiteral("\r\n\r\n") + _ABloco;
}

QString EnviarAvisoFalha(const TzParametrosEmail &_AParametros, const QString &_AAssunto, const QString &_ACorpo)
{
    const QString prefixo = QStringLiteral("Aviso de falha por e-mail não enviado: ");
    // A list made only of blanks counts as empty and is refused before any sending is tried.
    if (AparaBrancos(_AParametros.Emails).isEmpty())
        return prefixo + QStringLiteral("nenhum destinatário em \"Emails\".");
    // Exceptions derived from std::exception become the returned text; any other type would still
    // reach the caller.
    try {
        EnviarEmailDireto(_AParametros.Host, _AParametros.Usuario, _AParametros.Senha,
                          RemetenteDosEmails(_AParametros.Emails), _AParametros.Emails, QString(), QString(), QString(),
                          _AAssunto, _ACorpo, QString(), QStringLiteral("text/plain"), 0);
    } catch (const std::exception &e) {
        return prefixo + MensagemDaExcecao(e);
    }
    return {};
}

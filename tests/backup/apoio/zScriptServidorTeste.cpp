/*
 * Runs server scripts through bash, blocking without a time limit, and reads the small text files
 * they leave.
 */
#include "tests/backup/apoio/zScriptServidorTeste.h"

#include "tests/comum/zTesteUtil.h"

#include <QProcess>

namespace zScriptServidorTeste {

int Rodar(const QString &_AScript, const QStringList &_AArgumentos, const QProcessEnvironment &_AAmbiente)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.setProcessEnvironment(_AAmbiente);
    p.start(QStringLiteral("/bin/bash"), QStringList{_AScript} + _AArgumentos);
    p.waitForFinished(-1);
    // A shell exit code lies between 0 and 255, so -1 cannot be confused with one.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QString LerTexto(const QString &_ACaminho) { return QString::fromUtf8(zTesteUtil::Ler(_ACaminho)).trimmed(); }

} // namespace zScriptServidorTeste

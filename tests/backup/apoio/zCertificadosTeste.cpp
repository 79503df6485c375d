/*
 * Runs a shell script to its end in a temporary folder, records whether it left a server
 * certificate there, and hands out paths inside that folder, which is removed with the object.
 */
#include "tests/backup/apoio/zCertificadosTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>

TzCertificadosTeste::TzCertificadosTeste() : FPasta(QDir::tempPath() + QStringLiteral("/zm-cert-XXXXXX"))
{
    if (!FPasta.isValid())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral(ZM_RAIZ "/scripts/certificados-teste.sh"), FPasta.path()});
    p.waitForFinished(-1);
    // A script that exits with 0 but leaves no servidor.pem still counts as not ready.
    FProntos = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && QFile::exists(Certificado());
}

QString TzCertificadosTeste::Autoridade() const { return FPasta.filePath(QStringLiteral("ca.pem")); }
QString TzCertificadosTeste::Certificado() const { return FPasta.filePath(QStringLiteral("servidor.pem")); }
QString TzCertificadosTeste::Chave() const { return FPasta.filePath(QStringLiteral("servidor.key")); }

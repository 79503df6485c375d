/*
 * Maps a protocol text to its enum value and lists the texts to choose from; outer spaces are
 * trimmed first, so " sftp " gives SFTP.
 */
#include "backup/execucao/zProtocoloEnvio.h"

TzProtocoloEnvio ProtocoloDoTexto(const QString &_ATexto)
{
    const QString t = _ATexto.trimmed();
    if (t.compare(QLatin1String("SFTP"), Qt::CaseInsensitive) == 0)
        return TzProtocoloEnvio::SFTP;
    if (t.compare(QLatin1String("S3"), Qt::CaseInsensitive) == 0)
        return TzProtocoloEnvio::S3;
    return TzProtocoloEnvio::FTP;
}

QStringList TextosProtocolos() { return {QStringLiteral("FTP"), QStringLiteral("SFTP"), QStringLiteral("S3")}; }

#pragma once
#include <QString>
#include <QStringList>

// Como os arquivos vão ao servidor ("Protocolo" da página FTP; ComboProtocolo no job).
// O S3 não passa pelo envio de FTP: vai pela etapa do S3 (zEnvioS3.h).
enum class TzProtocoloEnvio { FTP, SFTP, S3 };

// "SFTP" e "S3" (sem diferença de caixa) são eles; qualquer outro texto, e a chave ausente, FTP.
TzProtocoloEnvio ProtocoloDoTexto(const QString &_ATexto);
// Os textos da escolha, na ordem da caixa.
QStringList TextosProtocolos();

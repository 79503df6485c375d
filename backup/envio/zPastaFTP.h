#pragma once
#include <QString>
#include <QStringList>

// A pasta do FTP como o usuário digita: "\" vale "/".
QString PastaFTPComBarras(const QString &_APasta);

// Níveis da pasta, na ordem. "/" no começo ou repetida dá um nível vazio (enviado assim
// mesmo ao servidor); "/" no fim não dá nível; pasta vazia não dá nenhum.
QStringList NiveisPastaFTP(const QString &_APasta);

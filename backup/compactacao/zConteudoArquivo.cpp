/*
 * Turns an entry's stored name bytes into text for display and tells Firebird backups by type and
 * extension.
 */
#include "backup/compactacao/zConteudoArquivo.h"

#include <QFile>

QString TzEntradaArquivo::Exibicao() const { return QFile::decodeName(Nome); }

bool TzEntradaArquivo::EhBackupFirebird() const
{
    if (Tipo != TzTipoEntrada::Arquivo)
        return false;
    const QByteArray n = Nome.toUpper();
    return n.endsWith(".FBK") || n.endsWith(".GBK");
}

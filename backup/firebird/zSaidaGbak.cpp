#include "backup/firebird/zSaidaGbak.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zErroSistema.h"
#include "shared/zExcecao.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString ExtensaoRelatorio = QStringLiteral(".log");

zPastaPrivada::TzPastaTemporaria PastaDeTrabalho(const QString &_AFinal)
{
    try {
        return zPastaPrivada::TzPastaTemporaria(QFileInfo(_AFinal).path());
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

void PorNoLugar(const QString &_AFeito, const QString &_AFinal)
{
    try {
        zArquivoSeguro::PorNoLugar(_AFeito, _AFinal, zArquivoSeguro::TzAcesso::Privado);
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

} // namespace

TzSaidaGbak::TzSaidaGbak(const QString &_AFinal)
    : FFinal(_AFinal),
      FTrabalho(PastaDeTrabalho(_AFinal)),
      FArquivo(FTrabalho.Caminho() + QFileInfo(_AFinal).fileName())
{
    QFile::remove(FFinal);
    QFile::remove(FFinal + ExtensaoRelatorio);
}

void TzSaidaGbak::Concluir(bool _ABackupFeito)
{
    if (QFileInfo::exists(FArquivo + ExtensaoRelatorio))
        PorNoLugar(FArquivo + ExtensaoRelatorio, FFinal + ExtensaoRelatorio);
    if (_ABackupFeito)
        PorNoLugar(FArquivo, FFinal);
}

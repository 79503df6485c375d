#include "backup/firebird/zSaidaGbak.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zCodificacao.h"
#include "platform/zErroSistema.h"
#include "shared/zExcecao.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString ExtensaoRelatorio = QStringLiteral(".log");
constexpr qint64 BytesFimRelatorio = 16 * 1024;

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

std::optional<QString> LerRelatorioGbak(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return zCodificacao::DecodificarTexto(f.readAll());
}

QString FimRelatorioGbak(const QString &_AArquivo)
{
    QFile f(_AArquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const qint64 inicio = qMax<qint64>(0, f.size() - BytesFimRelatorio);
    f.seek(inicio);
    QByteArray b = f.readAll();
    if (inicio > 0)
        b.remove(0, b.indexOf('\n') + 1);
    return zCodificacao::DecodificarTexto(b);
}

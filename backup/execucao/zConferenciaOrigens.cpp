#include "backup/execucao/zConferenciaOrigens.h"

#include "backup/execucao/zBackupTipos.h"
#include "backup/execucao/zSelecaoZip.h"

#include <QFileInfo>

namespace {

bool EhMascara(const QString &_ANome)
{
    return _ANome.contains(QLatin1Char('*')) || _ANome.contains(QLatin1Char('?'))
           || _ANome.startsWith(QLatin1Char('>'));
}

// Uma pasta serve quando se pode listar e entrar nela.
bool PastaLegivel(const QFileInfo &_AInfo) { return _AInfo.isReadable() && _AInfo.isExecutable(); }

QString ProblemaDaPasta(const QString &_APasta, const QString &_ALinha)
{
    const QFileInfo pasta(_APasta.isEmpty() ? QStringLiteral(".") : _APasta);
    if (!pasta.isDir())
        return QStringLiteral("Origem não encontrada: ") + _ALinha;
    if (!PastaLegivel(pasta))
        return QStringLiteral("Origem não pode ser lida: ") + _ALinha;
    return {};
}

QString ProblemaDaLinha(const QString &_ALinha)
{
    const QString mascara = MascaraDoItem(_ALinha);
    if (mascara.isEmpty() || EhMascara(mascara))
        return ProblemaDaPasta(TBackupItem(_ALinha).Dir, _ALinha);
    const QFileInfo info(_ALinha);
    if (!info.exists())
        return QStringLiteral("Origem não encontrada: ") + _ALinha;
    if (info.isDir())
        return QStringLiteral("Origem é uma pasta escrita sem \"/\" no fim, e nada dela entra no arquivo: ") + _ALinha;
    if (!info.isReadable())
        return QStringLiteral("Origem não pode ser lida: ") + _ALinha;
    return {};
}

} // namespace

QStringList ProblemasDasOrigens(const QStringList &_ALinhas)
{
    QStringList r;
    for (const QString &linha : _ALinhas) {
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('_')))
            continue;
        const QString p = ProblemaDaLinha(linha);
        if (!p.isEmpty())
            r << p;
    }
    return r;
}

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

const QString NaoEncontrada = QStringLiteral("não encontrada");
const QString NaoLida = QStringLiteral("não pode ser lida");

QString ProblemaDaPasta(const QString &_APasta)
{
    const QFileInfo pasta(_APasta.isEmpty() ? QStringLiteral(".") : _APasta);
    if (!pasta.isDir())
        return NaoEncontrada;
    if (!PastaLegivel(pasta))
        return NaoLida;
    return {};
}

// O que há de errado com a linha, na forma que segue "Origem "; vazio quando nada.
QString ProblemaDaLinha(const QString &_ALinha)
{
    const QString mascara = MascaraDoItem(_ALinha);
    if (mascara.isEmpty() || EhMascara(mascara))
        return ProblemaDaPasta(TBackupItem(_ALinha).Dir);
    const QFileInfo info(_ALinha);
    if (!info.exists())
        return NaoEncontrada;
    if (info.isDir())
        return QStringLiteral("é uma pasta escrita sem \"/\" no fim, e nada dela entra no arquivo");
    if (!info.isReadable())
        return NaoLida;
    return {};
}

} // namespace

TzFalhasExecucao FalhasDasOrigens(const QStringList &_ALinhas)
{
    TzFalhasExecucao r;
    for (int n = 0; n < _ALinhas.size(); ++n) {
        const QString &linha = _ALinhas.at(n);
        if (linha.isEmpty() || linha.startsWith(QLatin1Char('_')))
            continue;
        if (const QString p = ProblemaDaLinha(linha); !p.isEmpty())
            r.Adicionar({TzEtapaFalha::Origem, n, linha, p});
    }
    return r;
}

QStringList ProblemasDasOrigens(const QStringList &_ALinhas) { return FalhasDasOrigens(_ALinhas).Textos(); }

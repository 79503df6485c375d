/*
 * Prepares archives and database copies: Lista and Etapa supply the two parts that Zip passes to
 * the zip stage, while CopiaGbakComItens creates a database and runs gbak on it.
 */
#include "tests/backup/apoio/zCompactadoDeTeste.h"

#include "backup/compactacao/zEtapaZip.h"
#include "tests/backup/apoio/zQuadroServidorTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFileInfo>

namespace zCompactadoDeTeste {

TBackupFileLista Lista(const QStringList &_AOrigens, const QString &_ANome)
{
    TBackupFileLista arquivos;
    auto a = std::make_unique<TBackupFile>();
    for (const QString &o : _AOrigens)
        a->BackupItems.append(TBackupItem(o));
    a->FileBackup.append(_ANome);
    arquivos.push_back(std::move(a));
    return arquivos;
}

// The context keeps the address of _AErros, so that object has to outlive it.
TzContextoEtapa Etapa(const QString &_ADestino, TzFalhasExecucao &_AErros)
{
    TzContextoEtapa e;
    e.DirDestino = _ADestino;
    e.Erros = &_AErros;
    return e;
}

QString Zip(const QStringList &_AOrigens, const QString &_ADestino, const QString &_ANome, TzFalhasExecucao &_AErros)
{
    TzContextoZip c;
    c.Etapa = Etapa(_ADestino, _AErros);
    ExecutarEtapaZip(c, Lista(_AOrigens, _ANome));
    // This is plain concatenation, so _ADestino must end with "/": "/tmp/d/" and "a.zip" give
    // "/tmp/d/a.zip". The path comes back whatever the stage did.
    return _ADestino + _ANome;
}

QString CopiaGbakComItens(const zFirebirdTeste::PastaBancos &_ABancos, const QString &_AFbk, int _ARegistros)
{
    const QString base = CriarBancoComItens(_ABancos, QStringLiteral("erp.fdb"), _ARegistros);
    QDir().mkpath(QFileInfo(_AFbk).path());
    zTesteUtil::TzOpcoesPrograma o;
    o.Ambiente = zFirebirdTeste::Ambiente();
    const auto s = zTesteUtil::RodarPrograma(QStringLiteral("gbak"),
                                             {QStringLiteral("-b"), zFirebirdTeste::Conexao(base), _AFbk}, o);
    // The prefix keeps the result non-empty even when gbak fails without printing anything.
    return s.Codigo == 0 ? QString() : QStringLiteral("gbak -b: ") + s.Texto;
}

} // namespace zCompactadoDeTeste

/*
 * Lists the places a 7-Zip program may be, then picks the first that is a file. The two fixed
 * paths enter the list untested, so the existence check falls to the second step.
 */
#include "backup/compactacao/zLocalizar7Zip.h"

#include "platform/zCaminhos.h"

#include <QFileInfo>
#include <QStandardPaths>

QStringList Candidatos7Zip(const QString &_APastaProgramas, const QStringList &_APastasPath,
                           const QString &_ADirPrograma)
{
    const QString base = _APastaProgramas.isEmpty() ? QStringLiteral("/opt") : _APastaProgramas;
    QStringList r{base + QStringLiteral("/7-Zip/7z")};
    for (const QString &nome : {QStringLiteral("7z"), QStringLiteral("7zz")}) {
        const QString achado = QStandardPaths::findExecutable(nome, _APastasPath);
        if (!achado.isEmpty())
            r.append(achado);
    }
    r.append(zCaminhos::IncluirBarra(_ADirPrograma) + QStringLiteral("7z"));
    return r;
}

QString Escolher7Zip(const QStringList &_ACandidatos)
{
    for (const QString &c : _ACandidatos)
        if (QFileInfo(c).isFile())
            return c;
    // With no match, the last entry comes back even though it is not a file.
    return _ACandidatos.isEmpty() ? QString() : _ACandidatos.last();
}

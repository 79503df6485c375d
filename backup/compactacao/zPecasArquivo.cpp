/*
 * Finds the sibling pieces of a split archive by listing the folder, and sizes them from disk at
 * call time. The given path need not exist, since only its name is parsed.
 */
#include "backup/compactacao/zPecasArquivo.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

qint64 TzPecasArquivo::Tamanho() const
{
    qint64 t = 0;
    for (const QString &p : Pecas)
        t += QFileInfo(p).size();
    return t;
}

bool TzPecasArquivo::UltimaCheia() const
{
    // Not split gives false; a split archive with a single piece gives true, as nothing shows that
    // it was the last.
    if (!Cortado || Pecas.size() < 2)
        return Cortado;
    return QFileInfo(Pecas.last()).size() == QFileInfo(Pecas.first()).size();
}

TzPecasArquivo LocalizarPecas(const QString &_ACaminho)
{
    TzPecasArquivo r;
    static const QRegularExpression numero(QStringLiteral("^(.+)\\.(\\d{3,})$"));
    const QFileInfo info(_ACaminho);
    const auto m = numero.match(info.fileName());
    if (!m.hasMatch()) {
        r.Arquivo = _ACaminho;
        r.Pecas << _ACaminho;
        return r;
    }
    r.Cortado = true;
    const QString base = m.captured(1);
    const QDir pasta = info.dir();
    r.Arquivo = pasta.filePath(base);
    QMap<int, QString> achadas;
    const QRegularExpression dela(QStringLiteral("^") + QRegularExpression::escape(base)
                                  + QStringLiteral("\\.(\\d{3,})$"));
    for (const QString &nome : pasta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (const auto p = dela.match(nome); p.hasMatch())
            achadas.insert(p.captured(1).toInt(), pasta.filePath(nome));
    }
    // Only gaps below the highest number found can be noticed: with 001 and 003 present, 002 goes
    // to Faltando. With none present, 001 is reported.
    const int ultima = achadas.isEmpty() ? 1 : achadas.lastKey();
    for (int i = 1; i <= ultima; ++i) {
        if (achadas.contains(i))
            r.Pecas << achadas.value(i);
        else
            r.Faltando << base + QStringLiteral(".%1").arg(i, 3, 10, QLatin1Char('0'));
    }
    return r;
}

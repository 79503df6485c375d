/*
 * Keeps a text list of old database generations, so that a later run can tell a file put aside by
 * Registrar from one that merely has the same name. Registrar rewrites the list with the file's
 * present identity, and EhDoPrograma compares the file on disk with it. Both build the record from
 * Caminho and Identidade, so a change of format must reach both sides.
 */
#include "backup/firebird/zRegistroBaseVelha.h"

#include "platform/zErroSistema.h"
#include "platform/zEstadoUsuario.h"
#include "shared/zExcecao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace zRegistroBaseVelha {

namespace {

QString Caminho(const QString &_AArquivo) { return QDir::cleanPath(QFileInfo(_AArquivo).absoluteFilePath()); }

// "dispositivo inode tamanho" do arquivo comum; vazio para link, pasta ou erro.
QString Identidade(const QString &_AArquivo)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(_AArquivo).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return QStringLiteral("%1 %2 %3").arg(quint64(st.st_dev)).arg(quint64(st.st_ino)).arg(qint64(st.st_size));
}

// Cada linha: a identidade, um TAB e o caminho.
// Só o registro do usuário e só dele vale; outro (ou ilegível) é como nenhum.
QStringList Linhas()
{
    QString erro;
    const QByteArray texto = zEstadoUsuario::LerProprio(Arquivo(), QStringLiteral("Registro das bases velhas"), erro);
    return QString::fromUtf8(texto).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool EhDe(const QString &_ALinha, const QString &_ACaminho)
{
    // The first TAB separates the fields: the identity has none, so a path with TABs in it still
    // compares whole.
    const qsizetype tab = _ALinha.indexOf(QLatin1Char('\t'));
    return tab >= 0 && _ALinha.mid(tab + 1) == _ACaminho;
}

} // namespace

QString Arquivo() { return zEstadoUsuario::Pasta() + QStringLiteral("bases-velhas"); }

bool EhDoPrograma(const QString &_AVelha)
{
    const QString caminho = Caminho(_AVelha);
    const QString id = Identidade(caminho);
    if (id.isEmpty())
        return false;
    // The whole record must match: a file that went from 4096 to 8192 bytes, or now has another
    // inode, is refused.
    return Linhas().contains(id + QLatin1Char('\t') + caminho);
}

void Registrar(const QString &_AVelha)
{
    const QString caminho = Caminho(_AVelha);
    const QString id = Identidade(caminho);
    // A newline in the path would split the record in two when Linhas reads it back.
    if (id.isEmpty() || caminho.contains(QLatin1Char('\n')))
        throw EzErro(QStringLiteral("Não foi possível registrar a base velha ") + _AVelha);
    QStringList linhas;
    // The earlier record of this path is left out, so the new one replaces it while other paths
    // keep theirs.
    for (const QString &l : Linhas())
        if (!EhDe(l, caminho))
            linhas << l;
    linhas << id + QLatin1Char('\t') + caminho;
    try {
        zEstadoUsuario::Gravar(Arquivo(), (linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

} // namespace zRegistroBaseVelha

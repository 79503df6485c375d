#include "backup/firebird/zRegistroBaseVelha.h"

#include "platform/zArquivoSeguro.h"
#include "platform/zErroSistema.h"
#include "platform/zPastaPrivada.h"
#include "shared/zExcecao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>

namespace zRegistroBaseVelha {

namespace {

QString PastaEstado()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // A especificação manda ignorar um caminho relativo.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base) + QStringLiteral("/zmalvero/");
}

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
QStringList Linhas()
{
    QFile f(Arquivo());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool EhDe(const QString &_ALinha, const QString &_ACaminho)
{
    const qsizetype tab = _ALinha.indexOf(QLatin1Char('\t'));
    return tab >= 0 && _ALinha.mid(tab + 1) == _ACaminho;
}

} // namespace

QString Arquivo() { return PastaEstado() + QStringLiteral("bases-velhas"); }

bool EhDoPrograma(const QString &_AVelha)
{
    const QString caminho = Caminho(_AVelha);
    const QString id = Identidade(caminho);
    if (id.isEmpty())
        return false;
    // O arquivo dos registros tem de ser do usuário e só dele: a pasta é conferida ao gravar.
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(Arquivo()).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || (st.st_mode & 077) != 0)
        return false;
    return Linhas().contains(id + QLatin1Char('\t') + caminho);
}

void Registrar(const QString &_AVelha)
{
    const QString caminho = Caminho(_AVelha);
    const QString id = Identidade(caminho);
    if (id.isEmpty() || caminho.contains(QLatin1Char('\n')))
        throw EzErro(QStringLiteral("Não foi possível registrar a base velha ") + _AVelha);
    QStringList linhas;
    for (const QString &l : Linhas())
        if (!EhDe(l, caminho))
            linhas << l;
    linhas << id + QLatin1Char('\t') + caminho;
    try {
        zPastaPrivada::Garantir(PastaEstado());
        zArquivoSeguro::GravarNovo(Arquivo(), (linhas.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    } catch (const EzFalhaArquivo &e) {
        throw EzErro(e.Mensagem());
    }
}

} // namespace zRegistroBaseVelha

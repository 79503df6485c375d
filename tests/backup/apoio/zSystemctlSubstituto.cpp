/*
 * Puts a small shell script named systemctl ahead of the real one and redirects the
 * systemd-related variables to a temporary folder. Preparar must run first: it writes the script
 * and records each variable's old value, which the destructor puts back. The other methods then
 * only change the environment or read the call log, so child processes started afterwards see the
 * effect.
 */
#include "tests/backup/apoio/zSystemctlSubstituto.h"

#include <QDir>
#include <QFile>

namespace {

// The second argument is taken as the verb and the fourth as the unit name. The :- default also
// covers an empty ZM_SYSTEMCTL_FALHA; without it the pattern would match every call. The quotes
// make the searched text literal, wildcards included.
const char Script[] =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$*\" >> \"$ZM_SYSTEMCTL_REGISTRO\"\n"
    "pasta=\"$XDG_CONFIG_HOME/systemd/user\"\n"
    // O enable do systemctl cria o link antes de falhar ao iniciar o timer; um disable que
    // falha não mexe em nada.
    "if [ \"$2\" = enable ]; then\n"
    "  mkdir -p \"$pasta/timers.target.wants\" && ln -sf \"$pasta/$4\" \"$pasta/timers.target.wants/$4\"\n"
    "fi\n"
    "case \"$*\" in\n"
    "  *\"${ZM_SYSTEMCTL_FALHA:-@nunca@}\"*)\n"
    "    echo 'Failed to connect to bus: No such file or directory' >&2; exit 1 ;;\n"
    "esac\n"
    "if [ \"$2\" = disable ]; then rm -f \"$pasta/timers.target.wants/$4\"; fi\n";

} // namespace

TzSystemctlSubstituto::~TzSystemctlSubstituto()
{
    // Newest first, so a variable changed twice ends with its oldest value.
    for (auto it = FAnteriores.crbegin(); it != FAnteriores.crend(); ++it) {
        if (it->second)
            qputenv(it->first.constData(), *it->second);
        else
            qunsetenv(it->first.constData());
    }
}

void TzSystemctlSubstituto::Trocar(const char *_ANome, const QByteArray &_AValor)
{
    // An unset variable is stored as nullopt, apart from one set to empty, so that it is unset
    // again at the end.
    FAnteriores.append(
        {QByteArray(_ANome), qEnvironmentVariableIsSet(_ANome) ? std::optional(qgetenv(_ANome)) : std::nullopt});
    // A null value means unset; an empty but non-null one would be set as empty.
    if (_AValor.isNull())
        qunsetenv(_ANome);
    else
        qputenv(_ANome, _AValor);
}

bool TzSystemctlSubstituto::Preparar()
{
    if (!FPasta.isValid())
        return false;
    const QDir p(FPasta.path());
    if (!p.mkpath(QStringLiteral("bin")) || !p.mkpath(QStringLiteral("vazia")) || !p.mkpath(QStringLiteral("run")))
        return false;
    // The XDG runtime folder is expected to be accessible to its owner alone.
    QFile::setPermissions(p.filePath(QStringLiteral("run")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile f(p.filePath(QStringLiteral("bin/systemctl")));
    if (!f.open(QIODevice::WriteOnly) || f.write(Script) < 0)
        return false;
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    FPathOriginal = qgetenv("PATH");
    Trocar("PATH", p.filePath(QStringLiteral("bin")).toUtf8() + ':' + FPathOriginal);
    Trocar("XDG_CONFIG_HOME", p.filePath(QStringLiteral("cfg")).toUtf8());
    Trocar("XDG_RUNTIME_DIR", p.filePath(QStringLiteral("run")).toUtf8());
    // Nada de falar com um barramento de sessão de verdade.
    Trocar("DBUS_SESSION_BUS_ADDRESS", QByteArray());
    Trocar("ZM_SYSTEMCTL_REGISTRO", p.filePath(QStringLiteral("chamadas.txt")).toUtf8());
    // Cleared through Trocar so that the old value is recorded; Falhar can then set it directly.
    Trocar("ZM_SYSTEMCTL_FALHA", QByteArray());
    return true;
}

QStringList TzSystemctlSubstituto::Chamadas() const
{
    // No file means no call since Preparar or the last LimparChamadas, and gives an empty list.
    QFile f(QDir(FPasta.path()).filePath(QStringLiteral("chamadas.txt")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TzSystemctlSubstituto::LimparChamadas()
{
    QFile::remove(QDir(FPasta.path()).filePath(QStringLiteral("chamadas.txt")));
}

// An empty text turns the failures off again.
void TzSystemctlSubstituto::Falhar(const QString &_ATrecho) { qputenv("ZM_SYSTEMCTL_FALHA", _ATrecho.toUtf8()); }

void TzSystemctlSubstituto::UsarOVerdadeiro() { qputenv("PATH", FPathOriginal); }

void TzSystemctlSubstituto::SemSystemctl()
{
    qputenv("PATH", QDir(FPasta.path()).filePath(QStringLiteral("vazia")).toUtf8());
}

/*
 * Small helpers with which the tests write and read files, look at processes through /proc and run
 * other programs to their end. The process part builds on Ler: StatProcesso parses one stat file,
 * Descendentes turns the parents it reports into a tree, and MatarArvore kills that tree and polls
 * ProcessoAcabou through Esperar. Nothing is kept between calls, so an answer about a process is a
 * snapshot that may be out of date a moment later.
 */
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace zTesteUtil {

void Gravar(const QString &_ACaminho, const QByteArray &_AConteudo)
{
    QDir().mkpath(QFileInfo(_ACaminho).absolutePath());
    QFile f(_ACaminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << _ACaminho.toStdString();
    f.write(_AConteudo);
}

QByteArray Ler(const QString &_ACaminho)
{
    QFile f(_ACaminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TzStatProcesso StatProcesso(qint64 _APid)
{
    // "pid (nome) estado ppid ...": o nome pode ter blanks e parênteses, o último ")" o fecha.
    const QByteArray s = Ler(QStringLiteral("/proc/%1/stat").arg(_APid));
    const qsizetype abre = s.indexOf('('), fecha = s.lastIndexOf(')');
    TzStatProcesso r;
    // A process that is gone gives an empty text, so no parenthesis is found and the default
    // result, with estado 0, goes back.
    if (abre < 0 || fecha < abre || fecha + 2 >= s.size())
        return r;
    // Skipping two characters passes the ")" and the blank after it: "12 (a b) S 7 ..." leaves "S
    // 7 ...", so the state is item 0 and the parent item 1.
    const QList<QByteArray> resto = s.mid(fecha + 2).split(' ');
    r.nome = s.mid(abre + 1, fecha - abre - 1);
    r.estado = resto[0].isEmpty() ? 0 : resto[0].at(0);
    r.pai = resto.size() > 1 ? resto[1].toLongLong() : 0;
    return r;
}

char EstadoProcesso(qint64 _APid) { return StatProcesso(_APid).estado; }

bool ProcessoAcabou(qint64 _APid)
{
    const char e = EstadoProcesso(_APid);
    return e == 0 || e == 'Z';
}

QList<std::pair<pid_t, QByteArray>> Descendentes(pid_t _APid)
{
    QHash<pid_t, QList<pid_t>> filhos;
    QHash<pid_t, QByteArray> nomes;
    for (const QString &d : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const pid_t pid = d.toInt(&ok);
        if (!ok)
            continue;
        const TzStatProcesso st = StatProcesso(pid);
        // The process ended between the listing of /proc and the reading of its stat file.
        if (st.estado == 0)
            continue;
        filhos[pid_t(st.pai)].append(pid);
        nomes[pid] = st.nome;
    }
    QList<std::pair<pid_t, QByteArray>> r;
    // Breadth first: a process found joins the queue, so its own children are looked up later and
    // parents come before children in the result.
    QList<pid_t> fila{_APid};
    while (!fila.isEmpty())
        for (const pid_t f : filhos.value(fila.takeFirst())) {
            r.append({f, nomes.value(f)});
            fila.append(f);
        }
    return r;
}

void MatarArvore(pid_t _APid, bool _AComRaiz)
{
    QList<pid_t> todos;
    if (_AComRaiz)
        todos.append(_APid);
    for (const auto &d : Descendentes(_APid))
        todos.append(d.first);
    for (const pid_t p : todos)
        ::kill(p, SIGKILL);
    for (const pid_t p : todos)
        Esperar([p] { return ProcessoAcabou(p); });
}

bool Esperar(const std::function<bool()> &_ACondicao, int _ALimiteMs)
{
    QElapsedTimer t;
    t.start();
    while (!_ACondicao()) {
        // The condition gets one last try after the limit, since it may have become true during
        // the sleep.
        if (t.elapsed() > _ALimiteMs)
            return _ACondicao();
        QThread::msleep(10);
    }
    return true;
}

QProcessEnvironment AmbienteSemTela()
{
    QProcessEnvironment amb = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        amb.remove(QLatin1String(v));
    return amb;
}

TzSaidaPrograma RodarPrograma(const QString &_APrograma, const QStringList &_AArgumentos,
                              const TzOpcoesPrograma &_AOpcoes)
{
    QProcess p;
    p.setProcessEnvironment(_AOpcoes.Ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!_AOpcoes.Pasta.isEmpty())
        p.setWorkingDirectory(_AOpcoes.Pasta);
    p.start(_APrograma, _AArgumentos);
    if (!p.waitForStarted(-1))
        return {-1, p.errorString()};
    p.write(_AOpcoes.Entrada);
    // Without the end of input, a program that reads its standard input to the end would never
    // finish, and the wait below has no limit.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

} // namespace zTesteUtil

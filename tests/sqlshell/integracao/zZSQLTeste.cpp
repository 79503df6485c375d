/*
 * Helpers that let tests of the SQL shell answer real log-in dialogs and work on a Firebird test
 * server. One object watches for the active log-in window with a timer and feeds it from a queue
 * of prepared answers; another creates a database user when built and drops it when destroyed. The
 * free functions build log-in data and run SQL through isql. Problems are reported as GoogleTest
 * failures and not as return values, so the calling test goes on.
 */
#include "tests/sqlshell/integracao/zZSQLTeste.h"

#include <QApplication>
#include <QAtomicInteger>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStringList>
#include <unistd.h>

namespace zZSQLTeste {

TzRespostasLogin::TzRespostasLogin(QList<std::optional<TzDadosLogin>> _ARespostas) : FRespostas(std::move(_ARespostas))
{
    // The timer fires from whichever event loop is running, including the one nested in a modal
    // dialog, so an answer arrives while the test's own call is still blocked.
    FTimer.setInterval(1);
    connect(&FTimer, &QTimer::timeout, this, &TzRespostasLogin::Verificar);
    FTimer.start();
}

TzRespostasLogin::~TzRespostasLogin()
{
    EXPECT_TRUE(FRespostas.isEmpty()) << FRespostas.size() << " log-in(s) esperado(s) não aconteceram";
}

void TzRespostasLogin::Verificar()
{
    auto *login = qobject_cast<TzFrmLoginMalvero *>(QApplication::activeModalWidget());
    // Any other modal window makes the cast give null, so the queue waits untouched until a log-in
    // is on screen.
    if (!login || !login->isVisible())
        return;
    if (FRespostas.isEmpty()) {
        ADD_FAILURE() << "log-in inesperado";
        login->findChild<QPushButton *>(QStringLiteral("BotaoCancelar"))->click();
        return;
    }
    // The answer is removed and counted before the dialog is touched, so a cancelled log-in counts
    // in FRespondidos too. A dialog still visible at a later tick takes the next entry.
    const std::optional<TzDadosLogin> r = FRespostas.takeFirst();
    ++FRespondidos;
    if (!r) {
        login->findChild<QPushButton *>(QStringLiteral("BotaoCancelar"))->click();
        return;
    }
    login->findChild<QLineEdit *>(QStringLiteral("EditBanco"))->setText(r->Banco);
    login->findChild<QLineEdit *>(QStringLiteral("EditUsuario"))->setText(r->Usuario);
    login->findChild<QLineEdit *>(QStringLiteral("EditSenha"))->setText(r->Senha);
    login->findChild<QPushButton *>(QStringLiteral("BotaoEntrar"))->click();
}

TzUsuarioFirebird::TzUsuarioFirebird(const QString &_ABanco, const QString &_ASufixo) : FBanco(_ABanco)
{
    static QAtomicInteger<int> contador;
    // The process id separates test programs running at once and the counter separates users
    // within one program. Process 4321 with suffix VENDEDOR gives ZS4321_0_VENDEDOR for its first
    // user. The cut at 31 characters takes the end of the suffix and spares the unique part.
    FNome = QStringLiteral("ZS%1_%2_%3").arg(getpid()).arg(contador.fetchAndAddRelaxed(1)).arg(_ASufixo).left(31);
    FSenha = QStringLiteral("s%1").arg(QRandomGenerator::global()->generate() % 1000000);
    const QString saida =
        zFirebirdTeste::Isql(FBanco, QStringLiteral("create user %1 password '%2';\ncommit;\n").arg(FNome, FSenha));
    EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
}

TzUsuarioFirebird::~TzUsuarioFirebird()
{
    const QString saida = zFirebirdTeste::Isql(FBanco, QStringLiteral("drop user %1;\ncommit;\n").arg(FNome));
    EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
}

TzDadosLogin Login(const QString &_ACaminho, const QString &_AUsuario, const QString &_ASenha)
{
    return {QStringLiteral("localhost/3050:") + _ACaminho, _AUsuario, _ASenha};
}

TzDadosLogin LoginSysdba(const QString &_ACaminho)
{
    return Login(_ACaminho, zFirebirdTeste::Usuario(), zFirebirdTeste::Senha());
}

void Sql(const QString &_ACaminho, const QString &_ASql)
{
    const QString saida = zFirebirdTeste::Isql(zFirebirdTeste::Conexao(_ACaminho), _ASql);
    EXPECT_TRUE(saida.trimmed().isEmpty()) << saida.toStdString();
}

QString Valor(const QString &_ACaminho, const QString &_ASelect)
{
    // With "set list on", isql prints each column on its own line as name, blanks and value. The
    // select must come without its semicolon, which is added here.
    const QString saida = zFirebirdTeste::Isql(zFirebirdTeste::Conexao(_ACaminho),
                                               QStringLiteral("set list on;\n") + _ASelect + QStringLiteral(";\n"));
    for (const QString &linha : saida.split(QLatin1Char('\n'))) {
        const QString l = linha.trimmed();
        if (l.isEmpty())
            continue;
        // A line such as "ID      7" gives "7". A name with nothing after it gives an empty
        // string, the same result as a select without rows, so callers can't tell the two apart.
        const qsizetype espaco = l.indexOf(QLatin1Char(' '));
        return espaco < 0 ? QString() : l.mid(espaco).trimmed();
    }
    return {};
}

} // namespace zZSQLTeste

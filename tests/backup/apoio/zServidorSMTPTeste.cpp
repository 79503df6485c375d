/*
 * Starts a Python SMTP server as a child process and talks to it only through its command line and
 * the files it leaves in a temporary folder. The constructor turns the options into arguments and
 * waits for the port file; later the test reads messages and logins from the same folder. The
 * destructor ends the process before the folder is removed.
 */
#include "tests/backup/apoio/zServidorSMTPTeste.h"

#include "platform/zConfiguracoes.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QThread>

TzServidorSMTPTeste::TzServidorSMTPTeste() : TzServidorSMTPTeste(Opcoes{}) {}

TzServidorSMTPTeste::TzServidorSMTPTeste(const Opcoes &_AOpcoes)
    : FPasta(QDir::tempPath() + QStringLiteral("/zm-smtp-XXXXXX"))
{
    // Done before any early return, so the permission exists for the object's whole life whenever
    // there is no certificate.
    if (_AOpcoes.Certificado.isEmpty())
        FSemTLS.emplace(zConfiguracoes::AmbienteHostsSemTLS, "127.0.0.1");
    if (!FPasta.isValid())
        return;
    QStringList args{QStringLiteral(ZM_RAIZ "/scripts/smtp-teste.py"), FPasta.path()};
    if (!_AOpcoes.Usuario.isEmpty())
        args << QStringLiteral("--usuario") << _AOpcoes.Usuario << QStringLiteral("--senha") << _AOpcoes.Senha;
    // The option is repeated once per address, so two refused recipients give two --recusar pairs.
    for (const QString &e : _AOpcoes.Recusar)
        args << QStringLiteral("--recusar") << e;
    for (const QString &e : _AOpcoes.RecusarRemetente)
        args << QStringLiteral("--recusar-remetente") << e;
    if (_AOpcoes.DerrubarNaMensagem > 0)
        args << QStringLiteral("--derrubar") << QString::number(_AOpcoes.DerrubarNaMensagem);
    if (!_AOpcoes.Certificado.isEmpty())
        args << QStringLiteral("--certificado") << _AOpcoes.Certificado << QStringLiteral("--chave") << _AOpcoes.Chave;
    if (_AOpcoes.TLSImplicito)
        args << QStringLiteral("--tls-implicito");
    if (_AOpcoes.Porta > 0)
        args << QStringLiteral("--porta") << QString::number(_AOpcoes.Porta);
    // The script's error output goes straight to the test's own, where a startup failure can be
    // read.
    FProcesso.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcesso.start(QStringLiteral("/usr/bin/python3"), args);
    if (!FProcesso.waitForStarted())
        return;
    // Espera a porta aparecer; o limite só evita um teste preso se o script quebrar.
    const QString arquivo = FPasta.filePath(QStringLiteral("porta"));
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(arquivo) && FProcesso.state() == QProcess::Running && t.elapsed() < 60000)
        QThread::msleep(20);
    // Text that is not a number converts to 0, which NoAr() reports as not running.
    FPorta = QString::fromUtf8(zTesteUtil::Ler(arquivo)).trimmed().toInt();
}

TzServidorSMTPTeste::~TzServidorSMTPTeste()
{
    if (FProcesso.state() != QProcess::NotRunning) {
        FProcesso.terminate();
        // A polite end first; after 30 seconds the process is killed, and the last wait reaps it.
        if (!FProcesso.waitForFinished(30000)) {
            FProcesso.kill();
            FProcesso.waitForFinished();
        }
    }
}

QString TzServidorSMTPTeste::Host() const { return QStringLiteral("127.0.0.1:%1").arg(FPorta); }

QList<QJsonObject> TzServidorSMTPTeste::Mensagens() const
{
    QList<QJsonObject> r;
    // Files are numbered from 1 and the first missing number ends the list. Content that does not
    // parse still adds an empty object, so item 0 stays paired with Bruta(1), item 1 with
    // Bruta(2).
    for (int n = 1;; ++n) {
        const QString arquivo = FPasta.filePath(QStringLiteral("mensagens/%1.json").arg(n));
        if (!QFile::exists(arquivo))
            break;
        r.append(QJsonDocument::fromJson(zTesteUtil::Ler(arquivo)).object());
    }
    return r;
}

QByteArray TzServidorSMTPTeste::Bruta(int _ANumero) const
{
    return zTesteUtil::Ler(FPasta.filePath(QStringLiteral("mensagens/%1.eml").arg(_ANumero)));
}

QStringList TzServidorSMTPTeste::Autenticacoes() const
{
    // One line per login: "tls\ntexto\n" gives two items, since the empty piece after the last
    // break is dropped.
    return QString::fromUtf8(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("autenticacoes"))))
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

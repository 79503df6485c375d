/*
 * Answers HTTP requests from a second thread while the test thread may be blocked. The server
 * object is created and bound by the caller, then moved to FThread, where its handlers run.
 * FPedidos is the data both threads touch, guarded by FTrava.
 */
#include "tests/backup/apoio/zServidorHttpTeste.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

TzServidorHttpTeste::TzServidorHttpTeste(int _ACodigo)
{
    FServidor = new QTcpServer;
    FServidor->listen(QHostAddress::LocalHost, 0);
    // Listening before the thread starts makes the port known when the constructor returns; early
    // connections wait in the system's queue.
    FPorta = FServidor->serverPort();
    FServidor->moveToThread(&FThread);
    QObject::connect(FServidor, &QTcpServer::newConnection, FServidor, [this, _ACodigo] {
        while (QTcpSocket *s = FServidor->nextPendingConnection()) {
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, _ACodigo] {
                // Só a linha do pedido importa; o resto do cabeçalho chega junto num GET curto.
                if (!s->canReadLine())
                    return;
                // With a partial line the handler returned and waits for the next readyRead.
                const QString linha = QString::fromLatin1(s->readLine()).trimmed();
                s->readAll();
                {
                    // The request is noted before the reply is written, so a client that has its
                    // answer already finds its line in Pedidos.
                    QMutexLocker l(&FTrava);
                    FPedidos << linha;
                }
                s->write(QStringLiteral("HTTP/1.1 %1 X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK")
                             .arg(_ACodigo)
                             .toLatin1());
                s->disconnectFromHost();
            });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
    FThread.start();
}

TzServidorHttpTeste::~TzServidorHttpTeste()
{
    // Apagado na thread dele, com as conexões que ainda tiver.
    QMetaObject::invokeMethod(
        FServidor, [this] { delete FServidor; }, Qt::BlockingQueuedConnection);
    // The deletion above needs a running event loop, so quit() must come after it.
    FThread.quit();
    FThread.wait();
}

QString TzServidorHttpTeste::Url(const QString &_ACaminho) const
{
    // The path goes in last, so an escape such as "%20" in it is not taken for a placeholder.
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FPorta).arg(_ACaminho);
}

QStringList TzServidorHttpTeste::Pedidos() const
{
    QMutexLocker l(&FTrava);
    return FPedidos;
}

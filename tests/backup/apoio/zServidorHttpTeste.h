#pragma once
#include <QMutex>
#include <QStringList>
#include <QThread>

class QTcpServer;

// Um servidor HTTP mínimo deste teste em 127.0.0.1, numa thread própria (o teste pode esperar
// um programa sem atender eventos): cada pedido recebe _ACodigo e a linha do pedido fica anotada.
class TzServidorHttpTeste
{
public:
    explicit TzServidorHttpTeste(int _ACodigo = 200);
    ~TzServidorHttpTeste();
    TzServidorHttpTeste(const TzServidorHttpTeste &) = delete;
    TzServidorHttpTeste &operator=(const TzServidorHttpTeste &) = delete;

    int Porta() const { return FPorta; }
    QString Url(const QString &_ACaminho) const;
    // "GET /caminho HTTP/1.1", na ordem de chegada.
    QStringList Pedidos() const;

private:
    QThread FThread;
    QTcpServer *FServidor = nullptr;
    int FPorta = 0;
    mutable QMutex FTrava;
    QStringList FPedidos;
};

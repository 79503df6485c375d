/*
 * Gives a scope its own QIBASE connection: the constructor registers it under a unique name, Abrir
 * connects it, and the destructor unregisters it.
 */
#pragma once
#include "shared/zExcecao.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <atomic>

// Conexão com nome único, removida ao sair (também por exceção).
class ConexaoTemporaria
{
public:
    ConexaoTemporaria()
    {
        // Qt keeps connections in a registry by name, and reusing a name replaces the earlier
        // connection. The atomic counter keeps names distinct across threads too.
        static std::atomic<int> seq{0};
        FNome = QStringLiteral("zConexaoTemporaria_") + QString::number(++seq);
        FBase = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FNome);
    }
    ~ConexaoTemporaria()
    {
        // The order matters: FBase must drop its reference before removeDatabase, or Qt warns that
        // the connection is still in use. Queries and copies taken from Base() must be gone by
        // then as well.
        FBase.close();
        FBase = QSqlDatabase();
        QSqlDatabase::removeDatabase(FNome);
    }
    ConexaoTemporaria(const ConexaoTemporaria &) = delete;
    ConexaoTemporaria &operator=(const ConexaoTemporaria &) = delete;
    QSqlDatabase &Base() { return FBase; }

    // Abre pelo QIBASE; EzErro com a mensagem do servidor quando não consegue.
    void Abrir(const QString &_ABase, const QString &_AUsuario, const QString &_ASenha)
    {
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QIBASE")))
            throw EzErro(QStringLiteral("O driver QIBASE do Qt não está instalado."));
        FBase.setDatabaseName(_ABase);
        FBase.setUserName(_AUsuario);
        FBase.setPassword(_ASenha);
        if (!FBase.open()) {
            const QSqlError e = FBase.lastError();
            // The server's own text is preferred; the driver's text covers failures that carry
            // none.
            throw EzErro(e.databaseText().isEmpty() ? e.text() : e.databaseText());
        }
    }

private:
    QString FNome;
    QSqlDatabase FBase;
};

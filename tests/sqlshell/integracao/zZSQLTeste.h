#pragma once
#include "sqlshell/framework/zFrmLoginMalvero.h"
#include "tests/comum/zFirebirdTeste.h"

#include <QList>
#include <QObject>
#include <QTimer>
#include <optional>

// Auxiliares dos testes do zSQL com o servidor de teste.
namespace zZSQLTeste {

// Responde, na ordem, os diálogos de log-in reais que aparecerem: digita os dados e clica em
// Entrar, ou clica em Cancelar (nullopt). Um log-in a mais é cancelado e falha o teste.
class TzRespostasLogin : public QObject
{
public:
    explicit TzRespostasLogin(QList<std::optional<TzDadosLogin>> _ARespostas);
    ~TzRespostasLogin() override;
    int Respondidos() const { return FRespondidos; }

private:
    void Verificar();
    QList<std::optional<TzDadosLogin>> FRespostas;
    QTimer FTimer;
    int FRespondidos = 0;
};

// Usuário do Firebird criado para um teste (nome único) e removido no fim.
class TzUsuarioFirebird
{
public:
    // _ABanco: conexão em que o SYSDBA cria o usuário.
    TzUsuarioFirebird(const QString &_ABanco, const QString &_ASufixo);
    ~TzUsuarioFirebird();
    TzUsuarioFirebird(const TzUsuarioFirebird &) = delete;
    TzUsuarioFirebird &operator=(const TzUsuarioFirebird &) = delete;

    QString Nome() const { return FNome; }
    QString Senha() const { return FSenha; }

private:
    QString FBanco;
    QString FNome;
    QString FSenha;
};

// Log-in pelo servidor de teste ("localhost/3050:caminho").
TzDadosLogin Login(const QString &_ACaminho, const QString &_AUsuario, const QString &_ASenha);
TzDadosLogin LoginSysdba(const QString &_ACaminho);

// Roda SQL pelo isql como SYSDBA e falha o teste quando ele escreve algo.
void Sql(const QString &_ACaminho, const QString &_ASql);
// Primeiro valor de um select, pelo isql (outra conexão).
QString Valor(const QString &_ACaminho, const QString &_ASelect);

} // namespace zZSQLTeste

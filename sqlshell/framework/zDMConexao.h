#pragma once
#include "sqlshell/framework/zFrmLoginMalvero.h"

#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

// Conexão do framework com o banco do ERP. O construtor faz o log-in: mostra o diálogo, e o
// servidor Firebird autentica o usuário e a senha digitados. Uma falha mostra a mensagem do
// servidor e volta ao diálogo; cancelar, ou errar TentativasLogin vezes, deixa a conexão fechada.
class TzDMConexao : public QObject
{
    Q_OBJECT
public:
    static constexpr int TentativasLogin = 3;

    TzDMConexao(QObject *_AOwner, TzFrmLoginClass _AClasseLogin);
    ~TzDMConexao() override;

    // isOpen() diz se o log-in deu certo.
    QSqlDatabase Conexao() const;
    QString Banco() const { return FBanco; }     // como foi digitado
    QString Usuario() const { return FUsuario; } // como o servidor o conhece
    // As TentativasLogin falharam (o programa sai com erro, não como quem cancelou).
    bool TentativasEsgotadas() const { return FEsgotadas; }

private:
    // Vazio quando conectou; senão a mensagem para o usuário.
    QString Conectar(const TzDadosLogin &_ADados);

    QString FNome;
    QString FBanco;
    QString FUsuario;
    bool FEsgotadas = false;
};

extern QPointer<TzDMConexao> zDMConexao;

// Conexão do módulo global, ou uma inválida quando ele não existe.
QSqlDatabase ConexaoPrincipal();

#pragma once
#include "sqlshell/framework/zDMConexao.h"

#include <QChar>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

// Direitos do usuário conectado, lidos das tabelas do ERP. Quem autentica é o servidor
// Firebird; aqui só se procura o usuário que ele informa (current_user).
class TzDMDireitoUsuario : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *GrupoAdministrador = "Administrador";

    // EzErro com a mensagem do servidor quando as tabelas não podem ser lidas.
    explicit TzDMDireitoUsuario(QObject *_AOwner, QSqlDatabase _AConexao = ConexaoPrincipal());

    // O usuário conectado está na tabela de usuários do ERP.
    bool UsuarioCadastrado() const { return FUsuarioCadastrado; }
    // Ele pertence ao grupo 'Administrador'.
    bool Administrador() const { return FAdministrador; }

    // Nível do direito _ANome do usuário; '0' quando ele não o tem (ou não está cadastrado).
    QChar PegarDireito(const QString &_ANome) const;

    QString Login() const { return FLogin; }

private:
    QSqlDatabase FConexao;
    QString FLogin;
    int FCodigoUsuario = 0;
    bool FUsuarioCadastrado = false;
    bool FAdministrador = false;
};

extern QPointer<TzDMDireitoUsuario> zDMDireitoUsuario;

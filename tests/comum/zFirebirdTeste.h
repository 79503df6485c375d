#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Auxiliares dos testes de integração com o servidor Firebird 3 de teste (localhost:3050,
// iniciado por scripts/firebird-teste.sh).
namespace zFirebirdTeste {

QString Usuario(); // SYSDBA
QString Senha();   // a configuração SenhaAdministradorPadrao
bool ServidorNoAr();
// O ambiente deste processo com o usuário e a senha para as ferramentas (gbak, isql-fb).
QProcessEnvironment Ambiente();

// Pasta temporária em que o usuário firebird (o servidor) pode criar e abrir bancos.
class PastaBancos
{
public:
    PastaBancos();
    QString Caminho(const QString &_ANome) const;
    QString Raiz() const { return FDir.path(); }
    bool Valida() const { return FDir.isValid(); }

private:
    QTemporaryDir FDir;
};

// Roda isql-fb com o SQL dado; _ABanco é a conexão ("localhost:/caminho" pelo servidor, ou
// só o caminho pelo motor embutido). A senha vai pelo ambiente. Devolve a saída (stdout+stderr);
// *_ACodigo recebe o código de saída.
QString Isql(const QString &_ABanco, const QString &_ASql, int *_ACodigo = nullptr);

// Cria um banco pelo servidor (ou embutido, com _AEmbutido) com as tabelas do ERP e, se pedido,
// os dados de exemplo (grupo Administrador com SYSDBA). Devolve true quando deu certo.
bool CriarBancoErp(const QString &_ACaminho, bool _ADadosExemplo = true, bool _AEmbutido = false);

// Conexão do servidor de teste para um caminho.
inline QString Conexao(const QString &_ACaminho) { return QStringLiteral("localhost:") + _ACaminho; }

} // namespace zFirebirdTeste

// Falha (não pula) quando o servidor não está no ar: a CI sempre o inicia.
#define EXIGIR_FIREBIRD()                                                                                              \
    ASSERT_TRUE(zFirebirdTeste::ServidorNoAr()) << "servidor Firebird de teste fora do ar: "                           \
                                                   "rode scripts/firebird-teste.sh start"

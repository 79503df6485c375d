#include "backup/envio/zClienteFTP.h"
#include "backup/envio/zEnvioEmail.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zCertificadosTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Como o cliente trata o certificado de uma autoridade que o sistema não conhece.
enum class TzConfianca { Nenhuma, ArquivoDeAutoridades, HostSemVerificacao, OutroHostSemVerificacao };

struct TzCasoConfianca
{
    TzConfianca Confianca;
    bool Aceito;
    const char *Nome;
};

const TzCasoConfianca CasosConfianca[] = {
    {TzConfianca::Nenhuma, false, "AutoridadeDesconhecidaRecusada"},
    {TzConfianca::ArquivoDeAutoridades, true, "AceitoComOArquivoDeAutoridades"},
    {TzConfianca::HostSemVerificacao, true, "AceitoComOHostSemVerificacao"},
    {TzConfianca::OutroHostSemVerificacao, false, "OutroHostSemVerificacaoNaoValeAqui"},
};

class EnvioTLS : public ::testing::TestWithParam<TzCasoConfianca>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(certificados.Prontos()) << "scripts/certificados-teste.sh falhou";
        ASSERT_TRUE(local.isValid());
        dir = local.path() + QLatin1Char('/');
        switch (GetParam().Confianca) {
        case TzConfianca::Nenhuma:
            break;
        case TzConfianca::ArquivoDeAutoridades:
            autoridades.emplace(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
            break;
        case TzConfianca::HostSemVerificacao:
            semVerificar.emplace(zConfiguracoes::AmbienteHostSemVerificacaoTLS, "127.0.0.1");
            break;
        case TzConfianca::OutroHostSemVerificacao:
            semVerificar.emplace(zConfiguracoes::AmbienteHostSemVerificacaoTLS, "ftp.exemplo.com");
            break;
        }
    }

    // Recusado: uma entrada só, com o certificado e o servidor (host e porta), sem a senha.
    void ConferirRecusa(const QStringList &_AErros, const QString &_APrefixo, int _APorta, const QString &_ASenha)
    {
        ASSERT_EQ(1, _AErros.size()) << _AErros.join('\n').toStdString();
        const QString &e = _AErros[0];
        EXPECT_TRUE(e.startsWith(_APrefixo)) << e.toStdString();
        EXPECT_TRUE(e.contains(QStringLiteral("certificado TLS do servidor 127.0.0.1 porta %1").arg(_APorta)))
            << e.toStdString();
        EXPECT_FALSE(e.contains(_ASenha));
    }

    TzCertificadosTeste certificados;
    std::optional<TzVariavelAmbiente> autoridades;
    std::optional<TzVariavelAmbiente> semVerificar;
    QTemporaryDir local;
    QString dir;
};

INSTANTIATE_TEST_SUITE_P(Confianca, EnvioTLS, ::testing::ValuesIn(CasosConfianca),
                         [](const auto &i) { return std::string(i.param.Nome); });

// Cada sessão do log do vsftpd (de um CONNECT ao próximo) em que o cliente mandou algum comando.
// Uma conexão alheia que escrevesse seu CONNECT no meio partiria a sessão: o script espera a
// porta sem conectar.
QStringList SessoesFTP(const QString &_ALog)
{
    QStringList r = _ALog.split(QRegularExpression(QStringLiteral("\\n(?=[^\\n]*CONNECT: )")));
    r.removeIf([](const QString &s) { return !s.contains(QStringLiteral("FTP command: ")); });
    return r;
}

// Um STOR de uma sessão que devia pôr os dados em TLS (passivo, ou ativo num libcurl que o faz)
// antes de o PROT P ser aceito.
bool StorSemPROTP(const QString &_ASessao)
{
    const qsizetype stor = _ASessao.indexOf(QStringLiteral("\"STOR "));
    const bool ativo = _ASessao.contains(QStringLiteral("\"EPRT ")) || _ASessao.contains(QStringLiteral("\"PORT "));
    if (stor < 0 || (ativo && !TLSNosDadosDoModoAtivo()))
        return false;
    const qsizetype prot = _ASessao.indexOf(QStringLiteral("\"PROT P\""));
    return prot < 0 || prot > stor;
}

// Login no servidor do teste, numa pasta de cada modo.
TzParametrosFTP ParametrosFTP(const TzServidorFTPTeste &_AServidor, bool _APassivo)
{
    TzParametrosFTP p;
    p.Host = _AServidor.Host();
    p.Passivo = _APassivo;
    p.Usuario = _AServidor.Usuario();
    p.Senha = _AServidor.Senha();
    p.Pasta = _APassivo ? "p" : "a";
    return p;
}

TEST_P(EnvioTLS, FTP)
{
    TzServidorFTPTeste servidor(certificados.Certificado(), certificados.Chave());
    ASSERT_TRUE(servidor.NoAr());
    const QByteArray dados(70000, 'z');
    Gravar(dir + "a.7z", dados);
    for (const bool passivo : {true, false}) {
        SCOPED_TRACE(passivo ? "passivo" : "ativo");
        const TzParametrosFTP p = ParametrosFTP(servidor, passivo);

        const QStringList erros = EnviarArquivosFTP(p, dir, {"a.7z"});

        const QString remoto = servidor.Raiz() + "/" + p.Pasta + "/a.7z";
        if (GetParam().Aceito) {
            EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
            EXPECT_EQ(dados, Ler(remoto));
        } else {
            ConferirRecusa(erros, "FTP: O certificado", servidor.Porta(), p.Senha);
            EXPECT_FALSE(QFile::exists(remoto));
        }
    }
    // O login só depois do TLS (nenhum USER ou PASS antes dele) e os dados só em PROT P.
    const QStringList sessoes = SessoesFTP(servidor.Log());
    ASSERT_FALSE(sessoes.isEmpty());
    for (const QString &s : sessoes) {
        const qsizetype tls = s.indexOf(QStringLiteral("SSL version: "));
        const qsizetype auth = s.indexOf(QStringLiteral("\"AUTH TLS\""));
        ASSERT_GE(auth, 0) << s.toStdString();
        for (const char *cmd : {"\"USER ", "\"PASS "}) {
            const qsizetype i = s.indexOf(QLatin1String(cmd));
            EXPECT_TRUE(i < 0 || (tls >= 0 && auth < tls && tls < i)) << cmd << "\n" << s.toStdString();
        }
        if (!GetParam().Aceito) {
            EXPECT_FALSE(s.contains(QStringLiteral("\"USER "))) << s.toStdString();
        }
        EXPECT_FALSE(StorSemPROTP(s)) << s.toStdString();
    }
}

// Na porta 990 o TLS vem desde a conexão (FTPS implícito), como o 465 do SMTP: nenhum AUTH TLS,
// e o login e os dados já cifrados.
TEST(EnvioTLSOferecido, Porta990ETLSDesdeAConexao)
{
    TzCertificadosTeste certificados;
    const TzVariavelAmbiente autoridades(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
    TzServidorFTPTeste::Opcoes o;
    o.Certificado = certificados.Certificado();
    o.Chave = certificados.Chave();
    o.Implicito = true;
    TzServidorFTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr()) << "o vsftpd não subiu na porta 990 (outro programa a usa?)";
    ASSERT_EQ(servidor.Porta(), PortaFTPComTLS);
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString local = t.path() + QLatin1Char('/');
    const QByteArray dados(50000, 'i');
    Gravar(local + "a.7z", dados);
    const TzParametrosFTP p = ParametrosFTP(servidor, true);
    const QStringList erros = EnviarArquivosFTP(p, local, {"a.7z"});
    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(dados, Ler(servidor.Raiz() + "/" + p.Pasta + "/a.7z"));
    const QStringList sessoes = SessoesFTP(servidor.Log());
    ASSERT_FALSE(sessoes.isEmpty());
    for (const QString &s : sessoes) {
        EXPECT_FALSE(s.contains(QStringLiteral("\"AUTH TLS\""))) << s.toStdString();
        const qsizetype tls = s.indexOf(QStringLiteral("SSL version: "));
        const qsizetype user = s.indexOf(QStringLiteral("\"USER "));
        EXPECT_TRUE(user < 0 || (tls >= 0 && tls < user)) << s.toStdString();
    }
}

// Vários arquivos num envio só: com TLS 1.3, cada conexão de dados precisa retomar a sessão TLS
// (require_ssl_reuse, padrão do vsftpd) com um bilhete que o servidor ainda aceite.
TEST(EnvioTLSVariosArquivos, TodosChegamComTLSNosDados)
{
    TzCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Prontos()) << "scripts/certificados-teste.sh falhou";
    const TzVariavelAmbiente autoridades(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
    TzServidorFTPTeste servidor(certificados.Certificado(), certificados.Chave());
    ASSERT_TRUE(servidor.NoAr());
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString dir = local.path() + QLatin1Char('/');
    const QStringList nomes{"a.7z", "a_docs.7z", "b.zip", "c.zip"};
    for (qsizetype i = 0; i < nomes.size(); ++i)
        Gravar(dir + nomes[i], QByteArray(70000 + int(i), char('a' + i)));
    for (const bool passivo : {true, false}) {
        SCOPED_TRACE(passivo ? "passivo" : "ativo");
        const TzParametrosFTP p = ParametrosFTP(servidor, passivo);

        const QStringList erros = EnviarArquivosFTP(p, dir, nomes);

        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        for (const QString &n : nomes)
            EXPECT_EQ(Ler(dir + n), Ler(servidor.Raiz() + "/" + p.Pasta + "/" + n)) << n.toStdString();
    }
    // Nenhuma conexão de dados recusada, e cada STOR do modo passivo só depois do PROT P da sessão.
    const QString log = servidor.Log();
    EXPECT_FALSE(log.contains(QStringLiteral("\"522 "))) << log.toStdString();
    for (const QString &s : SessoesFTP(log))
        EXPECT_FALSE(StorSemPROTP(s)) << s.toStdString();
}

TEST_P(EnvioTLS, SMTPComSTARTTLS)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Usuario = "joao";
    o.Senha = "Senha-Do-Smtp-7";
    o.Certificado = certificados.Certificado();
    o.Chave = certificados.Chave();
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(dir + "a.7z", "dados");
    TzParametrosEmail p;
    p.Host = servidor.Host();
    p.Usuario = o.Usuario;
    p.Senha = o.Senha;
    p.Emails = "backup@exemplo.com";
    p.Programa = "zMalveroBackup";

    const QStringList erros = EnviarArquivosEmail(p, dir, {"a.7z"});

    if (GetParam().Aceito) {
        EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
        EXPECT_EQ(1, servidor.Mensagens().size());
        EXPECT_EQ(QStringList{"tls"}, servidor.Autenticacoes());
    } else {
        ConferirRecusa(erros, "Email: a.7z O certificado", servidor.Porta(), p.Senha);
        EXPECT_TRUE(servidor.Mensagens().isEmpty());
        EXPECT_TRUE(servidor.Autenticacoes().isEmpty());
    }
}

// Uma mensagem curta, sem anexos.
void UmaMensagem(const TzServidorSMTPTeste &_AServidor, const QString &_AUsuario, const QString &_ASenha)
{
    EnviarEmailDireto(_AServidor.Host(), _AUsuario, _ASenha, "a@exemplo.com", "b@exemplo.com", {}, {}, {}, "x", "y", {},
                      "text/plain", 0);
}

// Sem STARTTLS oferecido, o envio segue sem TLS, como antes; oferecido, nunca sem ele.
TEST(EnvioTLSOferecido, SMTPSemSTARTTLSSegueSemTLS)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Usuario = "joao";
    o.Senha = "s";
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    UmaMensagem(servidor, o.Usuario, o.Senha);
    EXPECT_EQ(1, servidor.Mensagens().size());
    EXPECT_EQ(QStringList{"texto"}, servidor.Autenticacoes());
}

// 465 é TLS desde a conexão (smtps), sem STARTTLS.
TEST(EnvioTLSOferecido, Porta465ETLSDesdeAConexao)
{
    TzCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Prontos());
    {
        QTcpServer livre;
        ASSERT_TRUE(livre.listen(QHostAddress::LocalHost, PortaSMTPComTLS)) << "porta 465 ocupada";
    }
    const TzVariavelAmbiente autoridades(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
    TzServidorSMTPTeste::Opcoes o;
    o.Usuario = "joao";
    o.Senha = "s465";
    o.Certificado = certificados.Certificado();
    o.Chave = certificados.Chave();
    o.TLSImplicito = true;
    o.Porta = PortaSMTPComTLS;
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    UmaMensagem(servidor, o.Usuario, o.Senha);
    EXPECT_EQ(1, servidor.Mensagens().size());
    EXPECT_EQ(QStringList{"tls"}, servidor.Autenticacoes());
}

// Um arquivo de autoridades configurado que não abre é erro, não um TLS sem ele.
TEST(EnvioTLSOferecido, ArquivoDeAutoridadesQueNaoAbreEErro)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const TzVariavelAmbiente autoridades(zConfiguracoes::AmbienteAutoridadesTLS, "/nao/existe/ca.pem");
    try {
        UmaMensagem(servidor, {}, {});
        FAIL() << "enviou sem o arquivo de autoridades";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains("/nao/existe/ca.pem")) << e.Mensagem().toStdString();
    }
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
}

} // namespace

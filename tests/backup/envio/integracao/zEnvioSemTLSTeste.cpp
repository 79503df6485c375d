/*
 * Checks that FTP and SMTP do not send a password in clear text to a host without permission,
 * whether the server has no TLS or a proxy on the way removes the offer. Each row of the table
 * gives a protocol, a path and the permission. TzServidorDoCaso builds the matching server, sends
 * through it and reports what reached the server and what passed through the proxy. The test
 * compares that with the error and the notices collected during the send. The last test covers
 * SMTP without a login.
 */
#include "backup/envio/zAvisosRede.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "tests/backup/apoio/zCertificadosTeste.h"
#include "tests/backup/apoio/zProxySemTLSTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

enum class TzProtocolo { FTP, SMTP };
// Servidor que não oferece TLS, ou que oferece e alguém no caminho tira a oferta.
enum class TzCaminho { ServidorSemTLS, ProxyTiraTLS };

struct TzCasoSemTLS
{
    TzProtocolo Protocolo;
    TzCaminho Caminho;
    bool Permitido; // 127.0.0.1 em HostsSemTLS
    // Becomes the end of the GoogleTest name, so it must be unique in the table and use only
    // letters, digits and underscores.
    const char *Nome;
};

// The permitted host is tried only with a server that has no TLS, not with the proxy.
const TzCasoSemTLS Casos[] = {
    {TzProtocolo::FTP, TzCaminho::ServidorSemTLS, false, "FTPSemTLSRecusado"},
    {TzProtocolo::FTP, TzCaminho::ProxyTiraTLS, false, "FTPComAOfertaTiradaRecusado"},
    {TzProtocolo::FTP, TzCaminho::ServidorSemTLS, true, "FTPSemTLSPermitidoComAviso"},
    {TzProtocolo::SMTP, TzCaminho::ServidorSemTLS, false, "SMTPSemTLSRecusado"},
    {TzProtocolo::SMTP, TzCaminho::ProxyTiraTLS, false, "SMTPComAOfertaTiradaRecusado"},
    {TzProtocolo::SMTP, TzCaminho::ServidorSemTLS, true, "SMTPSemTLSPermitidoComAviso"},
};

// Um servidor de cada protocolo, com ou sem TLS, e o que chegou nele.
class TzServidorDoCaso
{
public:
    // Creates exactly one of FFTP and FSMTP, and the other methods tell the protocol by testing
    // FFTP. The proxy comes last because it needs the server's port.
    TzServidorDoCaso(const TzCasoSemTLS &_ACaso, const TzCertificadosTeste &_ACertificados) : FCaso(_ACaso)
    {
        // In the proxy case the server has a certificate and does offer TLS, so the offer is lost
        // only on the way.
        const bool tls = _ACaso.Caminho == TzCaminho::ProxyTiraTLS;
        const QString cert = tls ? _ACertificados.Certificado() : QString();
        const QString chave = tls ? _ACertificados.Chave() : QString();
        if (_ACaso.Protocolo == TzProtocolo::FTP) {
            FFTP = std::make_unique<TzServidorFTPTeste>(cert, chave);
            FUsuario = FFTP->Usuario();
            FSenha = FFTP->Senha();
            FPorta = FFTP->Porta();
        } else {
            TzServidorSMTPTeste::Opcoes o;
            o.Usuario = QStringLiteral("backup");
            o.Senha = QStringLiteral("senha-que-nao-sai-9137");
            o.Certificado = cert;
            o.Chave = chave;
            FSMTP = std::make_unique<TzServidorSMTPTeste>(o);
            FUsuario = o.Usuario;
            FSenha = o.Senha;
            FPorta = FSMTP->Porta();
        }
        if (tls)
            FProxy =
                std::make_unique<TzProxySemTLSTeste>(FPorta, _ACaso.Protocolo == TzProtocolo::FTP ? "ftp" : "smtp");
    }

    bool NoAr() const { return (FFTP ? FFTP->NoAr() : FSMTP->NoAr()) && (!FProxy || FProxy->NoAr()); }
    // With a proxy the client must use its port, or it would go straight to the server. The
    // messages are expected to show this port too.
    int PortaDoCliente() const { return FProxy ? FProxy->Porta() : FPorta; }

    // Envia um arquivo; devolve o erro (vazio: enviado).
    QString Enviar(const QString &_ADir)
    {
        const QString host = QStringLiteral("127.0.0.1:%1").arg(PortaDoCliente());
        // FTP returns its errors in a list, while SMTP throws. Both end up as one string, so the
        // test does not need to know the protocol.
        if (FFTP) {
            TzParametrosFTP p;
            p.Host = host;
            p.Passivo = true;
            p.Usuario = FUsuario;
            p.Senha = FSenha;
            return EnviarArquivosFTP(p, _ADir, {QStringLiteral("a.7z")}).join('\n');
        }
        try {
            EnviarEmailDireto(host, FUsuario, FSenha, "backup@exemplo.com", "destino@exemplo.com", {}, {}, {}, "a.7z",
                              "corpo", _ADir + "a.7z", "text/plain", 0);
        } catch (const std::exception &e) {
            return MensagemDaExcecao(e);
        }
        return {};
    }

    // O que chegou: o arquivo, e se a senha chegou ao servidor (em qualquer forma).
    bool ArquivoChegou() const { return FFTP ? QFile::exists(FFTP->Raiz() + "/a.7z") : !FSMTP->Mensagens().isEmpty(); }
    bool LoginChegou() const
    {
        return FFTP ? FFTP->Log().contains(QStringLiteral("\"PASS ")) : !FSMTP->Autenticacoes().isEmpty();
    }
    // Nada de login saiu do cliente para o caminho.
    bool LoginPassouPeloCaminho() const
    {
        // Without a proxy nothing on the way is recorded, so false proves nothing here and those
        // cases rest on LoginChegou.
        if (!FProxy)
            return false;
        // SMTP sends the login in base64, so the password may not appear as it is, and the
        // commands are searched for too. AUTH TLS is not among them because it only asks for
        // encryption and carries no login.
        const QByteArray d = FProxy->DoCliente();
        return d.contains(FSenha.toUtf8()) || d.contains("PASS ") || d.contains("AUTH PLAIN")
               || d.contains("AUTH LOGIN");
    }
    QString Senha() const { return FSenha; }

private:
    TzCasoSemTLS FCaso;
    // Members are destroyed in reverse order, so the proxy goes before the server behind it.
    std::unique_ptr<TzServidorFTPTeste> FFTP;
    std::unique_ptr<TzServidorSMTPTeste> FSMTP;
    std::unique_ptr<TzProxySemTLSTeste> FProxy;
    QString FUsuario;
    QString FSenha;
    int FPorta = 0;
};

class EnvioSemTLS : public ::testing::TestWithParam<TzCasoSemTLS>
{
};

INSTANTIATE_TEST_SUITE_P(Senha, EnvioSemTLS, ::testing::ValuesIn(Casos),
                         [](const auto &i) { return std::string(i.param.Nome); });

// Com senha, TLS sempre: sem ele a senha não sai (conferido no servidor e no caminho), a não ser
// para um host de HostsSemTLS, e então a execução recebe um aviso.
TEST_P(EnvioSemTLS, ASenhaSoViajaEmTextoPuroParaUmHostPermitido)
{
    const TzCasoSemTLS &caso = GetParam();
    TzCertificadosTeste certificados;
    ASSERT_TRUE(certificados.Prontos());
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    const QString dir = local.path() + "/";
    Gravar(dir + "a.7z", QByteArray(5000, 'x'));
    // Has to be built before permitidos, or the permission that comes with the server would
    // replace the one of the case.
    TzServidorDoCaso servidor(caso, certificados);
    ASSERT_TRUE(servidor.NoAr());
    // Os servidores sem TLS do teste trazem a permissão; aqui quem decide é o caso.
    const TzVariavelAmbiente permitidos(zConfiguracoes::AmbienteHostsSemTLS, caso.Permitido ? "127.0.0.1" : "");
    // The test authority is accepted, so a refusal in the proxy case cannot come from an unknown
    // certificate.
    const TzVariavelAmbiente autoridades(zConfiguracoes::AmbienteAutoridadesTLS, certificados.Autoridade().toUtf8());
    // Declared before coleta, whose lambda keeps a reference to it, so that it outlives the
    // collector.
    QStringList avisos;
    const TzColetaAvisosRede coleta([&avisos](const QString &_AAviso) { avisos << _AAviso; });

    const QString erro = servidor.Enviar(dir);

    const QString hostPorta = QStringLiteral("127.0.0.1 porta %1").arg(servidor.PortaDoCliente());
    if (caso.Permitido) {
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        EXPECT_TRUE(servidor.ArquivoChegou());
        ASSERT_EQ(1, avisos.size());
        EXPECT_TRUE(avisos[0].contains(hostPorta)) << avisos[0].toStdString();
        EXPECT_TRUE(avisos[0].contains(QStringLiteral("HostsSemTLS")));
        return;
    }
    EXPECT_TRUE(erro.contains(hostPorta)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("HostsSemTLS (ZMALVERO_HOSTS_SEM_TLS)"))) << erro.toStdString();
    EXPECT_FALSE(erro.contains(servidor.Senha()));
    EXPECT_FALSE(servidor.LoginChegou());
    // A password stopped at the proxy would not show in the server's records, so the path is
    // checked as well.
    EXPECT_FALSE(servidor.LoginPassouPeloCaminho());
    EXPECT_FALSE(servidor.ArquivoChegou());
    // A refusal is told by the error alone, and the notice is kept for a password that did go in
    // clear text.
    EXPECT_TRUE(avisos.isEmpty());
}

// Sem senha nada de segredo viaja: o servidor sem TLS recebe, sem aviso.
TEST(EnvioSemTLSSemSenha, SMTPSemLoginEnviaSemAviso)
{
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    Gravar(local.filePath("a.7z"), "dados");
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const TzVariavelAmbiente permitidos(zConfiguracoes::AmbienteHostsSemTLS, "");
    QStringList avisos;
    const TzColetaAvisosRede coleta([&avisos](const QString &_AAviso) { avisos << _AAviso; });

    // There is no error to read: a failed send throws, and GoogleTest reports the exception as a
    // test failure.
    EnviarEmailDireto(servidor.Host(), {}, {}, "backup@exemplo.com", "destino@exemplo.com", {}, {}, {}, "a", "corpo",
                      local.filePath("a.7z"), "text/plain", 0);

    EXPECT_EQ(1, servidor.Mensagens().size());
    EXPECT_TRUE(avisos.isEmpty());
}

} // namespace

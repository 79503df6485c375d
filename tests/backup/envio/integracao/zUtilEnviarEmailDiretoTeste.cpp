/*
 * Sends mail through EnviarEmailDireto to a local SMTP test server and compares what arrived,
 * described as one JSON object per message, with the files on disk. Most tests go through the
 * fixture's Enviar, which fixes sender, subject and body and varies attachments, piece size,
 * recipient and login. The piece size sets how attachments spread over messages: 0 sends the file
 * whole, a file above it is cut into numbered parts, and smaller files share a message. Failures
 * arrive as EzErro, and the local folder is then checked too, because parts are removed after
 * success but kept after a failure.
 */
#include "backup/envio/zUtilEnviarEmailDireto.h"
#include "backup/envio/zAnexosEmail.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/zTesteUtil.h"

#include "shared/zExcecao.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// The separator comes from the system locale, so the expected text follows the machine that runs
// the test instead of a fixed dot or comma.
QString Milhar(int64_t _AValor) { return FormatarMilhar(_AValor, QLocale::system().groupSeparator()); }

// Keeps the order of the message, so comparing with a list also checks the order of the
// attachments.
QStringList Nomes(const QJsonObject &_AMensagem)
{
    QStringList r;
    for (const auto &a : _AMensagem["anexos"].toArray())
        r << a.toObject()["nome"].toString();
    return r;
}

// The JSON holds the path of a file with the attachment's content, not the bytes themselves.
// _AIndice must be a valid position in the list.
QByteArray Anexo(const QJsonObject &_AMensagem, int _AIndice)
{
    return Ler(_AMensagem["anexos"].toArray()[_AIndice].toObject()["arquivo"].toString());
}

class EmailDireto : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(local.isValid()); }

    // Só o que a janela usa: remetente, para, assunto, corpo, um anexo, text/plain e a peça.
    void Enviar(const TzServidorSMTPTeste &_AServidor, const QString &_AAnexos, int64_t _APeca,
                const QString &_APara = "destino@exemplo.com", const QString &_AUsuario = {},
                const QString &_ASenha = {})
    {
        EnviarEmailDireto(_AServidor.Host(), _AUsuario, _ASenha, "backup@exemplo.com", _APara, {}, {}, {},
                          "zMalveroBackup 2401011200.7z", "localhost/3050:/dados/erp.fdb -USER SYSDBA\r\n", _AAnexos,
                          "text/plain", _APeca);
    }

    QString Caminho(const QString &_ANome) const { return local.filePath(_ANome); }
    // Sorted by name, so it can be compared with a fixed list; parts left behind by a send show up
    // here.
    QStringList ArquivosLocais() const { return QDir(local.path()).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir local;
};

TEST_F(EmailDireto, SemPecaUmaMensagemComOArquivoInteiro)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const QByteArray dados = Conteudo(123457, 1);
    Gravar(Caminho("2401011200.7z"), dados);

    Enviar(servidor, Caminho("2401011200.7z"), 0);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    EXPECT_EQ("backup@exemplo.com", m[0]["remetente"].toString());
    EXPECT_EQ(QStringList{"destino@exemplo.com"}, Textos(m[0]["destinatarios"]));
    EXPECT_EQ(QStringList{"2401011200.7z"}, Nomes(m[0]));
    EXPECT_EQ(dados, Anexo(m[0], 0));
    const QJsonObject a = m[0]["anexos"].toArray()[0].toObject();
    EXPECT_EQ("application/octet-stream", a["tipo"].toString());
    EXPECT_EQ("base64", a["codificacao"].toString());
    EXPECT_EQ("zMalveroBackup 2401011200.7z", m[0]["assunto"].toString());
    // The body passed by Enviar already ends in one line break, so two more precede the summary
    // line. CRLF becomes LF first, and trimmed drops whatever follows the summary.
    EXPECT_EQ("localhost/3050:/dados/erp.fdb -USER SYSDBA\n\n\nQuant de anexos: 1 Tamanho Total: " + Milhar(123457)
                  + " b",
              m[0]["corpo"].toString().replace("\r\n", "\n").trimmed());
    const QJsonObject cab = m[0]["cabecalhos"].toObject();
    for (const char *nome : {"Date", "Message-ID", "From", "To", "Subject", "Mime-Version"})
        EXPECT_TRUE(cab.contains(nome)) << nome;
    EXPECT_EQ("backup@exemplo.com", cab["From"].toString());
    EXPECT_EQ("destino@exemplo.com", cab["To"].toString());
    EXPECT_TRUE(m[0]["defeitos"].toArray().isEmpty());
    EXPECT_EQ(QStringList{"2401011200.7z"}, ArquivosLocais());
}

TEST_F(EmailDireto, DuasPecasEMeiaViramTresMensagensNaMesmaConexao)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const int64_t peca = 40000;
    // 40000 * 5 / 2 is 100000 bytes, which gives parts of 40000, 40000 and 20000.
    const QByteArray dados = Conteudo(peca * 5 / 2, 2);
    Gravar(Caminho("a.7z"), dados);

    Enviar(servidor, Caminho("a.7z"), peca);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(3, m.size());
    QByteArray junto;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The part number is padded to three digits, so i = 0 gives "a.7z.001".
        ASSERT_EQ(QStringList{QStringLiteral("a.7z.%1").arg(i + 1, 3, 10, QLatin1Char('0'))}, Nomes(m[i]));
        // The summary describes the whole send, not this message: 3 attachments and 100000 bytes
        // in each of the three bodies.
        EXPECT_TRUE(m[i]["corpo"].toString().trimmed().endsWith(
            "Quant de anexos: 3 Tamanho Total: " + Milhar(dados.size()) + " b"));
        EXPECT_EQ("zMalveroBackup 2401011200.7z", m[i]["assunto"].toString());
        // The same client port in every message shows that they shared one connection.
        EXPECT_EQ(m[0]["porta_cliente"], m[i]["porta_cliente"]);
        junto += Anexo(m[i], 0);
    }
    EXPECT_EQ(peca, Anexo(m[0], 0).size());
    EXPECT_EQ(peca / 2, Anexo(m[2], 0).size());
    // Joining the parts in order of arrival must give back the original file.
    EXPECT_EQ(dados, junto);
    EXPECT_NE(m[0]["cabecalhos"].toObject()["Message-ID"], m[1]["cabecalhos"].toObject()["Message-ID"]);
    // As peças saem depois do envio; o arquivo fica.
    EXPECT_EQ(QStringList{"a.7z"}, ArquivosLocais());
}

TEST_F(EmailDireto, PecaMaiorQueOArquivoEnviaSemCortar)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const QByteArray dados = Conteudo(5000, 3);
    Gravar(Caminho("a.zip"), dados);

    // One byte above the 5000 of the file, the nearest size that is still larger than it.
    Enviar(servidor, Caminho("a.zip"), 5001);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    EXPECT_EQ(QStringList{"a.zip"}, Nomes(m[0]));
    EXPECT_EQ(dados, Anexo(m[0], 0));
    EXPECT_EQ(QStringList{"a.zip"}, ArquivosLocais());
}

// Vários anexos com peça: os seguintes dividem a mensagem enquanto a soma cabe na peça.
TEST_F(EmailDireto, VariosAnexosDividemMensagensPelaPeca)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(Caminho("a"), Conteudo(300, 4));
    Gravar(Caminho("b"), Conteudo(600, 5));
    Gravar(Caminho("c"), Conteudo(500, 6));
    Gravar(Caminho("d"), Conteudo(400, 7));

    // a and b add up to 900 and fit in 1000; c would make 1400, so it opens a second message,
    // where d brings the sum to 900.
    Enviar(servidor, Caminho("a") + ";" + Caminho("b") + ";" + Caminho("c") + ";" + Caminho("d"), 1000);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(2, m.size());
    EXPECT_EQ((QStringList{"a", "b"}), Nomes(m[0]));
    EXPECT_EQ((QStringList{"c", "d"}), Nomes(m[1]));
    // The second message also counts all 4 files and their 1800 bytes, not just its own two.
    EXPECT_TRUE(
        m[1]["corpo"].toString().trimmed().endsWith("Quant de anexos: 4 Tamanho Total: " + Milhar(1800) + " b"));
}

TEST_F(EmailDireto, AssuntoENomeDeArquivoForaDoAsciiChegamLegiveis)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    // Mixes accents, a dash and an emoji, which takes four bytes in UTF-8, in a name too long for
    // a single encoded word of a header.
    const QString nome = QString::fromUtf8("Relatório de março — ação №1 çãõ 😀 muito longo para uma palavra só.zip");
    Gravar(Caminho(nome), "abc");
    const QString assunto = QString::fromUtf8(
        "zMalveroBackup Cópia de segurança do mês de março, com acentuação e um nome comprido demais para uma linha");

    // Called directly because Enviar has a fixed ASCII sender, subject and body.
    EnviarEmailDireto(servidor.Host(), {}, {}, QString::fromUtf8("João <backup@exemplo.com>"), "destino@exemplo.com",
                      {}, {}, {}, assunto, QString::fromUtf8("Conexão: çã"), Caminho(nome), "text/plain", 0);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    EXPECT_EQ(assunto, m[0]["assunto"].toString());
    EXPECT_EQ(QStringList{nome}, Nomes(m[0]));
    EXPECT_EQ(QString::fromUtf8("João <backup@exemplo.com>"), m[0]["cabecalhos"].toObject()["From"].toString());
    EXPECT_TRUE(m[0]["corpo"].toString().startsWith(QString::fromUtf8("Conexão: çã")));
    EXPECT_TRUE(m[0]["defeitos"].toArray().isEmpty());
    // Tudo em 7 bits, e nenhuma linha acima do limite do formato.
    const QByteArray bruta = servidor.Bruta(1);
    // The cast keeps the test on the byte value where char is signed; the high bit marks anything
    // outside ASCII.
    for (const char c : bruta)
        ASSERT_EQ(0, uchar(c) & 0x80);
    for (const QByteArray &l : bruta.split('\n'))
        ASSERT_LE(l.size(), 998);
}

TEST_F(EmailDireto, LoginSoComUsuario)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Usuario = "joao";
    o.Senha = "s3gredo!";
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(Caminho("a.zip"), "abc");

    Enviar(servidor, Caminho("a.zip"), 0, "destino@exemplo.com", "joao", "s3gredo!");
    ASSERT_EQ(1, servidor.Mensagens().size());
    EXPECT_EQ("joao", servidor.Mensagens()[0]["login"].toString());

    // Sem usuário o servidor, que exige login, recusa; com a senha errada também.
    for (const QString &senha : {QString(), QStringLiteral("senha-errada-77")}) {
        try {
            // The empty password doubles as the mark of the case without a user.
            Enviar(servidor, Caminho("a.zip"), 0, "destino@exemplo.com", senha.isEmpty() ? QString() : "joao", senha);
            ADD_FAILURE() << "enviou sem login válido";
        } catch (const EzErro &e) {
            if (senha.isEmpty()) {
                EXPECT_TRUE(e.Mensagem().startsWith("5")) << e.Mensagem().toStdString();
            } else {
                // The host comes as "address:port" and the message writes it as "address porta
                // port", hence the replace.
                EXPECT_TRUE(e.Mensagem().startsWith("O servidor " + servidor.Host().replace(':', " porta ")
                                                    + " recusou o login: 535"))
                    << e.Mensagem().toStdString();
                // The error may quote the server's reply but must not carry the password that was
                // tried.
                EXPECT_FALSE(e.Mensagem().contains(senha));
            }
        }
    }
    // Still only the message from the valid login: neither refused attempt delivered anything.
    EXPECT_EQ(1, servidor.Mensagens().size());
}

TEST_F(EmailDireto, DestinatarioOuRemetenteRecusadoFalhaEGuardaAsPecas)
{
    TzServidorSMTPTeste::Opcoes o;
    o.Recusar = {"ruim@exemplo.com"};
    o.RecusarRemetente = {"proibido@exemplo.com"};
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    Gravar(Caminho("a.7z"), Conteudo(2500, 8));

    try {
        // One refused recipient fails the whole send, so the good one gets nothing either. The
        // 2500 bytes make parts of 1000, 1000 and 500.
        Enviar(servidor, Caminho("a.7z"), 1000, "bom@exemplo.com;ruim@exemplo.com");
        ADD_FAILURE() << "destinatário recusado dado como enviado";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().startsWith("550")) << "[" << e.Mensagem().toStdString() << "]";
    }
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
    // All three parts exist although the first message was refused, so the cut is finished before
    // sending and its result stays on disk.
    EXPECT_EQ((QStringList{"a.7z", "a.7z.001", "a.7z.002", "a.7z.003"}), ArquivosLocais());

    // Sent without attachments, so the refused sender is the only cause of failure.
    EXPECT_THROW(EnviarEmailDireto(servidor.Host(), {}, {}, "proibido@exemplo.com", "bom@exemplo.com", {}, {}, {}, "x",
                                   "y", {}, "text/plain", 0),
                 EzErro);
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
}

TEST_F(EmailDireto, QuedaNoMeioDoEnvioGuardaAsPecasEOQueJaFoi)
{
    TzServidorSMTPTeste::Opcoes o;
    // The server drops the connection at the second of three messages, when the first has already
    // been accepted.
    o.DerrubarNaMensagem = 2;
    TzServidorSMTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    const QByteArray dados = Conteudo(3000, 9);
    Gravar(Caminho("a.7z"), dados);

    EXPECT_THROW(Enviar(servidor, Caminho("a.7z"), 1000), EzErro);

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(1, m.size());
    EXPECT_EQ(dados.left(1000), Anexo(m[0], 0));
    // Even part .001, already delivered, is kept along with the others.
    EXPECT_EQ((QStringList{"a.7z", "a.7z.001", "a.7z.002", "a.7z.003"}), ArquivosLocais());
}

TEST_F(EmailDireto, DestinatariosVaziosUsamOcultaDepoisCopia)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const auto enviar = [&](const QString &_APara, const QString &_AOculta, const QString &_ACopia) {
        EnviarEmailDireto(servidor.Host(), {}, {}, "de@exemplo.com", _APara, _AOculta, _ACopia, {}, "s", "c", {},
                          "text/plain", 0);
    };
    enviar({}, "oculta@exemplo.com", "copia@exemplo.com");
    enviar({}, {}, "copia@exemplo.com");
    // Only a separator and blanks: there is nobody to send to, so nothing goes out and no error is
    // thrown. That is why three calls leave two messages.
    enviar(" ; ", {}, {});

    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(2, m.size());
    // A oculta virou "para": vai no To e a cópia continua cópia.
    EXPECT_EQ((QStringList{"oculta@exemplo.com", "copia@exemplo.com"}), Textos(m[0]["destinatarios"]));
    EXPECT_EQ("oculta@exemplo.com", m[0]["cabecalhos"].toObject()["To"].toString());
    EXPECT_EQ("copia@exemplo.com", m[0]["cabecalhos"].toObject()["Cc"].toString());
    EXPECT_EQ(QStringList{"copia@exemplo.com"}, Textos(m[1]["destinatarios"]));
    EXPECT_EQ("copia@exemplo.com", m[1]["cabecalhos"].toObject()["To"].toString());
    // The copy was promoted to main recipient, so it must not appear again as Cc.
    EXPECT_FALSE(m[1]["cabecalhos"].toObject().contains("Cc"));
}

TEST_F(EmailDireto, ArquivoQueFaltaFalhaSemEnviar)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    try {
        Enviar(servidor, Caminho("nao-existe.7z"), 0);
        ADD_FAILURE() << "enviou sem o arquivo";
    } catch (const EzErro &e) {
        // The error has to give the full path, so the user can tell which attachment is missing.
        EXPECT_TRUE(e.Mensagem().contains(Caminho("nao-existe.7z"))) << e.Mensagem().toStdString();
    }
    EXPECT_TRUE(servidor.Mensagens().isEmpty());
}

} // namespace

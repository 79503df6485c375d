#include "backup/envio/zEnderecoServidor.h"
#include "backup/envio/zEnvioFTP.h"
#include "backup/envio/zPastaFTP.h"
#include "backup/envio/zTemporariosServidor.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSFTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Um servidor de cada protocolo que cai e volta, e o que o log dele diz da segunda tentativa.
class TzServidorQueCai
{
public:
    explicit TzServidorQueCai(TzProtocoloEnvio _AProtocolo)
    {
        if (_AProtocolo == TzProtocoloEnvio::FTP)
            FFTP = std::make_unique<TzServidorFTPTeste>();
        else
            FSFTP = std::make_unique<TzServidorSFTPTeste>();
    }
    bool NoAr() const { return FFTP ? FFTP->NoAr() : FSFTP->NoAr(); }
    TzParametrosFTP Parametros(const QString &_APasta) const
    {
        TzParametrosFTP p;
        p.Protocolo = FFTP ? TzProtocoloEnvio::FTP : TzProtocoloEnvio::SFTP;
        p.Host = FFTP ? FFTP->Host() : FSFTP->Host();
        p.Usuario = FFTP ? FFTP->Usuario() : FSFTP->Usuario();
        p.Senha = FFTP ? FFTP->Senha() : FSFTP->Senha();
        p.Passivo = true;
        p.Pasta = _APasta;
        return p;
    }
    QString Pasta(const QString &_APasta) const
    {
        return (FFTP ? FFTP->Raiz() : FSFTP->Raiz()) + QLatin1Char('/') + _APasta;
    }
    void Derrubar() const { FFTP ? FFTP->Derrubar() : FSFTP->Derrubar(); }
    bool Religar() const { return FFTP ? FFTP->Religar() : FSFTP->Religar(); }
    // Bytes gravados pela última sessão que continuou o arquivo; -1 quando nenhuma continuou.
    qint64 GravadosAoContinuar(const QString &_ANome) const
    {
        if (FFTP) {
            // vsftpd: o APPE e, no fim dele, "OK UPLOAD: ... "/pasta/nome", N bytes".
            const QString log = FFTP->Log();
            const qsizetype appe = log.lastIndexOf(QStringLiteral("\"APPE ") + _ANome + QLatin1Char('"'));
            if (appe < 0)
                return -1;
            const QRegularExpression ok(QStringLiteral("OK UPLOAD: [^\n]*") + QRegularExpression::escape(_ANome)
                                        + QStringLiteral("\", (\\d+) bytes"));
            const auto m = ok.match(log, appe);
            return m.hasMatch() ? m.captured(1).toLongLong() : -1;
        }
        // sftp-server: o open com APPEND e o close dele com "written N".
        const QString log = FSFTP->LogSFTP();
        const qsizetype abriu =
            log.lastIndexOf(QRegularExpression(QStringLiteral("open \"[^\"]*") + QRegularExpression::escape(_ANome)
                                               + QStringLiteral("\" flags [A-Z,]*APPEND")));
        if (abriu < 0)
            return -1;
        const QRegularExpression fechou(QStringLiteral("close \"[^\"]*") + QRegularExpression::escape(_ANome)
                                        + QStringLiteral("\" bytes read \\d+ written (\\d+)"));
        const auto m = fechou.match(log, abriu);
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }

private:
    std::unique_ptr<TzServidorFTPTeste> FFTP;
    std::unique_ptr<TzServidorSFTPTeste> FSFTP;
};

// Um servidor do protocolo e uma pasta local; o teto faz um envio durar o bastante para uma
// queda pegar o meio.
class RetomadaEnvio : public ::testing::TestWithParam<TzProtocoloEnvio>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(servidor.NoAr());
        ASSERT_TRUE(local.isValid());
    }

    TzServidorQueCai servidor{GetParam()};
    QTemporaryDir local;
    const QString dir = local.path() + "/";
    const TzVariavelAmbiente teto{zConfiguracoes::AmbienteLimiteEnvio, "512"};
    const TzVariavelAmbiente prazo{zConfiguracoes::AmbienteTempoLimiteRede, "10"};
};

INSTANTIATE_TEST_SUITE_P(Protocolos, RetomadaEnvio, ::testing::Values(TzProtocoloEnvio::FTP, TzProtocoloEnvio::SFTP),
                         [](const auto &i) { return i.param == TzProtocoloEnvio::FTP ? "FTP" : "SFTP"; });

// O servidor cai no meio do arquivo e volta: a tentativa seguinte manda só o resto (o log do
// servidor mostra quanto), e o arquivo chega igual, com o nome final e sem temporário.
TEST_P(RetomadaEnvio, ServidorQueCaiNoMeioEVoltaRecebeSoOResto)
{
    const QByteArray dados = Conteudo(3 * 1024 * 1024, 11);
    Gravar(dir + "grande.7z", dados);
    QString temporario;
    qint64 noServidorNaQueda = -1;
    TzEventosFTP e;
    e.Progresso = [&](int64_t _AFeitos) {
        if (noServidorNaQueda >= 0 || _AFeitos < 1024 * 1024)
            return;
        servidor.Derrubar();
        const QStringList t = QDir(servidor.Pasta("noite")).entryList({".zmtmp-*"}, QDir::Files | QDir::Hidden);
        ASSERT_EQ(1, t.size());
        temporario = t[0];
        noServidorNaQueda = QFileInfo(servidor.Pasta("noite/" + temporario)).size();
        ASSERT_TRUE(servidor.Religar());
    };

    const QStringList erros = EnviarArquivosFTP(servidor.Parametros("noite"), dir, {"grande.7z"}, e);

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    ASSERT_GT(noServidorNaQueda, 0);
    ASSERT_LT(noServidorNaQueda, dados.size());
    EXPECT_EQ(dados.size() - noServidorNaQueda, servidor.GravadosAoContinuar(temporario));
    EXPECT_EQ(dados, Ler(servidor.Pasta("noite/grande.7z")));
    EXPECT_EQ(QDir(servidor.Pasta("noite")).entryList(QDir::Files | QDir::Hidden), QStringList{"grande.7z"});
}

// Um envio que morre com o servidor (uma tentativa só) deixa o temporário lá e no registro do
// job; a execução seguinte o apaga e diz isso, esquece o anotado que já não está lá, e não
// toca no ".zmtmp-" de outro job nem no que o registro tem de outro servidor.
TEST_P(RetomadaEnvio, OTemporarioDeixadoSaiNaExecucaoSeguinteEODosOutrosFica)
{
    Gravar(dir + "grande.7z", Conteudo(2 * 1024 * 1024, 5));
    Gravar(dir + "b.7z", "pequeno");
    const TzVariavelAmbiente umaSo(zConfiguracoes::AmbienteTentativasEnvio, "1");
    TzParametrosFTP p = servidor.Parametros("noite");
    p.ArquivoTemporarios = dir + "estado/temporarios.json";
    const QString pasta = servidor.Pasta("noite/");
    const auto temporarios = [&] { return QDir(pasta).entryList({".zmtmp-*"}, QDir::Files | QDir::Hidden); };

    TzEventosFTP queda;
    bool caiu = false;
    queda.Progresso = [&](int64_t _AFeitos) {
        if (!caiu && _AFeitos >= 512 * 1024) {
            caiu = true;
            servidor.Derrubar();
        }
    };
    ASSERT_FALSE(EnviarArquivosFTP(p, dir, {"grande.7z"}, queda).isEmpty());
    ASSERT_TRUE(caiu);
    const QStringList deixados = temporarios();
    ASSERT_EQ(1, deixados.size());
    const TzLugarServidor lugar{GetParam() == TzProtocoloEnvio::FTP ? "ftp" : "sftp", "127.0.0.1",
                                SepararHostPorta(p.Host, 0).Porta, p.Usuario, PastaFTPComBarras(p.Pasta)};
    ASSERT_EQ(TzTemporariosDoJob(p.ArquivoTemporarios, lugar).DesteLugar(), deixados)
        << Ler(p.ArquivoTemporarios).toStdString();

    // O de outro job na mesma pasta, um anotado que já saiu e um de outro servidor.
    Gravar(pasta + ".zmtmp-outro.7z", "de outro job");
    TzLugarServidor outroServidor = lugar;
    outroServidor.Porta = 1;
    TzTemporariosDoJob(p.ArquivoTemporarios, lugar).Anotar(".zmtmp-sumiu.7z");
    TzTemporariosDoJob(p.ArquivoTemporarios, outroServidor).Anotar(deixados[0]);
    ASSERT_TRUE(servidor.Religar());

    TzEventosFTP e;
    QStringList apagados;
    e.TemporarioApagado = [&](const QString &_ATexto) { apagados.append(_ATexto); };
    const QStringList erros = EnviarArquivosFTP(p, dir, {"b.7z"}, e);

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(temporarios(), QStringList{".zmtmp-outro.7z"});
    EXPECT_EQ("pequeno", Ler(pasta + "b.7z"));
    ASSERT_EQ(1, apagados.size());
    EXPECT_TRUE(apagados[0].endsWith(lugar.Descricao(deixados[0]))) << apagados[0].toStdString();
    EXPECT_TRUE(TzTemporariosDoJob(p.ArquivoTemporarios, lugar).DesteLugar().isEmpty());
    EXPECT_EQ(TzTemporariosDoJob(p.ArquivoTemporarios, outroServidor).DesteLugar(), deixados);
}

} // namespace

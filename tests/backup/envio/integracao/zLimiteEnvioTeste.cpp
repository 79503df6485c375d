#include "backup/envio/zEnvioFTP.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zDadosEnvioTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Com LimiteEnvioKBs o envio não passa do teto: a taxa que o próprio servidor mediu (vsftpd,
// "OK UPLOAD: ... Kbyte/sec") fica nele, com a folga do arredondamento; uma máquina lenta só a
// baixa.
TEST(LimiteEnvio, OServidorMedeOEnvioDentroDoTeto)
{
    TzServidorFTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    QTemporaryDir local;
    ASSERT_TRUE(local.isValid());
    zTesteUtil::Gravar(local.filePath("a.7z"), Conteudo(768 * 1024, 21));
    const TzVariavelAmbiente teto(zConfiguracoes::AmbienteLimiteEnvio, "256");
    TzParametrosFTP p;
    p.Host = servidor.Host();
    p.Passivo = true;
    p.Usuario = servidor.Usuario();
    p.Senha = servidor.Senha();

    const QStringList erros = EnviarArquivosFTP(p, local.path() + "/", {"a.7z"});

    ASSERT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    const auto m = QRegularExpression(QStringLiteral("OK UPLOAD: [^\\n]*, (\\d+) bytes, ([0-9.]+)Kbyte/sec"))
                       .match(servidor.Log());
    ASSERT_TRUE(m.hasMatch()) << servidor.Log().toStdString();
    EXPECT_EQ(768 * 1024, m.captured(1).toLongLong());
    EXPECT_LT(m.captured(2).toDouble(), 256 * 1.25) << m.captured(0).toStdString();
}

} // namespace

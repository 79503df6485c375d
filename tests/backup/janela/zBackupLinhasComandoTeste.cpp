#include "backup/janela/zBackup_U.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Linhas de comando com filhos de verdade: scripts numa pasta temporária.
class LinhasComando : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FRegistro = Caminho(QStringLiteral("registro.txt"));
    }

    QString Caminho(const QString &_ANome) const { return FPasta.filePath(_ANome); }

    // Script que anota no registro; _AExecutavel dá o bit de execução e tira a extensão.
    QString Script(const QString &_ANome, const QString &_ACorpo, bool _AExecutavel = false)
    {
        const QString c = Caminho(_ANome);
        QDir().mkpath(QFileInfo(c).absolutePath());
        zTesteUtil::Gravar(c, ("#!/bin/sh\nR='" + FRegistro + "'\n" + _ACorpo + "\n").toUtf8());
        if (_AExecutavel)
            QFile::setPermissions(c, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return c;
    }

    QStringList Registro() const
    {
        return QString::fromUtf8(zTesteUtil::Ler(FRegistro)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    void Executar(const QStringList &_ALinhas)
    {
        j.MemoLinhaComando->setPlainText(_ALinhas.join(QLatin1Char('\n')));
        j.NovaExecucao().ExecutarLinhasComando();
    }

    QTemporaryDir FPasta;
    QString FRegistro;
    TzfrmBackup j;
};

TEST_F(LinhasComando, UmaDepoisDaOutraCadaUmaEsperadaEVaziasPuladas)
{
    const QString a =
        Script(QStringLiteral("a.sh"), QStringLiteral("echo inicio-a >> \"$R\"; sleep 0.3; echo fim-a >> \"$R\""));
    const QString b = Script(QStringLiteral("b.sh"), QStringLiteral("echo b >> \"$R\""));
    Executar({a, QString(), b});
    EXPECT_EQ(Registro(), (QStringList{"inicio-a", "fim-a", "b"}));
}

TEST_F(LinhasComando, AspasArgumentosEPastaDoPrograma)
{
    const QString s =
        Script(QStringLiteral("com espaço/parar servico.sh"),
               QStringLiteral("echo \"pasta=$(pwd)\" >> \"$R\"; for a in \"$@\"; do echo \"arg=$a\" >> \"$R\"; done"));
    Executar({QLatin1Char('"') + s + QStringLiteral("\" agora \"dois termos\"")});
    EXPECT_EQ(Registro(),
              (QStringList{"pasta=" + FPasta.filePath(QStringLiteral("com espaço")), "arg=agora", "arg=dois termos"}));
    // A pasta do programa é só do filho.
    EXPECT_NE(QDir::currentPath(), FPasta.filePath(QStringLiteral("com espaço")));
}

TEST_F(LinhasComando, ProgramaSemExtensaoComCaminhoRelativo)
{
    Script(QStringLiteral("bin/tarefa"), QStringLiteral("echo \"tarefa $1 em $(pwd)\" >> \"$R\""), true);
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(FPasta.path()));
    Executar({QStringLiteral("bin/tarefa /s")});
    QDir::setCurrent(antes);
    EXPECT_EQ(Registro(), QStringList{"tarefa /s em " + FPasta.filePath(QStringLiteral("bin"))});
}

TEST_F(LinhasComando, OQueNaoIniciaNaoRodaEViraUmErroDaExecucao)
{
    const QString ok = Script(QStringLiteral("ok.sh"), QStringLiteral("echo ok >> \"$R\""));
    // Sem pasta o nome não é procurado no PATH: "sh" e "touch" não rodam.
    const QString sh = QStringLiteral("sh -c 'echo sh >> ") + FRegistro + QLatin1Char('\'');
    const QString touch = QStringLiteral("touch ") + Caminho(QStringLiteral("tocado"));
    const QString semPermissao = Script(QStringLiteral("sem-permissao"), QStringLiteral("echo x >> \"$R\""));
    const QStringList naoIniciam{sh, touch, Caminho(QStringLiteral("nao-existe.sh")),
                                 Caminho(QStringLiteral("nao-existe")), FPasta.path()};
    Executar(naoIniciam + QStringList{semPermissao, ok});
    EXPECT_EQ(Registro(), QStringList{"ok"});
    EXPECT_FALSE(QFile::exists(Caminho(QStringLiteral("tocado"))));

    QStringList esperado;
    for (const QString &l : naoIniciam)
        esperado << QStringLiteral("Linha de comando não iniciada: ") + l
                        + QStringLiteral(" (programa não encontrado)");
    esperado << QStringLiteral("Linha de comando não iniciada: ") + semPermissao
                    + QStringLiteral(" (Erro do sistema 13 - Permission denied)");
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto().split(QStringLiteral("\r\n")), esperado);
}

TEST_F(LinhasComando, CodigoDeSaidaDiferenteDeZeroViraErroComOFimDaSaida)
{
    const QString tres = Script(QStringLiteral("tres.sh"), QStringLiteral("echo parando o servico; exit 3"));
    const QString morto = Script(QStringLiteral("morto.sh"), QStringLiteral("kill -9 $$"));
    const QString zero = Script(QStringLiteral("zero.sh"), QStringLiteral("echo tudo certo"));
    Executar({tres, morto, zero});
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QStringLiteral("Linha de comando terminou com o código 3: ") + tres
                                                      + QStringLiteral("\r\nparando o servico\r\n")
                                                      + QStringLiteral("Linha de comando terminou por um sinal: ")
                                                      + morto);
}

TEST_F(LinhasComando, SaidaVaiParaFLogCmdEAEntradaFicaFechada)
{
    // Um filho que lê a entrada não espera por ninguém: lê o fim dela.
    const QString s = Script(QStringLiteral("fala.sh"),
                             QStringLiteral("echo primeira; echo erro >&2; read x; echo \"lido=[$x]\"; exit 3"));
    Executar({s});
    EXPECT_EQ(j.UltimoResultado().Saida, QStringLiteral("primeira\r\nerro\r\nlido=[]"));
}

} // namespace

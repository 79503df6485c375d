// O programa de verdade com /auto e uma tela (Xvfb): nada espera por uma resposta, o registro
// diz como foi, o monitor recebe o aviso, e os sinais param o 7-Zip e o envio FTP. E, na
// janela, o cancelar de uma execução automática e o F1 sem navegador.
#include "backup/execucao/zFimExecucao.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zDesktop.h"
#include "tests/backup/apoio/zJobProgramaTeste.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorHttpTeste.h"
#include "tests/backup/apoio/zTelaXvfbTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

#include <csignal>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

QByteArray Ruido(int _ABytes)
{
    std::mt19937 gerador(7);
    QByteArray r(_ABytes, '\0');
    for (char &c : r)
        c = char(gerador());
    return r;
}

class AutomaticoComTela : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPastas.Pasta.isValid());
    }

    void GravarJob(const std::function<void(TzfrmBackup &)> &_AAjustar = {})
    {
        GravarJobTeste(FJob, FOrigem, FDestino, _AAjustar);
    }

    // O programa com /auto e a tela do Xvfb (ou nenhuma, com _AComTela false).
    void Iniciar(QProcess &_AP, bool _AComTela = true)
    {
        QProcessEnvironment amb = zTesteUtil::AmbienteSemTela();
        if (_AComTela) {
            ASSERT_TRUE(FTela.NoAr()) << "Xvfb não subiu";
            amb.insert(QStringLiteral("DISPLAY"), FTela.Display());
        }
        _AP.setProcessEnvironment(amb);
        _AP.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zMalveroBackup"),
                  {FJob, QStringLiteral("/auto")});
        ASSERT_TRUE(_AP.waitForStarted(30000));
        _AP.closeWriteChannel();
    }

    struct Fim
    {
        int codigo = -1;
        QString erro;
    };
    Fim Esperar(QProcess &_AP)
    {
        const bool terminou = _AP.waitForFinished(120000);
        EXPECT_TRUE(terminou) << "o programa ficou esperando alguém";
        if (!terminou) {
            _AP.kill();
            _AP.waitForFinished();
        }
        Fim f;
        f.codigo = _AP.exitStatus() == QProcess::NormalExit ? _AP.exitCode() : -1;
        f.erro = QString::fromUtf8(_AP.readAllStandardError());
        return f;
    }

    QString Registro() const { return QString::fromUtf8(Ler(FDestino + NomeRegistroExecucao)); }

    // Um descendente do programa cujo nome tem _ANome, quando há.
    static bool TemDescendente(pid_t _APrograma, const QByteArray &_ANome)
    {
        for (const auto &[pid, nome] : zTesteUtil::Descendentes(_APrograma))
            if (nome.contains(_ANome))
                return true;
        return false;
    }

    TzTelaXvfbTeste FTela;
    TzPastasJobTeste FPastas;
    QTemporaryDir &FPasta = FPastas.Pasta;
    const QString &FJob = FPastas.Job, &FDestino = FPastas.Destino, &FOrigem = FPastas.Origem;
};

// Uma cópia que falha, com tela: o programa termina sozinho, com 1, o texto das caixas no stderr,
// o registro com a máquina e o monitor avisado da falha.
TEST_F(AutomaticoComTela, FalhaNaoEsperaNinguemEAvisaOMonitor)
{
    TzServidorHttpTeste monitor;
    Gravar(FPasta.filePath(QStringLiteral("bloqueio")), "um arquivo no caminho");
    const QString ruim = FPasta.filePath(QStringLiteral("bloqueio/copia/"));
    GravarJob([&](TzfrmBackup &j) {
        j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + ruim);
        j.EditUrlMonitoramento->setText(monitor.Url(QStringLiteral("/ping/abc")));
    });
    QProcess p;
    Iniciar(p);
    const Fim f = Esperar(p);
    EXPECT_EQ(f.codigo, SaidaFalha) << f.erro.toStdString();
    EXPECT_TRUE(f.erro.contains(QStringLiteral("Não Copiado: [1]"))) << f.erro.toStdString();
    const QString registro = Registro();
    EXPECT_TRUE(registro.contains(QStringLiteral("\r\nMáquina: "))) << registro.toStdString();
    EXPECT_TRUE(registro.contains(QStringLiteral("Monitoramento: avisado falha (HTTP 200)"))) << registro.toStdString();
    EXPECT_TRUE(registro.endsWith(QStringLiteral("Resultado: FALHA\r\n"))) << registro.toStdString();
    EXPECT_FALSE(registro.contains(QStringLiteral("/ping/abc"))) << "a chave do monitor não vai para o registro";
    EXPECT_EQ(monitor.Pedidos(), QStringList{QStringLiteral("GET /ping/abc/fail HTTP/1.1")});
}

// O aviso ao monitor depois de um sucesso, e o monitor que não atende ou recusa, que não mudam o
// resultado da execução.
TEST_F(AutomaticoComTela, MonitorAvisadoNoSucessoESemFazerFalhar)
{
    TzServidorHttpTeste bom;
    TzServidorHttpTeste recusa(500);
    const struct
    {
        QString url;
        QString registro;
    } casos[] = {
        {bom.Url(QStringLiteral("/ping/abc?rid=1")), QStringLiteral("Monitoramento: avisado sucesso (HTTP 200)")},
        {recusa.Url(QStringLiteral("/x")),
         QStringLiteral("Monitoramento: não avisado: o servidor 127.0.0.1 respondeu HTTP 500")},
        {QStringLiteral("http://127.0.0.1:%1/x").arg(PortaSemServidor()),
         QStringLiteral("Monitoramento: não avisado: ")},
    };
    for (const auto &c : casos) {
        QFile::remove(FDestino + NomeRegistroExecucao);
        GravarJob([&](TzfrmBackup &j) { j.EditUrlMonitoramento->setText(c.url); });
        QProcess p;
        Iniciar(p);
        const Fim f = Esperar(p);
        EXPECT_EQ(f.codigo, SaidaSucesso) << c.url.toStdString() << f.erro.toStdString();
        const QString registro = Registro();
        EXPECT_TRUE(registro.contains(c.registro)) << registro.toStdString();
        EXPECT_TRUE(registro.endsWith(QStringLiteral("Resultado: SUCESSO\r\n"))) << registro.toStdString();
    }
    EXPECT_EQ(bom.Pedidos(), QStringList{QStringLiteral("GET /ping/abc?rid=1 HTTP/1.1")});
    EXPECT_EQ(recusa.Pedidos().size(), 1);
}

// Job que não existe ou campo que não serve: código 2, com e sem tela, e nada feito.
TEST_F(AutomaticoComTela, JobQueNaoPodeRodarSaiComDois)
{
    for (const bool comTela : {true, false}) {
        SCOPED_TRACE(comTela ? "com tela" : "sem tela");
        QFile::remove(FJob);
        QProcess p;
        Iniciar(p, comTela);
        Fim f = Esperar(p);
        EXPECT_EQ(f.codigo, SaidaJobInvalido) << f.erro.toStdString();
        EXPECT_TRUE(f.erro.contains(FJob)) << f.erro.toStdString();

        GravarJob();
        // Gravado à mão: a janela não grava um valor que não serve.
        QByteArray job = Ler(FJob);
        job.replace("EditDivdirAnexo=\r\n", "EditDivdirAnexo=10M\r\n");
        Gravar(FJob, job);
        QProcess q;
        Iniciar(q, comTela);
        f = Esperar(q);
        EXPECT_EQ(f.codigo, SaidaJobInvalido) << f.erro.toStdString();
        EXPECT_TRUE(f.erro.contains(QStringLiteral("\"Dividir Anexo (b)\": \"10M\""))) << f.erro.toStdString();
        EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("bk.zip")));
    }
}

// SIGTERM no meio do 7-Zip, com tela: o 7-Zip acaba junto, nada fica com o nome do arquivo, e
// o registro diz onde parou.
TEST_F(AutomaticoComTela, SinalNo7ZipParaTudoERegistra)
{
    Gravar(FOrigem + QStringLiteral("grande.bin"), Ruido(48 << 20));
    GravarJob([](TzfrmBackup &j) { j.CheckBoxUsar7Zip->setChecked(true); });
    QProcess p;
    Iniciar(p);
    const pid_t programa = pid_t(p.processId());
    ASSERT_TRUE(
        zTesteUtil::Esperar([&] { return TemDescendente(programa, "7z") || p.state() != QProcess::Running; }, 120000));
    ASSERT_EQ(p.state(), QProcess::Running) << "o 7-Zip acabou antes do sinal";
    ASSERT_EQ(::kill(programa, SIGTERM), 0);
    const Fim f = Esperar(p);
    EXPECT_EQ(f.codigo, SaidaCancelada) << f.erro.toStdString();
    EXPECT_TRUE(f.erro.contains(QStringLiteral("Execução interrompida pelo sinal SIGTERM na etapa: compactação.")))
        << f.erro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("bk.7z")));
    const QString registro = Registro();
    EXPECT_TRUE(registro.contains(QStringLiteral("Interrompido: pelo sinal SIGTERM na etapa: compactação\r\n")))
        << registro.toStdString();
    EXPECT_TRUE(zTesteUtil::Esperar([&] { return !TemDescendente(programa, "7z"); }, 10000));
}

// SIGTERM no meio de um envio FTP lento, com tela.
TEST_F(AutomaticoComTela, SinalNoEnvioFTPParaTudoERegistra)
{
    TzServidorFTPTeste::Opcoes o;
    o.Taxa = 64 * 1024;
    TzServidorFTPTeste ftp(o);
    ASSERT_TRUE(ftp.NoAr());
    Gravar(FOrigem + QStringLiteral("grande.bin"), Ruido(2 << 20));
    GravarJob([&](TzfrmBackup &j) {
        j.CheckBoxCopiarServidor->setChecked(true);
        j.CheckBoxModoPassivo->setChecked(true);
        j.EditHost->setText(ftp.Host());
        j.EditUsuario->setText(ftp.Usuario());
        j.EditSenhaServidor->setText(ftp.Senha());
    });
    QProcess p;
    Iniciar(p);
    const auto chegando = [&] {
        for (const QFileInfo &i : QDir(ftp.Raiz()).entryInfoList(QDir::Files | QDir::Hidden))
            if (i.size() > 0)
                return true;
        return false;
    };
    ASSERT_TRUE(zTesteUtil::Esperar([&] { return chegando() || p.state() != QProcess::Running; }, 120000));
    ASSERT_EQ(p.state(), QProcess::Running) << "o envio acabou antes do sinal";
    ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
    const Fim f = Esperar(p);
    EXPECT_EQ(f.codigo, SaidaCancelada) << f.erro.toStdString();
    const QString registro = Registro();
    EXPECT_TRUE(registro.contains(QStringLiteral("Interrompido: pelo sinal SIGTERM na etapa: envio FTP\r\n")))
        << registro.toStdString();
    EXPECT_FALSE(QFileInfo::exists(ftp.Raiz() + QStringLiteral("/bk.zip"))) << "nada pela metade com o nome";
}

// Na janela de uma execução automática, "Cancelar" durante o 7-Zip não pergunta: a execução
// fecha com CANCELADO, a linha de situação o diz, e o código é o de cancelada.
TEST_F(AutomaticoComTela, CancelarNoAutomaticoNaoPerguntaEFechaCancelado)
{
    Gravar(FOrigem + QStringLiteral("grande.bin"), Ruido(48 << 20));
    TzfrmBackup j;
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoBackup->setPlainText(FOrigem);
    j.EditDestino->setPlainText(FDestino);
    j.EditMascara->setText(QStringLiteral("'bk'"));
    j.UsarModoAutomatico();
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &j, [&] {
        if (j.Execucao().Em7Zip())
            QTest::mouseClick(j.ButtonCancelarzBackup, Qt::LeftButton);
    });
    vigia.start(20);
    // A única caixa é a dos erros (o 7-Zip parado), que o automático não espera.
    Roteiro().EsperarMensagem(QStringLiteral("executando"));
    j.ButtonIniciarzBackupClick();
    vigia.stop();

    EXPECT_TRUE(j.UltimoResultado().Registro.Cancelado);
    EXPECT_EQ(j.CodigoSaida(), SaidaCancelada);
    EXPECT_TRUE(j.Label7->text().contains(QStringLiteral(" - CANCELADO pelo usuário: veja o registro ") + FDestino
                                          + NomeRegistroExecucao))
        << j.Label7->text().toStdString();
    EXPECT_TRUE(Registro().endsWith(QStringLiteral("Resultado: CANCELADO\r\n"))) << Registro().toStdString();
    EXPECT_FALSE(QFileInfo::exists(FDestino + QStringLiteral("bk.7z")));
    for (const zDialogos::Mensagem &m : Roteiro().mensagens)
        EXPECT_NE(m.tipo, zDialogos::Tipo::Confirmacao) << m.texto.toStdString();
}

// A barra segue o percentual do 7-Zip de verdade, e a linha de situação nomeia o arquivo.
TEST_F(AutomaticoComTela, BarraDo7ZipAndaComOPercentualENomeiaOArquivo)
{
    Gravar(FOrigem + QStringLiteral("grande.bin"), Ruido(24 << 20));
    TzfrmBackup j;
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoBackup->setPlainText(FOrigem);
    j.EditDestino->setPlainText(FDestino);
    j.EditMascara->setText(QStringLiteral("'bk'"));
    QList<int> valores;
    QStringList situacoes;
    QObject::connect(j.ProgressBarzBackup, &QProgressBar::valueChanged, &j, [&](int _AValor) {
        if (j.Execucao().Em7Zip()) {
            valores << _AValor;
            situacoes << j.Label7->text();
            EXPECT_EQ(j.ProgressBarzBackup->maximum(), 100);
        }
    });
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    ASSERT_TRUE(QFileInfo::exists(FDestino + QStringLiteral("bk.7z")));
    const bool noMeio = std::any_of(valores.cbegin(), valores.cend(), [](int _A) { return _A > 0 && _A < 100; });
    EXPECT_TRUE(noMeio) << "a barra não andou";
    EXPECT_TRUE(std::is_sorted(valores.cbegin(), valores.cend()));
    EXPECT_TRUE(std::any_of(situacoes.cbegin(), situacoes.cend(), [&](const QString &_A) {
        return _A.startsWith(QStringLiteral("7-Zip: ") + FDestino + QStringLiteral("bk.7z - ")) && _A.endsWith(u'%');
    })) << situacoes.join(u'|').toStdString();
    // O progresso redesenhado não vai para a saída guardada do 7-Zip.
    EXPECT_FALSE(j.UltimoResultado().Saida.contains(QLatin1Char('\b')));
}

// F1 com o xdg-open de verdade e nenhum navegador: a caixa diz qual página não abriu e por quê.
TEST_F(AutomaticoComTela, F1SemNavegadorDizOndeEstaAPagina)
{
    ASSERT_TRUE(QFileInfo(QCoreApplication::applicationDirPath() + QStringLiteral("/ajuda")).isDir());
    TzVariavelAmbiente navegador("BROWSER", "false");
    TzVariavelAmbiente area("XDG_CURRENT_DESKTOP", "");
    TzfrmBackup j;
    j.IniciarJob({FJob});
    j.show();
    QCoreApplication::processEvents();
    Roteiro().EsperarMensagem(
        QStringLiteral("/ajuda/zBackup.html\": nenhum navegador a abriu. (xdg-open saiu com o código "));
    QTest::keyClick(j.MemoBackup, Qt::Key_F1);
    EXPECT_TRUE(zTesteUtil::Esperar(
        [] {
            QCoreApplication::processEvents();
            return !Roteiro().mensagens.isEmpty();
        },
        30000));
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Erro);
    EXPECT_TRUE(Roteiro().mensagens[0].texto.contains(QStringLiteral("Abra esse arquivo num navegador.")))
        << Roteiro().mensagens[0].texto.toStdString();
}

} // namespace

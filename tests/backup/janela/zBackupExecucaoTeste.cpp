#include "backup/execucao/zCopiaDestinos.h"
#include "backup/execucao/zRegistroExecucao.h"
#include "backup/janela/zBackup_U.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {

using zDialogos::Botao;

// Provedor de diálogos que decide cada resposta (e pode agir antes de responder).
class TzDialogosComAcao final : public zDialogos::Provedor
{
public:
    explicit TzDialogosComAcao(std::function<Botao(const zDialogos::Mensagem &)> _AAcao) : FAcao(std::move(_AAcao)) {}
    Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override { return FAcao(_AMensagem); }
    std::optional<QString> EscolherArquivo(const zDialogos::DialogoArquivo &) override
    {
        ADD_FAILURE() << "diálogo de arquivo inesperado";
        return std::nullopt;
    }

private:
    std::function<Botao(const zDialogos::Mensagem &)> FAcao;
};

// Uma execução pela janela, sem bancos: destinos e scripts numa pasta temporária.
class Execucao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FDestino = FPasta.filePath(QStringLiteral("destino"));
        j.EditDestino->setPlainText(FDestino + QLatin1Char('/'));
        j.MemoBackup->clear();
        j.CheckBoxUsar7Zip->setChecked(false);
        j.EditMascara->setText(QStringLiteral("'fixo'"));
        GravarJob();
    }

    // O job gravado como está: nada mais a gravar.
    void GravarJob() { j.GravarConfiguracao(FPasta.filePath(QStringLiteral("job.zbk"))); }

    // Linha de comando que anota cada execução.
    QString ScriptContador()
    {
        const QString s = FPasta.filePath(QStringLiteral("conta.sh"));
        zTesteUtil::Gravar(s, ("echo rodou >> '" + FPasta.filePath(QStringLiteral("contador")) + "'\n").toUtf8());
        return s;
    }
    int Execucoes() const { return int(zTesteUtil::Ler(FPasta.filePath(QStringLiteral("contador"))).count("rodou")); }

    QTemporaryDir FPasta;
    QString FDestino;
    TzfrmBackup j;
};

TEST_F(Execucao, SemBancosESemPastasNadaSobraERelata0kb)
{
    j.EditDestino->setPlainText(FDestino + QLatin1Char('\n') + FPasta.filePath(QStringLiteral("segundo")));
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);

    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado! Com 0,00 kb Em ")))
        << j.Label7->text().toStdString();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_TRUE(j.ProgressBarzBackup->isHidden());
    // Nenhum arquivo compactado: na pasta só o registro da execução, nada copiado.
    EXPECT_EQ(QDir(FDestino).entryList(QDir::Files | QDir::Hidden), QStringList{NomeRegistroExecucao});
    EXPECT_FALSE(QFileInfo::exists(FPasta.filePath(QStringLiteral("segundo/fixo.zip"))));
}

TEST_F(Execucao, DestinoSemBarraReescritoEJobMarcadoAlterado)
{
    j.EditDestino->setPlainText(FDestino + QStringLiteral("\n") + FPasta.filePath(QStringLiteral("b/"))
                                + QStringLiteral("\n") + FPasta.filePath(QStringLiteral("c")));
    GravarJob();
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.EditDestino->toPlainText(), FDestino + QStringLiteral("/\n") + FPasta.filePath(QStringLiteral("b/"))
                                                + QStringLiteral("\n") + FPasta.filePath(QStringLiteral("c/")));
    EXPECT_EQ(j.UltimoResultado().DirDestino, FDestino + QLatin1Char('/'));
    EXPECT_TRUE(j.Alterado());
}

TEST_F(Execucao, JobJaNormalizadoNaoFicaAlterado)
{
    j.MemoBackup->setPlainText(QStringLiteral("_so_marca"));
    GravarJob();
    j.ButtonIniciarzBackupClick();
    EXPECT_FALSE(j.Alterado());
}

TEST_F(Execucao, LinhasVaziasDasPastasSaemDaLista)
{
    j.MemoBackup->setPlainText(QStringLiteral("\n_a\n\n\n_b\n"));
    GravarJob();
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.MemoBackup->toPlainText(), QStringLiteral("_a\n_b\n"));
    EXPECT_TRUE(j.Alterado());
}

TEST_F(Execucao, CliqueDuranteAExecucaoNaoComecaOutra)
{
    j.MemoLinhaComando->setPlainText(ScriptContador());
    // O segundo clique chega enquanto a primeira execução reescreve o destino.
    j.EditDestino->setPlainText(FDestino);
    QObject::connect(j.EditDestino, &QPlainTextEdit::textChanged, &j, [&] {
        QMetaObject::invokeMethod(j.ButtonIniciarzBackup, &QPushButton::click, Qt::QueuedConnection);
    });
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(Execucoes(), 1);
    // Terminada a execução, o botão volta a funcionar.
    QObject::disconnect(j.EditDestino, &QPlainTextEdit::textChanged, &j, nullptr);
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    EXPECT_EQ(Execucoes(), 2);
}

TEST_F(Execucao, ChamadaDentroDeUmaExecucaoNaoFazNada)
{
    // Quando a execução reescreve o destino, uma chamada aninhada (como a do modo automático).
    j.MemoLinhaComando->setPlainText(ScriptContador());
    j.EditDestino->setPlainText(FDestino);
    int aninhadas = 0;
    QObject::connect(j.EditDestino, &QPlainTextEdit::textChanged, &j, [&] {
        ++aninhadas;
        j.ButtonIniciarzBackupClick();
    });
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(aninhadas, 1);
    EXPECT_EQ(Execucoes(), 1);
}

TEST_F(Execucao, Sem7ZipEncerraDepoisDasLinhasDeComandoEDevolveBotaoEPasta)
{
    QTemporaryDir vazio;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", vazio.path().toUtf8());
    j.CheckBoxUsar7Zip->setChecked(true);
    j.MemoLinhaComando->setPlainText(ScriptContador());
    j.Label7->setText(QStringLiteral("antes"));
    const QString pasta = QDir::currentPath();

    // Pelo clique, o erro chega à caixa de erro da aplicação.
    Roteiro().EsperarMensagem(QStringLiteral("7-Zip\\7z.exe não encontrado."));
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    // Chamada direta (o modo automático): o erro sai para quem chamou.
    try {
        j.ButtonIniciarzBackupClick();
        ADD_FAILURE() << "sem erro";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("7-Zip\\7z.exe não encontrado."));
    }
    qputenv("PATH", path);

    EXPECT_EQ(Execucoes(), 2);
    EXPECT_EQ(QDir::currentPath(), pasta);
    EXPECT_TRUE(j.ProgressBarzBackup->isHidden());
    EXPECT_FALSE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado!")));
    // O tratador voltou: sem o 7-Zip marcado, a próxima execução vai até o fim.
    j.CheckBoxUsar7Zip->setChecked(false);
    QTest::mouseClick(j.ButtonIniciarzBackup, Qt::LeftButton);
    EXPECT_EQ(Execucoes(), 3);
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado!")));
}

TEST_F(Execucao, SemDestinoARecusaAntesDeQualquerEtapa)
{
    j.EditDestino->clear();
    j.MemoLinhaComando->setPlainText(ScriptContador());
    EXPECT_THROW(j.ButtonIniciarzBackupClick(), EzErro);
    EXPECT_EQ(Execucoes(), 0);
}

TEST_F(Execucao, HibernacaoOferecidaNoFim)
{
    j.CheckBoxHibernar->setChecked(true);
    Roteiro().Responder(Botao::Nao, QStringLiteral("Hibernar em?"));
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(Roteiro().mensagens.size(), 1);
}

// Com pastas de verdade e o zip próprio: três destinos, o do meio não se grava (uma pasta
// dentro de um arquivo não se cria, nem pelo root).
class ExecucaoComArquivos : public Execucao
{
protected:
    void SetUp() override
    {
        Execucao::SetUp();
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        zTesteUtil::Gravar(FOrigem + QStringLiteral("a/um.txt"), "um");
        zTesteUtil::Gravar(FOrigem + QStringLiteral("b/dois.txt"), "dois");
        zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("bloqueio")), "um arquivo no caminho");
        FRuim = FPasta.filePath(QStringLiteral("bloqueio/ruim/"));
        FBom = FPasta.filePath(QStringLiteral("bom/"));
        j.MemoBackup->setPlainText(FOrigem + QStringLiteral("a/\n_a;primeiro\n") + FOrigem + QStringLiteral("b/"));
        j.EditDestino->setPlainText(FDestino + QStringLiteral("/\n") + FRuim + QLatin1Char('\n') + FBom);
    }

    // Os arquivos compactados da primeira pasta (o registro da execução fica ao lado deles).
    QStringList Locais() const
    {
        QStringList r = QDir(FDestino).entryList(QDir::Files);
        r.removeOne(NomeRegistroExecucao);
        return r;
    }

    QString FOrigem, FRuim, FBom;
    // Os dois compactados e o "<nome>.sha256" de cada, que vai com ele para todo lugar.
    const QStringList ComSha256{"fixo.zip", "fixo.zip.sha256", "fixo_a.zip", "fixo_a.zip.sha256"};
};

TEST_F(ExecucaoComArquivos, DestinoQueNaoSeGravaListaCadaArquivoPerguntaEApagaOsLocais)
{
    j.CheckBoxDelLocal->setChecked(true);
    // Cada cópia uma vez, com a causa: a pasta que não se cria dentro de um arquivo.
    const QString causa = QStringLiteral(": Não foi possível abrir a pasta de destino \"") + FRuim
                          + QStringLiteral("\": Erro do sistema 20 - Not a directory");
    QStringList linhas;
    for (const char *nome : {"fixo_a.zip", "fixo_a.zip.sha256", "fixo.zip", "fixo.zip.sha256"})
        linhas << QStringLiteral("Não Copiado: [1]") + FRuim + QLatin1String(nome) + causa;
    const QString falhas = linhas.join(QStringLiteral("\r\n"));
    Roteiro().EsperarMensagem(falhas).Responder(Botao::Nao, falhas);
    j.ButtonIniciarzBackupClick();

    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), falhas);
    ASSERT_EQ(Roteiro().mensagens.size(), 2);
    EXPECT_EQ(Roteiro().mensagens[0].texto, falhas);
    EXPECT_EQ(Roteiro().mensagens[0].botoes, QList<Botao>{Botao::Ok});
    const zDialogos::Mensagem &pergunta = Roteiro().mensagens[1];
    EXPECT_EQ(pergunta.tipo, zDialogos::Tipo::Confirmacao);
    EXPECT_EQ(pergunta.titulo, j.windowTitle());
    EXPECT_EQ(pergunta.botoes, (QList<Botao>{Botao::Sim, Botao::Nao}));
    // A pergunta diz o que o Sim faz.
    EXPECT_TRUE(pergunta.texto.startsWith(falhas + QStringLiteral("\r\n\r\nSim: copia de novo")))
        << pergunta.texto.toStdString();
    // O destino que se grava recebeu os dois, com o hash de cada; os locais saíram mesmo com a falha.
    EXPECT_EQ(QDir(FBom).entryList(QDir::Files), ComSha256);
    EXPECT_EQ(Locais(), QStringList());
    // Fechadas as caixas, a linha de situação ainda diz que houve erros e onde ler.
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado! Com ")));
    EXPECT_TRUE(j.Label7->text().endsWith(QStringLiteral(" - COM ERROS: veja o registro ") + FDestino + QLatin1Char('/')
                                          + NomeRegistroExecucao))
        << j.Label7->text().toStdString();
    EXPECT_EQ(j.CodigoSaida(), 1);
}

TEST_F(ExecucaoComArquivos, SimRepeteSoAsLinhasQueFalharamAteNaoSobrarErro)
{
    // Na caixa de erros o usuário desbloqueia a linha 1 e limpa a linha 2, que não falhou.
    QList<zDialogos::Mensagem> vistas;
    auto provedor = std::make_unique<TzDialogosComAcao>([&](const zDialogos::Mensagem &_AM) {
        vistas << _AM;
        if (vistas.size() == 1) {
            QFile::remove(FPasta.filePath(QStringLiteral("bloqueio")));
            QDir(FBom).removeRecursively();
        }
        return vistas.size() == 2 ? Botao::Sim : Botao::Nao;
    });
    std::unique_ptr<zDialogos::Provedor> anterior = zDialogos::Instalar(std::move(provedor));
    j.ButtonIniciarzBackupClick();
    zDialogos::Instalar(std::move(anterior));

    ASSERT_EQ(vistas.size(), 2) << "a pergunta não volta quando a repetição dá certo";
    EXPECT_TRUE(vistas[1].texto.startsWith(QStringLiteral("Não Copiado: [1]")));
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    // A repetição deu certo: a linha de situação fica só com o resumo.
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado! Com ")))
        << j.Label7->text().toStdString();
    EXPECT_FALSE(j.Label7->text().contains(QStringLiteral("COM ERROS"))) << j.Label7->text().toStdString();
    EXPECT_EQ(j.CodigoSaida(), 0);
    EXPECT_EQ(QDir(FRuim).entryList(QDir::Files), ComSha256);
    EXPECT_FALSE(QFileInfo::exists(FBom));
    // Sem "Deletar backup da primeira linha", os locais ficam.
    EXPECT_EQ(Locais(), ComSha256);
}

// Cada compactado sai com o "<nome>.sha256" ao lado, que o sha256sum confere em cada pasta, e
// o hash vai para o registro.
TEST_F(ExecucaoComArquivos, HashAoLadoDeCadaArquivoConfereComOSha256sum)
{
    QFile::remove(FPasta.filePath(QStringLiteral("bloqueio")));
    j.ButtonIniciarzBackupClick();
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    for (const QString &pasta : {FDestino + QStringLiteral("/"), FRuim, FBom})
        for (const char *nome : {"fixo.zip.sha256", "fixo_a.zip.sha256"}) {
            zTesteUtil::TzOpcoesPrograma o;
            o.Pasta = pasta;
            const zTesteUtil::TzSaidaPrograma s =
                zTesteUtil::RodarPrograma(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QLatin1String(nome)}, o);
            EXPECT_EQ(s.Codigo, 0) << pasta.toStdString() << nome << s.Texto.toStdString();
        }
    const QString registro = QString::fromUtf8(zTesteUtil::Ler(FDestino + QStringLiteral("/") + NomeRegistroExecucao));
    EXPECT_TRUE(
        registro.contains(QRegularExpression(QStringLiteral("Arquivo: fixo.zip \\| \\d+ bytes \\| \\d+ entradas "
                                                            "\\| sha256: [0-9a-f]{64}\r\n"))))
        << registro.toStdString();
    // As contagens das cópias são de compactados: o hash vai junto sem contar.
    EXPECT_TRUE(registro.contains(QStringLiteral("copiados: 2 de 2"))) << registro.toStdString();

    // Uma cópia que, lida de volta, não tem os bytes do original não chega: é uma falha da linha,
    // que a repetição oferece de novo.
    QByteArray outro = zTesteUtil::Ler(FBom + QStringLiteral("fixo.zip"));
    outro[outro.size() / 2] = char(outro[outro.size() / 2] ^ 1);
    zTesteUtil::Gravar(FBom + QStringLiteral("fixo.zip"), outro);
    // Numa execução nova, com o hash do que ficou na primeira pasta.
    TzExecucaoBackup &e = j.NovaExecucao();
    TzRegistroExecucao::Arquivo lido;
    ASSERT_TRUE(e.GravarSha256(QStringLiteral("fixo.zip"), lido));
    const auto guardados = j.UltimoResultado().Registro.Guardados.size();
    e.CopiaConferida(2, QStringLiteral("fixo.zip"), {});
    EXPECT_TRUE(j.UltimoResultado().Falhas.Texto().startsWith(
        QStringLiteral("Não Copiado: [2]") + FBom
        + QStringLiteral("fixo.zip: a cópia lida de volta difere do original (SHA-256 ")))
        << j.UltimoResultado().Falhas.Texto().toStdString();
    EXPECT_TRUE(j.UltimoResultado().Falhas.CopiaFalhou(2));
    EXPECT_EQ(j.UltimoResultado().Registro.Guardados.size(), guardados);
    EXPECT_TRUE(j.UltimoResultado().CopiasConferidas.isEmpty());
}

// Na repetição a linha recebe de novo também o que já tinha chegado: no registro cada arquivo
// conta uma vez por linha.
TEST_F(ExecucaoComArquivos, CopiaRepetidaContaUmaVezNoRegistro)
{
    // Uma pasta no nome do alvo: só este arquivo falha na linha 2.
    QDir().mkpath(FBom + QStringLiteral("fixo.zip/dentro"));
    int vistas = 0;
    auto provedor = std::make_unique<TzDialogosComAcao>([&](const zDialogos::Mensagem &) {
        if (++vistas == 1) {
            QFile::remove(FPasta.filePath(QStringLiteral("bloqueio")));
            QDir(FBom + QStringLiteral("fixo.zip")).removeRecursively();
        }
        return vistas == 2 ? Botao::Sim : Botao::Nao;
    });
    std::unique_ptr<zDialogos::Provedor> anterior = zDialogos::Instalar(std::move(provedor));
    j.ButtonIniciarzBackupClick();
    zDialogos::Instalar(std::move(anterior));

    ASSERT_EQ(vistas, 2);
    EXPECT_EQ(j.UltimoResultado().Falhas.Texto(), QString());
    EXPECT_EQ(QDir(FBom).entryList(QDir::Files), ComSha256);
    ASSERT_EQ(j.UltimoResultado().Registro.Destinos.size(), 3);
    for (int n = 1; n < 3; ++n) {
        EXPECT_EQ(j.UltimoResultado().Registro.Destinos[n].Copiados, 2) << n;
        EXPECT_EQ(j.UltimoResultado().Registro.Destinos[n].Pedidos, 2) << n;
    }
}

// Sem ninguém olhando: o registro está gravado antes da primeira caixa (que o modo automático
// manda para o stderr), e nenhuma pergunta de repetição.
TEST_F(ExecucaoComArquivos, AutomaticoGravaORegistroAntesDeMostrarENaoPergunta)
{
    j.UsarModoAutomatico();
    j.CheckBoxDelLocal->setChecked(true);
    const QString registro = FDestino + QLatin1Char('/') + NomeRegistroExecucao;
    QList<zDialogos::Mensagem> vistas;
    QByteArray registroNaPrimeira;
    auto provedor = std::make_unique<TzDialogosComAcao>([&](const zDialogos::Mensagem &_AM) {
        if (vistas.isEmpty())
            registroNaPrimeira = zTesteUtil::Ler(registro);
        vistas << _AM;
        return _AM.padrao;
    });
    std::unique_ptr<zDialogos::Provedor> anterior = zDialogos::Instalar(std::move(provedor));
    j.ButtonIniciarzBackupClick();
    zDialogos::Instalar(std::move(anterior));

    ASSERT_FALSE(vistas.isEmpty());
    EXPECT_TRUE(registroNaPrimeira.contains("Resultado: FALHA")) << registroNaPrimeira.toStdString();
    EXPECT_TRUE(registroNaPrimeira.contains("Não Copiado: [1]")) << registroNaPrimeira.toStdString();
    for (const zDialogos::Mensagem &m : vistas)
        EXPECT_NE(m.tipo, zDialogos::Tipo::Confirmacao) << m.texto.toStdString();
    EXPECT_EQ(j.CodigoSaida(), 1);
    EXPECT_TRUE(j.Label7->text().endsWith(QStringLiteral(" - COM ERROS: veja o registro ") + registro))
        << j.Label7->text().toStdString();
    // O que chegou ao destino bom saiu da primeira pasta, como no interativo.
    EXPECT_EQ(Locais(), QStringList());
}

// Um campo que não serve recusa a execução antes de qualquer backup: nada feito, código 2.
TEST_F(ExecucaoComArquivos, CampoQueNaoServeRecusaAntesDeQualquerEtapa)
{
    j.MemoLinhaComando->setPlainText(ScriptContador());
    j.CheckBoxCopiarServidor->setChecked(true);
    j.EditHost->clear();
    j.EditDivdirAnexo->setText(QStringLiteral("10M"));
    try {
        j.ButtonIniciarzBackupClick();
        ADD_FAILURE() << "deveria recusar";
    } catch (const EzErro &e) {
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Dividir Anexo (b)\": \"10M\""))) << e.what();
        EXPECT_TRUE(e.Mensagem().contains(QStringLiteral("\"Copiar p/ Servidor FTP\" está marcado"))) << e.what();
    }
    EXPECT_EQ(Execucoes(), 0);
    EXPECT_EQ(Locais(), QStringList());
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup não concluído - COM ERROS")))
        << j.Label7->text().toStdString();
}

TEST_F(ExecucaoComArquivos, ResumoSomaOsKbDeCadaArquivo)
{
    // Bytes que não se comprimem: o zip fica com mais de 8 kb.
    std::mt19937 gerador(42);
    QByteArray ruido(9000, '\0');
    for (char &c : ruido)
        c = char(gerador());
    zTesteUtil::Gravar(FOrigem + QStringLiteral("a/ruido.bin"), ruido);
    j.EditDestino->setPlainText(FDestino);
    j.ButtonIniciarzBackupClick();
    const qint64 kb = QFileInfo(FDestino + QStringLiteral("/fixo_a.zip")).size() / 1024
                      + QFileInfo(FDestino + QStringLiteral("/fixo.zip")).size() / 1024;
    EXPECT_GE(kb, 8);
    EXPECT_TRUE(j.Label7->text().startsWith(QStringLiteral("Backup Finalizado! Com %1,00 kb Em ").arg(kb)))
        << j.Label7->text().toStdString();
}

} // namespace

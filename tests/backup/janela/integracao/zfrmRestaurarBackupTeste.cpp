// A janela "Restaurar backup" dirigida pelos controles, sem tela: compactados feitos pelas
// etapas do próprio programa, as respostas dos diálogos pelo roteiro.
#include "backup/janela/zfrmRestaurarBackup.h"
#include "backup/compactacao/zEtapa7Zip.h"
#include "backup/janela/zBackup_U.h"
#include "tests/backup/apoio/zCompactadoDeTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zFirebirdTeste.h"
#include "tests/comum/zTesteUtil.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

namespace {

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

class JanelaRestauracao : public ComDialogos
{
protected:
    static QString SeteZip() { return QStandardPaths::findExecutable(QStringLiteral("7z")); }

    // O b.7z da origem inteira, com _ASenha, feito pela etapa do 7-Zip.
    QString SeteZipComSenha(const QString &_ASenha)
    {
        TzContexto7Zip c;
        c.Etapa = zCompactadoDeTeste::Etapa(FDestino, FErros);
        c.Programa = SeteZip();
        c.Senha = _ASenha;
        ExecutarEtapa7Zip(c, zCompactadoDeTeste::Lista({FOrigem}, QStringLiteral("b.7z")));
        EXPECT_EQ(FErros.Texto().toStdString(), "");
        return FDestino + QStringLiteral("b.7z");
    }

    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        FOrigem = FPasta.filePath(QStringLiteral("origem/"));
        Gravar(FOrigem + QStringLiteral("ação/nota ü.txt"), "conteúdo em UTF-8\n");
        QByteArray grande(6 * 1024 * 1024 + 123, Qt::Uninitialized);
        QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
        Gravar(FOrigem + QStringLiteral("grande.bin"), grande);
        Gravar(FOrigem + QStringLiteral("z/último.txt"), "fim");
        FDestino = FPasta.filePath(QStringLiteral("destino/"));
        QDir().mkpath(FDestino);
    }

    QString Zip(const QStringList &_AOrigens)
    {
        const QString zip = zCompactadoDeTeste::Zip(_AOrigens, FDestino, QStringLiteral("b.zip"), FErros);
        EXPECT_EQ(FErros.Texto().toStdString(), "");
        return zip;
    }

    // O caminho de um arquivo da origem depois de restaurado em _AAlvo (o zip guarda o caminho inteiro).
    QString Restaurado(const QString &_AAlvo, const QString &_ARelativo) const
    {
        return _AAlvo + QLatin1Char('/') + FOrigem.mid(1) + _ARelativo;
    }

    static QTreeWidgetItem *Item(const TzfrmRestaurarBackup &_AJanela, const QString &_AFim)
    {
        for (int g = 0; g < _AJanela.TreeConteudo->topLevelItemCount(); ++g) {
            QTreeWidgetItem *grupo = _AJanela.TreeConteudo->topLevelItem(g);
            for (int i = 0; i < grupo->childCount(); ++i)
                if (grupo->child(i)->text(0).endsWith(_AFim))
                    return grupo->child(i);
        }
        ADD_FAILURE() << "sem a entrada " << _AFim.toStdString();
        return nullptr;
    }

    static void Abrir(TzfrmRestaurarBackup &_AJanela, const QString &_AArquivo)
    {
        Roteiro().ResponderArquivo(_AArquivo);
        _AJanela.ButtonAbrir->click();
    }

    static void Restaurar(TzfrmRestaurarBackup &_AJanela, const QString &_AAlvo)
    {
        Roteiro().ResponderArquivo(_AAlvo);
        _AJanela.ButtonRestaurar->click();
    }

    // Nenhum temporário da extração sobrou em lugar nenhum da pasta.
    static QStringList Temporarios(const QString &_AAlvo)
    {
        QStringList r;
        QDirIterator it(_AAlvo, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString c = it.next();
            if (QFileInfo(c).fileName().startsWith(QLatin1Char('.')))
                r << c;
        }
        return r;
    }

    QTemporaryDir FPasta;
    QString FOrigem, FDestino;
    TzFalhasExecucao FErros;
};

// Só o que foi marcado volta, com os bytes de antes; a barra chega ao total do que foi marcado.
TEST_F(JanelaRestauracao, SoOsMarcadosVoltamComABarraNoTotal)
{
    const QString zip = Zip({FOrigem});
    TzfrmRestaurarBackup j(SeteZip());
    EXPECT_FALSE(j.ButtonRestaurar->isEnabled());
    Abrir(j, zip);
    EXPECT_TRUE(j.LabelSha256->text().contains(QStringLiteral("Sem "))) << j.LabelSha256->text().toStdString();
    ASSERT_EQ(j.TreeConteudo->topLevelItemCount(), 2);
    EXPECT_EQ(j.TreeConteudo->topLevelItem(0)->text(0), QStringLiteral("Bancos (0)"));
    QTreeWidgetItem *grande = Item(j, QStringLiteral("grande.bin"));
    ASSERT_TRUE(grande);
    EXPECT_EQ(grande->text(1), QStringLiteral("6.291.579 bytes"));
    // O grupo marca e desmarca todos; sem nada marcado, nada começa.
    j.TreeConteudo->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    Roteiro().EsperarMensagem(QStringLiteral("Marque"));
    j.ButtonRestaurar->click();
    j.TreeConteudo->topLevelItem(1)->setCheckState(0, Qt::Checked);
    grande->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(j.TreeConteudo->topLevelItem(1)->checkState(0), Qt::PartiallyChecked);

    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    Restaurar(j, alvo);
    EXPECT_EQ(Ler(Restaurado(alvo, QStringLiteral("ação/nota ü.txt"))), "conteúdo em UTF-8\n");
    EXPECT_EQ(Ler(Restaurado(alvo, QStringLiteral("z/último.txt"))), "fim");
    EXPECT_FALSE(QFileInfo::exists(Restaurado(alvo, QStringLiteral("grande.bin"))));
    EXPECT_EQ(j.ProgressBarRestauracao->value(), j.ProgressBarRestauracao->maximum());
    EXPECT_EQ(j.ProgressBarRestauracao->maximum(), int(QByteArray("conteúdo em UTF-8\n").size() + 3));
    const QString relatorio = j.MemoRelatorio->toPlainText();
    EXPECT_TRUE(relatorio.startsWith(QStringLiteral("Pasta: ") + alvo + QLatin1Char('\n'))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.endsWith(QStringLiteral("Resultado: tudo restaurado."))) << relatorio.toStdString();
    EXPECT_TRUE(j.ButtonRestaurar->isEnabled());
    EXPECT_FALSE(j.ButtonCancelar->isEnabled());

    // De novo na mesma pasta: nada é sobrescrito, a falha aparece na caixa e no relatório.
    Roteiro().ResponderArquivo(alvo).EsperarMensagem(QStringLiteral("falhou"));
    j.ButtonRestaurar->click();
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().contains(QStringLiteral("já existe, não foi sobrescrito")));
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().endsWith(QStringLiteral("Resultado: FALHA.")));
}

// O .sha256 ao lado é conferido ao abrir: o que confere é dito; o que não confere é um erro e o
// compactado fica fechado, sem nada para restaurar.
TEST_F(JanelaRestauracao, Sha256ConferidoAoAbrir)
{
    const QString zip = Zip({FOrigem + QStringLiteral("z/")});
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(Ler(zip), QCryptographicHash::Sha256).toHex());
    TzfrmRestaurarBackup j(SeteZip());
    Gravar(zip + QStringLiteral(".sha256"), (hash + QStringLiteral("  b.zip\n")).toUtf8());
    Abrir(j, zip);
    EXPECT_EQ(j.LabelSha256->text(), QStringLiteral("SHA-256 confere: ") + hash);
    EXPECT_TRUE(j.ButtonRestaurar->isEnabled());

    Gravar(zip + QStringLiteral(".sha256"), (QString(64, 'a') + QStringLiteral("  b.zip\n")).toUtf8());
    Roteiro().ResponderArquivo(zip).EsperarMensagem(QStringLiteral("SHA-256 não confere"));
    j.ButtonAbrir->click();
    EXPECT_EQ(j.TreeConteudo->topLevelItemCount(), 0);
    EXPECT_FALSE(j.ButtonRestaurar->isEnabled());
}

// Cancelar no meio do arquivo grande: ele não fica com o nome final, nada temporário sobra, o que
// vinha depois não começa, e o relatório diz que foi cancelado.
TEST_F(JanelaRestauracao, CancelarNoMeioNaoDeixaNadaPelaMetade)
{
    const QString zip = Zip(
        {FOrigem + QStringLiteral("ação/"), FOrigem + QStringLiteral("grande.bin"), FOrigem + QStringLiteral("z/")});
    TzfrmRestaurarBackup j(SeteZip());
    Abrir(j, zip);
    QObject::connect(j.ProgressBarRestauracao, &QProgressBar::valueChanged, &j, [&](int _AValor) {
        if (_AValor >= 1024 * 1024 && j.ButtonCancelar->isEnabled()) {
            EXPECT_FALSE(j.ButtonRestaurar->isEnabled()) << "um segundo clique no meio da restauração";
            j.ButtonCancelar->click();
        }
    });
    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    Restaurar(j, alvo);
    EXPECT_FALSE(QFileInfo::exists(Restaurado(alvo, QStringLiteral("grande.bin"))));
    EXPECT_FALSE(QFileInfo::exists(Restaurado(alvo, QStringLiteral("z/último.txt"))));
    EXPECT_EQ(Temporarios(alvo), QStringList());
    EXPECT_LT(j.ProgressBarRestauracao->value(), j.ProgressBarRestauracao->maximum());
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().contains(QStringLiteral("Cancelado: o que faltava não foi restaurado.")))
        << j.MemoRelatorio->toPlainText().toStdString();
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().endsWith(QStringLiteral("Resultado: FALHA.")));
    EXPECT_TRUE(j.LabelStatus->text().startsWith(QStringLiteral("Cancelado")));

    // Fechar a janela no meio também cancela, em vez de fechá-la com a restauração andando.
    QObject::disconnect(j.ProgressBarRestauracao, nullptr, &j, nullptr);
    QObject::connect(j.ProgressBarRestauracao, &QProgressBar::valueChanged, &j, [&](int _AValor) {
        if (_AValor >= 1024 * 1024 && j.Restaurando())
            j.reject();
    });
    const QString outro = FPasta.filePath(QStringLiteral("r2"));
    Restaurar(j, outro);
    EXPECT_FALSE(QFileInfo::exists(Restaurado(outro, QStringLiteral("grande.bin"))));
    EXPECT_EQ(Temporarios(outro), QStringList());
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().contains(QStringLiteral("Cancelado")));
}

// Um 7z com senha: a senha errada é dita na pergunta seguinte, cancelar deixa tudo fechado; com a
// certa, a lista aparece e o escolhido volta. A senha não aparece em lugar nenhum da janela.
TEST_F(JanelaRestauracao, SeteZipComSenhaPedidaNaJanela)
{
    const QString senha = QStringLiteral("s3nh@ boa");
    const QString arquivo = SeteZipComSenha(senha);
    TzfrmRestaurarBackup j(SeteZip());
    Roteiro()
        .ResponderArquivo(arquivo)
        .ResponderSenha(QStringLiteral("outra"), QStringLiteral("Senha de b.7z"))
        .ResponderSenha(std::nullopt, QStringLiteral("Senha errada"));
    j.ButtonAbrir->click();
    EXPECT_EQ(j.TreeConteudo->topLevelItemCount(), 0);
    EXPECT_FALSE(j.ButtonRestaurar->isEnabled());

    Roteiro().ResponderArquivo(arquivo).ResponderSenha(senha);
    j.ButtonAbrir->click();
    ASSERT_EQ(j.TreeConteudo->topLevelItemCount(), 2);
    Item(j, QStringLiteral("grande.bin"))->setCheckState(0, Qt::Unchecked);
    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    Restaurar(j, alvo);
    EXPECT_EQ(Ler(Restaurado(alvo, QStringLiteral("ação/nota ü.txt"))), "conteúdo em UTF-8\n");
    EXPECT_FALSE(QFileInfo::exists(Restaurado(alvo, QStringLiteral("grande.bin"))));
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().endsWith(QStringLiteral("Resultado: tudo restaurado.")))
        << j.MemoRelatorio->toPlainText().toStdString();
    for (const QString &t :
         {j.LabelStatus->text(), j.LabelSha256->text(), j.MemoRelatorio->toPlainText(), j.EditArquivo->text()})
        EXPECT_FALSE(t.contains(senha));
    EXPECT_EQ(Temporarios(alvo), QStringList());
}

// No 7z, o Cancelar chega enquanto o 7-Zip extrai na pasta privada: ele para, nada é levado ao
// nome final e a pasta privada sai junto.
TEST_F(JanelaRestauracao, CancelarNo7ZipNaoLevaNadaAoLugar)
{
    TzfrmRestaurarBackup j(SeteZip());
    Roteiro().ResponderArquivo(SeteZipComSenha(QStringLiteral("s3nh@"))).ResponderSenha(QStringLiteral("s3nh@"));
    j.ButtonAbrir->click();
    ASSERT_TRUE(j.ButtonRestaurar->isEnabled());
    QObject::connect(j.ProgressBarRestauracao, &QProgressBar::valueChanged, &j, [&](int _AValor) {
        if (_AValor > 0 && j.ButtonCancelar->isEnabled())
            j.ButtonCancelar->click();
    });
    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    Restaurar(j, alvo);
    for (const char *f : {"ação/nota ü.txt", "grande.bin", "z/último.txt"})
        EXPECT_FALSE(QFileInfo::exists(Restaurado(alvo, QString::fromUtf8(f)))) << f;
    EXPECT_EQ(Temporarios(alvo), QStringList());
    EXPECT_TRUE(j.MemoRelatorio->toPlainText().contains(QStringLiteral("Cancelado: o que faltava não foi restaurado.")))
        << j.MemoRelatorio->toPlainText().toStdString();
}

// O botão da janela principal abre a janela e não muda o job.
TEST_F(JanelaRestauracao, BotaoDaJanelaPrincipalNaoMudaOJob)
{
    TzfrmBackup principal;
    const QString job = FPasta.filePath(QStringLiteral("diario.zbk"));
    principal.GravarConfiguracao(job);
    const QByteArray antes = Ler(job);
    bool abriu = false;
    QTimer::singleShot(0, [&] {
        auto *r = qobject_cast<TzfrmRestaurarBackup *>(QApplication::activeModalWidget());
        abriu = r != nullptr;
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_EQ(principal.ButtonRestaurarBackup->text(), QStringLiteral("Restaurar backup…"));
    principal.ButtonRestaurarBackup->click();
    EXPECT_TRUE(abriu);
    principal.GravarConfiguracao(job);
    EXPECT_EQ(Ler(job), antes);
    EXPECT_FALSE(antes.contains("Restaurar"));
}

// Um banco do servidor de verdade, copiado pelo gbak e compactado com um arquivo ao lado: o banco
// num banco novo conferido, o arquivo no seu caminho; o relatório é o da linha de comando.
TEST_F(JanelaRestauracao, BancoEArquivoVoltamComORelatorio)
{
    EXIGIR_FIREBIRD();
    zFirebirdTeste::PastaBancos bancos;
    const QString fbk = FPasta.filePath(QStringLiteral("banco/erp.FBK"));
    const QString erro = zCompactadoDeTeste::CopiaGbakComItens(bancos, fbk, 700);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();
    const QString zip = Zip({fbk, FOrigem + QStringLiteral("z/")});

    TzfrmRestaurarBackup j(SeteZip());
    Abrir(j, zip);
    ASSERT_EQ(j.TreeConteudo->topLevelItemCount(), 2);
    EXPECT_EQ(j.TreeConteudo->topLevelItem(0)->text(0), QStringLiteral("Bancos (1)"));
    EXPECT_TRUE(Item(j, QStringLiteral("erp.FBK"))->text(1).endsWith(QStringLiteral(" bytes")));
    const QString alvo = FPasta.filePath(QStringLiteral("r"));
    Restaurar(j, alvo);
    const QString relatorio = j.MemoRelatorio->toPlainText();
    EXPECT_TRUE(relatorio.contains(QStringLiteral("ITENS: 700 restaurados, 700 no banco"))) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.endsWith(QStringLiteral("Resultado: tudo restaurado."))) << relatorio.toStdString();
    const QStringList novos = QDir(alvo).entryList({QStringLiteral("erp_*_restaurado.fdb")}, QDir::Files);
    ASSERT_EQ(novos.size(), 1) << QDir(alvo).entryList().join(' ').toStdString();
    EXPECT_TRUE(relatorio.contains(novos.first())) << relatorio.toStdString();
    EXPECT_TRUE(
        zFirebirdTeste::Isql(alvo + QLatin1Char('/') + novos.first(), QStringLiteral("select count(*) from ITENS;"))
            .contains(QStringLiteral("700")));
    EXPECT_EQ(Ler(Restaurado(alvo, QStringLiteral("z/último.txt"))), "fim");
    // A barra soma os arquivos e o .FBK, extraídos cada um por si.
    EXPECT_EQ(j.ProgressBarRestauracao->value(), j.ProgressBarRestauracao->maximum());
    EXPECT_EQ(j.ProgressBarRestauracao->maximum(), int(QFileInfo(fbk).size() + 3));
    EXPECT_EQ(Temporarios(alvo), QStringList());
}

} // namespace

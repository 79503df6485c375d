/*
 * Drives the form that proposes memory settings for firebird.conf, through its own controls.
 * Memory, percentage, page size, users, CPUs and server mode lead to a proposal in the memo, and
 * any missing or invalid input empties it. A readable configuration file adds the current values
 * and enables saving, which makes a dated copy before it writes. Ticking the server box fills most
 * inputs from the installation named by the FIREBIRD variable. The fixture gives each test a
 * temporary folder and a form whose database does not exist, so reading it fails quickly.
 */
#include "dbmender/zfrmFirebirdConf_U.h"
#include "platform/zConfiguracoes.h"
#include "platform/zRecursosMaquina.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class EditorConf : public ComDialogos
{
protected:
    // The base class is prepared before the form exists, and TearDown goes the other way round, so
    // the form is gone before the scripted dialogs are taken down.
    void SetUp() override
    {
        ComDialogos::SetUp();
        F = std::make_unique<TzfrmFirebirdConf>();
        // Sem servidor e sem arquivo: a leitura da base falha logo, sem rede.
        F->zEditArquivo->setText(FDir.filePath(QStringLiteral("nao-existe.fdb")));
    }
    void TearDown() override
    {
        F.reset();
        ComDialogos::TearDown();
    }
    // O exemplo: 8192 MB, 50 %, página 8192, 20 usuários, uma CPU.
    void PreencherExemplo()
    {
        F->zEditQuantCPU->setText(QStringLiteral("1"));
        F->zEditMemoria->setText(QStringLiteral("8192"));
        F->zEditPerc->setText(QStringLiteral("50"));
        F->zEditQuantUsuario->setText(QStringLiteral("20"));
        F->ComboBoxPageSize->setCurrentText(QStringLiteral("8192"));
    }
    // Splitting an empty text would give a list with one empty entry, so the empty case is handled
    // apart and isEmpty() can mean that there is no proposal.
    QStringList Memo() const
    {
        const QString t = F->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }
    // Reads the check boxes in list order, so entry 0 is "CPU 1".
    QList<bool> Marcadas() const
    {
        QList<bool> r;
        for (int i = 0; i < F->zCheckListBoxCPU->count(); ++i)
            r << (F->zCheckListBoxCPU->item(i)->checkState() == Qt::Checked);
        return r;
    }
    // The button and its label must always agree, so each use of this helper checks that as well.
    bool SalvarHabilitado() const
    {
        EXPECT_EQ(F->ButtonSalvarConfiguracoes->isEnabled(), F->LabelButtonSalvarConfiguracoes->isEnabled());
        return F->ButtonSalvarConfiguracoes->isEnabled();
    }
    QString Conf(const QByteArray &_AConteudo)
    {
        const QString c = FDir.filePath(QStringLiteral("firebird.conf"));
        zTesteUtil::Gravar(c, _AConteudo);
        return c;
    }

    QTemporaryDir FDir;
    std::unique_ptr<TzfrmFirebirdConf> F;
};

TEST_F(EditorConf, EstadoInicial)
{
    // A form of its own is needed because SetUp already changed the database path in F.
    const TzfrmFirebirdConf f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("zfrmFirebirdConf"));
    EXPECT_EQ(f.size(), QSize(706, 642));
    EXPECT_EQ(f.zEditArquivo->text(), QStringLiteral("/opt/zmalvero/malvero.fdb"));
    EXPECT_EQ(f.zEditUsuario->text(), QStringLiteral("SYSDBA"));
    EXPECT_EQ(f.zEditSenha->text(), zConfiguracoes::SenhaAdministradorPadrao());
    EXPECT_EQ(f.zEditSenha->echoMode(), QLineEdit::Password);
    // No page size is chosen at the start, and without one there is no proposal, hence the empty
    // memo below.
    EXPECT_EQ(f.ComboBoxPageSize->currentIndex(), -1);
    EXPECT_EQ(f.ComboBoxPageSize->count(), 4);
    EXPECT_FALSE(f.ButtonSalvarConfiguracoes->isEnabled());
    EXPECT_FALSE(f.LabelButtonSalvarConfiguracoes->isEnabled());
    EXPECT_FALSE(f.zCheckBoxEhServidor->isChecked());
    EXPECT_FALSE(f.zCheckBoxClassic->isChecked());
    EXPECT_FALSE(f.zCheckBoxSuperClassic->isChecked());
    EXPECT_FALSE(f.zCheckBoxSuperClassic->isEnabled());
    EXPECT_TRUE(f.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(f.LabelFireBird->text(), QStringLiteral("Versão: "));
}

TEST_F(EditorConf, ExemploPelosControles)
{
    PreencherExemplo();
    EXPECT_EQ(F->zLabelMemFB->text(), QStringLiteral("4096 MB"));
    // Half of 8192 MB is 4294967296 bytes. One ninth of it goes to pages, 477218588 / 8192 =
    // 58254, and eight ninths to TempCacheLimit, 3817748708. The maximum adds both back: 58254 *
    // 8192 + 3817748708 = 4294965476, which is a little under 4096 MB and is cut to 4095.
    EXPECT_EQ(Memo(), (QStringList{"DefaultDbCachePages = 58254", "TempBlockSize = 1048576",
                                   "TempCacheLimit = 3817748708", "LockMemSize = 3145728",
                                   "FileSystemCacheThreshold = 2147483647", "#Memoria Maxima: 4294965476 4095 MB"}));
    EXPECT_EQ(F->FDefaultDbCachePages, 58254);
    EXPECT_EQ(F->FFileSystemCacheThreshold, 2147483647);
    EXPECT_EQ(F->FCpuAffinityMask, 1);
    // Sem arquivo de configuração não há onde salvar.
    EXPECT_FALSE(SalvarHabilitado());
    // Sem o Classic, o SuperClassic não vale.
    F->zCheckBoxSuperClassic->setChecked(true);
    // setChecked() works from code even on a disabled box, so the calculation itself has to ignore
    // SuperClassic while Classic is off.
    EXPECT_EQ(Memo().value(0), QStringLiteral("DefaultDbCachePages = 58254"));

    F->zCheckBoxClassic->setChecked(true);
    EXPECT_TRUE(F->zCheckBoxSuperClassic->isEnabled());
    // SuperClassic is still ticked and now takes effect. The pages are divided among the 20 users,
    // 58254 / 20 = 2912, while TempCacheLimit stays whole. The maximum is 2912 * 8192 * 20 +
    // 3817748708 = 4294850788.
    EXPECT_EQ(Memo(), (QStringList{"DefaultDbCachePages = 2912", "TempBlockSize = 1048576",
                                   "TempCacheLimit = 3817748708", "LockMemSize = 3145728",
                                   "FileSystemCacheThreshold = 2147483647", "#Memoria Maxima: 4294850788 4095 MB"}));
    F->zCheckBoxSuperClassic->setChecked(false);
    // In plain Classic TempCacheLimit is divided by the users too, 3817748708 / 20 = 190887435,
    // and the maximum counts it 20 times. The rounding of that division makes the total 8 bytes
    // smaller than before.
    EXPECT_EQ(Memo(), (QStringList{"DefaultDbCachePages = 2912", "TempBlockSize = 1048576",
                                   "TempCacheLimit = 190887435", "LockMemSize = 3145728",
                                   "FileSystemCacheThreshold = 2147483647", "#Memoria Maxima: 4294850780 4095 MB"}));

    F->zEditQuantUsuario->setText(QStringLiteral("0"));
    // Classic divides by the number of users, so zero users leaves no proposal.
    EXPECT_TRUE(Memo().isEmpty());
    F->zCheckBoxClassic->setChecked(false);
    // Without Classic nothing is divided by the users, so zero is accepted and only lowers
    // LockMemSize from 3145728 to 1048576.
    EXPECT_EQ(Memo().value(3), QStringLiteral("LockMemSize = 1048576"));

    F->zEditPerc->setText(QStringLiteral("x"));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_TRUE(F->zLabelMemFB->text().isEmpty());
}

TEST_F(EditorConf, CPUsMarcadasEProposta)
{
    PreencherExemplo();
    F->zEditQuantCPU->setText(QStringLiteral("8"));
    // With several CPUs the first one is left unmarked, unless the machine is dedicated or the
    // mode is Classic. With a single CPU it stays marked, as the mask 1 in the previous test
    // shows.
    EXPECT_EQ(Marcadas(), (QList<bool>{false, true, true, true, true, true, true, true}));
    EXPECT_EQ(F->zCheckListBoxCPU->item(7)->text(), QStringLiteral("CPU 8"));
    // Each marked CPU sets the bit of its position. Bits 1 to 7 give 0xFE, and bit 0 belongs to
    // the unmarked CPU 1.
    EXPECT_EQ(F->FCpuAffinityMask, 0xFE);
    EXPECT_FALSE(Memo().isEmpty());

    F->zCheckBoxdedicado->setChecked(true);
    EXPECT_EQ(Marcadas(), QList<bool>(8, true));
    F->zCheckBoxdedicado->setChecked(false);
    F->zCheckBoxClassic->setChecked(true);
    EXPECT_EQ(Marcadas(), QList<bool>(8, true));
    F->zCheckBoxClassic->setChecked(false);

    // Desmarcar todas pelo usuário tira a proposta.
    for (int i = 0; i < 8; ++i)
        F->zCheckListBoxCPU->item(i)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(Memo().isEmpty());
    // One marked CPU is enough to bring the proposal back.
    F->zCheckListBoxCPU->item(3)->setCheckState(Qt::Checked);
    EXPECT_FALSE(Memo().isEmpty());

    F->zEditQuantCPU->setText(QStringLiteral("0"));
    EXPECT_EQ(F->zCheckListBoxCPU->count(), 0);
    EXPECT_TRUE(Memo().isEmpty());
}

TEST_F(EditorConf, NaoSeiSemBaseNaoDaProposta)
{
    PreencherExemplo();
    ASSERT_FALSE(Memo().isEmpty());
    // This choice makes the form look up the page size in the database. The file does not exist,
    // so the reason goes to the label, the choice stays as it is and the proposal is withdrawn
    // rather than kept with the old size.
    F->ComboBoxPageSize->setCurrentText(QStringLiteral("Não sei"));
    EXPECT_TRUE(Memo().isEmpty());
    EXPECT_FALSE(F->zLabelInfoConexao->text().isEmpty());
    EXPECT_EQ(F->ComboBoxPageSize->currentText(), QStringLiteral("Não sei"));
}

// Sem proposta, o memo vazio diz o que falta; com ela, a dica some.
TEST_F(EditorConf, SemPropostaODizOQueFalta)
{
    // The quotes are part of the search, since the hint names each missing field by its caption in
    // quotes.
    const QString semPagina = QStringLiteral("\"Tamanho página\"");
    EXPECT_TRUE(F->Memo1->placeholderText().contains(semPagina)) << F->Memo1->placeholderText().toStdString();
    PreencherExemplo();
    ASSERT_FALSE(Memo().isEmpty());
    EXPECT_TRUE(F->Memo1->placeholderText().isEmpty());

    F->zEditMemoria->setText(QStringLiteral("muita"));
    EXPECT_TRUE(Memo().isEmpty());
    // Memory is the only bad input here, so it must be the first item of the list.
    EXPECT_TRUE(
        F->Memo1->placeholderText().startsWith(QStringLiteral("Sem proposta. Falta:\n- \"Memória Total (MB)\"")))
        << F->Memo1->placeholderText().toStdString();
    // Memory is made valid again first, so that only the page size is missing in the next check.
    F->zEditMemoria->setText(QStringLiteral("8192"));
    F->ComboBoxPageSize->setCurrentText(QStringLiteral("Não sei"));
    EXPECT_TRUE(F->Memo1->placeholderText().contains(semPagina));
}

TEST_F(EditorConf, LeConfAtualESalva)
{
    // Each line tests one rule of the reader: a commented key is not set, "64M" is a size with a
    // suffix, and a number followed by a comment is not read as a number.
    const QByteArray original = "# firebird.conf\n#DefaultDbCachePages = 2048\nTempCacheLimit = 64M\n"
                                "RemoteServicePort = 3051\nLockMemSize = 1048576 # x\n";
    const QString conf = Conf(original);
    PreencherExemplo();
    F->zEditArqFbConf->setText(conf);
    // 64M becomes 64 * 1048576 = 67108864 and the LockMemSize line shows -1. The keys without an
    // active line show their defaults, which for DefaultDbCachePages is 2048 outside Classic.
    EXPECT_EQ(F->LabelCfgAtual->text(), QStringLiteral("DefaultDbCachePages = 2048\nTempBlockSize = 1048576\n"
                                                       "TempCacheLimit = 67108864\nLockMemSize = -1\n"
                                                       "FileSystemCacheThreshold = 65536"));
    EXPECT_EQ(F->zEditServidor->text(), QStringLiteral("LocalHost"));
    EXPECT_EQ(F->zEditPorta->text(), QStringLiteral("3051"));
    // These fields keep the zero-based line of each key in the file. TempCacheLimit is on the
    // third line, so 2; DefaultDbCachePages appears only in a comment, so -1, and saving will
    // append it.
    EXPECT_EQ(F->FixSortMemUpperLimit, 2);
    EXPECT_EQ(F->FixDefaultDbCachePages, -1);
    EXPECT_TRUE(SalvarHabilitado());

    // The expected message must be set before the click, because the dialog comes up while click()
    // is still running.
    Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas em \"") + conf + QStringLiteral("\"."));
    F->ButtonSalvarConfiguracoes->click();
    // Keys with an active line are replaced in place, trailing comment included, and the others
    // are appended in the order of the proposal. Comments and other keys such as RemoteServicePort
    // stay as they were, and the "#Memoria Maxima" line of the memo is not written.
    EXPECT_EQ(zTesteUtil::Ler(conf),
              QByteArray("# firebird.conf\n#DefaultDbCachePages = 2048\nTempCacheLimit = 3817748708\n"
                         "RemoteServicePort = 3051\nLockMemSize = 3145728\n"
                         "DefaultDbCachePages = 58254\nTempBlockSize = 1048576\n"
                         "FileSystemCacheThreshold = 2147483647\n"));
    // The form reads the file again after saving, so the label shows the new values.
    EXPECT_EQ(F->LabelCfgAtual->text(), QStringLiteral("DefaultDbCachePages = 58254\nTempBlockSize = 1048576\n"
                                                       "TempCacheLimit = 3817748708\nLockMemSize = 3145728\n"
                                                       "FileSystemCacheThreshold = 2147483647"));
    const QStringList copias = QDir(FDir.path()).entryList({QStringLiteral("firebirdbk*.conf")}, QDir::Files);
    // Asserted because constFirst() on an empty list would be invalid.
    ASSERT_EQ(copias.size(), 1);
    // The digits in the name change with each run, so only the length can be compared.
    EXPECT_EQ(copias.constFirst().size(), QStringLiteral("firebirdbk230328225547123.conf").size());
    // The copy holds the content from before the save, byte by byte.
    EXPECT_EQ(zTesteUtil::Ler(FDir.filePath(copias.constFirst())), original);
    EXPECT_TRUE(SalvarHabilitado());
    // A confirmação nomeia a cópia datada.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_EQ(Roteiro().mensagens[0].tipo, zDialogos::Tipo::Informacao);
    EXPECT_TRUE(Roteiro().mensagens[0].texto.contains(QStringLiteral("\"") + FDir.filePath(copias.constFirst())
                                                      + QStringLiteral("\"")))
        << Roteiro().mensagens[0].texto.toStdString();

    // Outra vez: outra cópia, o conteúdo já não muda.
    Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas"));
    F->ButtonSalvarConfiguracoes->click();
    // A copy is made on each save, even when the content does not change, and the second must not
    // overwrite the first.
    EXPECT_EQ(QDir(FDir.path()).entryList({QStringLiteral("firebirdbk*.conf")}, QDir::Files).size(), 2);
}

TEST_F(EditorConf, ConfInexistenteNaoHabilitaSalvar)
{
    PreencherExemplo();
    F->zEditArqFbConf->setText(FDir.filePath(QStringLiteral("falta.conf")));
    EXPECT_FALSE(SalvarHabilitado());
    // The proposal does not depend on the file; only saving does.
    EXPECT_FALSE(Memo().isEmpty());
    F->zEditArqFbConf->setText(FDir.path()); // uma pasta não é o arquivo
    EXPECT_FALSE(SalvarHabilitado());
}

TEST_F(EditorConf, CopiaDatadaImpossivelNaoTocaNoArquivo)
{
    const QString conf = Conf("LockMemSize = 1\n");
    PreencherExemplo();
    F->zEditArqFbConf->setText(conf);
    ASSERT_TRUE(SalvarHabilitado());
    // O arquivo sumiu entre a leitura e o salvamento: a cópia falha e nada é gravado.
    QFile::remove(conf);
    // Called directly and not through click(), because Qt does not support exceptions that pass
    // through signal delivery.
    EXPECT_THROW(F->ButtonSalvarConfiguracoesClick(), EzErro);
    // The save must not create the file anew once the copy has failed.
    EXPECT_FALSE(QFile::exists(conf));
}

TEST_F(EditorConf, DetectarServidor)
{
    constexpr auto Super = TzModoServidor::Super, SuperClassic = TzModoServidor::SuperClassic,
                   Classic = TzModoServidor::Classic;
    struct Caso
    {
        const char *nome;
        const char *binario; // em bin/, vazio para nenhum
        const char *conf;
        // Mode set before the detection. It differs from the expected one so that a detection that
        // does nothing fails, except in "desconhecido", where an unknown ServerMode must leave the
        // mode as it was.
        TzModoServidor antes;
        TzModoServidor depois;
        const char *cacheAtual; // DefaultDbCachePages mostrado sem a chave no arquivo
    };
    // The first three cases are recognised by the server binary in bin/, the others by ServerMode
    // in firebird.conf. A commented ServerMode counts as Super. The cache shown is 2048 for Super
    // and 256 for both Classic modes.
    const Caso casos[] = {
        {"fbserver", "fbserver", "", Classic, Super, "2048"},
        {"fb_inet_server", "fb_inet_server", "", Super, Classic, "256"},
        {"fb_smp_server", "fb_smp_server", "", Super, SuperClassic, "256"},
        {"firebird3_classic", "", "ServerMode = Classic\n", SuperClassic, Classic, "256"},
        {"firebird3_superclassic", "", "ServerMode = SuperClassic\n", Super, SuperClassic, "256"},
        {"firebird3_super", "", "#ServerMode = Super\n", SuperClassic, Super, "2048"},
        {"desconhecido", "", "ServerMode = Outro\n", SuperClassic, SuperClassic, "256"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // A new folder for each case keeps the binary of one case from being found in the next.
        QTemporaryDir raiz;
        QDir().mkpath(raiz.filePath(QStringLiteral("bin")));
        if (*c.binario)
            zTesteUtil::Gravar(raiz.filePath(QStringLiteral("bin/")) + QString::fromUtf8(c.binario), "#!/bin/sh\n");
        zTesteUtil::Gravar(raiz.filePath(QStringLiteral("firebird.conf")),
                           QByteArray(c.conf) + "RemoteServicePort = 3052\n");
        // Barra dupla como às vezes fica na variável: some.
        const TzVariavelAmbiente firebird("FIREBIRD", (raiz.path() + QStringLiteral("//")).toUtf8());

        TzfrmFirebirdConf f;
        f.zEditArquivo->setText(FDir.filePath(QStringLiteral("nao-existe.fdb")));
        f.zCheckBoxClassic->setChecked(c.antes != Super);
        f.zCheckBoxSuperClassic->setChecked(c.antes == SuperClassic);
        // Ticking this box starts the detection, so the folder, the variable and the previous mode
        // must all be in place by now.
        f.zCheckBoxEhServidor->setChecked(true);
        EXPECT_EQ(f.zCheckBoxClassic->isChecked(), c.depois != Super);
        EXPECT_EQ(f.zCheckBoxSuperClassic->isChecked(), c.depois == SuperClassic);
        EXPECT_EQ(f.zCheckBoxSuperClassic->isEnabled(), c.depois != Super);
        EXPECT_TRUE(f.LabelCfgAtual->text().startsWith(QStringLiteral("DefaultDbCachePages = ")
                                                       + QString::fromUtf8(c.cacheAtual) + QLatin1Char('\n')))
            << f.LabelCfgAtual->text().toStdString();
        // The machine reports bytes and the field shows megabytes, hence the division by 1048576.
        EXPECT_EQ(f.zEditMemoria->text(), QString::number(zRecursosMaquina::MemoriaFisica() / 1048576));
        EXPECT_EQ(f.zEditPerc->text(), QStringLiteral("50"));
        // Exactly one slash must remain at the end, although the variable was given two.
        EXPECT_EQ(f.zEditDirFB->text(), raiz.path() + QLatin1Char('/'));
        EXPECT_EQ(f.zEditArqFbConf->text(), raiz.path() + QStringLiteral("/firebird.conf"));
        EXPECT_EQ(f.zEditServidor->text(), QStringLiteral("LocalHost"));
        EXPECT_EQ(f.zEditPorta->text(), QStringLiteral("3052"));
        EXPECT_EQ(f.zEditQuantCPU->text(), QString::number(zRecursosMaquina::QuantidadeProcessadores()));
        EXPECT_EQ(f.zCheckListBoxCPU->count(), zRecursosMaquina::QuantidadeProcessadores());
        // A base não existe: o erro fica no rótulo, sem caixa de mensagem.
        EXPECT_FALSE(f.zLabelInfoConexao->text().isEmpty());

        f.zCheckBoxdedicado->setChecked(true);
        // A dedicated machine raises the share of memory from 50 to 80 percent and marks all the
        // CPUs.
        EXPECT_EQ(f.zEditPerc->text(), QStringLiteral("80"));
        for (int i = 0; i < f.zCheckListBoxCPU->count(); ++i)
            EXPECT_EQ(f.zCheckListBoxCPU->item(i)->checkState(), Qt::Checked) << i;
    }
}

// Como no Debian: o firebird.conf da instância é um link para o de /etc; a caixa mostra o
// arquivo de verdade, o modo vem dele e salvar grava nele, com a cópia datada ao lado.
TEST_F(EditorConf, DetectarServidorSegueOLinkDoConf)
{
    QTemporaryDir raiz;
    const QString etc = raiz.filePath(QStringLiteral("etc/firebird/3.0/firebird.conf"));
    const QString instancia = raiz.filePath(QStringLiteral("usr/lib/x86_64-linux-gnu/firebird/3.0"));
    // Only the real file receives the mode, so finding SuperClassic below proves that the link was
    // followed.
    zTesteUtil::Gravar(etc, "ServerMode = SuperClassic\n");
    ASSERT_TRUE(QDir().mkpath(instancia));
    ASSERT_TRUE(QFile::link(etc, instancia + QStringLiteral("/firebird.conf")));
    const TzVariavelAmbiente firebird("FIREBIRD", instancia.toUtf8());

    F->zCheckBoxEhServidor->setChecked(true);
    EXPECT_EQ(F->zEditDirFB->text(), instancia + QLatin1Char('/'));
    // The canonical path is compared because the temporary folder may itself lie behind a link.
    // The folder field above keeps the path of the instance, without following the link.
    EXPECT_EQ(F->zEditArqFbConf->text(), QFileInfo(etc).canonicalFilePath());
    EXPECT_TRUE(F->zCheckBoxClassic->isChecked());
    EXPECT_TRUE(F->zCheckBoxSuperClassic->isChecked());

    // The percentage and the CPUs were already filled in by the detection. Memory is set by hand
    // so that the expected numbers do not depend on the machine.
    F->zEditMemoria->setText(QStringLiteral("8192"));
    F->zEditQuantUsuario->setText(QStringLiteral("20"));
    F->ComboBoxPageSize->setCurrentText(QStringLiteral("8192"));
    ASSERT_TRUE(SalvarHabilitado());
    Roteiro().EsperarMensagem(QStringLiteral("Configurações salvas"));
    F->ButtonSalvarConfiguracoes->click();
    // The link must survive the save; replacing it with a plain file would leave the one in etc
    // with the old values.
    EXPECT_TRUE(QFileInfo(instancia + QStringLiteral("/firebird.conf")).isSymLink());
    // The numbers are those of SuperClassic with 20 users, 2912 pages and a whole TempCacheLimit.
    // None of the five keys was in the file, so all are appended after ServerMode.
    EXPECT_EQ(zTesteUtil::Ler(etc), QByteArray("ServerMode = SuperClassic\nDefaultDbCachePages = 2912\n"
                                               "TempBlockSize = 1048576\nTempCacheLimit = 3817748708\n"
                                               "LockMemSize = 3145728\nFileSystemCacheThreshold = 2147483647\n"));
    EXPECT_EQ(QDir(QFileInfo(etc).path()).entryList({QStringLiteral("firebirdbk*.conf")}, QDir::Files).size(), 1);
}

TEST_F(EditorConf, MemoriaEProcessadoresDaMaquina)
{
    // The lower limit of 64 MB also guards the unit: a result in megabytes, such as 8192, would be
    // far below 67108864.
    EXPECT_GT(zRecursosMaquina::MemoriaFisica(), int64_t(64) * 1048576);
    EXPECT_GE(zRecursosMaquina::QuantidadeProcessadores(), 1);
}

} // namespace

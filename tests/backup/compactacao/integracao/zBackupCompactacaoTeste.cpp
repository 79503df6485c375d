/*
 * Drives the backup window's compression from end to end and checks the resulting archives with
 * unzip, 7z and a separate reader of the zip directory. Each test creates source files in a
 * temporary folder, describes the archives with Arquivo, sets the window's controls and runs the
 * compression through Execucao(). Failures are read from UltimoResultado(), since one bad archive
 * must not stop the others. The 7-Zip tests first call Localizar7Zip and also look at the script
 * and list files left in the destination.
 */
#include "backup/janela/zBackup_U.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/DialogosRoteiro.h"

#include "platform/zCaminhos.h"
#include "platform/zConfiguracoes.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

namespace {

// Lets a failed comparison print readable text.
std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

// Holds the temporary tree, the window and the list of archives of one test. Sources go under
// origem/ and results under destino/, so an archive never lands among the files it is made from.
class Compactacao : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(t.isValid());
        j = std::make_unique<TzfrmBackup>();
        j->EditDestino->setPlainText(Destino());
        QDir().mkpath(Destino());
        // Each test starts without exclusion masks and adds its own.
        j->MemoExclusao->clear();
    }

    // Ends with a slash, because the tests append file names directly.
    QString Destino() const { return t.path() + "/destino/"; }
    QString Origem(const QString &_ANome, const QByteArray &_AConteudo = "dados")
    {
        const QString c = t.path() + "/origem/" + _ANome;
        zTesteUtil::Gravar(c, _AConteudo);
        return c;
    }
    QString Linha(const QString &_ARelativa) const { return t.path() + "/origem/" + _ARelativa; }
    // O nome no zip: o caminho sem a "/" do começo.
    QString Entrada(const QString &_ARelativa) const { return Linha(_ARelativa).mid(1); }

    // Um arquivo compactado com as linhas de origem dadas, relativas à pasta de origem.
    void Arquivo(const QString &_ANome, const QStringList &_ALinhas)
    {
        auto a = std::make_unique<TBackupFile>();
        for (const QString &l : _ALinhas)
            a->BackupItems.append(TBackupItem(Linha(l)));
        // The name is relative to the destination folder; "sem-pasta/2.zip" points into a
        // subfolder of it.
        a->FileBackup.append(_ANome);
        FArquivos.push_back(std::move(a));
    }

    // An empty text still splits into one empty item, so the size is 1 when nothing failed. Tests
    // that expect success therefore compare the whole text with "".
    QStringList ErrosDaExecucao() const { return j->UltimoResultado().Falhas.Texto().split(QStringLiteral("\r\n")); }

    // Declared first so that it is destroyed last, after the window that uses paths inside it.
    QTemporaryDir t;
    std::unique_ptr<TzfrmBackup> j;
    TBackupFileLista FArquivos;
};

// Sorted, so that the comparison does not depend on the order in which the archive stores its
// entries. Folder entries are kept and end with a slash.
QStringList Nomes(const QString &_AZip)
{
    QStringList r;
    for (const TzEntradaCentral &e : LerCentral(zTesteUtil::Ler(_AZip)))
        r.append(QString::fromUtf8(e.Nome));
    r.sort();
    return r;
}

// Arquivos (sem as pastas) guardados num .7z, pela listagem técnica do próprio 7z.
QString Nomes7z(const QString &_AArquivo, const QString &_ASenha = {})
{
    // With no password this passes a bare -p, and the standard input is empty.
    const TzSaida s = Rodar("7z", {"l", "-slt", "-p" + _ASenha, _AArquivo});
    QStringList r;
    // The listing starts with a block about the archive itself, which has its own Path line. Only
    // what follows the row of dashes describes entries.
    bool depois = false;
    QString caminho;
    // Within an entry Path comes before Attributes, so the path is held until the attributes show
    // whether it is a folder; those start with D and are left out.
    for (const QString &l : s.Texto.split('\n')) {
        if (l.startsWith("----------"))
            depois = true;
        else if (depois && l.startsWith("Path = "))
            caminho = l.mid(7);
        else if (depois && l.startsWith("Attributes = ") && !l.startsWith("Attributes = D"))
            r.append(caminho);
    }
    r.sort();
    return r.join('|');
}

} // namespace

// Two zips in one run: a whole folder filtered by exclusions and a mask that descends into
// subfolders. Of the four files under usuario/, unit.dcu falls to "*.dcu" and temp/rascunho.txt to
// the second line, leaving two files and the sub/ folder.
TEST_F(Compactacao, ZipComExclusoesENomesUtf8)
{
    Origem("usuario/ação.txt");
    Origem("usuario/sub/relatório.pdf");
    Origem("usuario/sub/unit.dcu");
    Origem("usuario/temp/rascunho.txt");
    Origem("bancos/erp.fdb");
    Origem("bancos/antigos/erp-2023.fdb");
    Origem("bancos/leia-me.txt");
    Arquivo("2403281435_usuario.zip", {"usuario/"});
    // The mask picks erp.fdb and antigos/erp-2023.fdb, and leaves leia-me.txt out.
    Arquivo("2403281435.zip", {"bancos/*.fdb"});
    j->MemoExclusao->setPlainText("*.dcu\ntemp;/temp/\n");
    j->CheckBoxUsar7Zip->setChecked(false);
    // The password is kept in the job but must not reach a zip, which the flag check at the end
    // confirms.
    j->EditSenhaZip->setText("nao-usada-no-zip");
    // An odd value, so that the 100 expected later can only come from the run.
    j->ProgressBarzBackup->setMaximum(7);

    j->Execucao().Compactar(FArquivos);

    EXPECT_EQ(S(j->UltimoResultado().Falhas.Texto()), "");
    EXPECT_EQ(j->Execucao().Job().SenhaZip, "nao-usada-no-zip");
    EXPECT_FALSE(j->Execucao().EmZip());
    EXPECT_EQ(j->ProgressBarzBackup->maximum(), 100);
    // The label still shows a file from bancos/, the source of the second and last archive.
    EXPECT_TRUE(j->Label7->text().startsWith("Arquivo: " + t.path() + "/origem/bancos/")) << S(j->Label7->text());

    const QString usuario = Destino() + "2403281435_usuario.zip";
    const QString bancos = Destino() + "2403281435.zip";
    for (const QString &z : {usuario, bancos}) {
        // unzip -t unpacks every entry in memory and compares its checksum.
        const TzSaida teste = Rodar("unzip", {"-t", z});
        EXPECT_EQ(teste.Codigo, 0) << S(teste.Texto);
    }
    EXPECT_EQ(Nomes(usuario),
              QStringList({Entrada("usuario/ação.txt"), Entrada("usuario/sub/"), Entrada("usuario/sub/relatório.pdf")}))
        << "a pasta que passa pelas máscaras entra como pasta";
    EXPECT_EQ(Nomes(bancos), QStringList({Entrada("bancos/antigos/erp-2023.fdb"), Entrada("bancos/erp.fdb")}))
        << "sob uma máscara, só os arquivos";
    for (const TzEntradaCentral &e : LerCentral(zTesteUtil::Ler(usuario))) {
        // In this archive both files have accented names and the sub/ folder does not, so the
        // extension is enough to tell which entries need the flag.
        EXPECT_EQ(e.Utf8(), e.Nome.endsWith(".txt") || e.Nome.endsWith(".pdf"))
            << e.Nome.toStdString() << ": só o nome com acento marcado como UTF-8";
        // Bit 0 marks an encrypted entry.
        EXPECT_EQ(e.Flags & 1, 0) << "o zip não leva senha";
    }
}

TEST_F(Compactacao, ZipQueFalhaNaoImpedeOsOutros)
{
    Origem("a/primeiro.txt");
    QDir().mkpath(Linha("b"));
    // A linha que nomeia o atalho é seguida: um arquivo comum que falha na leitura.
    ASSERT_TRUE(QFile::link("/proc/self/mem", Linha("b/memoria.dat")));
    // Comes after the unreadable line, to show that the same archive goes on past the failure.
    Origem("c/depois.txt");
    Origem("d/outro.txt");
    Arquivo("1.zip", {"a/", "b/memoria.dat", "c/"});
    // Nobody creates this subfolder in the destination, so opening the zip fails.
    Arquivo("sem-pasta/2.zip", {"d/"});
    Arquivo("3.zip", {"d/"});
    j->CheckBoxUsar7Zip->setChecked(false);

    j->Execucao().Compactar(FArquivos);

    const QStringList erros = ErrosDaExecucao();
    // One line for each failure, in the order of the archives.
    ASSERT_EQ(erros.size(), 2) << S(j->UltimoResultado().Falhas.Texto());
    EXPECT_TRUE(
        erros[0].startsWith("CompactarZip: 1.zip Não foi possível ler o arquivo \"" + Linha("b/memoria.dat") + "\"."))
        << S(erros[0]);
    EXPECT_TRUE(erros[1].startsWith("CompactarZip: sem-pasta/2.zip Não foi possível criar o arquivo \"" + Destino()
                                    + "sem-pasta/2.zip\"."))
        << S(erros[1]);
    EXPECT_EQ(Rodar("unzip", {"-t", Destino() + "1.zip"}).Codigo, 0);
    EXPECT_EQ(Nomes(Destino() + "1.zip"), QStringList({Entrada("a/primeiro.txt"), Entrada("c/depois.txt")}))
        << "o ilegível fica de fora, e o resto entra";
    EXPECT_EQ(Nomes(Destino() + "3.zip"), QStringList{Entrada("d/outro.txt")});
    EXPECT_FALSE(j->Execucao().EmZip());
}

// The password must reach 7-Zip intact without appearing in the script or in the list files. The
// expected command ends in a bare -p, which makes 7-Zip ask for it.
TEST_F(Compactacao, SeteZipComSenhaPelaEntradaPadrao)
{
    Origem("usuario/ação.txt");
    Origem("usuario/sub/unit.dcu");
    Origem("usuario/sub/relatório.pdf");
    Arquivo("2403281435.7z", {"usuario/"});
    // Spaces, a command substitution and a non-ASCII letter: a shell that expanded this text, or a
    // wrong encoding, would produce another password.
    const QString senha = "s3gr3d0 $(id) ç";
    j->EditSenhaZip->setText(senha);
    j->MemoExclusao->setPlainText("*.dcu");
    j->CheckBoxUsar7Zip->setChecked(true);
    // Must come before the compression, which uses the program path found here; the expected
    // script below contains it too.
    ASSERT_TRUE(j->Execucao().Localizar7Zip()) << S(j->Execucao().Programa7Zip());

    j->Execucao().Compactar(FArquivos);

    EXPECT_EQ(S(j->UltimoResultado().Falhas.Texto()), "");
    EXPECT_FALSE(j->Execucao().Em7Zip());
    const QString arquivo = Destino() + "2403281435.7z";
    const TzSaida certa = Rodar("7z", {"t", "-p" + senha, arquivo});
    EXPECT_EQ(certa.Codigo, 0) << S(certa.Texto);
    // Without this, the success above would not prove that the password is checked.
    EXPECT_NE(Rodar("7z", {"t", "-perrada", arquivo}).Codigo, 0);
    EXPECT_NE(Rodar("7z", {"t", arquivo}).Codigo, 0) << "sem senha (entrada vazia) não abre";
    // Os cabeçalhos também vão cifrados: sem a senha, nem os nomes aparecem.
    for (const QString &sem : {QStringLiteral("-p"), QStringLiteral("-perrada")}) {
        const TzSaida lista = Rodar("7z", {"l", sem, arquivo});
        EXPECT_NE(lista.Codigo, 0) << S(lista.Texto);
        EXPECT_FALSE(lista.Texto.contains("ação.txt") || lista.Texto.contains("relatório")
                     || lista.Texto.contains("usuario"))
            << S(lista.Texto);
    }
    // The script changes to "/" before running 7-Zip, so names are stored without the leading
    // slash.
    const QString raiz = Linha("usuario/").mid(1);
    EXPECT_EQ(S(Nomes7z(arquivo, senha)), S(raiz + "ação.txt|" + raiz + "sub/relatório.pdf"));

    // The lists have one item per line, each ended by CRLF, the last one included.
    EXPECT_EQ(zTesteUtil::Ler(Destino() + "fi.txt"), (raiz + "\r\n").toUtf8());
    EXPECT_EQ(zTesteUtil::Ler(Destino() + "fe.txt"), "*.dcu\r\n");
    // Compares the whole script, so a change in any switch or in the spacing fails here. The
    // thread count and memory limit come from the same configuration functions the test calls.
    EXPECT_EQ(S(QString::fromUtf8(zTesteUtil::Ler(Destino() + "7zcomand.sh"))),
              S("#!/bin/sh\ncd \"/\"\nexec \"" + j->Execucao().Programa7Zip() + "\" a  -xr@\"" + Destino()
                + "fe.txt\" \"" + arquivo + "\" @\"" + Destino()
                + "fi.txt\" -bsp1 -mmt=" + QString::number(zConfiguracoes::ThreadsZip())
                + " -mmemuse=" + QString::number(zConfiguracoes::Memoria7Zip()) + "m -mhe=on -p\n"));
    // A senha não fica em arquivo nenhum da pasta.
    for (QDirIterator it(Destino(), QDir::Files); it.hasNext();)
        EXPECT_FALSE(zTesteUtil::Ler(it.next()).contains("s3gr3d0")) << S(it.filePath());
}

// Each archive must take only its own sources, although both use the same list file name in the
// destination.
TEST_F(Compactacao, SeteZipCadaArquivoComSuasOrigens)
{
    Origem("clientes/a.txt");
    Origem("sistema/b.txt");
    Origem("sistema/bancos/erp.fdb");
    Arquivo("1_clientes.7z", {"clientes/"});
    Arquivo("1.7z", {"sistema/*.fdb", "sistema/b.txt"});
    // If the file exists after the run, the run itself wrote it.
    QFile::remove(Destino() + "fe.txt");
    ASSERT_TRUE(j->Execucao().Localizar7Zip());

    // Called directly, so the 7-Zip check box does not need to be set.
    j->Execucao().Compactar7Zip(FArquivos);

    EXPECT_EQ(S(j->UltimoResultado().Falhas.Texto()), "");
    EXPECT_FALSE(QFileInfo::exists(Destino() + "fe.txt")) << "sem exclusões não há lista de exclusões";
    EXPECT_EQ(S(Nomes7z(Destino() + "1_clientes.7z")), S(Linha("clientes/a.txt").mid(1)));
    // The mask descends to bancos/erp.fdb, and the exact file adds b.txt. In the sorted list
    // "b.txt" comes before "bancos" because the dot sorts before letters.
    EXPECT_EQ(S(Nomes7z(Destino() + "1.7z")),
              S(Linha("sistema/b.txt").mid(1) + "|" + Linha("sistema/bancos/erp.fdb").mid(1)));
    // The script is rewritten for each archive, so what remains is the command of the last one,
    // 1.7z.
    EXPECT_TRUE(
        QString::fromUtf8(zTesteUtil::Ler(Destino() + "7zcomand.sh")).contains(" a  \"" + Destino() + "1.7z\" @"))
        << "dois brancos depois do a, sem -p";
    EXPECT_TRUE(j->UltimoResultado().Saida.contains("Everything is Ok")) << S(j->UltimoResultado().Saida);
}

// Cancelling stops only the archive in progress: its partial file is removed and the next one is
// still made. The final check then reports the removed archive as missing.
TEST_F(Compactacao, CancelarParaOArquivoEmCursoEOProximoSaiInteiro)
{
    // Esparso e grande: o 7-Zip ainda comprime quando o pedido chega (um pedido que chega
    // depois do fim não apaga um arquivo que ficou inteiro).
    QFile grande(Origem("a/um.txt"));
    ASSERT_TRUE(grande.open(QIODevice::ReadWrite));
    // Extending the file writes no data. The cast is needed because 16 * 1024 * 1024 * 1024 is
    // 17179869184, beyond a 32-bit int.
    ASSERT_TRUE(grande.resize(qint64(16) * 1024 * 1024 * 1024));
    grande.close();
    Origem("b/dois.txt");
    Arquivo("1_a.7z", {"a/"});
    Arquivo("1.7z", {"b/"});
    ASSERT_TRUE(j->Execucao().Localizar7Zip());
    // O clique chega na primeira linha do 7-Zip, quando a janela processa as mensagens.
    Roteiro().Responder(zDialogos::Botao::Sim, "Cancelar zBackup?");
    // Queued, so the click waits for the event processing inside Compactar7Zip; a direct call
    // would happen before 7-Zip had started. The answer to the question is scripted beforehand.
    QMetaObject::invokeMethod(j->ButtonCancelarzBackup, "click", Qt::QueuedConnection);

    j->Execucao().Compactar7Zip(FArquivos);
    j->CheckBoxUsar7Zip->setChecked(true);
    // Looks for the expected archives and adds a failure line for each one missing.
    j->Execucao().VerificarArquivos(FArquivos);

    const QStringList erros = ErrosDaExecucao();
    // Other lines may come between these two, so only the first and the last are compared.
    ASSERT_GE(erros.size(), 2) << S(j->UltimoResultado().Falhas.Texto());
    EXPECT_EQ(S(erros.first()), S("Erro 1223 executando: " + Destino() + "7zcomand.sh"));
    EXPECT_EQ(S(erros.last()), S("Arquivo não foi criado: " + Destino() + "1_a.7z"))
        << "o pedaço interrompido não fica";
    // Exactly one archive is missing: 1_a.7z is reported and 1.7z is not.
    EXPECT_EQ(j->UltimoResultado().Falhas.Texto().count(QStringLiteral("não foi criado")), 1)
        << S(j->UltimoResultado().Falhas.Texto());
    EXPECT_EQ(Rodar("7z", {"t", Destino() + "1.7z"}).Codigo, 0) << "o próximo é feito normalmente";
    // The cancel mark must not outlast the run, or it would affect a later one.
    EXPECT_FALSE(j->Execucao().CanceladoNo7Zip());
    EXPECT_FALSE(j->Execucao().Em7Zip());
}

// Without 7-Zip the search must fail, and a run started anyway must report errors rather than end
// quietly.
TEST_F(Compactacao, SemSeteZip)
{
    Origem("a/um.txt");
    Arquivo("1.7z", {"a/"});
    const QByteArray path = qgetenv("PATH");
    // The folder does not exist, so no program can be found by name.
    qputenv("PATH", QFile::encodeName(t.path() + "/vazia"));
    const bool achou = j->Execucao().Localizar7Zip();
    // Restored before any check, because a failing ASSERT leaves the test at once and would pass
    // the changed PATH on to the next ones.
    qputenv("PATH", path);

    ASSERT_FALSE(achou) << S(j->Execucao().Programa7Zip());
    EXPECT_EQ(j->Execucao().Programa7Zip(), zCaminhos::DirPrograma() + "7z") << "fica o último candidato";

    // Rodado assim mesmo, o script falha e a conferência acha o arquivo faltando: as duas
    // coisas vão para FErro, uma vez cada.
    j->Execucao().Compactar7Zip(FArquivos);
    j->CheckBoxUsar7Zip->setChecked(true);
    j->Execucao().VerificarArquivos(FArquivos);
    const QStringList erros = ErrosDaExecucao();
    ASSERT_GE(erros.size(), 2) << S(j->UltimoResultado().Falhas.Texto());
    // The shell exits with 127 when the program to run is not found.
    EXPECT_EQ(S(erros.first()), S("Erro 127 executando: " + Destino() + "7zcomand.sh"));
    EXPECT_EQ(S(erros.last()), S("Arquivo não foi criado: " + Destino() + "1.7z"));
    // The missing archive is reported by the final check alone, not a second time by the failed
    // run.
    EXPECT_EQ(j->UltimoResultado().Falhas.Texto().count(QStringLiteral("não foi criado")), 1)
        << S(j->UltimoResultado().Falhas.Texto());
}

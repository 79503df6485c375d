/*
 * Runs the sending steps of the backup window against local FTP and SMTP test servers. Each test
 * writes the files to the destination folder, fills in the window's fields and calls the execution
 * object directly, which takes its settings from those fields. The checks then look at both ends:
 * what the server received, and what the window keeps as failures, warnings, label and progress.
 */
#include "backup/envio/zEnderecoServidor.h"
#include "backup/envio/zTemporariosServidor.h"
#include "backup/janela/fraFbBase_U.h"
#include "backup/janela/zBackup_U.h"
#include "platform/zConfiguracoes.h"
#include "tests/backup/apoio/zServidorFTPTeste.h"
#include "tests/backup/apoio/zServidorSMTPTeste.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"
#include "tests/comum/zVariavelAmbiente.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <memory>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

// Gives each test a fresh window whose destination is a temporary folder, and a list with two
// backups: one of two parts and one of a single file. Only the names are set here; a test has to
// write the files it wants sent, and a name without a file becomes a send failure.
class JanelaEnvio : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(local.isValid());
        j = std::make_unique<TzfrmBackup>();
        // The final slash matters because the tests join this text and a file name directly.
        j->EditDestino->setPlainText(local.path() + QLatin1Char('/'));
        auto a = std::make_unique<TBackupFile>();
        a->FileBackup = {"2401011200.7z", "2401011200.7z.parte2"};
        lista.push_back(std::move(a));
        auto b = std::make_unique<TBackupFile>();
        b->FileBackup = {"2401011200_docs.7z"};
        lista.push_back(std::move(b));
    }

    // Only fills in the connection fields; nothing is sent until the test calls the execution. The
    // folder goes in exactly as given, so a test can pass one with backslashes.
    void LigarServidor(const TzServidorFTPTeste &_AServidor, const QString &_APasta) const
    {
        j->EditHost->setText(_AServidor.Host());
        j->CheckBoxModoPassivo->setChecked(true);
        j->EditUsuario->setText(_AServidor.Usuario());
        j->EditSenhaServidor->setText(_AServidor.Senha());
        j->EditDiretorio->setText(_APasta);
    }

    // Declared before the window so that it is destroyed after it: the folder still exists while
    // the window closes.
    QTemporaryDir local;
    std::unique_ptr<TzfrmBackup> j;
    TBackupFileLista lista;
};

TEST_F(JanelaEnvio, FTPComAsCaixasDaJanela)
{
    TzServidorFTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    // The odd size, 3145735 bytes, leaves a short last block for any power-of-two buffer.
    const QByteArray grande(3 * 1024 * 1024 + 7, 'g');
    Gravar(j->EditDestino->toPlainText() + "2401011200.7z", grande);
    Gravar(j->EditDestino->toPlainText() + "2401011200_docs.7z", "docs");
    LigarServidor(servidor, "backup\\diario");
    // A failure from an earlier step, recorded beforehand: the send must add its own line after it
    // and not clear the list.
    j->Execucao().Falhas().Adicionar({TzEtapaFalha::Copia, 1, "/outro/2401011200.7z", {}, {}});
    // The flag accumulates with |= because EmFTP is true only during the send and is already false
    // again when the call returns.
    bool enviandoNoProgresso = false;
    QObject::connect(j->ProgressBarzBackup, &QProgressBar::valueChanged,
                     [&](int) { enviandoNoProgresso |= j->Execucao().EmFTP(); });

    j->Execucao().EnviarFTP(lista);

    EXPECT_EQ(grande, Ler(servidor.Raiz() + "/backup/diario/2401011200.7z"));
    EXPECT_EQ("docs", Ler(servidor.Raiz() + "/backup/diario/2401011200_docs.7z"));
    EXPECT_EQ("backup/diario", j->EditDiretorio->text());
    // The second part was never written to disk, so it fails by name, yet the file after it in the
    // list still arrives.
    EXPECT_TRUE(j->UltimoResultado().Falhas.Texto().startsWith(
        "Não Copiado: [1]/outro/2401011200.7z\r\nFTP: 2401011200.7z.parte2 "))
        << j->UltimoResultado().Falhas.Texto().toStdString();
    // One CRLF means exactly two lines, with no line break at the end.
    EXPECT_EQ(1, j->UltimoResultado().Falhas.Texto().count("\r\n"));
    EXPECT_EQ("FTP: " + j->EditDestino->toPlainText() + "2401011200_docs.7z", j->Label7->text());
    EXPECT_TRUE(enviandoNoProgresso);
    EXPECT_FALSE(j->Execucao().EmFTP());
    // The bar ends full even though one of the three files failed.
    EXPECT_EQ(4, j->ProgressBarzBackup->maximum());
    EXPECT_EQ(4, j->ProgressBarzBackup->value());
}

// O servidor que dá o hash do que recebeu o compara com o que a execução somou ao gravar o zip:
// um zip trocado no disco depois disso (do mesmo tamanho, o SIZE passa) não chega com o nome
// final, e o arquivo do hash, que não mudou, chega.
TEST_F(JanelaEnvio, FTPConfereNoServidorOHashQueAExecucaoGravou)
{
    TzServidorFTPTeste::Opcoes o;
    o.ComHash = true;
    TzServidorFTPTeste servidor(o);
    ASSERT_TRUE(servidor.NoAr());
    const TzVariavelAmbiente umaTentativa(zConfiguracoes::AmbienteTentativasEnvio, "1");
    const QString dir = j->EditDestino->toPlainText();
    Gravar(dir + "origem/dados.txt", QByteArray("registro do banco\n").repeated(2000));
    // A list of its own, because this test really compresses and needs source items, which the
    // fixture's list does not have.
    TBackupFileLista zips;
    auto a = std::make_unique<TBackupFile>();
    a->BackupItems.append(TBackupItem(dir + "origem/dados.txt"));
    a->FileBackup = {"bk.zip"};
    zips.push_back(std::move(a));
    LigarServidor(servidor, "backup");
    j->CheckBoxUsar7Zip->setChecked(false);
    TzExecucaoBackup &e = j->Execucao();
    // The order counts: the folders are opened, the zip is made, then verified. By the end the
    // list has gained bk.zip.sha256 and the result holds the hash that the send will compare.
    e.AbrirPastasDestino();
    e.CompactarZip(zips);
    e.VerificarArquivos(zips);
    ASSERT_EQ(zips.front()->FileBackup, (QStringList{"bk.zip", "bk.zip.sha256"}))
        << e.Resultado().Falhas.Texto().toStdString();
    const QString hash = e.Resultado().Sha256.value("bk.zip");
    // This is the sha256sum layout: hash, two spaces, name and a newline.
    ASSERT_EQ(Ler(dir + "bk.zip.sha256"), hash.toLatin1() + "  bk.zip\n");
    QByteArray trocado = Ler(dir + "bk.zip");
    // XOR with 1 flips the lowest bit, so the byte is certain to change while the length stays the
    // same.
    trocado[40] = char(trocado[40] ^ 1);
    Gravar(dir + "bk.zip", trocado);

    e.EnviarFTP(zips);

    const QString falhas = e.Resultado().Falhas.Texto();
    // Comparing the whole text also proves that this is the only failure: the first hash is that
    // of the altered bytes, the second the one recorded earlier.
    EXPECT_EQ(falhas, "FTP: bk.zip chegou ao servidor com SHA-256 "
                          + QString::fromLatin1(QCryptographicHash::hash(trocado, QCryptographicHash::Sha256).toHex())
                          + ", e não " + hash)
        << falhas.toStdString();
    // Without QDir::Hidden, names starting with a dot are left out, so this compares the visible
    // names only.
    EXPECT_EQ(QDir(servidor.Raiz() + "/backup").entryList(QDir::Files), QStringList{"bk.zip.sha256"});
}

// O temporário que o registro deste job tem na pasta sai do servidor e vira uma linha do
// registro da execução; o de outro job fica.
TEST_F(JanelaEnvio, FTPApagaOTemporarioDeixadoPeloJobEDizNoRegistro)
{
    TzServidorFTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    Gravar(j->EditDestino->toPlainText() + "2401011200_docs.7z", "docs");
    LigarServidor(servidor, "noite");
    // O job gravado e aberto do arquivo, como o agendador o abre.
    j->GravarConfiguracao(local.filePath("job.zbk"));
    j->IniciarJob({local.filePath("job.zbk")});
    const QString pasta = servidor.Raiz() + "/noite/";
    // A pasta feita pelo servidor, como numa noite anterior.
    j->Execucao().EnviarFTP(lista);
    ASSERT_TRUE(QFileInfo::exists(pasta + "2401011200_docs.7z")) << j->UltimoResultado().Falhas.Texto().toStdString();
    // Removed so that finding it again later proves that the second send delivered it.
    ASSERT_TRUE(QFile::remove(pasta + "2401011200_docs.7z"));
    // The first backup's two files do not exist on disk, so the first send left failures that do
    // not matter here.
    j->Execucao().Falhas().Limpar();
    // Both leftovers carry the same final name and differ only in the middle part; just this one
    // is noted in the job's record below.
    Gravar(pasta + ".zmtmp-velho-2401011200_docs.7z", "metade");
    Gravar(pasta + ".zmtmp-alheio-2401011200_docs.7z", "de outro job");
    // The place has to match the connection typed in the window, port and folder included, since
    // the noted names belong to one place.
    const TzLugarServidor lugar{"ftp", "127.0.0.1", SepararHostPorta(servidor.Host(), 0).Porta, servidor.Usuario(),
                                "noite"};
    // The record's file is derived from the identity of the open job, which is why the job was
    // saved and opened from a file first.
    TzTemporariosDoJob(ArquivoTemporariosServidor(IdentidadeDoJob(j->NomeArquivo())), lugar)
        .Anotar(".zmtmp-velho-2401011200_docs.7z");

    j->Execucao().EnviarFTP(lista);

    EXPECT_FALSE(QFileInfo::exists(pasta + ".zmtmp-velho-2401011200_docs.7z"));
    EXPECT_TRUE(QFileInfo::exists(pasta + ".zmtmp-alheio-2401011200_docs.7z"));
    EXPECT_EQ("docs", Ler(pasta + "2401011200_docs.7z")) << j->UltimoResultado().Falhas.Texto().toStdString();
    // Equality with a single line also shows that the other job's temporary caused no warning.
    EXPECT_EQ(j->UltimoResultado().Registro.Avisos,
              QStringList{"Temporário de uma execução anterior apagado do servidor: "
                          + lugar.Descricao(".zmtmp-velho-2401011200_docs.7z")});
    EXPECT_TRUE(TextoRegistroExecucao(j->UltimoResultado().Registro).contains(".zmtmp-velho-2401011200_docs.7z"));
}

TEST_F(JanelaEnvio, EmailComAsConexoesSemSenha)
{
    TzServidorSMTPTeste servidor;
    ASSERT_TRUE(servidor.NoAr());
    const QString primeira = j->EditDestino->toPlainText();
    Gravar(primeira + "2401011200.7z", "um");
    Gravar(primeira + "2401011200.7z.parte2", "dois");
    Gravar(primeira + "2401011200_docs.7z", "tres");
    TfraFbBase *base = j->AdicionarBase();
    base->EditServidor->setText("srv");
    base->EditPorta->setText("3050");
    base->EditBase->setText("/dados/erp.fdb");
    base->EditUser->setText("SYSDBA");
    base->EditSenha->setText("senhaDoBanco");
    j->MemoBackup->setPlainText("/home/erp/\n_docs\n/home/docs/");
    j->MemoExclusao->setPlainText("*.tmp");
    // The second destination only has to appear in the message text; the attachments come from the
    // first, where the files were written.
    j->EditDestino->setPlainText(primeira + "\n/mnt/copia/");
    j->EditEmailHost->setText(servidor.Host());
    j->EditEmails->setText("suporte@exemplo.com;gerente@exemplo.com");
    // Not a number, and yet the send reports no failure and the three files give three messages.
    j->EditDivdirAnexo->setText("abc");

    j->Execucao().EnviarEmail(lista);

    EXPECT_TRUE(j->UltimoResultado().Falhas.Texto().isEmpty()) << j->UltimoResultado().Falhas.Texto().toStdString();
    const QList<QJsonObject> m = servidor.Mensagens();
    ASSERT_EQ(3, m.size());
    // Mail lines end in CRLF; they are reduced to LF so that the expected text can be written
    // plainly.
    const QString corpo = m[0]["corpo"].toString().replace("\r\n", "\n");
    // The body follows the job's settings in order: database, folders, exclusions, destinations.
    // The database line carries the user but not the password.
    EXPECT_TRUE(corpo.startsWith("srv/3050:/dados/erp.fdb -USER SYSDBA\n\n\n/home/erp/\n_docs\n/home/docs/\n\n*.tmp\n\n"
                                 + primeira + "\n/mnt/copia/\n"))
        << corpo.toStdString();
    EXPECT_FALSE(servidor.Bruta(1).contains("senhaDoBanco"));
    // The first address of the list is also the sender, and both addresses receive the message.
    EXPECT_EQ("suporte@exemplo.com", m[0]["remetente"].toString());
    EXPECT_EQ(2, m[0]["destinatarios"].toArray().size());
    // Messages follow the order of the list, so the third one carries the second backup's only
    // file.
    EXPECT_TRUE(m[2]["assunto"].toString().endsWith(" 2401011200_docs.7z"));
    EXPECT_EQ("Email: " + primeira + "2401011200_docs.7z", j->Label7->text());
}

} // namespace

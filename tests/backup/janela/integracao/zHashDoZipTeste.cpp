#include "backup/janela/zBackup_U.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

// Numa primeira pasta em que outro usuário pode trocar nomes, o zip que ele põe no lugar do que a
// execução gravou (um zip válido, que passa na conferência) não ganha o hash: o do arquivo .sha256
// é o dos bytes gravados, e não uma leitura do que está lá depois, e o sha256sum -c acusa a
// troca; a cópia dele para a outra pasta não é dada por feita.
TEST(HashDoZip, ZipTrocadoPorOutroUsuarioNaoPassaPeloHashGravado)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString primeira = t.path() + "/primeira/", segunda = t.path() + "/segunda/";
    QDir().mkpath(primeira);
    QDir().mkpath(segunda);
    ASSERT_EQ(::chmod(QFile::encodeName(t.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(primeira).constData(), 0777), 0);
    Gravar(t.path() + "/origem/dados.txt", QByteArray("registro do banco\n").repeated(3000));
    TzfrmBackup j;
    j.EditDestino->setPlainText(primeira + "\n" + segunda);
    j.CheckBoxUsar7Zip->setChecked(false);
    TBackupFileLista zips;
    auto a = std::make_unique<TBackupFile>();
    a->BackupItems.append(TBackupItem(t.path() + "/origem/dados.txt"));
    a->FileBackup = {"bk.zip"};
    zips.push_back(std::move(a));
    TzExecucaoBackup &e = j.Execucao();
    e.AbrirPastasDestino();
    e.CompactarZip(zips);
    const QString gravado = e.Resultado().Sha256.value("bk.zip");
    ASSERT_FALSE(gravado.isEmpty());

    // Outro usuário grava um zip seu na pasta e o renomeia por cima do da execução.
    const auto nobody = [&](const QStringList &_AComando) {
        return zTesteUtil::RodarPrograma("runuser", QStringList{"-u", "nobody", "--"} + _AComando).Codigo;
    };
    ASSERT_EQ(nobody({"sh", "-c", "cd \"$0\" && echo outro > o.txt && zip -q outro.zip o.txt && mv -f outro.zip bk.zip",
                      primeira}),
              0);
    e.VerificarArquivos(zips);
    e.CopiarDestinos(zips);

    EXPECT_EQ(Ler(primeira + "bk.zip.sha256"), gravado.toLatin1() + "  bk.zip\n");
    EXPECT_TRUE(e.Resultado().Falhas.CopiaFalhou(1)) << e.Resultado().Falhas.Texto().toStdString();
    EXPECT_FALSE(QFileInfo::exists(segunda + "bk.zip"));
    zTesteUtil::TzOpcoesPrograma o;
    o.Pasta = primeira;
    EXPECT_NE(zTesteUtil::RodarPrograma("sha256sum", {"-c", "bk.zip.sha256"}, o).Codigo, 0);
}

/*
 * Runs the zip step over a generated tree, with lambdas recording progress and status text in
 * local variables. One source goes into two zips, and the recorded values are checked once the
 * call returns. External tools then judge the result from disk: unzip reads the first zip,
 * sha256sum hashes both.
 */
#include "backup/compactacao/zEtapaZip.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

// A etapa do zip sem janela: a barra anda pelos bytes e a linha de situação, que muda a cada
// arquivo, não é repintada a cada um.
TEST(EtapaZip, BarraPelosBytesELinhaDeSituacaoLimitada)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString origem = pasta.filePath("origem/");
    for (int i = 0; i < 2000; ++i)
        zTesteUtil::Gravar(origem + QString("p%1/a%2.txt").arg(i % 20).arg(i), QByteArray(200, char('a' + i % 26)));
    // 18 * 200000 = 3,600,000 bytes here against 2000 * 200 = 400,000 in the small files, so 90%
    // of the bytes sit in one file.
    zTesteUtil::Gravar(origem + "zz/grande.fbk", QByteArray("registro do banco ").repeated(200000));

    TzContextoZip c;
    c.Etapa.DirDestino = pasta.filePath("destino/");
    QDir().mkpath(c.Etapa.DirDestino);
    TzFalhasExecucao erros;
    bool emCurso = false;
    QStringList status;
    QList<int> valores;
    int maximo = 0;
    c.Etapa.Erros = &erros;
    c.Etapa.EmCurso = &emCurso;
    c.Etapa.Status = [&](const QString &_ATexto) { status << _ATexto; };
    c.Etapa.ProgressoMaximo = [&](int _AMaximo) { maximo = _AMaximo; };
    c.Etapa.Progresso = [&](int _AValor) { valores << _AValor; };
    TBackupFileLista arquivos;
    auto a = std::make_unique<TBackupFile>();
    a->BackupItems.append(TBackupItem(origem));
    a->FileBackup.append("1.zip");
    a->FileBackup.append("2.zip");
    arquivos.push_back(std::move(a));

    const QHash<QString, QString> hashes = ExecutarEtapaZip(c, arquivos);

    EXPECT_EQ(erros.Texto().toStdString(), "");
    EXPECT_FALSE(emCurso);
    EXPECT_EQ(Rodar("unzip", {"-tq", c.Etapa.DirDestino + "1.zip"}).Codigo, 0);
    // 2000 small files plus the large one; i % 20 gives folders p0 to p19, and zz makes 21,
    // leaving no entry for origem itself.
    EXPECT_EQ(LerCentral(zTesteUtil::Ler(c.Etapa.DirDestino + "1.zip")).size(), 2001 + 21) << "e as 21 pastas";
    EXPECT_EQ(maximo, 100);
    ASSERT_GE(valores.size(), 2);
    EXPECT_EQ(valores.first(), 0);
    EXPECT_EQ(valores.last(), 100);
    // Repeated values pass; a step backwards fails.
    EXPECT_TRUE(std::is_sorted(valores.begin(), valores.end()));
    EXPECT_LT(status.size(), 2001) << "nem todo arquivo é repintado";
    ASSERT_FALSE(status.isEmpty());
    EXPECT_TRUE(status.last().startsWith("Arquivo: " + origem)) << "a linha termina com um arquivo do zip";
    // O hash de cada zip, somado enquanto era gravado, é o do arquivo que ficou.
    EXPECT_EQ(hashes.keys().size(), 2);
    // sha256sum prints the digest, a space and the name, so field 0 is the digest alone.
    for (const QString &nome : {QStringLiteral("1.zip"), QStringLiteral("2.zip")})
        EXPECT_EQ(hashes.value(nome), Rodar("sha256sum", {c.Etapa.DirDestino + nome}).Texto.section(u' ', 0, 0))
            << nome.toStdString();
}

/*
 * Pins down, character by character, what is handed to 7-Zip and to sh. The first tests compare
 * the list texts and the generated script with literal strings, and another passes quoted values
 * through a real /bin/sh. The last one writes the files into a temporary folder prepared with
 * obstacles, then compares them with the output of the same text functions, so those functions
 * define the expected content.
 */
#include "backup/compactacao/zScript7Zip.h"

#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Script7Zip, LinhasDaLista)
{
    struct Caso
    {
        QString origem;
        QString linha;
    } casos[] = {
        {"/home/erp/Usuario/", "home/erp/Usuario/"},
        {"/home/erp/bancos/*.fdb", "home/erp/bancos/*.fdb"},
        {"/srv/bk/Firebird/ERP_2403281435.fbk", "srv/bk/Firebird/ERP_2403281435.fbk"},
        // Só a primeira barra sai; um caminho relativo fica como está e não existirá na raiz.
        {"//servidor/pasta/", "/servidor/pasta/"},
        {"dados/", "dados/"},
        {"/", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(LinhaLista7Zip(c.origem), c.linha) << c.origem.toStdString();

    // Each entry ends in CRLF, the last one included, while an empty list gives an empty text and
    // not a lone line break.
    EXPECT_EQ(TextoLista7Zip({"/a/", "/b/ação.txt"}), "a/\r\nb/ação.txt\r\n");
    EXPECT_EQ(TextoLista7Zip({}), "");
    // Uma linha com "*" ou "?" vai só para a lista das máscaras, na ordem.
    const QStringList misturadas{"/a/", "/b/*.fdb", "/c/x.fbk", "/d/ano?/", "/e/"};
    EXPECT_EQ(TextoLista7Zip(misturadas), "a/\r\nc/x.fbk\r\ne/\r\n");
    // The wildcard decides, not the ending: "/d/ano?/" looks like a folder but goes here, and no
    // entry appears in both texts.
    EXPECT_EQ(TextoMascaras7Zip(misturadas), "b/*.fdb\r\nd/ano?/\r\n");
    EXPECT_EQ(TextoMascaras7Zip({"/a/"}), "");
    // Exclusions are copied as they are: the entry with semicolons is not split, and an empty one
    // still takes a line of its own.
    EXPECT_EQ(TextoExclusao7Zip({"*.dcu", "temp;\\temp\\", ""}), "*.dcu\r\ntemp;\\temp\\\r\n\r\n");
}

TEST(Script7Zip, TextoDoScript)
{
    struct Caso
    {
        const char *nome;
        // Filled by position: program, archive, folder of the lists, exclusions, password, memory,
        // threads, masks. An omitted or zero memory value adds no switch, while 1536 becomes
        // -mmemuse=1536m and 6 threads become -mmt=6.
        TzScript7Zip s;
        QString linha7Zip;
    } casos[] = {
        {"sem exclusões nem senha: dois brancos depois do a",
         {"/usr/bin/7z", "/srv/bk/2403281435.7z", "/srv/bk/", false, false},
         R"("/usr/bin/7z" a  "/srv/bk/2403281435.7z" @"/srv/bk/fi.txt" -bsp1)"},
        {"com exclusões",
         {"/usr/bin/7z", "/srv/bk/2403281435.7z", "/srv/bk/", true, false},
         R"("/usr/bin/7z" a  -xr@"/srv/bk/fe.txt" "/srv/bk/2403281435.7z" @"/srv/bk/fi.txt" -bsp1)"},
        {"com senha só o -p, a senha não vai para o script; num .7z os nomes também cifrados",
         {"/usr/bin/7zz", "/srv/bk/2403281435_x.7z", "/srv/bk/", true, true},
         R"("/usr/bin/7zz" a  -xr@"/srv/bk/fe.txt" "/srv/bk/2403281435_x.7z" @"/srv/bk/fi.txt" -bsp1 -mhe=on -p)"},
        {"caracteres do sh protegidos",
         {"/opt/7-Zip/7z", "/mnt/bk$/a\"b`c\\.7z", "/mnt/bk$/", false, true},
         R"("/opt/7-Zip/7z" a  "/mnt/bk\$/a\"b\`c\\.7z" @"/mnt/bk\$/fi.txt" -bsp1 -mhe=on -p)"},
        {"com senha num formato sem cabeçalhos cifráveis, só o -p",
         {"/usr/bin/7z", "/srv/bk/2403281435.zip", "/srv/bk/", false, true},
         R"("/usr/bin/7z" a  "/srv/bk/2403281435.zip" @"/srv/bk/fi.txt" -bsp1 -p)"},
        {"memória limitada, antes da senha",
         {"/usr/bin/7z", "/srv/bk/2403281435.7z", "/srv/bk/", false, true, 1536},
         R"("/usr/bin/7z" a  "/srv/bk/2403281435.7z" @"/srv/bk/fi.txt" -bsp1 -mmemuse=1536m -mhe=on -p)"},
        {"máscaras pelo curinga recursivo, depois dos caminhos; threads como as do zip",
         {"/usr/bin/7z", "/srv/bk/2403281435.7z", "/srv/bk/", true, false, 0, 6, true},
         R"("/usr/bin/7z" a  -xr@"/srv/bk/fe.txt" "/srv/bk/2403281435.7z" @"/srv/bk/fi.txt" -ir@"/srv/bk/fm.txt" -bsp1 -mmt=6)"},
    };
    // The cd to the root is what makes the list lines work, since they lost their first slash:
    // home/erp/Usuario/ resolves to /home/erp/Usuario/ only from there. With exec, 7-Zip replaces
    // the shell, so its exit code is the one the caller gets.
    for (const Caso &c : casos)
        EXPECT_EQ(TextoScript7Zip(c.s), "#!/bin/sh\ncd \"/\"\nexec " + c.linha7Zip + "\n") << c.nome;
}

// O sh de verdade lê o texto protegido como o valor original, sem expandir nada.
TEST(Script7Zip, AspasResistemAoSh)
{
    const QString valores[] = {
        "/srv/bk/2403281435.7z", "/mnt/bk$HOME/x", "/tmp/$(echo injetado)", "/tmp/`id`", "a\"b'c",
        "fim com barra\\",       "\\\"",           "duas\nlinhas",          "ação ç",    "",
    };
    for (const QString &v : valores) {
        // printf '%s' adds no newline and interprets nothing in its argument, so any difference in
        // the output comes from the quoting.
        const zTesteUtil::TzSaidaPrograma sh =
            zTesteUtil::RodarPrograma("/bin/sh", {"-c", "printf '%s' " + AspasShell(v)});
        EXPECT_EQ(sh.Texto, v) << v.toStdString();
        EXPECT_EQ(sh.Codigo, 0);
    }
}

// As listas e o script são sempre novos: um somente leitura plantado é trocado, um link não é
// seguido; o que roda é a cópia da pasta privada, com o compactado feito ali.
TEST(Script7Zip, ArquivosGravadosNovosEOQueRodaNaPastaPrivada)
{
    QTemporaryDir d;
    const QString destino = d.path() + "/";
    const QString trabalho = destino + ".zmtmp-abcdef/";
    ASSERT_TRUE(QDir().mkpath(trabalho));
    zTesteUtil::Gravar(destino + "fi.txt", "etc/shadow\r\n");
    QFile::setPermissions(destino + "fi.txt", QFile::ReadOwner);
    zTesteUtil::Gravar(d.path() + "/alvo", "intocado");
    // Writing through this link would change "alvo", which is why its content is checked after the
    // call.
    ASSERT_TRUE(QFile::link(d.path() + "/alvo", destino + "7zcomand.sh"));
    const TzScript7Zip s{"/usr/bin/7z", destino + "2403281435.7z", destino, true, false};

    const TzArquivos7Zip a = GravarArquivos7Zip(s, {"/dados/"}, {"*.tmp"}, trabalho);

    EXPECT_EQ(a.Script, trabalho + "7zcomand.sh");
    EXPECT_EQ(a.Compactado, trabalho + "2403281435.7z");
    EXPECT_EQ(zTesteUtil::Ler(destino + "fi.txt"), "dados/\r\n");
    EXPECT_EQ(zTesteUtil::Ler(trabalho + "fi.txt"), "dados/\r\n");
    EXPECT_EQ(zTesteUtil::Ler(trabalho + "fe.txt"), "*.tmp\r\n");
    EXPECT_EQ(zTesteUtil::Ler(d.path() + "/alvo"), "intocado");
    EXPECT_FALSE(QFileInfo(destino + "7zcomand.sh").isSymLink());
    EXPECT_EQ(QString::fromUtf8(zTesteUtil::Ler(destino + "7zcomand.sh")), TextoScript7Zip(s));
    // The private script must differ from the visible one in just these two paths: the lists and
    // the archive move to the working folder, while the program and the switches stay the same.
    TzScript7Zip privado = s;
    privado.Destino = trabalho;
    privado.Arquivo = a.Compactado;
    EXPECT_EQ(QString::fromUtf8(zTesteUtil::Ler(a.Script)), TextoScript7Zip(privado));
    // Qt reports the owner's access twice, as Owner and as User, because the current user owns the
    // files. Full equality also rules out any group or other access, that is, mode 0600.
    for (const QString &f : {destino + "fi.txt", destino + "fe.txt", destino + "7zcomand.sh", a.Script})
        EXPECT_EQ(QFile::permissions(f), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser)
            << f.toStdString();
}

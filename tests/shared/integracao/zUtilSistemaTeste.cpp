/*
 * Registers the .zbk extension in a throwaway XDG data and configuration home, then lets the real
 * freedesktop tools judge the result: validation, the caches, the default-handler query and a
 * launch through gio. The code under test and the tools it is checked with find the folders
 * through the same environment variables, so the fixture redirects these before each test body
 * runs. A second test makes the registration fail on purpose and checks how the error text is
 * wrapped.
 */
#include "shared/zUtilSistema.h"
#include "platform/zDesktop.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

using Saida = zTesteUtil::TzSaidaPrograma;

Saida Rodar(const QString &_APrograma, const QStringList &_AArgumentos)
{
    return zTesteUtil::RodarPrograma(_APrograma, _AArgumentos);
}

// HOME do freedesktop só deste teste: dados e configurações numa pasta temporária.
class RegistroTipo : public ::testing::Test
{
protected:
    // The old values are saved before being overwritten, so TearDown can put them back. Child
    // processes inherit the new ones, which is how the command-line tools end up in the same
    // temporary folders.
    void SetUp() override
    {
        ASSERT_TRUE(FDir.isValid());
        FDadosAntes = qgetenv("XDG_DATA_HOME");
        FConfigAntes = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_DATA_HOME", Dados().toUtf8());
        qputenv("XDG_CONFIG_HOME", Config().toUtf8());
    }
    // A variable that was unset before comes back as an empty one, which the XDG base directory
    // specification treats as unset.
    void TearDown() override
    {
        qputenv("XDG_DATA_HOME", FDadosAntes);
        qputenv("XDG_CONFIG_HOME", FConfigAntes);
    }
    QString Dados() const { return FDir.filePath("dados"); }
    QString Config() const { return FDir.filePath("config"); }
    QString Desktop() const { return Dados() + "/applications/zmalvero-zbackup.desktop"; }

    QTemporaryDir FDir;
    QByteArray FDadosAntes, FConfigAntes;
};

} // namespace

TEST_F(RegistroTipo, ArquivoZbkAbreNoProgramaPelasFerramentasDoFreedesktop)
{
    // Um programa numa pasta com brancos e "$" que anota os argumentos recebidos.
    const QString pastaProg = FDir.filePath("meu prog $HOME");
    const QString programa = pastaProg + "/zMalveroBackup";
    // The script writes to args.tmp and renames it at the end. The test waits for args to exist,
    // so without the rename it could read the file half written.
    Gravar(programa, "#!/bin/sh\nd=\"$(dirname \"$0\")\"\nprintf '%s\\n' \"$#\" \"$@\" > \"$d/args.tmp\"\n"
                     "mv \"$d/args.tmp\" \"$d/args\"\n");
    ASSERT_TRUE(QFile::setPermissions(programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // Escolhas que já existiam: as outras ficam; a de outra área de trabalho para o tipo sai.
    Gravar(Config() + "/mimeapps.list", "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                                        "[Added Associations]\nimage/png=eog.desktop;\n");
    // A desktop-specific list takes precedence over mimeapps.list, so an old choice left here for
    // this type would win over the new registration.
    Gravar(Config() + "/gnome-mimeapps.list", "[Default Applications]\napplication/x-zbackup=outro.desktop;\n"
                                              "text/html=firefox.desktop;\n");

    RegistrarExtensao(QString(), "zBackup", programa, "zbk", QString());
    // Repeating the call must change nothing: the exact comparisons of both lists further down
    // would show a duplicated entry.
    RegistrarExtensao(QString(), "zBackup", programa, "zbk", QString()); // a cada início do programa

    const Saida valida = Rodar("desktop-file-validate", {Desktop()});
    // The validator can print warnings and still exit with 0, so the text is required to be empty
    // as well.
    EXPECT_EQ(valida.Codigo, 0) << valida.Texto.toStdString();
    EXPECT_TRUE(valida.Texto.trimmed().isEmpty()) << valida.Texto.toStdString();

    // Lines in globs2 have the form weight:type:pattern, and the search leaves the weight out.
    EXPECT_TRUE(QString::fromUtf8(Ler(Dados() + "/mime/globs2")).contains("application/x-zbackup:*.zbk"))
        << "update-mime-database não viu o tipo";
    EXPECT_TRUE(QString::fromUtf8(Ler(Dados() + "/applications/mimeinfo.cache"))
                    .contains("application/x-zbackup=zmalvero-zbackup.desktop;"))
        << "update-desktop-database não viu o programa";

    // Asks as another program would, which proves that the written lists are understood and not
    // merely present.
    const Saida padrao = Rodar("xdg-mime", {"query", "default", "application/x-zbackup"});
    EXPECT_EQ(padrao.Texto.trimmed(), "zmalvero-zbackup.desktop");

    // The new entry goes to the end of its section, before the blank line, and the text/plain and
    // image/png choices keep their place.
    EXPECT_EQ(QString::fromUtf8(Ler(Config() + "/mimeapps.list")),
              "[Default Applications]\ntext/plain=gedit.desktop;\napplication/x-zbackup=zmalvero-zbackup.desktop;\n\n"
              "[Added Associations]\nimage/png=eog.desktop;\n");
    // Just the line for this type is gone; the text/html choice in the same section stays.
    EXPECT_EQ(QString::fromUtf8(Ler(Config() + "/gnome-mimeapps.list")),
              "[Default Applications]\ntext/html=firefox.desktop;\n");

    // O tipo do arquivo pelo banco MIME do usuário e o "duplo clique" pelo gio.
    const QString job = FDir.filePath("tarefa da noite.zbk");
    Gravar(job, "[zfrmBackup]\n");
    const Saida tipo = Rodar("gio", {"info", "-a", "standard::content-type", job});
    EXPECT_TRUE(tipo.Texto.contains("standard::content-type: application/x-zbackup")) << tipo.Texto.toStdString();

    const Saida abrir = Rodar("gio", {"launch", Desktop(), job});
    EXPECT_EQ(abrir.Codigo, 0) << abrir.Texto.toStdString();
    // Espera o programa anotar os argumentos (prontidão, não tempo).
    zTesteUtil::Esperar([&] { return QFile::exists(pastaProg + "/args"); });
    // The count of 1 shows that the job path, which has spaces, arrived as a single argument, and
    // that the spaces and "$" in the program's own folder survived the quoting in the desktop
    // entry.
    EXPECT_EQ(QString::fromUtf8(Ler(pastaProg + "/args")), "1\n" + job + "\n");
}

TEST_F(RegistroTipo, FalhaVemComAMensagemDeDireitos)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> preparar;
        QString extensao;
        QString trecho; // parte do erro original
    };
    // The first two cases put a regular file where a folder is needed. Creating anything below it
    // fails whatever rights the user has, so the outcome does not depend on who runs the tests.
    const Caso casos[] = {
        {"pasta de dados é um arquivo", [&] { Gravar(Dados(), "x"); }, "zbk", Dados()},
        {"pasta de configuração é um arquivo", [&] { Gravar(Config(), "x"); }, "zbk", Config()},
        {"extensão vazia", [] {}, "", "Extensão inválida"},
        {"extensão com barra", [] {}, "a/b", "Extensão inválida"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // An earlier case may have left either a folder or a plain file under these names, so both
        // kinds of removal are tried; the one that does not apply has no effect.
        QDir(Dados()).removeRecursively();
        QFile::remove(Dados());
        QDir(Config()).removeRecursively();
        QFile::remove(Config());
        c.preparar();
        try {
            RegistrarExtensao(QString(), "zBackup", "/opt/zmalvero/zMalveroBackup", c.extensao, QString());
            ADD_FAILURE() << "não falhou";
        } catch (const EzErro &e) {
            // The wrapper names the extension exactly as it was given, even when empty or "a/b",
            // and the original message follows after the CR LF.
            const QString inicio = "Não foi possível criar o registro da extensão " + c.extensao
                                   + "! Verifique os direitos de usuário do Sistema Operacional.\r\nMsg Original: ";
            EXPECT_TRUE(e.Mensagem().startsWith(inicio)) << e.Mensagem().toStdString();
            EXPECT_TRUE(e.Mensagem().contains(c.trecho)) << e.Mensagem().toStdString();
        }
    }
}

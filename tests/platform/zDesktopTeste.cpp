/*
 * Checks the desktop integration: names derived from a file type, the launcher and MIME package
 * texts, edits to the default applications list, the user data folder and the opening of help
 * pages. The text functions are pure and run from tables of input and expected output. The data
 * folder test changes an environment variable, and the help page test swaps the function that
 * opens addresses, so those two touch state shared by the process.
 */
#include "platform/zDesktop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zDesktop;

TEST(Desktop, NomesDerivadosDoTipo)
{
    struct Caso
    {
        const char *tipo, *mime, *arquivos;
    };
    // Letters are lower-cased, each run of other characters becomes one dash, and dashes at the
    // ends are dropped. In "ação" the two accented letters form a single run, hence a-o. When
    // nothing is left, as with "//", both names are empty instead of a bare prefix.
    const Caso casos[] = {
        {"zBackup", "application/x-zbackup", "zmalvero-zbackup"},
        {"  Backup do ERP ", "application/x-backup-do-erp", "zmalvero-backup-do-erp"},
        {"../x", "application/x-x", "zmalvero-x"},
        {"ação", "application/x-a-o", "zmalvero-a-o"},
        {"//", "", ""},
        {"", "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        EXPECT_EQ(TipoMime(QString::fromUtf8(c.tipo)), QString::fromUtf8(c.mime));
        EXPECT_EQ(NomeArquivos(QString::fromUtf8(c.tipo)), QString::fromUtf8(c.arquivos));
    }
}

// Regras do Exec: reservados pedem aspas; dentro delas " ` $ \ ganham "\"; "%" vira "%%"; por
// cima vale o escape de texto, que dobra as barras de novo.
TEST(Desktop, ArgumentoExecCitaEEscapa)
{
    struct Caso
    {
        const char *argumento, *exec;
    };
    // For a$b, quoting gives a\$b and the text escape then gives a\\$b; the literals here double
    // each backslash once more. A single backslash in the path therefore ends up as four in the
    // file. A percent sign is doubled but needs no quotes by itself, and an empty argument becomes
    // a pair of quotes so that it still counts as an argument.
    const Caso casos[] = {
        {"/opt/zmalvero/zMalveroBackup", "/opt/zmalvero/zMalveroBackup"},
        {"/opt/meu programa/zMalveroBackup", "\"/opt/meu programa/zMalveroBackup\""},
        {"/opt/a$b", "\"/opt/a\\\\$b\""},
        {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
        {"/opt/a\\b", "\"/opt/a\\\\\\\\b\""},
        {"/opt/a`b", "\"/opt/a\\\\`b\""},
        {"/opt/100%", "/opt/100%%"},
        {"/opt/50% off", "\"/opt/50%% off\""},
        {"/opt/a'b", "\"/opt/a'b\""},
        {"/opt/a;b", "\"/opt/a;b\""},
        {"", "\"\""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.argumento);
        EXPECT_EQ(ArgumentoExec(QString::fromUtf8(c.argumento)), QString::fromUtf8(c.exec));
    }
}

TEST(Desktop, ArquivoDesktopComAcaoDeImpressaoSoQuandoPedida)
{
    TzRegistroTipo r{QString(), "zBackup", "/opt/z m/zMalveroBackup", "zbk", QString()};
    const QString simples = TextoArquivoDesktop(r);
    // The space in the path forces quotes, and %f stays outside them because field codes are not
    // allowed inside a quoted argument.
    EXPECT_TRUE(simples.contains("\nExec=\"/opt/z m/zMalveroBackup\" %f\n")) << simples.toStdString();
    EXPECT_TRUE(simples.contains("\nMimeType=application/x-zbackup;\n"));
    // Without an icon or print parameters the lines are left out altogether, not written with an
    // empty value.
    EXPECT_FALSE(simples.contains("Icon="));
    EXPECT_FALSE(simples.contains("Actions"));

    r.Icone = "/opt/z m/zbackup.png";
    // The two spaces check that the parameters are split into arguments and joined again: the Exec
    // line below has a single space.
    r.ParametrosImpressao = "/p  /q";
    const QString completo = TextoArquivoDesktop(r);
    // Quoting belongs to Exec; the icon path keeps its space as it is.
    EXPECT_TRUE(completo.contains("\nIcon=/opt/z m/zbackup.png\n"));
    EXPECT_TRUE(completo.contains("\nActions=Imprimir;\n"));
    EXPECT_TRUE(
        completo.contains("[Desktop Action Imprimir]\nName=Imprimir\nExec=\"/opt/z m/zMalveroBackup\" %f /p /q\n"))
        << completo.toStdString();
}

TEST(Desktop, PacoteMimeEscapaOXml)
{
    const QString xml = TextoPacoteMime({QString(), "A&B <x>", "/p", "z&k", QString()});
    // The type name has already lost its special characters ("A&B <x>" gives a-b-x), so XML
    // escaping shows only in the comment and the pattern.
    EXPECT_TRUE(xml.contains("type=\"application/x-a-b-x\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<comment>A&amp;B &lt;x&gt;</comment>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("pattern=\"*.z&amp;k\""));
}

TEST(Desktop, PadraoNoMimeAppsPreservaOResto)
{
    const QString tipo = "application/x-zbackup";
    const QString ent = "application/x-zbackup=zmalvero-zbackup.desktop;";
    struct Caso
    {
        const char *nome;
        QString antes, depois;
    };
    // The new entry goes after the last entry of the default section and before the blank line
    // that closes it. Older entries for the same type are removed first, even with spaces around
    // the equals sign. Comments, longer type names and other sections stay untouched. A missing
    // section is added at the end after a blank line, and CRLF endings become LF.
    const Caso casos[] = {
        {"arquivo novo", "", "[Default Applications]\n" + ent + "\n"},
        {"sem a seção", "[Added Associations]\ntext/plain=gedit.desktop;",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n" + ent + "\n"},
        {"seção com outros tipos e comentário",
         "# meu\n[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nimage/png=eog.desktop;\n",
         "# meu\n[Default Applications]\ntext/plain=gedit.desktop;\n" + ent
             + "\n\n[Added Associations]\nimage/png=eog.desktop;\n"},
        {"troca o programa de antes (e repetições)",
         "[Default Applications]\napplication/x-zbackup=outro.desktop;\ntext/plain=a.desktop;\n"
         "application/x-zbackup = velho.desktop;\n",
         "[Default Applications]\ntext/plain=a.desktop;\n" + ent + "\n"},
        {"mesmo tipo em outra seção fica", "[Added Associations]\napplication/x-zbackup=outro.desktop;\n",
         "[Added Associations]\napplication/x-zbackup=outro.desktop;\n\n[Default Applications]\n" + ent + "\n"},
        {"tipo parecido não é o mesmo",
         "[Default Applications]\napplication/x-zbackup2=b.desktop;\n#application/x-zbackup=c.desktop;\n",
         "[Default Applications]\napplication/x-zbackup2=b.desktop;\n#application/x-zbackup=c.desktop;\n" + ent + "\n"},
        {"fim de linha do Windows", "[Default Applications]\r\ntext/plain=a.desktop;\r\n",
         "[Default Applications]\ntext/plain=a.desktop;\n" + ent + "\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(DefinirPadraoMimeApps(c.antes, tipo, "zmalvero-zbackup.desktop"), c.depois);
    }
    // The endings are mixed on purpose: with nothing to remove, the text must come back unchanged,
    // including the \r that DefinirPadraoMimeApps would drop.
    const QString outro = "[Default Applications]\ntext/plain=a.desktop;\r\n";
    EXPECT_EQ(RemoverPadraoMimeApps(outro, tipo), outro) << "sem o tipo, nada muda";
    EXPECT_EQ(
        RemoverPadraoMimeApps("[Default Applications]\napplication/x-zbackup=x.desktop;\nimage/png=e.desktop;\n", tipo),
        "[Default Applications]\nimage/png=e.desktop;\n");
}

TEST(Desktop, PastasXdgComPadraoEIgnorandoRelativas)
{
    struct Caso
    {
        const char *valor; // nullptr: variável ausente
        QString esperado;
    };
    // Taken from Qt because the home folder depends on the account that runs the tests.
    const QString casa = QDir::homePath();
    // The path comes out the same with or without a final slash. A relative or empty value is
    // treated like an absent variable and gives .local/share under the home folder.
    const Caso casos[] = {
        {"/tmp/dados/", "/tmp/dados"}, {"/tmp/dados", "/tmp/dados"},      {"relativo/dados", casa + "/.local/share"},
        {"", casa + "/.local/share"},  {nullptr, casa + "/.local/share"},
    };
    const QByteArray anterior = qgetenv("XDG_DATA_HOME");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(ausente)");
        if (c.valor)
            qputenv("XDG_DATA_HOME", c.valor);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(PastaDadosUsuario(), c.esperado);
    }
    qputenv("XDG_DATA_HOME", anterior);
}

TEST(Desktop, NomeDoTopicoDeAjuda)
{
    struct Caso
    {
        const char *topico, *pagina;
    };
    // Every ".htm" is cut out, in any case and not just at the end: "a.htmx.htm" becomes ax. The
    // dots that remain turn into underscores, even in a folder part, and ".html" is added last.
    const Caso casos[] = {
        {"zBackup.htm", "zBackup.html"},
        {"zBackup.html", "zBackup.html"},
        {"Tela.Principal.htm", "Tela_Principal.html"},
        {"x.htm.htm", "x.html"},
        {"a.htmx.htm", "ax.html"},
        {"Tela.HTM", "Tela.html"},
        {"semextensao", "semextensao.html"},
        {"pasta.v1/topico", "pasta_v1/topico.html"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(NomeTopicoAjuda(c.topico), QString(c.pagina)) << c.topico;
}

TEST(Desktop, PaginaDeAjudaPeloAbridorOuErroSemAPasta)
{
    QList<QUrl> abertas;
    // Records the address and reports success without starting a browser, so the list shows
    // whether the opener was reached at all.
    DefinirAbridorUrl([&](const QUrl &u) {
        abertas << u;
        return true;
    });
    QTemporaryDir dir;
    const QString ajuda = dir.filePath("ajuda");
    try {
        AbrirPaginaAjuda(ajuda, "zBackup.htm");
        ADD_FAILURE() << "sem a pasta deveria falhar";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Arquivo de ajuda não encontrado!");
    }
    // Puts a plain file where the folder should be, to show that the existence of the path is not
    // enough.
    QFile arquivo(ajuda);
    ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    EXPECT_THROW(AbrirPaginaAjuda(ajuda, "zBackup.htm"), std::runtime_error) << "um arquivo não é a pasta";
    // Both failures must happen before the opener is called.
    EXPECT_TRUE(abertas.isEmpty());

    // The file has to go first, since a folder cannot be created under a name already taken.
    QFile::remove(ajuda);
    ASSERT_TRUE(QDir().mkpath(ajuda));
    AbrirPaginaAjuda(ajuda, "zBackup.htm");
    ASSERT_EQ(abertas.size(), 1);
    // The topic is converted from .htm to .html before it is joined to the folder.
    EXPECT_EQ(abertas.constFirst(), QUrl::fromLocalFile(ajuda + "/zBackup.html"));

    // Sem navegador que abra a página: o erro diz qual arquivo era.
    DefinirAbridorUrl([](const QUrl &) { return false; });
    try {
        AbrirPaginaAjuda(ajuda, "zBackup.htm");
        ADD_FAILURE() << "a falha ao abrir deveria aparecer";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Não foi possível abrir a página de ajuda \"" + ajuda + "/zBackup.html\": nenhum navegador a abriu.");
    }
    // Drops the stub that refuses every page; it would otherwise stay in force for later code in
    // this process.
    DefinirAbridorUrl({});
}

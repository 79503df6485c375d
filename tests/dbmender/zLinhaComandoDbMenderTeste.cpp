/*
 * Checks the command line of the database repair tool in two stages: a table of argument lists
 * goes through the parser, and then whole runs go through the executor, which hands its text to a
 * callback and returns an exit code. The parser stops at the first bad argument and keeps what it
 * has read by then, so the fields expected in a failing case also show how far it got.
 */
#include "dbmender/zLinhaComandoDbMender.h"
#include "dbmender/zUsoDbMender.h"
#include "shared/zUsoPrograma.h"

#include <gtest/gtest.h>

using A = TzOpcoesLinhaComando::Acao;

TEST(LinhaComandoDbMender, Interpretacao)
{
    const struct
    {
        QStringList args;
        A acao;
        const char *arquivo;
        // The user comes out in upper case, "suporte" as "SUPORTE", and is SYSDBA without the
        // option. In {"--validar", "--usuario", "x"} it stays SYSDBA, because the missing file
        // ends the reading before "x" is reached.
        const char *usuario;
        // Index of the page size: 2 without the option, 0 for "manter", 3 for 16384 and -1 for a
        // refused size such as 1024.
        int pagina;
        const char *erroContem; // "" sem erro
    } casos[] = {
        {{"--validar", "/d/m.fdb"}, A::Validar, "/d/m.fdb", "SYSDBA", 2, ""},
        {{"--recuperar", "/d/m.fdb", "--usuario", "suporte"}, A::Recuperar, "/d/m.fdb", "SUPORTE", 2, ""},
        {{"--reconstruir", "/d/m.fdb", "--tamanho-pagina", "16384"}, A::Reconstruir, "/d/m.fdb", "SYSDBA", 3, ""},
        {{"--copia-segura", "/d/m.fdb", "--tamanho-pagina=manter"}, A::CopiaSegura, "/d/m.fdb", "SYSDBA", 0, ""},
        {{"--usuario=ana", "--restaurar", "/d/m.FBK"}, A::Restaurar, "/d/m.FBK", "ANA", 2, ""},
        {{"--reconstruir", "srv/3050:/base/m.fdb"}, A::Reconstruir, "srv/3050:/base/m.fdb", "SYSDBA", 2, ""},
        {{"--help"}, A::Ajuda, "", "SYSDBA", 2, ""},
        {{"--validar", "/d/m.fdb", "--help"}, A::Ajuda, "/d/m.fdb", "SYSDBA", 2, ""},
        {{"--restaurar", "/d/m.fdb"}, A::Restaurar, "/d/m.fdb", "SYSDBA", 2, "pede um backup"},
        {{"--validar", "/d/m.fbk"}, A::Validar, "/d/m.fbk", "SYSDBA", 2, "não bakcups"},
        {{"--validar"}, A::Validar, "", "SYSDBA", 2, "Falta o arquivo"},
        {{"--validar", "--usuario", "x"}, A::Validar, "", "SYSDBA", 2, "Falta o arquivo"},
        {{"--validar", "a.fdb", "--recuperar", "a.fdb"}, A::Validar, "a.fdb", "SYSDBA", 2, "Só uma ação"},
        {{"--validar", "a.fdb", "--tamanho-pagina", "1024"}, A::Validar, "a.fdb", "SYSDBA", -1, "tamanho-pagina"},
        {{"--validar", "a.fdb", "--senha", "x"}, A::Validar, "a.fdb", "SYSDBA", 2, "ISC_PASSWORD"},
        {{"--usuario", "x"}, A::Nenhuma, "", "X", 2, "Falta a ação"},
        {{"--nada"}, A::Nenhuma, "", "SYSDBA", 2, "desconhecido"},
        {{"-h"}, A::Ajuda, "", "SYSDBA", 2, ""},
        {{"-v", "/d/m.fdb"}, A::Nenhuma, "", "SYSDBA", 2, "desconhecido: -v"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TzOpcoesLinhaComando o = InterpretarLinhaComando(c.args);
        EXPECT_EQ(o.Tipo, c.acao);
        EXPECT_EQ(o.Arquivo, QString::fromUtf8(c.arquivo));
        EXPECT_EQ(o.Usuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(o.IndicePageSize, c.pagina);
        // When a text is expected, Erro only has to contain it; otherwise Erro must be empty, so
        // an unexpected message fails the case too.
        if (*c.erroContem)
            EXPECT_TRUE(o.Erro.contains(QString::fromUtf8(c.erroContem))) << o.Erro.toStdString();
        else
            EXPECT_EQ(o.Erro, QString());
    }
    EXPECT_TRUE(EhLinhaComando({QStringLiteral("--validar")}));
    EXPECT_TRUE(EhLinhaComando({QStringLiteral("-h")}));
    // Even an unknown option counts as a command line, so it ends in an error text and
    // SaidaArgumentos, as the next test shows for "-x". A plain path, or no argument, does not
    // count.
    EXPECT_TRUE(EhLinhaComando({QStringLiteral("-x")}));
    EXPECT_FALSE(EhLinhaComando({QStringLiteral("/d/m.fdb")}));
    EXPECT_FALSE(EhLinhaComando({}));
}

TEST(LinhaComandoDbMender, AjudaEArgumentosInvalidos)
{
    QStringList saida;
    // The callback only appends, so saida has to be cleared before a new check or the text of an
    // earlier run could satisfy it.
    const auto escrever = [&](const QString &_AT) { saida << _AT; };
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("-h")}, escrever), SaidaOk);
    EXPECT_EQ(saida.join('\n'), TextoAjuda(UsoDbMender()));
    saida.clear();
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("-x")}, escrever), SaidaArgumentos);
    EXPECT_TRUE(saida.join('\n').contains(QStringLiteral("Argumento desconhecido: -x")))
        << saida.join('\n').toStdString();
    saida.clear();
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("--help")}, escrever), SaidaOk);
    for (const char *opcao : {"--validar", "--recuperar", "--reconstruir", "--copia-segura", "--restaurar", "--usuario",
                              "--tamanho-pagina", "ISC_PASSWORD"})
        EXPECT_TRUE(saida.join('\n').contains(QString::fromUtf8(opcao))) << opcao;
    saida.clear();
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("--validar")}, escrever), SaidaArgumentos);
    EXPECT_TRUE(saida.join('\n').contains(QStringLiteral("--help")));
    saida.clear();
    // Arquivo local ausente: argumento inválido, nada roda.
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("--validar"), QStringLiteral("/naoexiste/m.fdb")}, escrever),
              SaidaArgumentos);
    EXPECT_EQ(ExecutarLinhaComando({QStringLiteral("--reconstruir"), QStringLiteral("/naoexiste/m.fdb")}, escrever),
              SaidaArgumentos);
    // QStringList::contains() compares whole entries, so this message must arrive in a call of its
    // own.
    EXPECT_TRUE(saida.contains(QStringLiteral("Arquivo não existe: /naoexiste/m.fdb")))
        << saida.join('\n').toStdString();
}

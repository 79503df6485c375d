/*
 * Checks how an SQL script is cut into commands, which line each command is said to start on, and
 * how a command is classified before it runs. The splitter has to follow quotes, comments and "set
 * term", since a semicolon in any of these places may not end a command. The classification
 * separates plain commit and rollback from other SQL and tells apart commands that only read.
 */
#include "sqlshell/framework/zScriptSQL.h"

#include <gtest/gtest.h>

namespace {

// Keeps only the texts, so the expected lists can be plain strings; the line numbers have their
// own test.
QStringList textos(const QList<TzComandoScript> &_AComandos)
{
    QStringList r;
    for (const auto &c : _AComandos)
        r << c.Texto;
    return r;
}

TEST(ScriptSQL, DivideNosTerminadoresForaDeTextosEComentarios)
{
    // A doubled quote keeps the text open, so the semicolon in 'x''; y' splits nothing. Comments
    // stay with the command that follows, and pieces holding only blanks or comments vanish. "set
    // term" changes the terminator, which may have several characters, and isn't returned as a
    // command. An unclosed quote runs to the end of the script.
    const struct
    {
        const char *script;
        QStringList comandos;
    } casos[] = {
        {"select 1 from rdb$database", {"select 1 from rdb$database"}},
        {"select 1 from rdb$database;", {"select 1 from rdb$database"}},
        {"insert into T values (1);\ninsert into T values (2);\n",
         {"insert into T values (1)", "insert into T values (2)"}},
        {"insert into T values ('a;b');update T set N = 'x''; y'",
         {"insert into T values ('a;b')", "update T set N = 'x''; y'"}},
        {"select \"A;B\" from T; select 2 from T", {"select \"A;B\" from T", "select 2 from T"}},
        {"-- comentário; com ponto e vírgula\nselect 1 from T; /* bloco ; */ select 2 from T",
         {"-- comentário; com ponto e vírgula\nselect 1 from T", "/* bloco ; */ select 2 from T"}},
        {";;  ;\n -- só comentário\n; /* nada */", {}},
        {"", {}},
        {"set term ^ ;\ncreate procedure P as begin insert into T values (1); end^\nset term ; ^\nselect 1 from T;",
         {"create procedure P as begin insert into T values (1); end", "select 1 from T"}},
        {"SET TERM !! ;\nexecute block as begin end !!\nSET TERM ; !!", {"execute block as begin end"}},
        {"select 'sem fim from T", {"select 'sem fim from T"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(textos(DividirScript(QString::fromUtf8(c.script))), c.comandos);
    }
}

TEST(ScriptSQL, AnotaALinhaEmQueCadaComandoComeca)
{
    const QList<TzComandoScript> r = DividirScript(QStringLiteral(
        "select 1 from T;\n\n  select 2\n from T; /* a\nb */ select 3 from T;\nset term ^ ;\n\nselect 4 from T^"));
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].Linha, 1);
    EXPECT_EQ(r[1].Linha, 3);
    EXPECT_EQ(r[2].Linha, 4);
    EXPECT_EQ(r[3].Linha, 8);
}

TEST(ScriptSQL, ClassificaCommitRollbackEConsultas)
{
    // Only a bare commit or rollback, with or without "work", gets its own type; with other
    // clauses, as in "rollback to savepoint S1", it is ordinary SQL. Reading means that the first
    // word after any comment is select or with, so an insert with returning doesn't count, nor
    // does 'select' inside a text.
    const struct
    {
        const char *comando;
        TzTipoComando tipo;
        bool leitura;
    } casos[] = {
        {"commit", TzTipoComando::Commit, false},
        {"COMMIT WORK", TzTipoComando::Commit, false},
        {" Rollback\n", TzTipoComando::Rollback, false},
        {"rollback work", TzTipoComando::Rollback, false},
        {"rollback to savepoint S1", TzTipoComando::Sql, false},
        {"commit retain", TzTipoComando::Sql, false},
        {"select * from T", TzTipoComando::Sql, true},
        {"-- lista\nSELECT * from T", TzTipoComando::Sql, true},
        {"with X as (select 1 A from rdb$database) select A from X", TzTipoComando::Sql, true},
        {"insert into T values (1) returning ID", TzTipoComando::Sql, false},
        {"execute procedure P", TzTipoComando::Sql, false},
        {"update T set A = 'select'", TzTipoComando::Sql, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.comando);
        EXPECT_EQ(ClassificarComando(QString::fromUtf8(c.comando)), c.tipo);
        EXPECT_EQ(ComandoSomenteLeitura(QString::fromUtf8(c.comando)), c.leitura);
    }
}

} // namespace

/*
 * Checks how database and backup file names are derived from one another, and how a typed entry is
 * classified as local, remote or absent. Pure name-to-name functions go through conferir as tables
 * of input and expected output. Functions that must avoid a taken name receive an existence
 * callback, which the tests answer from an in-memory set of paths. The expected strings fix the
 * suffixes, the extension's case and the position of the number, so changing a naming rule means
 * changing these tables too.
 */
#include "dbmender/zDbMenderNomes.h"
#include "platform/zNomeTemporario.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {
struct Caso
{
    const char *entrada;
    const char *esperado;
};

// Takes a plain function pointer with one QString parameter, so functions that also need a folder
// or an existence callback are compared directly in their own tests. EXPECT_EQ lets the remaining
// rows run after a mismatch, and the input is printed to identify the failing row.
void conferir(QString (*_AFuncao)(const QString &), std::initializer_list<Caso> _ACasos)
{
    for (const Caso &c : _ACasos)
        EXPECT_EQ(_AFuncao(QString::fromUtf8(c.entrada)), QString::fromUtf8(c.esperado)) << c.entrada;
}
} // namespace

TEST(DbMenderNomes, ArquivosDaRecuperacao)
{
    // Here .fdb in either case gives .fbk, while .gdb, .ib and a missing extension give .gbk; the
    // result is lower case even for .FDB. The last row checks that the dot in the folder
    // "dados.v1" is not taken for the start of an extension.
    conferir(NomeBackupRecuperacao, {{"/dados/malvero.fdb", "/dados/malvero.fbk"},
                                     {"/dados/malvero.FDB", "/dados/malvero.fbk"},
                                     {"/dados/malvero.gdb", "/dados/malvero.gbk"},
                                     {"/dados/malvero.ib", "/dados/malvero.gbk"},
                                     {"/dados/malvero", "/dados/malvero.gbk"},
                                     {"/dados.v1/malvero", "/dados.v1/malvero.gbk"}});
    // The suffix goes between the base name and the extension, and .ib turns into .gdb, so the new
    // database does not keep the extension of the old one in that case.
    conferir(NomeBancoNovo, {{"/dados/malvero.fdb", "/dados/malveroNOVO.fdb"},
                             {"/dados/malvero.FDB", "/dados/malveroNOVO.fdb"},
                             {"/dados/malvero.gdb", "/dados/malveroNOVO.gdb"},
                             {"/dados/malvero.ib", "/dados/malveroNOVO.gdb"}});
    conferir(NomeBancoSemIndices, {{"/dados/malvero.fdb", "/dados/malveroNOVOSemIndices_nao_utilizar.fdb"},
                                   {"/dados/malvero.gdb", "/dados/malveroNOVOSemIndices_nao_utilizar.gdb"}});
}

TEST(DbMenderNomes, ArquivosDaReconstrucao)
{
    // These rules differ from the recovery ones: .ib gives .fbk here but .gbk there, and a fully
    // upper-case extension stays upper case. Mixed case such as .Fdb falls back to lower-case
    // .fbk. Do not merge the two functions without settling these rows.
    conferir(NomeBackupReconstrucao, {{"/dados/malvero.fdb", "/dados/malvero.fbk"},
                                      {"/dados/malvero.gdb", "/dados/malvero.gbk"},
                                      // A caixa da extensão fica: o Linux distingue ERP.FDB de ERP.fdb.
                                      {"/dados/malvero.GDB", "/dados/malvero.GBK"},
                                      {"/dados/ERP.FDB", "/dados/ERP.FBK"},
                                      {"/dados/malvero.Fdb", "/dados/malvero.fbk"},
                                      {"/dados/malvero.ib", "/dados/malvero.fbk"}});
    conferir(NomeBancoDoBackup, {{"/b/x.gbk", "/b/x.gdb"}, {"/b/x.FBK", "/b/x.FDB"}, {"/b/x.GBK", "/b/x.GDB"}});
    // Mixed case is normalised here too, and .ib becomes .gdb as in NomeBancoNovo.
    conferir(NomeBancoVelho, {{"/dados/malvero.fdb", "/dados/malveroVELHO.fdb"},
                              {"/dados/malvero.Fdb", "/dados/malveroVELHO.fdb"},
                              {"/dados/malvero.gdb", "/dados/malveroVELHO.gdb"},
                              {"/dados/malvero.ib", "/dados/malveroVELHO.gdb"}});
    conferir(
        NomeBancoRestauradoRemoto,
        {{"/p/malvero.fbk", "/p/malvero.fdb"}, {"/p/malvero.gbk", "/p/malvero.gdb"}, {"/p/ERP.FBK", "/p/ERP.FDB"}});
    // The name starts after the last slash, backslash or colon, whichever comes later, so Windows
    // and Unix server paths both work on this host. "a\b/c" mixes the separators and still gives
    // "c".
    conferir(NomeNoCaminho, {{"srv:/opt/base/malvero.fbk", "malvero.fbk"},
                             {"D:\\base\\malvero.fbk", "malvero.fbk"},
                             {"srv:malvero.fbk", "malvero.fbk"},
                             {"malvero.fbk", "malvero.fbk"},
                             {"a\\b/c", "c"}});
}

TEST(DbMenderNomes, BackupRemotoVaiParaAPastaDoPrograma)
{
    // The folder already ends in a slash, and the expected values are formed by plain
    // concatenation with it.
    const QString p = QStringLiteral("/opt/zmalvero/");
    EXPECT_EQ(NomeBackupRemoto(QStringLiteral("srv/3050:D:\\base\\malvero.fdb"), p), p + QStringLiteral("malvero.fbk"));
    EXPECT_EQ(NomeBackupRemoto(QStringLiteral("srv:/opt/base/malvero.fdb"), p), p + QStringLiteral("malvero.fbk"));
    EXPECT_EQ(NomeBackupRemoto(QStringLiteral("srv/3050:/opt/base/velho.gdb"), p), p + QStringLiteral("velho.gbk"));
    // A name with no server part is also moved into the given folder.
    EXPECT_EQ(NomeBackupRemoto(QStringLiteral("naoexiste.fdb"), p), p + QStringLiteral("naoexiste.fbk"));
}

TEST(DbMenderNomes, TiposDeEntrada)
{
    // Stands in for the disk. Lookups are case sensitive, which is why malvero.FBK is listed with
    // the exact case used in the table below.
    const QSet<QString> existem{QStringLiteral("/dados/malvero.fdb"), QStringLiteral("/dados/malvero.gbk"),
                                QStringLiteral("/dados/malvero.FBK"), QStringLiteral("rel.fdb")};
    const auto existe = [&](const QString &_A) { return existem.contains(_A); };
    // The order of the checks shows in these rows: a path that exists is local whatever its form,
    // a server prefix makes it remote, and the rest is absent. "C:\naoexiste.fdb" has a colon too,
    // but a single drive letter must not be read as a server name.
    const struct
    {
        const char *texto;
        TzTipoEntrada tipo;
    } casos[] = {
        {"/dados/malvero.fdb", TzTipoEntrada::BancoLocal},
        {"rel.fdb", TzTipoEntrada::BancoLocal},
        {"/dados/malvero.gbk", TzTipoEntrada::BackupLocal},
        {"/dados/malvero.FBK", TzTipoEntrada::BackupLocal},
        {"srv/3050:D:\\base\\malvero.fdb", TzTipoEntrada::BancoRemoto},
        {"srv:/opt/base/malvero.fdb", TzTipoEntrada::BancoRemoto},
        // Sem ":" não há servidor: um nome relativo que não existe é um arquivo ausente.
        {"naoexiste.fdb", TzTipoEntrada::ArquivoInexistente},
        {"dados/naoexiste.fdb", TzTipoEntrada::ArquivoInexistente},
        {"srv:/opt/base/malvero.fbk", TzTipoEntrada::BackupRemoto},
        {"C:\\naoexiste.fdb", TzTipoEntrada::ArquivoInexistente},
        {"/dados/naoexiste.fdb", TzTipoEntrada::ArquivoInexistente},
        {"", TzTipoEntrada::ArquivoInexistente},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ClassificarEntrada(QString::fromUtf8(c.texto), existe), c.tipo) << c.texto;
    // The extension is compared without regard to case, and it has to be the last one of the file
    // name: a .gbk in the middle or in a folder name does not count.
    EXPECT_TRUE(EhBackup(QStringLiteral("x.GbK")));
    EXPECT_FALSE(EhBackup(QStringLiteral("x.gbk.log")));
    EXPECT_FALSE(EhBackup(QStringLiteral("/b.gbk/x")));
}

TEST(DbMenderNomes, ProximoNomeLivre)
{
    QSet<QString> existem;
    // Captures the set by reference, so names added between the calls below are seen without
    // building a new callback.
    const auto existe = [&](const QString &_A) { return existem.contains(_A); };
    EXPECT_EQ(ProximoNomeLivre(QStringLiteral("/d/x.fdb"), existe), QStringLiteral("/d/x.fdb"));
    existem << QStringLiteral("/d/x.fdb");
    EXPECT_EQ(ProximoNomeLivre(QStringLiteral("/d/x.fdb"), existe), QStringLiteral("/d/x_1.fdb"));
    // With x.fdb, x_1.fdb and x_2.fdb taken, the count goes on to 3.
    existem << QStringLiteral("/d/x_1.fdb") << QStringLiteral("/d/x_2.fdb");
    EXPECT_EQ(ProximoNomeLivre(QStringLiteral("/d/x.fdb"), existe), QStringLiteral("/d/x_3.fdb"));
    // O log do backup: o número entra antes da última extensão.
    existem << QStringLiteral("/d/x.fbk.log");
    EXPECT_EQ(ProximoNomeLivre(QStringLiteral("/d/x.fbk.log"), existe), QStringLiteral("/d/x.fbk_1.log"));
    // Sem extensão: sem ponto solto no fim.
    existem << QStringLiteral("/d.a/banco");
    EXPECT_EQ(ProximoNomeLivre(QStringLiteral("/d.a/banco"), existe), QStringLiteral("/d.a/banco_1"));
}

TEST(DbMenderNomes, NomesDaRestauracaoSegura)
{
    // The entries are chosen to collide: _falhou and _falhou_1 are both taken, so the next free
    // name has to be _falhou_2, and mRECUPERADO.fdb pushes the recovered name to _1.
    QSet<QString> existem{QStringLiteral("/d/m_restaurando.fdb"), QStringLiteral("/d/m_falhou.fdb"),
                          QStringLiteral("/d/m_falhou_1.fdb"), QStringLiteral("/d/mRECUPERADO.fdb")};
    const auto existe = [&](const QString &_ANome) { return existem.contains(_ANome); };
    // O temporário segue a regra dos nomes que a limpeza das sobras reconhece.
    for (const char *alvo : {"/d/m.fdb", "/d/x.GDB"}) {
        // The middle part of the temporary name is not fixed, so the test checks its start, its
        // end and the recognition rule instead of the whole string.
        const QString t = NomeTemporarioRestauracao(QString::fromUtf8(alvo), existe);
        EXPECT_TRUE(t.startsWith(QStringLiteral("/d/.zmtmp-"))) << t.toStdString();
        // mid(3) drops "/d/", leaving "m.fdb" or "x.GDB"; the target's file name, case included,
        // must close the temporary name.
        EXPECT_TRUE(t.endsWith(QLatin1Char('-') + QString::fromUtf8(alvo).mid(3))) << t.toStdString();
        EXPECT_TRUE(zNomeTemporario::EhTemporario(t.mid(3))) << t.toStdString();
    }
    // Both names are now taken, yet the two functions react differently: NomeCopiaSegura looks for
    // a free one, while NomeAntesDaRestauracao gets no callback and returns its fixed name even
    // when it is in use. A caller has to deal with that collision itself.
    existem << QStringLiteral("/d/m_copia_segura.fdb") << QStringLiteral("/d/m_antes_da_restauracao.fdb");
    EXPECT_EQ(NomeCopiaSegura(QStringLiteral("/d/m.fdb"), existe), QStringLiteral("/d/m_copia_segura_1.fdb"));
    EXPECT_EQ(NomeCopiaSegura(QStringLiteral("/d/ERP.FDB"), existe), QStringLiteral("/d/ERP_copia_segura.FDB"));
    EXPECT_EQ(NomeAntesDaRestauracao(QStringLiteral("/d/m.fdb")), QStringLiteral("/d/m_antes_da_restauracao.fdb"));
    EXPECT_EQ(NomeRestauracaoFalhou(QStringLiteral("/d/m.fdb"), existe), QStringLiteral("/d/m_falhou_2.fdb"));
    EXPECT_EQ(NomeBancoRecuperado(QStringLiteral("/d/m.fdb"), existe), QStringLiteral("/d/mRECUPERADO_1.fdb"));
    EXPECT_EQ(NomeBancoRecuperado(QStringLiteral("/d/n.gdb"), existe), QStringLiteral("/d/nRECUPERADO.gdb"));
    existem << QStringLiteral("/d/mRECUPERADO_chaves_violadas.txt");
    // The extension of the database is replaced by .txt, and the number still goes right before
    // it.
    EXPECT_EQ(NomeChavesVioladas(QStringLiteral("/d/mRECUPERADO.fdb"), existe),
              QStringLiteral("/d/mRECUPERADO_chaves_violadas_1.txt"));
}

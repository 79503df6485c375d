/*
 * Checks reading, editing and replacing a firebird.conf without disturbing the rest of the file.
 * Bytes or a file are decoded into a TzArquivoConf, LerChave looks up a key in its lines,
 * GravarChave changes one line or appends it in memory, and Bytes or Gravar puts the result back
 * in the original encoding. Dated copies made by CopiarComData are tested on real files in
 * temporary folders, as are symbolic links, permissions and failed replacements. The last test
 * derives the server mode from the same kind of file.
 */
#include "dbmender/zFirebirdConfArquivo.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Grava as quatro chaves como o editor faz.
QByteArray gravarQuatro(const QByteArray &_AOriginal)
{
    // The order of the four calls matters: keys that have no line yet are appended in this order,
    // and Quatro and the other expected contents depend on it.
    TzArquivoConf a = TzArquivoConf::DeBytes(_AOriginal);
    GravarChave(a, QStringLiteral("DefaultDbCachePages"), 58254);
    GravarChave(a, QStringLiteral("TempBlockSize"), 1048576);
    // This value is above the 32-bit range, so the setter has to carry 64 bits.
    GravarChave(a, QStringLiteral("TempCacheLimit"), 3817748708);
    GravarChave(a, QStringLiteral("LockMemSize"), 3145728);
    return a.Bytes();
}

// What gravarQuatro adds to a file that has none of the keys and uses plain line feeds.
const QByteArray Quatro = "DefaultDbCachePages = 58254\nTempBlockSize = 1048576\nTempCacheLimit = 3817748708\n"
                          "LockMemSize = 3145728\n";

TEST(ArquivoConf, ChavesComentadasDaoOPadraoEGravarAcrescenta)
{
    // A key behind "#" counts as not set, with or without blanks before or after the sign. The
    // commented lines stay as they are and the real ones go to the end.
    const QByteArray original = "# Firebird\n#DefaultDbCachePages = 2048\n#TempBlockSize = 1M\n"
                                "  # TempCacheLimit = 64M\n#LockMemSize = 1M\n";
    const QStringList linhas = TzArquivoConf::DeBytes(original).Linhas();
    const TzChaveLida c = LerChave(linhas, QStringLiteral("DefaultDbCachePages"), QStringLiteral("2048"));
    EXPECT_EQ(c.Valor, 2048);
    // Index -1 says that no line sets the key, so the value comes from the default passed by the
    // caller and not from the commented text.
    EXPECT_EQ(c.Indice, -1);
    EXPECT_EQ(c.Exibicao, QStringLiteral("DefaultDbCachePages = 2048"));
    // A different default shows up in the displayed line, although the comment in the file still
    // says 2048.
    EXPECT_EQ(LerChave(linhas, QStringLiteral("DefaultDbCachePages"), QStringLiteral("75")).Exibicao,
              QStringLiteral("DefaultDbCachePages = 75"));
    EXPECT_EQ(gravarQuatro(original), original + Quatro);
}

TEST(ArquivoConf, LinhaDaChaveTrocadaNoLugar)
{
    // Ten comment lines, 0 to 9, put the key at index 10, which shows that the index counts from
    // zero and includes comments.
    QByteArray original;
    for (int i = 0; i < 10; ++i)
        original += "# linha " + QByteArray::number(i) + "\n";
    original += "  defaultdbcachepages = 4096\n# fim\n";
    const QStringList linhas = TzArquivoConf::DeBytes(original).Linhas();
    const TzChaveLida c = LerChave(linhas, QStringLiteral("DefaultDbCachePages"), QStringLiteral("2048"));
    EXPECT_EQ(c.Valor, 4096);
    EXPECT_EQ(c.Indice, 10);
    // The display uses the spelling the caller asked for, not the lower-case one found in the
    // file.
    EXPECT_EQ(c.Exibicao, QStringLiteral("DefaultDbCachePages = 4096"));

    TzArquivoConf a = TzArquivoConf::DeBytes(original);
    GravarChave(a, QStringLiteral("DefaultDbCachePages"), 58254);
    QByteArray esperado = original;
    // The whole line is rewritten: the indentation goes away and the key takes the caller's
    // spelling, while the lines around it keep their place.
    esperado.replace("  defaultdbcachepages = 4096\n", "DefaultDbCachePages = 58254\n");
    EXPECT_EQ(a.Bytes(), esperado);
}

TEST(ArquivoConf, ValoresDasLinhas)
{
    // Value -1 marks a line that exists but cannot be read as a number. That differs from a
    // missing key: the index is still 0, so a later write replaces this line instead of appending
    // a second one. Suffixes multiply by powers of 1024, for example 8k = 8 * 1024 = 8192, but the
    // letter must touch the digits, so "1 M" is rejected.
    const struct
    {
        const char *linha;
        int64_t valor;
    } casos[] = {
        {"LockMemSize = 1048576 # x", -1}, // comentário depois do valor: não é número, será trocada
        {"LockMemSize=2097152", 2097152},  {"LockMemSize =   ", -1},
        {"LockMemSize = 1M", 1048576}, // sufixos do próprio Firebird
        {"LockMemSize = 64m", 67108864},   {"LockMemSize = 2G", 2147483648},
        {"LockMemSize = 8k", 8192},        {"LockMemSize = 99999999999G", -1}, // estoura
        {"LockMemSize = 1 M", -1},         {"LockMemSize = x", -1},
    };
    for (const auto &c : casos) {
        const TzChaveLida l =
            LerChave({QString::fromUtf8(c.linha)}, QStringLiteral("LockMemSize"), QStringLiteral("1"));
        EXPECT_EQ(l.Valor, c.valor) << c.linha;
        EXPECT_EQ(l.Indice, 0) << c.linha;
        // An unreadable value is displayed as "LockMemSize = -1", not as the original text.
        EXPECT_EQ(l.Exibicao, QStringLiteral("LockMemSize = ") + QString::number(c.valor)) << c.linha;
    }
    // The trailing comment is lost along with the old value, since the line is replaced as a
    // whole.
    TzArquivoConf a = TzArquivoConf::DeBytes("LockMemSize = 1048576 # x\n");
    GravarChave(a, QStringLiteral("LockMemSize"), 3145728);
    EXPECT_EQ(a.Bytes(), QByteArray("LockMemSize = 3145728\n"));
}

TEST(ArquivoConf, LinhaSemIgualParaABuscaEAcrescenta)
{
    // The bare key on the first line ends the search, so the valid 4096 on the second line is not
    // reached and the default is returned with index -1. Writing follows the same rule and appends
    // a new line, leaving both old ones in place.
    const QByteArray original = "LockMemSize\nLockMemSize = 4096\n";
    const TzChaveLida c =
        LerChave(TzArquivoConf::DeBytes(original).Linhas(), QStringLiteral("LockMemSize"), QStringLiteral("1048576"));
    EXPECT_EQ(c.Valor, 1048576);
    EXPECT_EQ(c.Indice, -1);
    TzArquivoConf a = TzArquivoConf::DeBytes(original);
    GravarChave(a, QStringLiteral("LockMemSize"), 3145728);
    EXPECT_EQ(a.Bytes(), original + "LockMemSize = 3145728\n");
}

TEST(ArquivoConf, CodificacaoEFinsDeLinhaMantidos)
{
    // Windows-1252 com CR LF, inclusive um byte que a página não define (0x81).
    const QByteArray w1252 = "# Configura\xE7\xE3o do servidor \x81\r\nDefaultDbCachePages = 2048\r\n# \xFA"
                             "ltima\r\n";
    // Bytes above 0x7F, the undefined 0x81 included, must come back unchanged, so the expected
    // content is built by editing the raw bytes. The three added lines end in CR LF like the rest
    // of the file.
    QByteArray esperado = w1252;
    esperado.replace("DefaultDbCachePages = 2048", "DefaultDbCachePages = 58254");
    esperado += "TempBlockSize = 1048576\r\nTempCacheLimit = 3817748708\r\nLockMemSize = 3145728\r\n";
    EXPECT_EQ(TzArquivoConf::DeBytes(w1252).CodificacaoLida(), TzArquivoConf::Codificacao::Windows1252);
    EXPECT_EQ(gravarQuatro(w1252), esperado);

    // UTF-8 com BOM, fins de linha misturados e a última linha sem fim.
    const QByteArray bom = "\xEF\xBB\xBF# Configura\xC3\xA7\xC3\xA3o\r\n#x\nTempBlockSize = 1M";
    EXPECT_EQ(TzArquivoConf::DeBytes(bom).CodificacaoLida(), TzArquivoConf::Codificacao::Utf8Bom);
    // The key on the unterminated last line is changed in place and gains a line ending before
    // anything is appended after it. New endings are CR LF, as on the first line, while "#x" keeps
    // its lone LF.
    EXPECT_EQ(gravarQuatro(bom),
              QByteArray("\xEF\xBB\xBF# Configura\xC3\xA7\xC3\xA3o\r\n#x\nTempBlockSize = 1048576\r\n"
                         "DefaultDbCachePages = 58254\r\nTempCacheLimit = 3817748708\r\n"
                         "LockMemSize = 3145728\r\n"));

    // UTF-16 LE com BOM: volta em UTF-16.
    const QString texto = QStringLiteral("# Configuração\r\nLockMemSize = 1\r\n");
    // utf16() gives code units in the byte order of the host, so these bytes agree with the FF FE
    // mark on a little-endian machine. Each unit takes two bytes, hence size() * 2.
    const QByteArray utf16 =
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    TzArquivoConf a = TzArquivoConf::DeBytes(utf16);
    EXPECT_EQ(a.CodificacaoLida(), TzArquivoConf::Codificacao::Utf16LE);
    // Decoding and encoding with no edit in between must give the same bytes, the mark included.
    EXPECT_EQ(a.Bytes(), utf16);
    GravarChave(a, QStringLiteral("LockMemSize"), 2);
    const QString novo = QStringLiteral("# Configuração\r\nLockMemSize = 2\r\n");
    EXPECT_EQ(a.Bytes(),
              QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(novo.utf16()), novo.size() * 2));
}

// With no line to copy an ending from, plain LF is used and no blank line comes first.
TEST(ArquivoConf, ArquivoVazioGanhaAsLinhas) { EXPECT_EQ(gravarQuatro(QByteArray()), Quatro); }

TEST(ArquivoConf, NomeDaCopiaDatada)
{
    // The stamp is two digits each for year, month, day, hour, minute and second, then three for
    // milliseconds: 230328 225547 123.
    const QDateTime quando(QDate(2023, 3, 28), QTime(22, 55, 47, 123));
    // The stamp goes before the last extension, or at the end when the file name has none; the dot
    // in the folder "fb.d" does not count. Number 0 adds nothing, while 2 adds "-2" after the
    // stamp.
    const struct
    {
        const char *arquivo;
        int numero;
        const char *esperado;
    } casos[] = {
        {"/etc/firebird/3.0/firebird.conf", 0, "/etc/firebird/3.0/firebirdbk230328225547123.conf"},
        {"/etc/firebird/3.0/firebird.conf", 2, "/etc/firebird/3.0/firebirdbk230328225547123-2.conf"},
        {"/opt/fb.d/firebird", 0, "/opt/fb.d/firebirdbk230328225547123"},
        {"firebird.conf.old", 0, "firebird.confbk230328225547123.old"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeCopiaDatada(QString::fromUtf8(c.arquivo), quando, c.numero), QString::fromUtf8(c.esperado));
    // Meia-noite e um milissegundo: todos os campos com zeros à esquerda.
    EXPECT_EQ(NomeCopiaDatada(QStringLiteral("/a/f.conf"), QDateTime(QDate(2005, 1, 2), QTime(3, 4, 5, 6))),
              QStringLiteral("/a/fbk050102030405006.conf"));
}

TEST(ArquivoConf, CopiaDatadaNuncaSobrescreve)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
    zTesteUtil::Gravar(conf, "atual\n");
    const QDateTime quando(QDate(2023, 3, 28), QTime(22, 55, 47, 123));
    // Occupies the unnumbered name beforehand, so the first copy at this same instant has to take
    // number 1 and the second one number 2.
    const QString ocupado = NomeCopiaDatada(conf, quando);
    zTesteUtil::Gravar(ocupado, "copia anterior\n");

    const QString primeira = CopiarComData(conf, quando);
    EXPECT_EQ(primeira, NomeCopiaDatada(conf, quando, 1));
    const QString segunda = CopiarComData(conf, quando);
    EXPECT_EQ(segunda, NomeCopiaDatada(conf, quando, 2));
    EXPECT_EQ(zTesteUtil::Ler(ocupado), QByteArray("copia anterior\n"));
    EXPECT_EQ(zTesteUtil::Ler(primeira), QByteArray("atual\n"));
    EXPECT_EQ(zTesteUtil::Ler(segunda), QByteArray("atual\n"));

    // A missing source raises EzErro instead of returning an empty name.
    EXPECT_THROW(CopiarComData(dir.filePath(QStringLiteral("nao-existe.conf")), quando), EzErro);
}

TEST(ArquivoConf, LinkSimbolicoGravaNoArquivoDeVerdade)
{
    // Como no Debian: o firebird.conf da instância aponta para /etc.
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("etc")));
    QDir().mkpath(dir.filePath(QStringLiteral("lib")));
    const QString real = dir.filePath(QStringLiteral("etc/firebird.conf"));
    const QString link = dir.filePath(QStringLiteral("lib/firebird.conf"));
    zTesteUtil::Gravar(real, "LockMemSize = 1\n");
    ASSERT_TRUE(QFile::link(real, link));

    const QDateTime quando(QDate(2024, 1, 1), QTime(0, 0));
    const QString copia = CopiarComData(link, quando);
    // The copy lands beside the real file in etc, not beside the link in lib.
    EXPECT_EQ(QFileInfo(copia).absolutePath(), QFileInfo(real).absolutePath());
    TzArquivoConf a = TzArquivoConf::Ler(link);
    GravarChave(a, QStringLiteral("LockMemSize"), 2);
    a.Gravar(link);
    // Writing through the link must leave it a link; replacing it with a regular file would detach
    // the instance from the configuration in etc.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(zTesteUtil::Ler(real), QByteArray("LockMemSize = 2\n"));
    EXPECT_EQ(zTesteUtil::Ler(copia), QByteArray("LockMemSize = 1\n"));
}

// Identifies the file behind a name, so a test can tell a replaced file from one rewritten in
// place. It returns 0 when stat fails.
ino_t inode(const QString &_AArquivo)
{
    struct stat st
    {
    };
    return ::stat(QFile::encodeName(_AArquivo).constData(), &st) == 0 ? st.st_ino : 0;
}

// O arquivo é trocado por um novo inteiro, com o dono e o modo do anterior (o servidor, outro
// usuário, precisa lê-lo); sobra de uma gravação interrompida sai; sem poder trocar, o anterior fica.
TEST(ArquivoConf, GravarTrocaPorUmArquivoInteiroComOMesmoModo)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
    zTesteUtil::Gravar(conf, "LockMemSize = 1\n");
    // Sets mode 0644 explicitly, so the check further down does not depend on the umask of whoever
    // runs the tests.
    ASSERT_TRUE(QFile::setPermissions(conf, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                | QFileDevice::ReadOther));
    // Has the form of a temporary left by an interrupted write of this same file; Gravar is
    // expected to remove it.
    const QString sobra = dir.filePath(QStringLiteral(".zmtmp-abc123-firebird.conf"));
    zTesteUtil::Gravar(sobra, "pela metade");
    const ino_t antes = inode(conf);

    TzArquivoConf a = TzArquivoConf::Ler(conf);
    GravarChave(a, QStringLiteral("LockMemSize"), 2);
    a.Gravar(conf);
    EXPECT_EQ(zTesteUtil::Ler(conf), QByteArray("LockMemSize = 2\n"));
    // A different inode shows that the name now points to a new file, so a reader that had the old
    // one open keeps its complete content.
    EXPECT_NE(inode(conf), antes);
    // Qt keeps one hexadecimal digit per class of user, so 0x0644 matches octal mode 0644. The
    // mask drops the highest digit, the one for the file's owner, and compares user, group and
    // others.
    EXPECT_EQ(QFileInfo(conf).permissions() & 0x0777, QFileDevice::Permissions(0x0644));
    // Hidden is needed because the temporaries start with a dot and would otherwise escape the
    // listing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("firebird.conf")});

    // Uma pasta no lugar do arquivo: a troca falha, nada muda e nenhum temporário fica.
    const QString pasta = dir.filePath(QStringLiteral("pasta.conf"));
    ASSERT_TRUE(QDir().mkpath(pasta + QStringLiteral("/dentro")));
    // The folder is not empty, so a file cannot take its place.
    EXPECT_THROW(a.Gravar(pasta), EzErro);
    EXPECT_TRUE(QFileInfo(pasta + QStringLiteral("/dentro")).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("firebird.conf")});
    // Gravar replaces an existing file; it does not create one that is missing.
    EXPECT_THROW(a.Gravar(dir.filePath(QStringLiteral("falta.conf"))), EzErro);
}

TEST(ArquivoConf, ModoDoServidorPeloServerMode)
{
    QTemporaryDir dir;
    const QString conf = dir.filePath(QStringLiteral("firebird.conf"));
    // A commented key means the default, Super, whereas an unknown value gives no mode at all. The
    // older names map to the same three modes, case is ignored, and here a comment after the value
    // is accepted, unlike in the numeric keys.
    const struct
    {
        const char *conteudo;
        std::optional<TzModoServidor> modo;
    } casos[] = {
        {"#ServerMode = Super\n", TzModoServidor::Super},
        {"ServerMode = Super\n", TzModoServidor::Super},
        {"ServerMode=ThreadedDedicated # comentario\n", TzModoServidor::Super},
        {"ServerMode = Classic\n", TzModoServidor::Classic},
        {"  servermode = multiprocess\n", TzModoServidor::Classic},
        {"ServerMode = SuperClassic\n", TzModoServidor::SuperClassic},
        {"ServerMode = ThreadedShared\r\n", TzModoServidor::SuperClassic},
        {"ServerMode = Outro\n", std::nullopt},
    };
    for (const auto &c : casos) {
        zTesteUtil::Gravar(conf, c.conteudo);
        EXPECT_EQ(ModoServidorPeloConf(conf), c.modo) << c.conteudo;
    }
    // A missing file gives no mode, which is different from a file without the key set.
    EXPECT_EQ(ModoServidorPeloConf(dir.filePath(QStringLiteral("falta.conf"))), std::nullopt);
}

} // namespace

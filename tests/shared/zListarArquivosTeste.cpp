/*
 * Checks folder listing and the mask matching behind it. XLike is compared with a slow
 * backtracking matcher, XLikeLiteral, over exhaustive and random inputs, besides tables of fixed
 * cases for masks, mask lists and packed dates. The Listar tests build a real tree in a temporary
 * folder and run twice, with one thread and with four. The last tests build large trees and
 * require parallel searches to give the very lists of the serial one. Links, pipes and file times
 * are made with POSIX calls, so a Unix system is needed.
 */
#include "shared/zListarArquivos.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <vector>

namespace {

// O retrocesso exatamente como descrito, sem atalhos: o oráculo das máscaras.
bool XLikeLiteral(const QString &S, const QString &P)
{
    // Positions i in the name and j in the mask count from 1, so i == n + 1 means that the whole
    // name has been consumed.
    const int n = static_cast<int>(S.size());
    const int m = static_cast<int>(P.size());
    // Returns before '>' or '*' are looked at: an empty mask rejects even an empty name.
    if (m == 0)
        return false;
    // A place to return to: the mask position of a literal that came after '*', with the name
    // positions just past where that literal was found.
    struct Registro
    {
        int j;
        std::vector<int> posicoes;
    };
    std::vector<Registro> pilha;
    // negar turns the final answer around when the mask begins with '>'; estrela says that a '*'
    // is waiting for the next literal.
    bool negar = false, estrela = false;
    // pendentes counts the '?' seen so far and not yet charged to the name; they are paid at the
    // next literal or at the end of the mask.
    int pendentes = 0, i = 1, j = 1;
    // Goes back to the latest saved literal so that it is searched for again further right.
    // Returns false when there is nothing left to try.
    auto recuar = [&] {
        if (pilha.empty())
            return false;
        Registro &r = pilha.back();
        j = r.j;
        i = r.posicoes.back();
        r.posicoes.pop_back();
        if (r.posicoes.empty())
            pilha.pop_back();
        // The saved literal came after a '*', so its search must be free to skip characters again.
        // The '?' before it are already included in the saved position, so none stay pending.
        estrela = true;
        pendentes = 0;
        return true;
    };
    for (;;) {
        bool falhou = false;
        while (j <= m) {
            const QChar c = P[j - 1];
            if (c == u'*')
                estrela = true;
            else if (c == u'>' && j == 1)
                negar = true;
            else if (c == u'?')
                ++pendentes;
            else {
                // The '?' are charged before the literal is compared: in "a?c" against "abc", i
                // goes from 2 to 3 and 'c' is compared with the third character.
                i += pendentes;
                // Running off the end here fails outright, without going back to an earlier '*'.
                if (i > n) {
                    falhou = true;
                    break;
                }
                if (estrela) {
                    while (i <= n && S[i - 1] != c)
                        ++i;
                    if (i > n) {
                        // After going back, the inner loop restarts at the restored j, without the
                        // ++j at its end.
                        if (recuar())
                            continue;
                        falhou = true;
                        break;
                    }
                } else if (S[i - 1] != c) {
                    // A fixed literal that does not fit sends the match back: for "aab" and "*ab",
                    // the 'b' meets the second 'a', so the search for 'a' resumes at position 2
                    // and the match succeeds.
                    if (recuar())
                        continue;
                    falhou = true;
                    break;
                }
                ++i;
                pendentes = 0;
                // Only a literal found by searching leaves a place to return to; one compared in a
                // fixed position has no alternative.
                if (estrela) {
                    auto r = std::find_if(pilha.begin(), pilha.end(), [&](const Registro &x) { return x.j == j; });
                    if (r != pilha.end())
                        r->posicoes.push_back(i);
                    else
                        pilha.push_back({j, {i}});
                    estrela = false;
                }
            }
            ++j;
        }
        // A failed match is the success of a negated mask, so the result is negar itself.
        if (falhou)
            return negar;
        i += pendentes;
        // A '*' still waiting accepts whatever is left, even if the '?' after it have pushed i
        // beyond the end of the name.
        const bool casou = i == n + 1 || estrela;
        // The mask ended with part of the name left over. With "abab" and "*ab" the first try
        // stops at i = 3; going back finds the second "ab" and ends at i = 5.
        if (!casou && recuar())
            continue;
        // Works as an exclusive or: for ">*.tmp" and "dados.tmp" both are true, so the answer is
        // false.
        return casou != negar;
    }
}

// Listas como texto, para que uma falha mostre os nomes.
std::string Texto(const QStringList &_ALista) { return _ALista.join(u' ').toStdString(); }

// Shows an entry as "name=number", which lets one comparison cover the path together with its size
// or date.
std::string Texto(const TzListaNumerada &_ALista)
{
    QStringList t;
    for (const auto &i : _ALista)
        t << i.Texto + u'=' + QString::number(i.Numero);
    return Texto(t);
}

struct CasoMascara
{
    const char *nome, *mascara;
    // diferenciar asks for a case-sensitive match; resultado is the expected answer.
    bool diferenciar, resultado;
};

// The dot has no special meaning, so "*.*" rejects "readme". Negation applies to the whole result,
// which is why ">" alone accepts "x" and rejects the empty name.
TEST(XLike, CasosDaSintaxe)
{
    const std::vector<CasoMascara> casos = {
        {"dados.TMP", "*.tmp", false, true},
        {"dados.TMP", "*.tmp", true, false},
        {"abc", "a?c", true, true},
        {"ac", "a?c", true, false},
        {"abcd", "a?c", true, false},
        {"a", "a*", true, true},
        {"", "*", true, true},
        {"readme", "*.*", true, false},
        {"readme.txt", "*.*", true, true},
        {"dados.txt", ">*.tmp", true, true},
        {"dados.tmp", ">*.tmp", true, false},
        {"", "*?", true, true}, // "*" pendente no fim aceita qualquer resto
        {"ab", "*???", true, true},
        {"", "", true, false}, // máscara vazia não casa nada
        {"x", "", true, false},
        {"", ">", true, false},
        {"x", ">", true, true},
        {"a>b", "a>b", true, true}, // ">" fora do início é ele mesmo
        {">b", ">>b", true, false},
        {"xb", ">>b", true, true},
        {"aab", "*ab", true, true},
        {"abab", "*ab", true, true},
        {"abac", "*ab", true, false},
        {"gbak_2.5.8.9.exe", "gbak_2.5*.exe", true, true},
        {"zudf.SO", "*.so", false, true},
        {"ação.txt", "AÇÃO.*", false, true},
        {"ação.txt", "AÇÃO.*", true, false},
        // Sem caixa, um caractere continua um caractere: "ß" não vira "SS".
        {"straße.txt", "STRA?E.TXT", false, true},
        {"STRASSE.TXT", "straße.txt", false, false},
        {"ﬁle.txt", "?ile.txt", false, false},
        {"ﬁle.txt", "ﬁLE.*", false, true},
        {"temp", "*temp*", true, true},
        {"/old.tmp/", "*.tmp", true, false},
        {"a", "?", true, true},
        {"", "?", true, false},
        {"ab", "a", true, false},
        {"ab", "b", true, false},
        // Literal no último caractere e nova procura além do fim: falha de vez, sem tentar outro "*".
        {"aXa", "*a*a", true, true},
        {"aa", "*a?", true, true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(XLike(QString::fromUtf8(c.nome), QString::fromUtf8(c.mascara), c.diferenciar), c.resultado)
            << '"' << c.nome << "\" ~ \"" << c.mascara << '"';
}

// Todos os nomes e máscaras curtos de um alfabeto pequeno, e outros aleatórios e mais longos:
// o casamento rápido dá sempre o mesmo resultado do retrocesso literal.
TEST(XLike, IgualAoRetrocessoLiteral)
{
    // Lists the strings up to the given length, starting from the empty one. The list grows while
    // it is walked, so the loop uses an index and reads the size again on each turn.
    auto todos = [](const QString &alfabeto, int maximo) {
        QStringList r{QString()};
        for (qsizetype k = 0; k < r.size(); ++k)
            if (r[k].size() < maximo)
                for (QChar c : alfabeto)
                    r.append(r[k] + c);
        return r;
    };
    // Two letters up to length 5 give 1 + 2 + 4 + 8 + 16 + 32 = 63 names; the five mask symbols
    // give 3906 masks, or about 246 thousand pairs.
    const QStringList nomes = todos(QStringLiteral("ab"), 5);
    const QStringList mascaras = todos(QStringLiteral("ab*?>"), 5);
    // Counts every disagreement but prints the first ten, so a broken matcher does not flood the
    // output.
    int diferentes = 0;
    for (const QString &p : mascaras)
        for (const QString &s : nomes)
            if (XLike(s, p, true) != XLikeLiteral(s, p) && ++diferentes <= 10)
                ADD_FAILURE() << '"' << s.toStdString() << "\" ~ \"" << p.toStdString() << '"';
    EXPECT_EQ(diferentes, 0);

    // The fixed seed makes each run draw the same strings, so a failure can be repeated.
    std::mt19937 gerador(424242);
    auto sortear = [&](const char *alfabeto, size_t tam, int maximo) {
        QString r;
        // The length goes from 0 to maximo inclusive, so empty names and empty masks are drawn
        // too.
        const int n = static_cast<int>(gerador() % (maximo + 1));
        for (int k = 0; k < n; ++k)
            r.append(QChar(alfabeto[gerador() % tam]));
        return r;
    };
    static const char letras[] = "abAB";
    static const char simbolos[] = "abAB**?"
                                   "?>";
    // The sizeof - 1 in the draws keeps the terminating null out of the alphabet.
    for (int k = 0; k < 40000; ++k) {
        const QString s = sortear(letras, sizeof letras - 1, 14);
        const QString p = sortear(simbolos, sizeof simbolos - 1, 9);
        ASSERT_EQ(XLike(s, p, true), XLikeLiteral(s, p))
            << '"' << s.toStdString() << "\" ~ \"" << p.toStdString() << '"';
        // Upper-casing both sides is a fair reference here because the alphabet is plain ASCII; a
        // letter such as "ß" would change length.
        ASSERT_EQ(XLike(s, p, false), XLikeLiteral(s.toUpper(), p.toUpper()))
            << '"' << s.toStdString() << "\" ~ \"" << p.toStdString() << "\" sem caixa";
    }
}

TEST(XLike, MascaraAdversariaContraNomeLongo)
{
    // Six "*a" followed by "*b": on a long run of 'a' a backtracking matcher has a huge number of
    // ways to place the six letters before it can give up on the 'b'.
    const QString mascara = QStringLiteral("*a*a*a*a*a*a*b");
    EXPECT_FALSE(XLike(QString(10000, u'a'), mascara, true));
    EXPECT_TRUE(XLike(QString(10000, u'a') + u'b', mascara, true));
    EXPECT_FALSE(XLike(QString(10000, u'a') + u'b' + u'a', mascara, true));
    // Sem "a" na última posição o retrocesso literal tentaria C(n, 6) combinações.
    EXPECT_FALSE(XLike(QString(10000, u'a') + u'c', mascara, true));
    // Onde o literal ainda termina, os dois concordam.
    for (int n = 0; n <= 18; ++n)
        for (const QString &fim :
             {QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("ba"), QStringLiteral("bac")}) {
            // Up to 18 letters there are at most C(18, 6) = 18564 placements of the six, few
            // enough for the slow matcher to finish.
            const QString s = QString(n, u'a') + fim;
            EXPECT_EQ(XLike(s, mascara, true), XLikeLiteral(s, mascara)) << s.toStdString();
        }
}

// The list is accepted as soon as one mask matches. Blanks around a mask are ignored, and empty
// items match nothing, so ";;" rejects "x".
TEST(XLikeLista, PrimeiraMascaraQueCasaIgnorandoBrancos)
{
    struct Caso
    {
        const char *nome, *lista;
        bool resultado;
    };
    // In the last case "dados.txt" passes through ">*.tmp", because it does not end in ".tmp",
    // although "*.fdb" would reject it.
    const std::vector<Caso> casos = {
        {"x.bak", "*.tmp; *.bak", true},
        {"x.tmp", "*.tmp; *.bak", true},
        {"x.txt", "*.tmp; *.bak", false},
        {"x.bak", "  *.BAK  ", true},
        {"x", "", false},
        {"x", ";;", false},
        {"x", " ; ", false},
        {"x", "y;x;", true},
        {"", "*", true},
        {"dados.txt", ">*.tmp;*.fdb", true},
    };
    for (const auto &c : casos)
        EXPECT_EQ(XLikeLista(QString::fromUtf8(c.nome), QString::fromUtf8(c.lista), u';', false), c.resultado)
            << '"' << c.nome << "\" em \"" << c.lista << '"';
    // The separator and the case rule are parameters: with '|' and case observed, "a.b" fits "*.b"
    // and "a.B" does not.
    EXPECT_TRUE(XLikeLista(QStringLiteral("a.b"), QStringLiteral("x|*.b"), u'|', true));
    EXPECT_FALSE(XLikeLista(QStringLiteral("a.B"), QStringLiteral("x|*.b"), u'|', true));
}

// The date takes the high 16 bits as year since 1980, month and day, and the time the low 16 as
// hour, minute and seconds halved. So 2024 is stored as 44 and 31 seconds as 15, losing the odd
// second. Dates out of range go to the nearest limit: 1970 becomes midnight of 1 January 1980 and
// 2200 the last moment of 2107.
TEST(DataHoraDos, CompactaDataEHoraLocais)
{
    struct Caso
    {
        QDateTime quando;
        int64_t dos;
    };
    const std::vector<Caso> casos = {
        {QDateTime(QDate(1980, 1, 1), QTime(0, 0, 0)), 0x00210000},
        {QDateTime(QDate(2024, 3, 15), QTime(13, 45, 31)),
         (int64_t(44 << 9 | 3 << 5 | 15) << 16) | (13 << 11 | 45 << 5 | 15)},
        {QDateTime(QDate(2107, 12, 31), QTime(23, 59, 59)),
         (int64_t(127 << 9 | 12 << 5 | 31) << 16) | (23 << 11 | 59 << 5 | 29)},
        {QDateTime(QDate(1970, 6, 1), QTime(12, 0, 0)), 0x00210000},
        {QDateTime(QDate(2200, 1, 1), QTime(0, 0, 0)),
         (int64_t(127 << 9 | 12 << 5 | 31) << 16) | (23 << 11 | 59 << 5 | 29)},
    };
    for (const auto &c : casos)
        EXPECT_EQ(DataHoraDos(c.quando), c.dos) << c.quando.toString(Qt::ISODate).toStdString();
}

// Árvore real numa pasta temporária. O parâmetro é o número de threads da busca: a mesma
// tabela vale para a busca em série (1) e para a paralela.
class Listar : public ::testing::TestWithParam<int>
{
protected:
    // Each test gets a fresh tree, removed with the fixture. It must be declared before R, which
    // is initialised from its path.
    QTemporaryDir raiz;
    QString R = raiz.path() + u'/';

    // Os testes chamam a busca por aqui, com as threads do parâmetro.
    void ListarArquivos(const QString &_ADir, const QString &_AIncluir, const QString &_AExcluir,
                        TzListaNumerada *_AArquivos, QStringList *_APastas, int _AOpcoes, int *_AContPastas = nullptr,
                        int *_AContArquivos = nullptr, bool _APegarData = false)
    {
        ::ListarArquivos(_ADir, _AIncluir, _AExcluir, _AArquivos, _APastas, _AOpcoes, _AContPastas, _AContArquivos,
                         _APegarData, GetParam());
    }

    // Creates the parent folders as needed. The default content is one byte, so such files are
    // listed with size 1.
    void Arquivo(const QString &_ARelativo, const QByteArray &_AConteudo = "x")
    {
        const QString c = R + _ARelativo;
        QDir().mkpath(QFileInfo(c).path());
        zTesteUtil::Gravar(c, _AConteudo);
    }
    void Pasta(const QString &_ARelativo) { QDir().mkpath(R + _ARelativo); }

    struct Resultado
    {
        QStringList arquivos, pastas;
        TzListaNumerada itens;
    };
    // Runs a search and returns names relative to the root, sorted, so that the tables of cases do
    // not depend on the order in which the file system returns entries.
    Resultado Rodar(const QString &_AIncluir, const QString &_AExcluir, int _AOpcoes = olRecursivo,
                    const QString &_ADir = {})
    {
        Resultado r;
        // A null folder stands for the root of the tree; an empty one that is not null is passed
        // on as it is.
        ListarArquivos(_ADir.isNull() ? raiz.path() : _ADir, _AIncluir, _AExcluir, &r.itens, &r.pastas, _AOpcoes);
        for (const auto &i : r.itens)
            r.arquivos << i.Texto.mid(R.size());
        for (QString &p : r.pastas)
            p = p.mid(R.size());
        r.arquivos.sort();
        r.pastas.sort();
        return r;
    }
};

TEST_P(Listar, RegrasDeInclusaoEExclusao)
{
    for (const char *p :
         {"a.fdb", "b.txt", "x.tmp", "temp", ".oculto.fdb", "sub/c.FDB", "sub/meutemp.fdb", "sub/fundo/d.fdb",
          "sub/temp/f.fdb", "temp.d/e.fdb", "old.tmp/g.fdb", "old.tmp/h.tmp", ".escondida/i.txt"})
        Arquivo(QString::fromUtf8(p));
    // Holds no file, so it can be found only in the list of folders.
    Pasta(QStringLiteral("vazia"));

    // Written in the order that sort() gives, since the comparison is made on the joined text. The
    // names contain no spaces, so the joined lists cannot be ambiguous.
    const char *todosArquivos = ".escondida/i.txt .oculto.fdb a.fdb b.txt old.tmp/g.fdb old.tmp/h.tmp sub/c.FDB "
                                "sub/fundo/d.fdb sub/meutemp.fdb sub/temp/f.fdb temp temp.d/e.fdb x.tmp";
    const char *todasPastas = ".escondida old.tmp sub sub/fundo sub/temp temp.d vazia";
    struct Caso
    {
        const char *incluir, *excluir, *arquivos, *pastas;
    };
    const std::vector<Caso> casos = {
        {"", "", todosArquivos, todasPastas},
        // A inclusão não impede a descida: as pastas seguem como se tivessem passado.
        {"*.fdb", "",
         ".oculto.fdb a.fdb old.tmp/g.fdb sub/c.FDB sub/fundo/d.fdb sub/meutemp.fdb sub/temp/f.fdb temp.d/e.fdb",
         todasPastas},
        // Exclusão pelo nome: arquivos saem; pastas, pelo nome entre barras, com tudo abaixo.
        {"", "*temp*",
         ".escondida/i.txt .oculto.fdb a.fdb b.txt old.tmp/g.fdb old.tmp/h.tmp sub/c.FDB sub/fundo/d.fdb x.tmp",
         ".escondida old.tmp sub sub/fundo vazia"},
        // Só o nome entre barras não exclui nada: a pasta nem chega a esse teste.
        {"", "/temp/", todosArquivos, todasPastas},
        {"", "temp;/temp/",
         ".escondida/i.txt .oculto.fdb a.fdb b.txt old.tmp/g.fdb old.tmp/h.tmp sub/c.FDB sub/fundo/d.fdb "
         "sub/meutemp.fdb temp.d/e.fdb x.tmp",
         ".escondida old.tmp sub sub/fundo temp.d vazia"},
        // "/old.tmp/" não casa "*.tmp": a pasta fica, os .tmp de dentro saem.
        {"", "*.tmp",
         ".escondida/i.txt .oculto.fdb a.fdb b.txt old.tmp/g.fdb sub/c.FDB sub/fundo/d.fdb sub/meutemp.fdb "
         "sub/temp/f.fdb temp temp.d/e.fdb",
         todasPastas},
        {"*.fdb", "*temp*; /*.d/", ".oculto.fdb a.fdb old.tmp/g.fdb sub/c.FDB sub/fundo/d.fdb",
         ".escondida old.tmp sub sub/fundo vazia"},
        {">*.fdb", "", ".escondida/i.txt b.txt old.tmp/h.tmp temp x.tmp", todasPastas},
    };
    for (const auto &c : casos) {
        // The mask "*.fdb" is expected to bring "sub/c.FDB" too: the search ignores case.
        const Resultado r = Rodar(QString::fromUtf8(c.incluir), QString::fromUtf8(c.excluir));
        EXPECT_EQ(Texto(r.arquivos), c.arquivos) << "incluir \"" << c.incluir << "\" excluir \"" << c.excluir << '"';
        EXPECT_EQ(Texto(r.pastas), c.pastas) << "incluir \"" << c.incluir << "\" excluir \"" << c.excluir << '"';
    }
}

TEST_P(Listar, SemRecursaoListaSoOPrimeiroNivel)
{
    Arquivo(QStringLiteral("a.txt"));
    Arquivo(QStringLiteral("sub/b.txt"));
    // Without olRecursivo the subfolder is still reported, but its "b.txt" is not.
    const Resultado r = Rodar({}, {}, 0);
    EXPECT_EQ(Texto(r.arquivos), "a.txt");
    EXPECT_EQ(Texto(r.pastas), "sub");
}

TEST_P(Listar, CaminhosComUmaSoBarraETamanhoOuDataAnexos)
{
    Arquivo(QStringLiteral("tres.bin"), "123");
    Arquivo(QStringLiteral("sub/vazio.bin"), "");
    const QDateTime quando(QDate(2023, 7, 9), QTime(8, 30, 14));
    {
        // The time can be set only on an open file. The block closes it before the search reads
        // the date.
        QFile f(R + QStringLiteral("tres.bin"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    // With and without the final slash the paths must come out the same, with a single slash after
    // the folder.
    for (const QString &dir : {raiz.path(), R}) {
        TzListaNumerada tamanhos, datas;
        // The number attached to each file is its size; in the next call the last argument turns
        // it into the packed date.
        ListarArquivos(dir, {}, {}, &tamanhos, nullptr, olRecursivo);
        ListarArquivos(dir, QStringLiteral("tres.bin"), {}, &datas, nullptr, olRecursivo, nullptr, nullptr, true);
        std::sort(tamanhos.begin(), tamanhos.end(), [](auto &a, auto &b) { return a.Texto < b.Texto; });
        EXPECT_EQ(Texto(tamanhos), Texto(TzListaNumerada{{R + "sub/vazio.bin", 0}, {R + "tres.bin", 3}}));
        EXPECT_EQ(Texto(datas), Texto(TzListaNumerada{{R + "tres.bin", DataHoraDos(quando)}}));
    }
}

// Primeiro em profundidade: tudo o que está abaixo de uma pasta vem num bloco só.
TEST_P(Listar, DescePrimeiroEmProfundidade)
{
    for (const char *p : {"1.txt", "a/2.txt", "a/3.txt", "a/x/4.txt", "a/x/5.txt", "6.txt", "b/7.txt", "b/8.txt",
                          "b/y/9.txt", "c/10.txt"})
        Arquivo(QString::fromUtf8(p));
    TzListaNumerada itens;
    QStringList pastas;
    ListarArquivos(raiz.path(), {}, {}, &itens, &pastas, olRecursivo);
    ASSERT_EQ(itens.size(), 10);
    // Takes the positions of whatever lies under the folder. They form one block when last - first
    // + 1 equals their count: 3, 4, 5 gives 3 for 3 items, while 3, 4, 6 gives 4 for 3 and fails.
    for (const QString &pasta : pastas) {
        QList<int> posicoes;
        for (int k = 0; k < itens.size(); ++k)
            if (itens[k].Texto.startsWith(pasta + u'/'))
                posicoes << k;
        ASSERT_FALSE(posicoes.isEmpty()) << pasta.toStdString();
        EXPECT_EQ(posicoes.last() - posicoes.first() + 1, posicoes.size()) << pasta.toStdString();
    }
    // E a pasta vem antes do que há dentro dela.
    EXPECT_LT(pastas.indexOf(R + "a"), pastas.indexOf(R + "a/x"));
}

TEST_P(Listar, PastaInexistenteOuArquivoNoLugarNaoAcrescentaNada)
{
    Arquivo(QStringLiteral("arquivo.txt"));
    for (const QString &dir :
         {R + QStringLiteral("nao-existe"), R + QStringLiteral("arquivo.txt"), R + QStringLiteral("arquivo.txt/")}) {
        // Starts with one entry so that the test can tell a list left alone from one that was
        // cleared.
        TzListaNumerada itens{{QStringLiteral("antes"), 7}};
        QStringList pastas;
        int contPastas = 0, contArquivos = 0;
        ListarArquivos(dir, {}, {}, &itens, &pastas, olRecursivo, &contPastas, &contArquivos);
        EXPECT_EQ(Texto(itens), "antes=7") << dir.toStdString();
        EXPECT_TRUE(pastas.isEmpty());
        EXPECT_EQ(contPastas + contArquivos, 0);
    }
}

TEST_P(Listar, ContadoresEAtendimentoDaJanelaACadaVinte)
{
    // Twenty-five folders with a file each, enough to go past the interval of twenty at which the
    // search attends to the window.
    for (int k = 0; k < 25; ++k)
        Arquivo(QStringLiteral("p%1/f.txt").arg(k));

    // Um evento pendente só é atendido se a busca processar a fila.
    auto atendeuDurante = [&](int *contPastas, int *contArquivos) {
        bool atendido = false;
        // A zero timer fires only when someone processes events, so the flag shows whether the
        // search did so.
        QTimer::singleShot(0, [&] { atendido = true; });
        QStringList pastas;
        ListarArquivos(raiz.path(), {}, {}, nullptr, &pastas, olRecursivo, contPastas, contArquivos);
        EXPECT_EQ(pastas.size(), 25);
        // Read before the events are processed below, since that would set the flag even if the
        // search had not. The timer refers to this local flag, so it also has to fire before the
        // lambda returns.
        const bool r = atendido;
        QCoreApplication::processEvents(); // não deixa o temporizador para depois
        return r;
    };
    EXPECT_FALSE(atendeuDurante(nullptr, nullptr)) << "sem contador a busca não processa eventos";
    int contPastas = 0, contArquivos = 0;
    EXPECT_TRUE(atendeuDurante(&contPastas, &contArquivos));
    EXPECT_EQ(contPastas, 25);
    EXPECT_EQ(contArquivos, 25); // conta mesmo sem lista de arquivos
    int soArquivos = 0;
    // Either counter alone is enough to make the search process events.
    EXPECT_TRUE(atendeuDurante(nullptr, &soArquivos));
    EXPECT_EQ(soArquivos, 25);
}

TEST_P(Listar, SemListaNenhumaNaoFazNada)
{
    Arquivo(QStringLiteral("a.txt"));
    // With neither list given the search ends before counting, so both counters stay at zero.
    int contPastas = 0, contArquivos = 0;
    ListarArquivos(raiz.path(), {}, {}, nullptr, nullptr, olRecursivo, &contPastas, &contArquivos);
    EXPECT_EQ(contPastas + contArquivos, 0);
}

TEST_P(Listar, PastaVaziaEhAPastaAtualComNomesRelativos)
{
    Arquivo(QStringLiteral("a.txt"));
    Arquivo(QStringLiteral("sub/b.txt"));
    // The current folder belongs to the whole process, so it is put back right after the search,
    // before the results are checked.
    const QString antes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(raiz.path()));
    TzListaNumerada itens;
    ListarArquivos(QString(), {}, {}, &itens, nullptr, olRecursivo);
    QDir::setCurrent(antes);
    QStringList nomes;
    for (const auto &i : itens)
        nomes << i.Texto;
    nomes.sort();
    EXPECT_EQ(Texto(nomes), "a.txt sub/b.txt");
}

// Atalhos, pipes e atalhos quebrados: só entra o que tem dados para ler, e sem laços.
TEST_P(Listar, AtalhosSemLacoEEntradasEspeciaisDeFora)
{
    // A second folder outside the tree, so that links can lead out of the root.
    QTemporaryDir fora;
    zTesteUtil::Gravar(fora.filePath(QStringLiteral("alvo.txt")), "12345");
    Arquivo(QStringLiteral("sub/a.txt"));
    ASSERT_TRUE(QFile::link(fora.filePath(QStringLiteral("alvo.txt")), R + "atalho.txt"));
    ASSERT_TRUE(QFile::link(R + "nada", R + "quebrado.txt"));
    // Points back to the root. It is listed as a folder but not entered, otherwise the search
    // would go round without end.
    ASSERT_TRUE(QFile::link(raiz.path(), R + "sub/volta"));
    ASSERT_TRUE(QFile::link(fora.path(), R + "externa"));
    // A named pipe has no size to report, and opening it to read could block; it must not be
    // listed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(R + "fila").constData(), 0600), 0);

    TzListaNumerada itens;
    QStringList pastas;
    ListarArquivos(raiz.path(), {}, {}, &itens, &pastas, olRecursivo);
    std::sort(itens.begin(), itens.end(), [](auto &a, auto &b) { return a.Texto < b.Texto; });
    pastas.sort();
    // A link to a file carries the size of its target, 5 bytes. What lies in the linked folder
    // appears under the link's own path, and neither the broken link nor the pipe is present.
    EXPECT_EQ(Texto(itens),
              Texto(TzListaNumerada{{R + "atalho.txt", 5}, {R + "externa/alvo.txt", 5}, {R + "sub/a.txt", 1}}));
    EXPECT_EQ(Texto(pastas), Texto(QStringList{R + "externa", R + "sub", R + "sub/volta"}));
}

} // namespace

namespace {

// A ordem é a da enumeração do sistema de arquivos (sem ordenar), pasta por pasta.
TEST_P(Listar, OrdemEhADaEnumeracaoDaPasta)
{
    std::mt19937 sorteio(17);
    std::vector<int> numeros(300);
    for (int k = 0; k < 300; ++k)
        numeros[std::size_t(k)] = k;
    // Files are created out of numeric order, so that a listing sorted by name or number is
    // unlikely to pass as the raw order.
    std::shuffle(numeros.begin(), numeros.end(), sorteio);
    for (int k : numeros)
        Arquivo(QStringLiteral("f%1.txt").arg(k));
    TzListaNumerada itens;
    ListarArquivos(raiz.path(), {}, {}, &itens, nullptr, 0);
    QStringList esperado;
    // Unsorted makes QDir return the entries as the system delivers them, the same order required
    // of the search.
    for (const QString &n : QDir(raiz.path()).entryList(QDir::Files, QDir::Unsorted))
        esperado << R + n;
    QStringList obtido;
    for (const auto &i : itens)
        obtido << i.Texto;
    EXPECT_EQ(obtido, esperado);
}

// Um atalho para um arquivo vale pelo alvo também na data.
TEST_P(Listar, AtalhoTrazADataDoAlvo)
{
    QTemporaryDir fora;
    const QString alvo = fora.filePath(QStringLiteral("alvo.txt"));
    zTesteUtil::Gravar(alvo, "12345");
    // A date well in the past, so the time at which the link itself is created cannot be mistaken
    // for it.
    const QDateTime quando(QDate(2021, 2, 3), QTime(4, 5, 6));
    {
        QFile f(alvo);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QFile::link(alvo, R + "atalho.txt"));
    TzListaNumerada datas;
    ListarArquivos(raiz.path(), {}, {}, &datas, nullptr, olRecursivo, nullptr, nullptr, true);
    EXPECT_EQ(Texto(datas), Texto(TzListaNumerada{{R + "atalho.txt", DataHoraDos(quando)}}));
}

INSTANTIATE_TEST_SUITE_P(SerieEParalela, Listar, ::testing::Values(1, 4),
                         [](const ::testing::TestParamInfo<int> &_AInfo) {
                             // Gives the two runs readable names, Serie for one thread and
                             // Threads4 for four.
                             return _AInfo.param == 1 ? std::string("Serie") : "Threads" + std::to_string(_AInfo.param);
                         });

// Uma árvore de alguns milhares de arquivos, com pastas aninhadas, ocultos, atalhos (para
// arquivo, para pasta ao lado, para fora, para cima, quebrados), um pipe e datas variadas.
class BuscaParalela : public ::testing::Test
{
protected:
    // Built once for the suite, because creating thousands of files for each test would be slow;
    // the tests only read the tree.
    static void SetUpTestSuite()
    {
        Raiz = new QTemporaryDir;
        Fora = new QTemporaryDir;
        const QString r = Raiz->path() + u'/';
        // With a fixed seed the draws, and so the names, sizes and dates, repeat from run to run.
        std::mt19937 sorteio(1717);
        const char *extensoes[] = {".txt", ".fdb", ".tmp", ".TXT", ""};
        int arquivos = 0;
        // A std::function rather than auto, because the lambda calls itself through the captured
        // name.
        std::function<void(const QString &, int)> criar = [&](const QString &_APasta, int _ANivel) {
            QDir().mkpath(_APasta);
            const int n = int(sorteio() % 45);
            for (int k = 0; k < n; ++k) {
                // About one file in nine is hidden by a leading dot. The running number keeps
                // names unique in the whole tree.
                const QString nome = QStringLiteral("%1a%2%3")
                                         .arg(sorteio() % 9 == 0 ? QStringLiteral(".") : QString())
                                         .arg(arquivos++)
                                         .arg(QString::fromLatin1(extensoes[sorteio() % 5]));
                const QString c = _APasta + u'/' + nome;
                zTesteUtil::Gravar(c, QByteArray(int(sorteio() % 300), 'x'));
                // UTIME_OMIT leaves the access time alone; the second entry sets the modification
                // time, which is the one the search reports.
                const timespec quando[2] = {{0, UTIME_OMIT}, {time_t(1600000000 + sorteio() % 100000000), 0}};
                ::utimensat(AT_FDCWD, QFile::encodeName(c).constData(), quando, 0);
            }
            // The top folders are level 1, so nesting stops at level 4. Each folder above that
            // gets from 0 to 5 subfolders.
            if (_ANivel < 4)
                for (int k = int(sorteio() % 6); k > 0; --k) {
                    static const char *pastas[] = {"d", "temp", "cache", ".oculta", "dados.tmp"};
                    criar(_APasta + u'/' + QString::fromLatin1(pastas[sorteio() % 5])
                              + QString::number(sorteio() % 1000),
                          _ANivel + 1);
                }
        };
        // The folders g0 to g13 exist whatever is drawn, and the links below rely on g0 to g7.
        for (int k = 0; k < 14; ++k)
            criar(r + QStringLiteral("g%1").arg(k), 1);
        zTesteUtil::Gravar(Fora->filePath(QStringLiteral("alvo.txt")), "12345");
        QDir().mkpath(Fora->filePath(QStringLiteral("sub")));
        zTesteUtil::Gravar(Fora->filePath(QStringLiteral("sub/dentro.txt")), "abc");
        // Takes any file that is not hidden; if the draw left none in g0, the next line stops the
        // setup.
        const QString umArquivo = QDir(r + QStringLiteral("g0")).entryList(QDir::Files).value(0);
        ASSERT_FALSE(umArquivo.isEmpty());
        ASSERT_TRUE(QFile::link(r + QStringLiteral("g0/") + umArquivo, r + QStringLiteral("g1/atalho.txt")));
        ASSERT_TRUE(QFile::link(r + QStringLiteral("g2"), r + QStringLiteral("g3/ao-lado")));
        ASSERT_TRUE(QFile::link(Raiz->path(), r + QStringLiteral("g4/volta")));
        ASSERT_TRUE(QFile::link(Fora->path(), r + QStringLiteral("g5/fora")));
        ASSERT_TRUE(QFile::link(Fora->filePath(QStringLiteral("alvo.txt")), r + QStringLiteral("alvo.txt")));
        ASSERT_TRUE(QFile::link(r + QStringLiteral("nada"), r + QStringLiteral("g6/quebrado.txt")));
        ASSERT_EQ(::mkfifo(QFile::encodeName(r + QStringLiteral("g7/fila.txt")).constData(), 0600), 0);
        // Guards the test itself: a tree too small would hardly put the threads to work.
        ASSERT_GT(arquivos, 2000);
    }
    static void TearDownTestSuite()
    {
        // Deleting each QTemporaryDir also removes its folder from the disk.
        delete Raiz;
        delete Fora;
    }
    static inline QTemporaryDir *Raiz = nullptr;
    static inline QTemporaryDir *Fora = nullptr;
};

// A paralela dá exatamente as listas da série, na mesma ordem, com os mesmos números e as
// mesmas contagens, qualquer que seja o número de threads.
TEST_F(BuscaParalela, MesmasListasDaSerieNaMesmaOrdem)
{
    struct Caso
    {
        const char *incluir, *excluir;
        // soPastas leaves out the file list, while the folders and both counters are still asked
        // for.
        bool pegarData, soPastas;
    };
    const std::vector<Caso> casos = {
        {"", "", false, false},
        {"", "", true, false},
        {"*.txt", "", false, false},
        {"", "*temp*;/cache*/", false, false},
        {">*.tmp", "/.oculta*/;.*", true, false},
        {"*.fdb;*.txt", "*1*", false, false},
        // Sem lista de arquivos não há stat: o tipo vem só da pasta.
        {"", "", false, true},
        {"*.txt", "*temp*", false, true},
    };
    struct Busca
    {
        TzListaNumerada itens;
        QStringList pastas;
        int contPastas = 0, contArquivos = 0;
    };
    auto buscar = [](const Caso &c, int threads) {
        Busca b;
        ::ListarArquivos(Raiz->path(), QString::fromUtf8(c.incluir), QString::fromUtf8(c.excluir),
                         c.soPastas ? nullptr : &b.itens, &b.pastas, olRecursivo, &b.contPastas, &b.contArquivos,
                         c.pegarData, threads);
        return b;
    };
    // A primeira posição em que as listas diferem, para a falha mostrar onde.
    auto diferenca = [](const auto &a, const auto &b) {
        for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k)
            if (!(a[k] == b[k]))
                return k;
        return a.size() == b.size() ? qsizetype(-1) : std::min(a.size(), b.size());
    };
    for (const auto &c : casos) {
        const Busca serie = buscar(c, 1);
        // Two empty lists would also be equal, so the serial result must be large before it serves
        // as a reference.
        ASSERT_GT(serie.pastas.size(), 50);
        // Without a file list itens stays empty, so the counter is checked in its place.
        ASSERT_GT(c.soPastas ? serie.contArquivos : int(serie.itens.size()), 300);
        for (int threads : {2, 5}) {
            const Busca paralela = buscar(c, threads);
            const std::string onde = std::string("incluir \"") + c.incluir + "\" excluir \"" + c.excluir + "\" data "
                                     + std::to_string(c.pegarData) + " só pastas " + std::to_string(c.soPastas)
                                     + " threads " + std::to_string(threads);
            EXPECT_EQ(diferenca(paralela.itens, serie.itens), -1) << onde;
            EXPECT_EQ(diferenca(paralela.pastas, serie.pastas), -1) << onde;
            EXPECT_EQ(paralela.contPastas, serie.contPastas) << onde;
            EXPECT_EQ(paralela.contArquivos, serie.contArquivos) << onde;
        }
    }
}

} // namespace

// Uma pasta por arquivo, bem mais pastas que as que podem ficar lidas à frente: as threads
// param no limite e voltam juntas, sem perder a ordem nem parar a busca.
TEST(BuscaParalelaPastas, UmaPastaPorArquivoNaOrdemDaSerie)
{
    QTemporaryDir raiz;
    // Spreads 1500 folders over seven parents, so consecutive ones have different parents: k = 8
    // goes to g1/d8 and k = 9 to g2/d9.
    for (int k = 0; k < 1500; ++k)
        zTesteUtil::Gravar(raiz.filePath(QStringLiteral("g%1/d%2/a.txt").arg(k % 7).arg(k)), "x");
    auto buscar = [&](int _AThreads) {
        TzListaNumerada itens;
        QStringList pastas;
        ::ListarArquivos(raiz.path(), QString(), QString(), &itens, &pastas, olRecursivo, nullptr, nullptr, false,
                         _AThreads);
        EXPECT_EQ(itens.size(), 1500);
        return std::make_pair(itens, pastas);
    };
    // The serial result is the reference, and the pairs are compared whole, so one item out of
    // place is enough to fail.
    const auto serie = buscar(1);
    for (int threads : {3, 16})
        EXPECT_TRUE(buscar(threads) == serie) << threads;
}

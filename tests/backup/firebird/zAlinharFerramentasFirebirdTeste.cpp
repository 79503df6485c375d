/*
 * Checks AlinharFerramentasFirebird with a table of file trees. Each case writes its initial tree
 * into a temporary folder, calls the function once with the client version and the two folders,
 * and compares everything on disk with the expected tree. The contents are fake, with just enough
 * bytes to carry a version, so comparing them shows which file ended up under which name.
 */
#include "backup/firebird/zAlinharFerramentasFirebird.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QDirIterator>
#include <QMap>
#include <QTemporaryDir>

namespace {

using TzArvore = QMap<QString, QByteArray>;

// Ferramentas falsas: só a marca de compilação conta para a versão.
QByteArray Ferramenta(const char *_AVersao, const char *_AQual)
{
    // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
    // the E of ELF is one. The version comes right after the mark: "LI-V2.5.8.27089 Firebird
    // gbak".
    return QByteArray("\x7f"
                      "ELF ... LI-V")
           + _AVersao + " Firebird " + _AQual;
}

// firebird.msg reconhecido pelo byte 4 (0xF4 = "2.5.0", 0xB0 = "2.5.5"; 0xE0, o do 3.0, não).
QByteArray Mensagens(char _AByte4) { return QByteArray("\x01\x01\x00\x04", 4) + _AByte4 + QByteArray("N\x02\x00", 3); }

// One row of the table. The keys of both trees are paths relative to the temporary root, and
// depois lists every file expected afterwards, including the untouched ones.
struct CasoAlinhar
{
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters googletest accepts there.
    const char *nome;
    const char *versaoCliente;
    bool comInstancia; // false: a pasta acima da do programa
    TzArvore antes;
    TzArvore depois;
};

// googletest uses this to print the parameter; the name is readable where the raw trees would not
// be.
std::ostream &operator<<(std::ostream &_AS, const CasoAlinhar &_AC) { return _AS << _AC.nome; }

// The fixture base is already ComDialogos, so the parameter comes in through WithParamInterface
// instead of TestWithParam.
class AlinharFerramentas : public ComDialogos, public ::testing::WithParamInterface<CasoAlinhar>
{
protected:
    // Reads the tree back in the form the cases use. The +1 also drops the slash: with root
    // "/tmp/r", "/tmp/r/prog/gbak" becomes "prog/gbak". Empty folders and hidden files do not
    // appear.
    TzArvore Arvore() const
    {
        TzArvore r;
        QDirIterator it(FRaiz.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            r.insert(f.mid(FRaiz.path().size() + 1), zTesteUtil::Ler(f));
        }
        return r;
    }

    // googletest builds a new fixture for each case, so no case sees another's files.
    QTemporaryDir FRaiz;
};

TEST_P(AlinharFerramentas, TrocaSoOQueDifereEComCopia)
{
    const CasoAlinhar c = GetParam();
    ASSERT_TRUE(FRaiz.isValid());
    for (auto it = c.antes.cbegin(); it != c.antes.cend(); ++it)
        zTesteUtil::Gravar(FRaiz.filePath(it.key()), it.value());
    // Both folders are passed with a trailing slash; with no instance the second one is a null
    // QString.
    const QString programa = FRaiz.filePath(QStringLiteral("prog")) + QLatin1Char('/');
    const QString instancia = c.comInstancia ? FRaiz.filePath(QStringLiteral("inst")) + QLatin1Char('/') : QString();

    AlinharFerramentasFirebird(QString::fromLatin1(c.versaoCliente), programa, instancia);

    const TzArvore obtida = Arvore();
    // QMap keeps its keys sorted, so disk order does not matter. Comparing the keys first catches
    // an extra copy or a missing file, which the loop over depois alone would not notice in full.
    EXPECT_EQ(obtida.keys(), c.depois.keys());
    for (auto it = c.depois.cbegin(); it != c.depois.cend(); ++it)
        EXPECT_EQ(obtida.value(it.key()), it.value()) << it.key().toStdString();
}

// The same tool in two versions differs in content, so a swap is visible byte by byte.
const QByteArray Gbak25 = Ferramenta("2.5.8.27089", "gbak");
const QByteArray Gbak30 = Ferramenta("3.0.11.33637", "gbak");
const QByteArray Gfix25 = Ferramenta("2.5.8.27089", "gfix");
const QByteArray Gfix30 = Ferramenta("3.0.11.33637", "gfix");

// In the first case gbak is 2.5.8.27089 and the client 3.0.11.33637: gbak takes the content of
// gbak_3.0.11.33637, the old one is kept as gbak_2.5.8.27089, and the source copy stays. For gfix
// the shorter suffix 3.0 is enough to match. In the cases that must change nothing, a copy with
// different content is usually present, so a needless swap would show. For messages, the new file
// comes from prog/ while the old one is kept beside the replaced file, as firebird_2.5.0.msg.
INSTANTIATE_TEST_SUITE_P(
    Pastas, AlinharFerramentas,
    ::testing::Values(
        CasoAlinhar{"GbakEGfixTrocadosGuardandoOsAntigos",
                    "3.0.11.33637",
                    true,
                    {{"prog/gbak", Gbak25},
                     {"prog/gbak_3.0.11.33637", Gbak30},
                     {"prog/gfix", Gfix25},
                     {"prog/gfix_3.0", Gfix30}},
                    {{"prog/gbak", Gbak30},
                     {"prog/gbak_3.0.11.33637", Gbak30},
                     {"prog/gbak_2.5.8.27089", Gbak25},
                     {"prog/gfix", Gfix30},
                     {"prog/gfix_3.0", Gfix30},
                     {"prog/gfix_2.5.8.27089", Gfix25}}},
        CasoAlinhar{"MesmaVersaoNaoMexe",
                    "3.0.11.33637",
                    true,
                    {{"prog/gbak", Gbak30}, {"prog/gbak_3.0.11.33637", Gbak25}},
                    {{"prog/gbak", Gbak30}, {"prog/gbak_3.0.11.33637", Gbak25}}},
        CasoAlinhar{"SemCopiaNaoMexe",
                    "3.0.11.33637",
                    true,
                    {{"prog/gbak", Gbak25}, {"prog/gbak_2.5", Gbak25}},
                    {{"prog/gbak", Gbak25}, {"prog/gbak_2.5", Gbak25}}},
        // Sem gbak na pasta do programa (o do PATH vale): a cópia passa a ser o da pasta.
        CasoAlinhar{"GbakAusenteRecebeACopia",
                    "3.0.11.33637",
                    true,
                    {{"prog/gbak_3.0.11.33637", Gbak30}},
                    {{"prog/gbak", Gbak30}, {"prog/gbak_3.0.11.33637", Gbak30}}},
        CasoAlinhar{"MensagensDaInstanciaTrocadas",
                    "2.5.8.27089",
                    true,
                    {{"inst/firebird.msg", Mensagens('\xF4')}, {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}},
                    {{"inst/firebird.msg", Mensagens('\xB0')},
                     {"inst/firebird_2.5.0.msg", Mensagens('\xF4')},
                     {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}}},
        // "2.5.5" é começo de "2.5.5.26952": não difere.
        CasoAlinhar{"MensagensComoPrefixoNaoMexe",
                    "2.5.5.26952",
                    true,
                    {{"inst/firebird.msg", Mensagens('\xB0')}, {"prog/firebird_2.5.5.26952.msg", Mensagens('\xF4')}},
                    {{"inst/firebird.msg", Mensagens('\xB0')}, {"prog/firebird_2.5.5.26952.msg", Mensagens('\xF4')}}},
        CasoAlinhar{"MensagensDesconhecidasNaoMexe",
                    "2.5.8.27089",
                    true,
                    {{"inst/firebird.msg", Mensagens('\xE0')}, {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}},
                    {{"inst/firebird.msg", Mensagens('\xE0')}, {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}}},
        CasoAlinhar{"SemInstanciaUsaAPastaAcimaDoPrograma",
                    "2.5.8.27089",
                    false,
                    {{"firebird.msg", Mensagens('\xF4')}, {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}},
                    {{"firebird.msg", Mensagens('\xB0')},
                     {"firebird_2.5.0.msg", Mensagens('\xF4')},
                     {"prog/firebird_2.5.8.27089.msg", Mensagens('\xB0')}}},
        // Sem biblioteca cliente não há versão a seguir.
        CasoAlinhar{"ClienteSemVersaoNaoMexe",
                    "",
                    true,
                    {{"prog/gbak", Gbak25}, {"prog/gbak_", Gbak30}},
                    {{"prog/gbak", Gbak25}, {"prog/gbak_", Gbak30}}}),
    [](const ::testing::TestParamInfo<CasoAlinhar> &_AInfo) { return std::string(_AInfo.param.nome); });

} // namespace

/*
 * Checks how a start is decided from the command line and the session's environment: which job to
 * open, whether to run unattended, which Qt platforms to try. Each group pairs a table of plain C
 * strings with one parameterized test, whose body converts a row to QString, calls a single
 * function and compares the result with the expected fields of that row. The functions receive
 * everything as arguments, so the tests set no environment variable. The path checked in the last
 * group is also what the first group expects when no job is named.
 */
#include "backup/execucao/zModoInicio.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The rows without a job path expect this path plus .zbk, written out in full, so a change here
// must be repeated in them.
const QString Programa = QStringLiteral("/opt/zmalvero/zMalveroBackup");

struct CasoInicio
{
    // These point to string literals, which live as long as the program, so copies of a row stay
    // valid.
    std::vector<const char *> argumentos;
    const char *arquivo;
    bool automatico;
    bool restore;
};

// gtest prints a failing row with this operator, which it finds through the namespace shared with
// the row type. The brackets keep empty arguments visible: an empty one followed by /auto prints
// as [][/auto].
std::ostream &operator<<(std::ostream &_AS, const CasoInicio &_AC)
{
    for (const char *a : _AC.argumentos)
        _AS << '[' << a << ']';
    return _AS;
}

class ModoInicio : public ::testing::TestWithParam<CasoInicio>
{
};

TEST_P(ModoInicio, DecisaoPelosArgumentos)
{
    const CasoInicio c = GetParam();
    QStringList args;
    for (const char *a : c.argumentos)
        args << QString::fromUtf8(a);
    const TzModoInicio m = DecidirModoInicio(args, Programa);
    EXPECT_EQ(m.Arquivo, QString::fromUtf8(c.arquivo));
    EXPECT_EQ(m.Automatico, c.automatico);
    EXPECT_EQ(m.Restore, c.restore);
}

// An empty first argument gives the default job but keeps its position, so /auto after it is still
// the second. Case is ignored, and the word may be the tail of a longer name: semiauto matches,
// /aut does not. One argument can play two parts, as the lone /auto is both the job path and the
// switch.
INSTANTIATE_TEST_SUITE_P(
    Argumentos, ModoInicio,
    ::testing::Values(CasoInicio{{}, "/opt/zmalvero/zMalveroBackup.zbk", false, false},
                      CasoInicio{{""}, "/opt/zmalvero/zMalveroBackup.zbk", false, false},
                      CasoInicio{{"", "/auto"}, "/opt/zmalvero/zMalveroBackup.zbk", true, false},
                      CasoInicio{{"/jobs/diario.zbk"}, "/jobs/diario.zbk", false, false},
                      CasoInicio{{"/jobs/diario.zbk", "/auto"}, "/jobs/diario.zbk", true, false},
                      CasoInicio{{"/jobs/diario.zbk", "/auto", "/restore"}, "/jobs/diario.zbk", true, true},
                      CasoInicio{{"/jobs/diario.zbk", "-AUTO"}, "/jobs/diario.zbk", true, false},
                      CasoInicio{{"/jobs/diario.zbk", "/Auto.x", "-RESTORE"}, "/jobs/diario.zbk", true, true},
                      // Só o nome, sem a extensão, conta.
                      CasoInicio{{"/jobs/diario.zbk", "/auto/x"}, "/jobs/diario.zbk", false, false},
                      CasoInicio{{"/jobs/diario.zbk", "auto.zbk"}, "/jobs/diario.zbk", true, false},
                      CasoInicio{{"/jobs/diario.zbk", "/aut"}, "/jobs/diario.zbk", false, false},
                      CasoInicio{{"/auto"}, "/auto", true, false},
                      CasoInicio{{"/jobs/semiauto.zbk"}, "/jobs/semiauto.zbk", true, false},
                      CasoInicio{{"/jobs/auto.zbk/diario.zbk"}, "/jobs/auto.zbk/diario.zbk", false, false},
                      // A palavra restore vale na 2ª ou 3ª posição; sem automático não há execução.
                      CasoInicio{{"/jobs/diario.zbk", "/restore"}, "/jobs/diario.zbk", false, true},
                      CasoInicio{{"/jobs/restore.zbk", "/auto"}, "/jobs/restore.zbk", true, false},
                      CasoInicio{{"/jobs/diario.zbk", "/auto", "/restore", "/x"}, "/jobs/diario.zbk", true, true},
                      // Caminho com brancos sem aspas: o resto vai para os outros argumentos,
                      // e "auto" só vale no 1º ou 2º.
                      CasoInicio{{"/jobs/meu", "job", "semiauto.zbk"}, "/jobs/meu", false, false},
                      CasoInicio{{"/jobs/meu", "backup/auto", "restore"}, "/jobs/meu", true, true}));

struct CasoPlataformas
{
    const char *escolhida; // QT_QPA_PLATFORM
    const char *display;
    const char *wayland;
    const char *lista;
};

class PlataformasAutomatico : public ::testing::TestWithParam<CasoPlataformas>
{
};

TEST_P(PlataformasAutomatico, TelaDaSessaoComReservaSemTela)
{
    const CasoPlataformas c = GetParam();
    EXPECT_EQ(PlataformasDoAutomatico(QString::fromUtf8(c.escolhida), QString::fromUtf8(c.display),
                                      QString::fromUtf8(c.wayland)),
              QString::fromUtf8(c.lista));
}

// Row three shows the order: display :1 puts xcb first, wayland-0 adds wayland, and offscreen
// closes the list. Qt tries such a list from left to right, so offscreen is reached only when the
// ones before it cannot start.
INSTANTIATE_TEST_SUITE_P(Ambiente, PlataformasAutomatico,
                         ::testing::Values(CasoPlataformas{"", ":0", "", "xcb;offscreen"},
                                           CasoPlataformas{"", "", "wayland-0", "wayland;offscreen"},
                                           CasoPlataformas{"", ":1", "wayland-0", "xcb;wayland;offscreen"},
                                           // Sem tela a plataforma já é a offscreen; escolhida por quem chamou, fica.
                                           CasoPlataformas{"", "", "", ""}, CasoPlataformas{"offscreen", ":0", "", ""},
                                           CasoPlataformas{"xcb", ":0", "wayland-0", ""}));

struct CasoPadrao
{
    const char *programa;
    const char *job;
};

// The trailing underscore keeps the class from hiding the function of the same name, which the
// test body calls from inside this namespace.
class ArquivoJobPadrao_ : public ::testing::TestWithParam<CasoPadrao>
{
};

TEST_P(ArquivoJobPadrao_, ExtensaoTrocadaPorZbk)
{
    EXPECT_EQ(ArquivoJobPadrao(QString::fromUtf8(GetParam().programa)), QString::fromUtf8(GetParam().job));
}

// The second row has a dot in the folder name: cutting at the last dot of the whole path would
// give /opt/zm.zbk. Only a dot in the file name starts an extension, as in zMalveroBackup.bin.
INSTANTIATE_TEST_SUITE_P(Caminhos, ArquivoJobPadrao_,
                         ::testing::Values(CasoPadrao{"/opt/zmalvero/zMalveroBackup",
                                                      "/opt/zmalvero/zMalveroBackup.zbk"},
                                           CasoPadrao{"/opt/zm.v2/zMalveroBackup", "/opt/zm.v2/zMalveroBackup.zbk"},
                                           CasoPadrao{"/opt/zm/zMalveroBackup.bin", "/opt/zm/zMalveroBackup.zbk"},
                                           CasoPadrao{"zMalveroBackup", "zMalveroBackup.zbk"}));

} // namespace

/*
 * Tests settings that are switched by marker files in the program folder, whose answers are kept
 * in memory for 20 seconds. The fixture gives each test a temporary folder and a clock in
 * milliseconds that moves just when the test says so, which lets it check the last moment of a
 * kept answer and the first moment of a new look at the disk. Tests follow the same path: ask,
 * change the file, advance the clock and ask again. A second fixture adds a fixed locale for the
 * dates, and some tests change process-wide state that they must put back.
 */
#include "shared/zUtilConfig.h"
#include "platform/zConfiguracoes.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Pasta do programa temporária e um relógio que o teste avança.
class Chaves : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Atomic because the threaded test reads the clock from several threads through cfg. It is
    // declared before cfg, whose function reads it, so it is built first and destroyed last.
    std::atomic<uint32_t> agora{1000};
    TzConfig cfg{[this] { return agora.load(); }};

    // Until this runs, cfg does not point at the temporary folder, so a derived fixture with its
    // own SetUp has to call this one.
    void SetUp() override { cfg.DefinirDirPrograma(dir.path()); }
    QString marca(const QString &_ANome) const { return dir.filePath(_ANome); }
    void criar(const QString &_ANome, const QByteArray &_ATexto = {}) { zTesteUtil::Gravar(marca(_ANome), _ATexto); }
    bool existe(const QString &_ANome) const { return QFileInfo::exists(marca(_ANome)); }
    // Moves the clock without sleeping; the sum wraps at 32 bits, as the counter under test does.
    void passar(uint32_t _AMs) { agora += _AMs; }
};

TEST_F(Chaves, PausadoValeEmAte20SegundosAoCriarEAoApagar)
{
    EXPECT_FALSE(cfg.MalveroBakcupPausado());
    criar(QStringLiteral("MalveroBakcup.pausado"));
    // One millisecond short of the limit: the "no" given before the marker existed still holds. At
    // exactly 20000 the disk is read again, and the same rule then applies to a "yes" after the
    // file is removed.
    passar(19999);
    EXPECT_FALSE(cfg.MalveroBakcupPausado()) << "dentro da validade a resposta vem da memória";
    passar(1);
    EXPECT_TRUE(cfg.MalveroBakcupPausado());
    ASSERT_TRUE(QFile::remove(marca(QStringLiteral("MalveroBakcup.pausado"))));
    passar(19999);
    EXPECT_TRUE(cfg.MalveroBakcupPausado());
    passar(1);
    EXPECT_FALSE(cfg.MalveroBakcupPausado());
}

// A idade da resposta é calculada sem sinal em 32 bits, atravessando a volta do contador.
TEST_F(Chaves, VoltaDoContadorNaoAtrapalhaAIdade)
{
    struct Caso
    {
        uint32_t inicio;
        uint32_t depois;
        bool daMemoria;
    };
    // 0xFFFFFFFF + 20000 wraps to 19999, and the unsigned difference is still 20000, so the answer
    // has expired. 0xFFFFB000 lies 20480 before the wrap, so 20000 later it is still 480 short of
    // it. The start at 0 shows that an answer stored at time zero counts as stored, and 0x7FFFFFFF
    // crosses the limit of a signed number.
    const Caso casos[] = {
        {0xFFFFFFFFu, 19999, true},  {0xFFFFFFFFu, 20000, false}, {0xFFFFB000u, 19999, true},
        {0xFFFFB000u, 20000, false}, {0u, 19999, true},           {0x7FFFFFFFu, 20000, false},
    };
    for (const Caso &c : casos) {
        // A new instance for each case, so that no answer from the previous one is in memory.
        TzConfig local([&] { return agora.load(); });
        local.DefinirDirPrograma(dir.path());
        QFile::remove(marca(QStringLiteral("Log.Jobs")));
        agora = c.inicio;
        EXPECT_FALSE(local.Chave(u"LogJobs"));
        criar(QStringLiteral("Log.Jobs"));
        agora = c.inicio + c.depois; // dá a volta
        // The marker appeared after the first question, so "yes" can come just from a new look at
        // the disk.
        EXPECT_EQ(local.Chave(u"LogJobs"), !c.daMemoria) << c.inicio << " + " << c.depois;
    }
}

TEST_F(Chaves, UmaVezConsomeOMarcadorEResponde20SegundosPelaMemoria)
{
    criar(QStringLiteral("logarservico"));
    EXPECT_TRUE(cfg.LogarServico());
    // Asking deletes the marker. The "yes" lives on in memory for the rest of the 20 seconds, and
    // the next look finds no file.
    EXPECT_FALSE(existe(QStringLiteral("logarservico")));
    passar(19999);
    EXPECT_TRUE(cfg.LogarServico());
    passar(1);
    EXPECT_FALSE(cfg.LogarServico());
}

TEST_F(Chaves, LeituraDeTextoQueConsomeNaoFicaNaMemoria)
{
    criar(QStringLiteral("habilita.txt"), "  valor \r\n");
    QString texto;
    EXPECT_TRUE(cfg.Ligado(QStringLiteral("habilita.txt"), texto, true));
    EXPECT_EQ(texto, QStringLiteral("valor"));
    EXPECT_FALSE(existe(QStringLiteral("habilita.txt")));
    // The clock has not moved, so a remembered answer would still say yes here. The text passed in
    // is also emptied when the marker is missing.
    EXPECT_FALSE(cfg.Ligado(QStringLiteral("habilita.txt"), texto, true));
    EXPECT_EQ(texto, QString());
}

TEST_F(Chaves, LeituraDeTextoSemConsumirGuardaOTexto)
{
    criar(QStringLiteral("timeout.estacao"), "3");
    // The file holds hours and the result is a fraction of a day: 3 / 24 = 0.125, and later 6 / 24
    // = 0.25.
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 0.125);
    criar(QStringLiteral("timeout.estacao"), "6");
    passar(10000);
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 0.125) << "texto da memória";
    // The second 10000 completes the 20000 counted from the first reading; the question in between
    // did not extend the life of the answer.
    passar(10000);
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 0.25);
    // A forma sim/não do mesmo marcador usa a mesma entrada e não apaga o texto guardado.
    EXPECT_TRUE(cfg.Ligado(QStringLiteral("timeout.estacao"), false));
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 0.25);
}

TEST_F(Chaves, ExistenciaDoMarcador)
{
    criar(QStringLiteral("alvo"));
    struct Caso
    {
        const char *nome;
        bool ligado;
    };
    ASSERT_TRUE(QFile::link(marca(QStringLiteral("alvo")), marca(QStringLiteral("link.bom"))));
    // The target is not created, so the link points to nothing and must count as off.
    ASSERT_TRUE(QFile::link(marca(QStringLiteral("sumiu")), marca(QStringLiteral("link.quebrado"))));
    ASSERT_TRUE(QDir().mkpath(marca(QStringLiteral("uma.pasta"))));
    // A link counts by what it points to, a folder is no marker, and upper and lower case are
    // different names.
    for (const Caso &c : {Caso{"alvo", true}, Caso{"link.bom", true}, Caso{"link.quebrado", false},
                          Caso{"uma.pasta", false}, Caso{"ALVO", false}})
        EXPECT_EQ(cfg.Ligado(QString::fromLatin1(c.nome), false), c.ligado) << c.nome;
}

TEST_F(Chaves, PastaInexistenteDesligaTudo)
{
    cfg.DefinirDirPrograma(dir.filePath(QStringLiteral("nao/existe")));
    EXPECT_FALSE(cfg.MalveroBakcupPausado());
    // This key is inverted: a missing marker means yes, so with no folder at all it answers true
    // while the others answer false.
    EXPECT_TRUE(cfg.NaoRedmine());
    EXPECT_FALSE(cfg.LogarServico());
}

TEST_F(Chaves, TSPlusMudaAPastaDosMarcadoresParaOPerfil)
{
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Takes the parent of the documents folder: "/home/u/Documents" gives "/home/u/Malvero/".
    const QString perfil = docs.left(docs.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/Malvero/");
    EXPECT_EQ(cfg.DirUsu(), dir.path() + QLatin1Char('/'));
    criar(QStringLiteral("tsplus"));
    criar(QStringLiteral("MalveroBakcup.pausado"));
    // Lets answers given before the marker existed run out, so that the change of folder is
    // noticed.
    passar(20000);
    EXPECT_TRUE(cfg.EhTSPlus());
    EXPECT_EQ(cfg.DirUsu(), perfil);
    EXPECT_FALSE(cfg.MalveroBakcupPausado()) << "o marcador ao lado do programa não vale mais";
    zTesteUtil::Gravar(perfil + QStringLiteral("MalveroBakcup.pausado"), {});
    // The "no" just given for the new folder must expire before its marker can be seen.
    passar(20000);
    EXPECT_TRUE(cfg.MalveroBakcupPausado());
    // This folder lies outside the temporary one, so nothing else removes it.
    QDir(perfil).removeRecursively();
}

// Respostas das formas pelas consultas da tabela; cada caso numa instância nova.
TEST_F(Chaves, FormasDasChaves)
{
    struct Caso
    {
        const char *consulta;
        const char *marcador;
        bool semMarcador;
        bool comMarcador;
    };
    // The two results show the form of each key: false then true is a plain marker, true then
    // false an inverted one, and two equal values a fixed answer.
    const Caso casos[] = {
        {"MalveroBakcupPausado", "MalveroBakcup.pausado", false, true},
        {"EhUsoInterno", "uso.interno", false, true},
        {"NaoRedmine", "nao.redmine", true, false},
        {"EhNPS", "desabilitar.nps", true, false},
        {"UsarBlog", "desabilitar.blog", true, false},
        {"UsarDBCache", "naousardb.cache", true, false},
        {"SincronizarWZJRedMineEmThead", "nao.thread.wzj", true, false},
        {"HabilitaLogarManual", "habilita.logarmanual", false, true},
        {"CriarMenuTodostxt", "CriarMenuTodos.txt", false, true},
        {"LibpqDLL", "libpq.dll", false, true},
        {"UsarTempo", "", true, true},
        {"DesativarACBR", "", false, false},
    };
    for (const Caso &c : casos) {
        // Starts each case from an empty folder, because a marker left by the previous case could
        // change the answer.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        TzConfig a([&] { return agora.load(); });
        a.DefinirDirPrograma(dir.path());
        EXPECT_EQ(a.Chave(QString::fromLatin1(c.consulta)), c.semMarcador) << c.consulta;
        if (*c.marcador)
            criar(QString::fromLatin1(c.marcador));
        // A second instance has nothing in memory, so it sees the new marker without any advance
        // of the clock.
        TzConfig b([&] { return agora.load(); });
        b.DefinirDirPrograma(dir.path());
        EXPECT_EQ(b.Chave(QString::fromLatin1(c.consulta)), c.comMarcador) << c.consulta;
    }
}

TEST(TabelaDasChaves, ConsultasUnicasECompanheirasCoerentes)
{
    QSet<QString> vistas;
    for (const TzChaveConfig &c : TzConfig::Chaves()) {
        EXPECT_FALSE(vistas.contains(QLatin1String(c.Consulta))) << c.Consulta;
        vistas.insert(QLatin1String(c.Consulta));
        // A text reader relies on a companion key to tell whether its marker is there, so the
        // companion must exist in the table and name the same marker file.
        if (c.Forma == TzFormaChave::LeitorTexto) {
            const TzChaveConfig *comp = TzConfig::AcharChave(QString::fromLatin1(c.Companheira));
            // Stops the test on null, since the next line uses the pointer.
            ASSERT_NE(comp, nullptr) << c.Consulta;
            EXPECT_STREQ(comp->Marca, c.Marca) << c.Consulta;
        }
    }
    TzConfig cfg;
    // An unknown name is an error, and so is asking a key for the wrong kind of answer: text or
    // number keys through the yes/no call, or a yes/no key through the text call.
    EXPECT_THROW(cfg.Chave(u"NaoExiste"), EzErro);
    EXPECT_THROW(cfg.Chave(u"NomeProjeto"), EzErro);
    EXPECT_THROW(cfg.Chave(u"GetQtdeLimparPessoa"), EzErro);
    EXPECT_THROW(cfg.TextoChave(u"EhProjeto"), EzErro);
}

TEST_F(Chaves, LeitoresDeTextoLeemDiretoQuandoACompanheiraLiga)
{
    EXPECT_EQ(cfg.NomeProjeto(), QString());
    // The byte order mark, the spaces around the name and the blank lines must all be gone from
    // the answer.
    criar(QStringLiteral("projeto.txt"), "\xEF\xBB\xBF  Projeto Ação \r\n\r\n");
    // The first question stored a "no" for the companion, so the new file counts after those 20
    // seconds.
    passar(20000);
    EXPECT_EQ(cfg.NomeProjeto(), QStringLiteral("Projeto Ação"));
    criar(QStringLiteral("projeto.txt"), "Outro");
    // The companion's "yes" is still in memory, but the text itself is read from the file at each
    // call, so the change shows at once.
    EXPECT_EQ(cfg.NomeProjeto(), QStringLiteral("Outro")) << "o texto não passa pela memória";
    criar(QStringLiteral("tceesfingeonline"), "https://homologacao.example/tce\n");
    passar(20000);
    EXPECT_EQ(cfg.LinkTceHomologacao(), QStringLiteral("https://homologacao.example/tce"));
    EXPECT_EQ(cfg.TextoChave(u"LinkAPIDCTFWebHomologacao"), QString());
}

TEST_F(Chaves, NumerosETextosDosEspeciais)
{
    EXPECT_EQ(cfg.GetQtdeLimparPessoa(), 30000);
    // The default is one hour as a fraction of a day, and a text that is no number, such as the
    // "x" further down, gives it too.
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 1.0 / 24);
    EXPECT_EQ(cfg.NPSHomologacao(), QString());
    criar(QStringLiteral("zFisImpNFeLimparPessoa.txt"), " 500\n");
    criar(QStringLiteral("timeout.estacao"), "x");
    criar(QStringLiteral("NPS.txt"), "\r\nhttps://nps.example\r\nsegunda\r\n");
    passar(20000);
    EXPECT_EQ(cfg.GetQtdeLimparPessoa(), 500);
    EXPECT_DOUBLE_EQ(cfg.GetTimeOutEstacoes(), 1.0 / 24);
    // Blank lines at the start are dropped, and then the first line alone is the answer.
    EXPECT_EQ(cfg.NPSHomologacao(), QStringLiteral("https://nps.example"));
    criar(QStringLiteral("zFisImpNFeLimparPessoa.txt"), "muitos");
    passar(20000);
    // A number that was valid before is not kept: once the text can't be read as one, the default
    // of 30000 returns.
    EXPECT_EQ(cfg.GetQtdeLimparPessoa(), 30000);

    EXPECT_FALSE(cfg.IntegraFeriasSemprePorDias(QStringLiteral("2024")));
    // The year passed in is part of the file name, so each year has a marker of its own.
    criar(QStringLiteral("integraferias2024.txt"));
    passar(20000);
    EXPECT_TRUE(cfg.IntegraFeriasSemprePorDias(QStringLiteral("2024")));

    QString saida = QStringLiteral("lixo");
    EXPECT_FALSE(cfg.EhDadosLocalIniEcac(saida));
    // The output is cleared on "no", so an old value in the caller's variable can't pass for a
    // path; on "yes" it gets the full path of the file.
    EXPECT_EQ(saida, QString());
    criar(QStringLiteral("DadosLocalEcac.ini"));
    passar(20000);
    EXPECT_TRUE(cfg.EhDadosLocalIniEcac(saida));
    EXPECT_EQ(saida, marca(QStringLiteral("DadosLocalEcac.ini")));
}

TEST(TextoMarcador, LinhasUnidasPorCrLfEAparadas)
{
    struct Caso
    {
        QByteArray bytes;
        QString texto;
    };
    // Control characters are trimmed at both ends like spaces, and LF, CR and CRLF each end a
    // line, all becoming CRLF. The UTF-16 case states its length of 8 because it contains zero
    // bytes. In the last case the bytes are not valid UTF-8, so they are read as one byte per
    // character: E7 is "ç" and E3 is "ã".
    const Caso casos[] = {
        {"", ""},
        {" \t\x01valor\x02 \r\n", "valor"},
        {"a\nb\rc\r\n\r\n", "a\r\nb\r\nc"},
        {"\xEF\xBB\xBFUTF-8 com BOM \xC3\xA7", "UTF-8 com BOM ç"},
        {QByteArray("\xFF\xFEo\0i\0\n\0", 8), "oi"},
        {"Windows \xE7\xE3o\r\n", "Windows ção"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TextoMarcador(c.bytes), c.texto) << c.bytes.toHex().toStdString();
}

TEST_F(Chaves, IgnorarBackupPeloGrupoDeTrabalhoOuPeloMarcador)
{
    // One byte less is offered to the call, so the zeroed buffer always ends in a zero.
    char dominio[256] = {};
    ASSERT_EQ(getdomainname(dominio, sizeof dominio - 1), 0);
    const QString grupo = QString::fromLocal8Bit(dominio);
    const QByteArray antes = qgetenv(zConfiguracoes::AmbienteGruposInternos);

    criar(QStringLiteral("skip.bkp"));
    // The group stands in the middle of the list and in upper case, so both the splitting at ";"
    // and a comparison that ignores case are tested.
    qputenv(zConfiguracoes::AmbienteGruposInternos, ("OUTRO;" + grupo.toUpper() + ";MAIS").toUtf8());
    EXPECT_TRUE(cfg.IgnorarBackup());
    EXPECT_TRUE(existe(QStringLiteral("skip.bkp"))) << "o grupo respondeu: o marcador fica";

    // With no group that matches, the marker decides, and it is of the kind that is deleted when
    // asked.
    qputenv(zConfiguracoes::AmbienteGruposInternos, "NENHUM;OUTRO");
    EXPECT_TRUE(cfg.IgnorarBackup());
    EXPECT_FALSE(existe(QStringLiteral("skip.bkp")));
    passar(20000);
    EXPECT_FALSE(cfg.IgnorarBackup());

    // A null value means the variable was not set, which is different from set but empty, so it is
    // removed instead of written back.
    if (antes.isNull())
        qunsetenv(zConfiguracoes::AmbienteGruposInternos);
    else
        qputenv(zConfiguracoes::AmbienteGruposInternos, antes);
}

TEST_F(Chaves, NovoEDocPerguntaSempreAInstanciaDoProcesso)
{
    QTemporaryDir global;
    const QString antes = ConfigGlobal().DirPrograma();
    ConfigGlobal().DefinirDirPrograma(global.path());
    zTesteUtil::Gravar(global.filePath(QStringLiteral("novo.edoc")), {});
    // The question is put to cfg, whose own folder has no such marker; the line after it shows
    // that cfg itself would say no.
    EXPECT_TRUE(cfg.EhNovoEDoc()) << "o marcador está só na pasta da instância do processo";
    EXPECT_FALSE(cfg.Ligado(QStringLiteral("novo.edoc"), false));
    // The process-wide instance outlives this test, and the temporary folder does not, so the old
    // folder must be put back.
    ConfigGlobal().DefinirDirPrograma(antes);
}

// Muitas threads pedem a mesma chave de uma vez: uma só apaga, todas ouvem "ligada".
TEST_F(Chaves, ThreadsPedindoUmaVezAoMesmoTempo)
{
    for (int rodada = 0; rodada < 20; ++rodada) {
        criar(QStringLiteral("habilita.logarmanual"));
        // Expires the "yes" of the previous round; otherwise the threads would be answered from
        // memory and would not compete for the file.
        passar(20000);
        std::atomic<int> ligadas{0}, erros{0};
        std::atomic<bool> largar{false};
        std::vector<std::thread> ts;
        for (int i = 0; i < 8; ++i)
            ts.emplace_back([&] {
                // Holds the threads at a gate so that they ask as close together as possible, not
                // one by one as they are created.
                while (!largar)
                    std::this_thread::yield();
                try {
                    if (cfg.HabilitaLogarManual())
                        ++ligadas;
                } catch (const EzErro &) {
                    // An exception that left the thread would end the whole process, so it is
                    // counted here and reported by the main thread.
                    ++erros;
                }
            });
        largar = true;
        for (auto &t : ts)
            t.join();
        // One thread deletes the file, and the other seven must neither see "no" nor fail because
        // it is already gone.
        EXPECT_EQ(ligadas.load(), 8) << "rodada " << rodada;
        EXPECT_EQ(erros.load(), 0) << "rodada " << rodada;
        EXPECT_FALSE(existe(QStringLiteral("habilita.logarmanual")));
    }
}

TEST_F(Chaves, MarcadorQueNaoPodeSerApagadoLevantaErroSemGuardarResposta)
{
    criar(QStringLiteral("logarservico"));
    // Como root a permissão da pasta não impede: o atributo imutável impede.
    const bool root = geteuid() == 0;
    if (root) {
        // Any result but 0 means the attribute could not be set, whether chattr failed or could
        // not be started, and then the condition can't be produced.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), marca(QStringLiteral("logarservico"))})
            != 0)
            GTEST_SKIP() << "chattr +i indisponível neste sistema de arquivos";
    } else {
        // Deleting a file needs write permission on its folder, not on the file, so that
        // permission is taken away while reading still works.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    EXPECT_THROW(cfg.LogarServico(), EzErro);
    // The block has to be lifted before the next question, which must be able to delete the
    // marker, and before the temporary folder is removed.
    if (root)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), marca(QStringLiteral("logarservico"))});
    else
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Nada ficou guardado: a próxima consulta olha o disco de novo.
    EXPECT_TRUE(cfg.LogarServico());
    EXPECT_FALSE(existe(QStringLiteral("logarservico")));
}

class DataFixa : public Chaves
{
protected:
    void SetUp() override
    {
        // This SetUp replaces the one of the base fixture, which still has to run to point cfg at
        // the temporary folder.
        Chaves::SetUp();
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    }
    // The default locale belongs to the whole process, so it goes back to C for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(DataFixa, SemArquivoEhErroVazioDaOPadrao)
{
    EXPECT_FALSE(cfg.EhDataFixa());
    // With no file there is no date to give, so the three readers throw; an existing but empty
    // file gives the fixed default of 1 February 2009, 01:01.
    EXPECT_THROW(cfg.DataFixaData(), EzErro);
    EXPECT_THROW(cfg.DataFixaHora(), EzErro);
    EXPECT_THROW(cfg.DataFixaDataHora(), EzErro);
    criar(QStringLiteral("data.fixa"));
    EXPECT_EQ(cfg.DataFixaData(), QDate(2009, 2, 1));
    EXPECT_EQ(cfg.DataFixaHora(), QTime(1, 1));
    EXPECT_EQ(cfg.DataFixaDataHora(), QDateTime(QDate(2009, 2, 1), QTime(1, 1)));
}

TEST_F(DataFixa, LinhasDeDataEHora)
{
    struct Caso
    {
        QByteArray arquivo;
        QDate data;
        QTime hora;
        QDateTime dataHora;
    };
    const QDate d(2020, 3, 15);
    // Milliseconds follow a colon, and a two-digit 20 is read as 2020. The three calls treat a bad
    // first line differently: "31/02/2020" gives the default date on its own, but 30/12/1899 01:01
    // when date and time are asked together. With the first line blank the combined call gives the
    // full default, and the 10:00 is seen by the time call alone.
    const Caso casos[] = {
        {"15/03/2020\r\n10:20:30:400\r\n", d, QTime(10, 20, 30, 400), QDateTime(d, QTime(10, 20, 30, 400))},
        {" 15/03/2020 \n 7:05 \n", d, QTime(7, 5), QDateTime(d, QTime(7, 5))},
        {"15/03/20\n23:59:59:999\n", d, QTime(23, 59, 59, 999), QDateTime(d, QTime(23, 59, 59, 999))},
        {"2020-03-15\n10:00\n", QDate(2009, 2, 1), QTime(10, 0), QDateTime(QDate(1899, 12, 30), QTime(1, 1))},
        {"31/02/2020\n10:00\n", QDate(2009, 2, 1), QTime(10, 0), QDateTime(QDate(1899, 12, 30), QTime(1, 1))},
        {"\n10:00\n", QDate(2009, 2, 1), QTime(10, 0), QDateTime(QDate(2009, 2, 1), QTime(1, 1))},
    };
    for (const Caso &c : casos) {
        // The file changes from case to case while the clock stands still, so these readers can't
        // be answering from memory.
        criar(QStringLiteral("data.fixa"), c.arquivo);
        EXPECT_EQ(cfg.DataFixaData(), c.data) << c.arquivo.toStdString();
        EXPECT_EQ(cfg.DataFixaHora(), c.hora) << c.arquivo.toStdString();
        EXPECT_EQ(cfg.DataFixaDataHora(), c.dataHora) << c.arquivo.toStdString();
    }
}

TEST_F(DataFixa, SoADataUsaAHoraCorrente)
{
    criar(QStringLiteral("data.fixa"), "15/03/2020\n");
    // Taken before both calls, so the times they return can't be earlier, apart from the
    // millisecond allowed below.
    const QTime antes = QTime::currentTime();
    const QDateTime dh = cfg.DataFixaDataHora();
    const QTime h = cfg.DataFixaHora();
    EXPECT_EQ(dh.date(), QDate(2020, 3, 15));
    EXPECT_GE(dh.time(), antes.addMSecs(-1)); // perto da meia-noite o teste pode errar por um dia
    EXPECT_GE(h, antes.addMSecs(-1));
}

TEST_F(DataFixa, HoraComParteQueNaoEhNumeroEhErro)
{
    // Besides text that is no number, this covers a number out of range (25), an empty part
    // between two colons, and a dot where the milliseconds need a colon.
    for (const char *linha : {"x:10", "10:2a", "25:00", "10::00", "10:00:00.5"}) {
        criar(QStringLiteral("data.fixa"), QByteArray("15/03/2020\n") + linha + "\n");
        EXPECT_THROW(cfg.DataFixaHora(), EzErro) << linha;
    }
}

TEST(LerDataLocale, OrdemDoFormatoCurtoDoLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(LerDataLocale(QStringLiteral("3/15/2020")), QDate(2020, 3, 15));
    // With month first, 15 would be the month, so the date is invalid; the same text is accepted
    // below once the locale puts the day first.
    EXPECT_FALSE(LerDataLocale(QStringLiteral("15/3/2020")).isValid());
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(LerDataLocale(QStringLiteral("15/3/2020")), QDate(2020, 3, 15));
    // A date without a year takes the current one.
    EXPECT_EQ(LerDataLocale(QStringLiteral("15/3")), QDate(QDate::currentDate().year(), 3, 15));
    // Both separators must be the one of the locale, and spaces around them are refused too.
    EXPECT_FALSE(LerDataLocale(QStringLiteral("15/3-2020")).isValid());
    EXPECT_FALSE(LerDataLocale(QStringLiteral("15 / 3 / 2020")).isValid());
    QLocale::setDefault(QLocale::c());
}

} // namespace

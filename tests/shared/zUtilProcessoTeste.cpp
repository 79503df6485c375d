#include "shared/zUtilProcesso.h"
#include "platform/zCaminhos.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/wait.h>

namespace {

struct Execucao
{
    int resultado = 0;
    QStringList linhas;
};

// Roda e junta as linhas; _AParar decide, a cada linha, se o filho deve parar.
Execucao Rodar(const QString &_AComando, const QString &_AParametros, const TzOpcoesProcesso &_AOpcoes = {},
               const std::function<bool(const QStringList &)> &_AParar = {})
{
    Execucao e;
    e.resultado = ExecutarProcessoSaida(
        _AComando, _AParametros,
        [&](const QString &_ALinha, bool &_AP) {
            e.linhas.append(_ALinha);
            if (_AParar && _AParar(e.linhas))
                _AP = true;
        },
        _AOpcoes);
    return e;
}

QStringList Descritores() { return QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries); }

using zTesteUtil::EstadoProcesso;

// Espera (com limite) o processo morrer; órfão do init daqui ele pode ficar zumbi.
bool Morreu(qint64 _APid)
{
    return zTesteUtil::Esperar([_APid] { return zTesteUtil::ProcessoAcabou(_APid); });
}

void CriarScript(const QString &_ACaminho, const QByteArray &_ACorpo)
{
    zTesteUtil::Gravar(_ACaminho, "#!/bin/sh\n" + _ACorpo + "\n");
    QFile::setPermissions(_ACaminho, QFileDevice::Permissions(0x7755));
}

} // namespace

// Em todo teste: nenhum descritor a mais e nenhum filho (nem zumbi) sobrando.
class ExecutarProcesso : public ::testing::Test
{
protected:
    void SetUp() override { FAntes = Descritores(); }
    void TearDown() override
    {
        EXPECT_EQ(Descritores(), FAntes);
        errno = 0;
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
    QStringList FAntes;
};

TEST_F(ExecutarProcesso, ExemploDeFinsDeLinhaComFilhosReais)
{
    QTemporaryDir d;
    const QString marca = d.filePath("fim");
    // De uma vez e em escritas separadas: as linhas não dependem de como os bytes chegam.
    const QString scripts[] = {
        R"(printf 'a\r\nb\rc\n\nd')",
        R"(printf 'a\r'; sleep 0.05; printf '\nb\r'; sleep 0.05; printf 'c\n'; sleep 0.05; printf '\nd')",
        R"(for p in a '\r' '\n' b '\r' c '\n' '\n' d; do printf "$p"; sleep 0.01; done)",
    };
    for (const QString &s : scripts) {
        QFile::remove(marca);
        bool dDepoisDoFim = false;
        QStringList linhas;
        const int r = ExecutarProcessoSaida("/bin/sh", "-c \"" + s + "; touch " + marca + "\"",
                                            [&](const QString &_ALinha, bool &) {
                                                linhas.append(_ALinha);
                                                if (_ALinha == "d")
                                                    dDepoisDoFim = QFile::exists(marca);
                                            });
        EXPECT_EQ(r, 0) << s.toStdString();
        EXPECT_EQ(linhas, QStringList({"a", "b", "c", "", "d"})) << s.toStdString();
        // "d" não tem fim de linha: só chega depois que o filho terminou.
        EXPECT_TRUE(dDepoisDoFim) << s.toStdString();
    }
}

TEST_F(ExecutarProcesso, ComandoQueNaoIniciaDaMenosDoisSemCallback)
{
    QTemporaryDir d;
    zTesteUtil::Gravar(d.filePath("dados"), "x");
    const QString comandos[] = {
        "zm-comando-que-nao-existe", "/nao/existe/prog", d.filePath("dados"), d.path(), "", "\"\""};
    for (const QString &c : comandos) {
        bool chamado = false;
        EXPECT_EQ(ExecutarProcessoSaida(c, "-x", [&](const QString &, bool &) { chamado = true; }), -2)
            << c.toStdString();
        EXPECT_FALSE(chamado) << c.toStdString();
    }
}

TEST_F(ExecutarProcesso, CodigoDeSaida)
{
    struct Caso
    {
        QString parametros;
        int resultado;
    };
    const Caso casos[] = {
        {"-c \"exit 0\"", 0},
        {"-c \"echo x; exit 7\"", 7},
        {"-c \"exit 255\"", 255},
        // Morto por um sinal que não é a nossa parada: não há código de saída.
        {"-c \"kill -9 $$\"", -1},
        {"-c \"kill -TERM $$\"", -1},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(Rodar("sh", c.parametros).resultado, c.resultado) << c.parametros.toStdString();
        // Sem callback a saída é só drenada.
        EXPECT_EQ(ExecutarProcessoSaida("sh", c.parametros, nullptr), c.resultado) << c.parametros.toStdString();
    }
}

TEST_F(ExecutarProcesso, ParadaEncerraOFilhoEOQueEleIniciou)
{
    qint64 neto = 0;
    const Execucao e = Rodar("sh", "-c \"sleep 1000 & echo $!; while :; do echo vivo; sleep 0.05; done\"", {},
                             [&](const QStringList &_ALinhas) {
                                 if (_ALinhas.size() == 1)
                                     neto = _ALinhas.first().toLongLong();
                                 return _ALinhas.size() >= 3;
                             });
    EXPECT_EQ(e.resultado, ErroCancelado);
    ASSERT_GT(neto, 0);
    EXPECT_TRUE(Morreu(neto));
}

TEST_F(ExecutarProcesso, CallbackQueLancaEncerraEEsperaOFilho)
{
    qint64 pid = 0;
    EXPECT_THROW(ExecutarProcessoSaida("sh", "-c \"echo $$; exec sleep 1000\"",
                                       [&](const QString &_ALinha, bool &) {
                                           pid = _ALinha.toLongLong();
                                           throw std::runtime_error("falhou");
                                       }),
                 std::runtime_error);
    ASSERT_GT(pid, 0);
    EXPECT_EQ(EstadoProcesso(pid), 0);
}

TEST_F(ExecutarProcesso, MegabyteSemFimDeLinha)
{
    const Execucao e = Rodar("sh", "-c \"head -c 1048576 /dev/zero | tr '\\0' x\"");
    EXPECT_EQ(e.resultado, 0);
    ASSERT_EQ(e.linhas.size(), 1);
    EXPECT_EQ(e.linhas.first(), QString(1048576, 'x'));
}

TEST_F(ExecutarProcesso, SaidaBinariaComBytesZero)
{
    // Uma só escrita pequena chega num só pedaço: o resto dele, depois do zero, some.
    EXPECT_EQ(Rodar("sh", R"(-c "printf 'ab\0cd\nef\n'")").linhas, QStringList({"ab"}));
    const Execucao e = Rodar("sh", "-c \"head -c 300000 /dev/urandom\"");
    EXPECT_EQ(e.resultado, 0);
    for (const QString &l : e.linhas)
        ASSERT_FALSE(l.contains(QChar(0)));
}

TEST_F(ExecutarProcesso, TextoNaEntradaPadrao)
{
    TzOpcoesProcesso o;
    o.entrada = QByteArray("primeira\nação\r\nsem fim");
    EXPECT_EQ(Rodar("cat", "", o).linhas, QStringList({"primeira", "ação", "sem fim"}));
    // Entrada vazia: o filho vê o fim logo.
    o.entrada = QByteArray();
    const Execucao e = Rodar("sh", "-c \"cat; echo fim\"", o);
    EXPECT_EQ(e.linhas, QStringList({"fim"}));
}

TEST_F(ExecutarProcesso, SegredoSoNoAmbienteDoFilho)
{
    const QString segredo = "s3 \"gr\" $e'do";
    TzOpcoesProcesso o;
    o.ambiente.insert("ZM_SEGREDO", segredo);
    const Execucao e = Rodar("sh", R"(-c "printenv ZM_SEGREDO; tr '\0' ' ' < /proc/$$/cmdline")", o);
    ASSERT_EQ(e.linhas.size(), 2);
    EXPECT_EQ(e.linhas.at(0), segredo);
    EXPECT_TRUE(e.linhas.at(1).startsWith("sh -c ")) << e.linhas.at(1).toStdString();
    EXPECT_FALSE(e.linhas.at(1).contains("s3")) << e.linhas.at(1).toStdString();
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZM_SEGREDO"));
}

TEST_F(ExecutarProcesso, ProgramaDaPastaDoProgramaAntesDaAtualEDoPath)
{
    QTemporaryDir d;
    const QString nome = "zm-prog-" + QFileInfo(d.path()).fileName();
    const QString noPrograma = zCaminhos::DirPrograma() + nome;
    struct Remover
    {
        QString c;
        ~Remover() { QFile::remove(c); }
    } remover{noPrograma};
    QDir().mkpath(d.filePath("path"));
    QDir().mkpath(d.filePath("atual"));
    CriarScript(d.filePath("path/") + nome, "echo path");
    CriarScript(d.filePath("atual/") + nome, "echo atual");
    CriarScript(noPrograma, "echo programa");

    const QByteArray path = qgetenv("PATH");
    const QString atual = QDir::currentPath();
    qputenv("PATH", QFile::encodeName(d.filePath("path")) + ":" + path);
    QDir::setCurrent(d.filePath("atual"));
    QStringList vistos;
    vistos += Rodar(nome, "").linhas;
    QFile::remove(noPrograma);
    vistos += Rodar(nome, "").linhas;
    QDir::setCurrent(atual);
    vistos += Rodar(nome, "").linhas;
    qputenv("PATH", path);
    EXPECT_EQ(vistos, QStringList({"programa", "atual", "path"}));
}

TEST_F(ExecutarProcesso, ProgramaEntreAspasComEspacos)
{
    QTemporaryDir d;
    const QString prog = d.filePath("pasta com espaço/meu prog");
    CriarScript(prog, "for a in \"$@\"; do echo \"[$a]\"; done");
    const Execucao e = Rodar("\"" + prog + "\"", "um \"dois tres\" \"\"");
    EXPECT_EQ(e.resultado, 0);
    EXPECT_EQ(e.linhas, QStringList({"[um]", "[dois tres]", "[]"}));
}

namespace {

TEST(ExecutarProcessoOcioso, FilhoCaladoAindaAtendeAoPedidoDeParar)
{
    // Como o 7-Zip comprimindo um arquivo grande: nada na saída, e o cancelar responde logo.
    int chamadas = 0;
    TzOpcoesProcesso o;
    o.intervaloOcioso = 20;
    o.ocioso = [&](bool &_AParar) { _AParar = ++chamadas >= 5; };
    QElapsedTimer t;
    t.start();
    const int r = ExecutarProcessoSaida(
        "sh", "-c \"exec sleep 30\"", [](const QString &, bool &) {}, o);
    EXPECT_EQ(r, ErroCancelado);
    EXPECT_EQ(chamadas, 5);
    // Bem menos que os 30 s do filho, com folga para uma máquina carregada.
    EXPECT_LT(t.elapsed(), 15000);
}

TEST(ExecutarProcessoOcioso, PedidoQueChegaDepoisDoFimNaoCancela)
{
    // A resposta "Sim" chega quando o filho já terminou bem: o resultado é o dele. O pedido só
    // sai depois de o sh estar zumbi, para o caso não depender da pressa da máquina.
    bool zumbi = false;
    const int r = ExecutarProcessoSaida("sh", "-c \"echo $$; exit 0\"", [&](const QString &_ALinha, bool &_AParar) {
        const qint64 pid = _ALinha.trimmed().toLongLong();
        zumbi = pid > 0 && zTesteUtil::Esperar([pid] { return EstadoProcesso(pid) == 'Z'; });
        _AParar = true;
    });
    EXPECT_TRUE(zumbi);
    EXPECT_EQ(r, 0);
}

} // namespace

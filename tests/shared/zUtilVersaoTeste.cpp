/*
 * Checks how a Firebird program or message file is matched to a version, and how the matching copy
 * is put in place of the current one. VersaoArquivo reads a version mark embedded in a binary, and
 * VersaoArquivoMsg infers it from one byte of the message file. NomeComVersao builds the names of
 * versioned copies, which ArquivoVersaoAproximada searches for. RenomearArqVerAproximada combines
 * these steps: it saves the current file under its own version and then copies the chosen one over
 * it. Some tests need Firebird 3.0 tools installed, and some take a different path when run as
 * root.
 */
#include "shared/zUtilVersao.h"
#include "platform/zCaminhos.h"
#include "shared/zExcecao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Depends on the machine: gbak, gfix and the client library must be installed and come from the
// same 3.0 build, since all four parts of the number are compared.
TEST(VersaoArquivo, FerramentasEClienteInstaladosDaoAMesmaVersao3)
{
    const QString gbak = VersaoArquivo(QStringLiteral("/usr/bin/gbak"));
    EXPECT_TRUE(gbak.startsWith(QStringLiteral("3.0."))) << gbak.toStdString();
    EXPECT_EQ(gbak.split(QLatin1Char('.')).size(), 4);
    EXPECT_EQ(VersaoArquivo(QStringLiteral("/usr/bin/gfix")), gbak);
    // O nome puro é a biblioteca que o carregador usaria; a marca InterBase 6.3 dela não conta.
    EXPECT_EQ(VersaoArquivo(QStringLiteral("libfbclient.so.2")), gbak);
}

TEST(VersaoArquivo, MarcaEntrePedacosDeLeituraESemMarca)
{
    QTemporaryDir dir;
    const QString comMarca = dir.filePath(QStringLiteral("gbak"));
    // A marca atravessa a fronteira de 64 KiB da leitura.
    QByteArray bytes(64 * 1024 - 7, '\0');
    // Seven bytes of the mark, "LI-V2.5", end the first block and ".8.27089" begins the next. A
    // search confined to single blocks would miss the mark or return a truncated version. The 0x7f
    // bytes that follow end the number.
    bytes += "LI-V2.5.8.27089";
    bytes += QByteArray(1000, '\x7f');
    zTesteUtil::Gravar(comMarca, bytes);
    EXPECT_EQ(VersaoArquivo(comMarca), QStringLiteral("2.5.8.27089"));

    const QString texto = dir.filePath(QStringLiteral("leiame.txt"));
    // Naming a Firebird version in prose is not enough without the mark. No mark, a missing file
    // and an empty path all give an empty result, not an exception.
    zTesteUtil::Gravar(texto, "Firebird 3.0 - nada aqui\n");
    EXPECT_EQ(VersaoArquivo(texto), QString());
    EXPECT_EQ(VersaoArquivo(dir.filePath(QStringLiteral("nao-existe"))), QString());
    EXPECT_EQ(VersaoArquivo(QString()), QString());
}

struct CasoMsg
{
    // Unsigned, so that values above 0x7F print as positive numbers in the failure message.
    unsigned char byte4;
    const char *versao;
};

TEST(VersaoArquivoMsg, DigitalDoByteQuatro)
{
    // The offset counts from zero, so this is the fifth byte. Values outside the known set give an
    // empty version, not the nearest one.
    const CasoMsg casos[] = {
        {0xAC, "1.5"},
        {0xD0, "2.0"},
        {0x9C, "2.1.0"},
        {0xD4, "2.1.2"},
        {0xC8, "2.1.3"},
        {0xF4, "2.5.0"},
        {0x3C, "2.5.1"},
        {0x04, "2.5.2"},
        {0xB0, "2.5.5"},
        // 0x53 e 0x01 não são 0x9C: a comparação é do caractere, não de partes dele.
        {0x53, ""},
        {0x01, ""},
        {0xE0, ""},
        {0x00, ""},
    };
    QTemporaryDir dir;
    const QString msg = dir.filePath(QStringLiteral("firebird.msg"));
    for (const CasoMsg &c : casos) {
        // The explicit length is needed because the third byte is zero and would otherwise end the
        // string.
        QByteArray bytes("\x01\x01\x00\x04", 4);
        bytes += char(c.byte4);
        bytes += QByteArray(100, '\x55');
        zTesteUtil::Gravar(msg, bytes);
        EXPECT_EQ(VersaoArquivoMsg(msg), QString::fromLatin1(c.versao)) << int(c.byte4);
    }
}

TEST(VersaoArquivoMsg, CurtoOuAusenteDaVazio)
{
    QTemporaryDir dir;
    const QString msg = dir.filePath(QStringLiteral("firebird.msg"));
    // Four bytes stop just short of the one that is examined; the five-byte file below is the
    // smallest that yields a version.
    zTesteUtil::Gravar(msg, QByteArray("\x01\x01\x00\x04", 4));
    EXPECT_EQ(VersaoArquivoMsg(msg), QString());
    zTesteUtil::Gravar(msg, QByteArray("\x01\x01\x00\x04\x04", 5));
    EXPECT_EQ(VersaoArquivoMsg(msg), QStringLiteral("2.5.2"));
    EXPECT_EQ(VersaoArquivoMsg(dir.filePath(QStringLiteral("outro.msg"))), QString());
}

} // namespace

namespace {

TEST(NomeComVersao, PastaNomeVersaoSequenciaEExtensao)
{
    struct Caso
    {
        const char *arquivo;
        const char *versao;
        int seq;
        const char *esperado;
    };
    // The version goes before the last extension of the file name, so the dot in the folder "/p.d"
    // does not count, and "libfbclient.so.2" becomes "libfbclient.so_3.0.2" because ".2" is taken
    // as the extension. Sequence 0 adds nothing; other values add "-1", "-2" after the version. An
    // empty version still leaves the underscore.
    const Caso casos[] = {
        {"/p/gbak.exe", "2.5", 0, "/p/gbak_2.5.exe"},
        {"/p/gbak", "3.0.11.33637", 0, "/p/gbak_3.0.11.33637"},
        {"/p/firebird.msg", "2.5.2", 0, "/p/firebird_2.5.2.msg"},
        {"/p/gbak", "2.5.7.27050", 1, "/p/gbak_2.5.7.27050-1"},
        {"/p/gbak.exe", "2.5.7.27050", 2, "/p/gbak_2.5.7.27050-2.exe"},
        {"/p.d/gbak", "3.0", 0, "/p.d/gbak_3.0"},
        {"/p/libfbclient.so.2", "3.0", 0, "/p/libfbclient.so_3.0.2"},
        {"/p/gbak", "", 0, "/p/gbak_"},
        {"gbak", "3.0", 0, "gbak_3.0"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(NomeComVersao(QString::fromLatin1(c.arquivo), QString::fromLatin1(c.versao), c.seq),
                  QString::fromLatin1(c.esperado))
            << c.arquivo;
}

// Cada caso: arquivos na pasta, versão pedida, base e o que deve ser achado (vazio: nada).
TEST(ArquivoVersaoAproximada, ExatosAntesDosAproximados)
{
    struct Caso
    {
        QStringList arquivos;
        const char *versao;
        const char *base;
        const char *achado;
    };
    const Caso casos[] = {
        {{"gbak.exe", "gbak_2.5.exe"}, "2.5.8.27089", "gbak.exe", "gbak_2.5.exe"},
        {{"gbak.exe", "gbak_2.5.8.26530.exe"}, "2.5.8.27089", "gbak.exe", "gbak_2.5.8.26530.exe"},
        {{"gbak.exe"}, "2.5.8.27089", "gbak.exe", ""},
        {{"gbak_2.5.exe", "gbak_2.5.8.26530.exe"}, "2.5.8.27089", "gbak.exe", "gbak_2.5.exe"},
        {{"gbak_2.5.8.27089.exe", "gbak_2.exe"}, "2.5.8.27089", "gbak.exe", "gbak_2.5.8.27089.exe"},
        {{"gbak_2.5.8.9.exe", "gbak_2.5.8.27089.exe"}, "2.5.8.1", "gbak.exe", "gbak_2.5.8.9.exe"},
        {{"gbak_2.5.8.a.exe", "gbak_2.5.8.B.exe"}, "2.5.8.1", "gbak.exe", "gbak_2.5.8.B.exe"},
        {{"gbak_2.5.8.26530.exe", "gbak_2.1.exe"}, "2.5.8.27089", "gbak.exe", "gbak_2.5.8.26530.exe"},
        // Sem extensão: a cópia é gbak_<versão>.
        {{"gbak", "gbak_3.0.11.33637"}, "3.0.11.33637", "gbak", "gbak_3.0.11.33637"},
        {{"gbak", "gbak_3.0"}, "3.0.11.33637", "gbak", "gbak_3.0"},
        {{"gbak", "gbak_3.0.10.33601"}, "3.0.11.33637", "gbak", "gbak_3.0.10.33601"},
        {{"firebird.msg", "firebird_2.5.2.msg"}, "2.5.2.26540", "firebird.msg", "firebird_2.5.2.msg"},
        {{"gbak_2.5.exe"}, "2.5.8.27089", "gfix.exe", ""},
        // Versão vazia não procura nada, nem gbak_.exe.
        {{"gbak_.exe"}, "", "gbak.exe", ""},
    };
    for (const Caso &c : casos) {
        // A new folder for each case, so that files left by one case cannot match in the next.
        QTemporaryDir dir;
        for (const QString &a : c.arquivos)
            zTesteUtil::Gravar(dir.filePath(a), "x");
        const QString achado =
            ArquivoVersaoAproximada(QString::fromLatin1(c.versao), dir.filePath(QString::fromLatin1(c.base)));
        // An empty expected name must become an empty string here, because joining it to the
        // folder would yield the folder's own path.
        EXPECT_EQ(achado, *c.achado ? dir.filePath(QString::fromLatin1(c.achado)) : QString())
            << c.versao << " " << c.arquivos.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(ArquivoVersaoAproximada, PastaComONomeNaoContaENomePuroEhDaPastaDoPrograma)
{
    QTemporaryDir dir;
    // The name matches exactly, but it belongs to a directory, which cannot serve as a copy.
    QDir().mkpath(dir.filePath(QStringLiteral("gbak_2.5.exe")));
    EXPECT_EQ(ArquivoVersaoAproximada(QStringLiteral("2.5.8.27089"), dir.filePath(QStringLiteral("gbak.exe"))),
              QString());

    // Um nome único ao lado do executável dos testes.
    const QString nome = QStringLiteral("zmteste%1").arg(QCoreApplication::applicationPid());
    // This file lies outside the temporary folder. The process id in its name keeps simultaneous
    // runs apart, and it has to be removed by hand at the end.
    const QString copia = zCaminhos::DirPrograma() + nome + QStringLiteral("_3.0");
    zTesteUtil::Gravar(copia, "x");
    EXPECT_EQ(ArquivoVersaoAproximada(QStringLiteral("3.0.11.33637"), nome), copia);
    QFile::remove(copia);
}

// Binário com a marca de uma versão no fim (bytes a mais não atrapalham um ELF).
QByteArray ComMarca(const QByteArray &_ABytes, const char *_AVersao)
{
    // Explicit lengths keep the zero bytes at both ends: 5 for the prefix and 12 for the suffix.
    // The space after the version marks where the number ends.
    return _ABytes + QByteArray("\0LI-V", 5) + _AVersao + QByteArray(" Firebird x\0", 12);
}

// True only if chattr ran and exited with 0. A missing tool, a lack of privilege or a file system
// without the attribute gives false, and callers must then follow another path.
bool Imutavel(const QString &_ACaminho, bool _ALigar)
{
    return QProcess::execute(QStringLiteral("chattr"),
                             {_ALigar ? QStringLiteral("+i") : QStringLiteral("-i"), _ACaminho})
           == 0;
}

// Sets up the two roles used by the tests: alvo is the file in use and origem is the versioned
// copy meant to replace it. The contents carry different marks, so the version found in a file
// tells which of the two it is.
class Renomear : public ComDialogos
{
protected:
    QTemporaryDir dir;
    QString alvo = dir.filePath(QStringLiteral("gbak"));
    QString origem = dir.filePath(QStringLiteral("gbak_3.0.11.33637"));
    QByteArray velho = ComMarca("velho", "2.5.8.27089");
    QByteArray novo = ComMarca("novo", "3.0.11.33637");
    // Paths to unlock in TearDown. Add one as soon as its lock succeeds, or the temporary folder
    // cannot be deleted.
    QStringList imutaveis;

    // Runs before the members are destroyed, so the locks are gone by the time QTemporaryDir
    // deletes the folder.
    void TearDown() override
    {
        for (const QString &c : imutaveis)
            Imutavel(c, false);
        ComDialogos::TearDown();
    }
    // Impede escrever na pasta: como root só o atributo imutável impede.
    bool travarPasta()
    {
        // Removes the write permission only; reading and entering the folder must still work so
        // that the files can be found and compared.
        if (geteuid() != 0)
            return QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!Imutavel(dir.path(), true))
            return false;
        imutaveis << dir.path();
        return true;
    }
};

TEST_F(Renomear, OrigemAusenteEhErro)
{
    zTesteUtil::Gravar(alvo, velho);
    try {
        // The error is raised before the target is touched, as the content check at the end
        // confirms.
        RenomearArqVerAproximada(alvo, dir.filePath(QStringLiteral("nada")));
        FAIL() << "devia levantar";
    } catch (const EzErro &e) {
        EXPECT_EQ(e.Mensagem(), QStringLiteral("RenomearArqVerAproximada: Arquivo não existe: ")
                                    + dir.filePath(QStringLiteral("nada")));
    }
    RenomearArqVerAproximada(QString(), origem); // vazio: nada acontece
    EXPECT_EQ(zTesteUtil::Ler(alvo), velho);
}

TEST_F(Renomear, TrocaGuardandoOSubstituidoComASuaVersao)
{
    zTesteUtil::Gravar(alvo, velho);
    zTesteUtil::Gravar(origem, novo);
    // The old file's version is read from its content, 2.5.8.27089, and becomes the name of its
    // backup. The source is copied, not moved, so it remains available for a later switch.
    RenomearArqVerAproximada(alvo, origem);
    EXPECT_EQ(zTesteUtil::Ler(alvo), novo);
    EXPECT_EQ(zTesteUtil::Ler(dir.filePath(QStringLiteral("gbak_2.5.8.27089"))), velho);
    EXPECT_EQ(zTesteUtil::Ler(origem), novo);

    // O arquivo de mensagens é guardado pela sua impressão digital.
    const QString msg = dir.filePath(QStringLiteral("firebird.msg"));
    // The byte at offset 4 is 0x04, which maps to 2.5.2, hence the backup name firebird_2.5.2.msg.
    const QByteArray msgVelho("\x01\x01\x00\x04\x04resto", 10);
    zTesteUtil::Gravar(msg, msgVelho);
    zTesteUtil::Gravar(dir.filePath(QStringLiteral("firebird_3.0.msg")), "novo");
    RenomearArqVerAproximada(msg, dir.filePath(QStringLiteral("firebird_3.0.msg")));
    EXPECT_EQ(zTesteUtil::Ler(msg), QByteArray("novo"));
    EXPECT_EQ(zTesteUtil::Ler(dir.filePath(QStringLiteral("firebird_2.5.2.msg"))), msgVelho);
}

// A cópia sobre um programa em execução falha (ETXTBSY): o programa sai do caminho com o nome
// da sua versão e a origem toma o lugar dele.
TEST_F(Renomear, ProgramaEmExecucaoSaiDoCaminho)
{
    // A real executable is needed, because the file has to be running for the copy over it to
    // fail. The mark added at the end gives it a known version.
    const QByteArray sleep = zTesteUtil::Ler(QStringLiteral("/bin/sleep"));
    ASSERT_FALSE(sleep.isEmpty());
    zTesteUtil::Gravar(alvo, ComMarca(sleep, "2.5.8.27089"));
    QFile::setPermissions(alvo, QFile::permissions(alvo) | QFileDevice::ExeOwner);
    zTesteUtil::Gravar(origem, novo);
    // Ocupa o nome com versão: o programa vai para o -1.
    const QString ocupado = dir.filePath(QStringLiteral("gbak_2.5.8.27089"));
    const bool root = geteuid() == 0;
    // Only root can set the immutable attribute. Without it the occupied name can be reused, so
    // the expected backup name depends on whether the lock worked.
    if (root) {
        zTesteUtil::Gravar(ocupado, "ocupado");
        if (Imutavel(ocupado, true))
            imutaveis << ocupado;
    }

    QProcess gbak;
    // The argument keeps the program alive long enough for the checks below.
    gbak.start(alvo, {QStringLiteral("60")});
    ASSERT_TRUE(gbak.waitForStarted()) << gbak.errorString().toStdString();
    RenomearArqVerAproximada(alvo, origem);
    EXPECT_EQ(zTesteUtil::Ler(alvo), novo);
    // With the first name locked, sequence 0 fails and sequence 1 gives the "-1" suffix.
    const QString guardado = imutaveis.contains(ocupado) ? dir.filePath(QStringLiteral("gbak_2.5.8.27089-1")) : ocupado;
    EXPECT_EQ(VersaoArquivo(guardado), QStringLiteral("2.5.8.27089")) << guardado.toStdString();
    // Renaming a running program does not disturb its process, which holds the file and not its
    // path.
    EXPECT_EQ(gbak.state(), QProcess::Running);
    // The process must be ended and reaped before its QProcess object and the folder are
    // destroyed.
    gbak.kill();
    gbak.waitForFinished();
}

TEST_F(Renomear, PastaSemEscritaMensagemLongaUmaVezMasSilencioParaOFirebirdMsg)
{
    zTesteUtil::Gravar(alvo, velho);
    zTesteUtil::Gravar(origem, novo);
    // Upper case on purpose: the exception made for the message file must ignore case.
    const QString msg = dir.filePath(QStringLiteral("FIREBIRD.MSG"));
    zTesteUtil::Gravar(msg, "msg");
    // A read-only folder blocks creating, renaming and deleting entries, but an existing file
    // could still be overwritten, so both targets lose their write permission as well.
    if (geteuid() != 0) {
        QFile::setPermissions(alvo, QFileDevice::ReadOwner);
        QFile::setPermissions(msg, QFileDevice::ReadOwner);
    }
    if (!travarPasta())
        GTEST_SKIP() << "não foi possível impedir a escrita na pasta";

    // The expectation must be set before the call that opens the dialog.
    Roteiro().EsperarMensagem();
    RenomearArqVerAproximada(alvo, origem);
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    const QString texto = Roteiro().mensagens.first().texto;
    EXPECT_TRUE(texto.startsWith(QStringLiteral("RenomearArqVerAproximada: Erro do sistema "))) << texto.toStdString();
    // The ending is compared in full, with both paths, because the user needs them to make the
    // copy by hand. The start is checked only up to the system error, whose details vary.
    EXPECT_TRUE(
        texto.endsWith(QStringLiteral("\r\n\r\nImpossível copiar o arquivo ") + origem + QStringLiteral(" para ") + alvo
                       + QStringLiteral(".\r\nSolicite ao administrador copiar manualmente o arquivo ou liberar "
                                        "permissão total na pasta para o sistema funcionar corretamente.")))
        << texto.toStdString();
    // A failed replacement must leave the current file intact.
    EXPECT_EQ(zTesteUtil::Ler(alvo), velho);

    RenomearArqVerAproximada(msg, origem); // silêncio
    EXPECT_EQ(zTesteUtil::Ler(msg), QByteArray("msg"));
    Roteiro().Verificar();

    // A forma do DbMender avisa para todo arquivo, com o texto curto.
    Roteiro().EsperarMensagem();
    // With false as the third argument the message file loses its exception, and the advice to the
    // user is left out of the text.
    RenomearArqVerAproximada(msg, origem, false);
    // Only the new message should be in the list, not the one from the first call.
    ASSERT_EQ(Roteiro().mensagens.size(), 1);
    EXPECT_TRUE(
        Roteiro().mensagens.first().texto.startsWith(QStringLiteral("RenomearArqVerAproximada: Erro do sistema ")));
    EXPECT_FALSE(Roteiro().mensagens.first().texto.contains(QStringLiteral("Impossível")));
}

} // namespace

/*
 * Runs the whole Firebird step against shell scripts that play gbak and gfix, on ordinary files in
 * a temporary folder. The fixture fills the step's context with callbacks that store what they
 * receive; a test then writes the scripts, registers its databases, calls Rodar and compares
 * files, recorded calls, notices and the returned error. The context, the recorded lists and the
 * folder live as long as one test, so tests that loop over cases clear what would carry over.
 * Manual mode is seen through the error that ends the step, automatic mode through notices and
 * collected failures.
 */
#include "backup/firebird/zEtapaFirebird.h"
#include "shared/zExcecao.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A etapa Firebird sem janela e sem servidor: um gbak de mentira, escrito pelo teste, faz o
// papel do verdadeiro. "$1" é -Backup ou -c, "$base" a base, "$arq" o arquivo de backup; o
// último argumento é o relatório (-y).
namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

struct TzAviso
{
    QString Titulo;
    QString Texto;
};

// Copying the database stands in for a backup, so a test can recognise each database's content in
// its backup file. The echoed line is there to be seen by RegistrarLinha.
const char *const BackupCopia = "cp \"$base\" \"$arq\"; echo 'gbak:closing file'";
// Refuses to write over an existing database, so this restore can only succeed if the step has
// moved the live one away first.
const char *const RestoreCopia = "[ -e \"$base\" ] && { echo \"gbak: ERROR: $base existe\"; exit 9; }\n"
                                 "cp \"$arq\" \"$base\"";

class EtapaFirebird : public ::testing::Test
{
protected:
    // Every callback captures this, and Erros points into the fixture, so the context must not be
    // used after the fixture is gone.
    void SetUp() override
    {
        // Without a temporary folder every later path would be meaningless, so the test stops
        // here.
        ASSERT_TRUE(FPasta.isValid());
        QDir().mkpath(Caminho(QStringLiteral("bancos")));
        // The trailing slash is needed: "Firebird/" is glued straight onto this text.
        c.Etapa.DirDestino = Caminho(QStringLiteral("destino/"));
        c.Etapa.Erros = &FFalhas;
        c.Etapa.Status = [this](const QString &_ATexto) { FStatus << _ATexto; };
        c.Etapa.ProgressoMaximo = [this](int _AMaximo) { FMaximo = _AMaximo; };
        c.Etapa.Progresso = [this](int _AValor) { FValor = _AValor; };
        c.Etapa.RegistrarLinha = [this](const QString &_ALinha) { FLinhas << _ALinha; };
        // Chosen to be recognisable, so a test can count how often it shows up in a recorded call.
        c.SenhaPadrao = QStringLiteral("padrao-123");
        c.GravarAviso = [this](const QString &_ATitulo, const QString &_ATexto) {
            FAvisos.append({_ATitulo, _ATexto});
        };
        c.MostrarPausa = [this](const QString &_ATexto) { FPausas << _ATexto; };
    }

    QString Caminho(const QString &_ANome) const { return FPasta.filePath(_ANome); }

    // O gbak de mentira: anota cada chamada (argumentos e ISC_PASSWORD) e roda o corpo do caso.
    void Gbak(const QString &_ABackup, const QString &_ARestore = QString::fromLatin1(RestoreCopia))
    {
        // Calling this again overwrites the script, which is how a loop gives each case its own
        // behaviour.
        c.ProgramaGbak = Caminho(QStringLiteral("ferramentas/gbak"));
        QDir().mkpath(Caminho(QStringLiteral("ferramentas")));
        // The database is the third argument in both forms, "-Backup -z base" and "-c arq base".
        // The loop picks the backup file by its upper-case extension, which the ".log" report and
        // the lower-case database names do not match. The three placeholders are filled in one
        // pass, so a "%" inside a script body is left alone. Calls are appended, and the record
        // therefore grows over the whole test.
        const QString corpo =
            QStringLiteral("#!/bin/sh\necho \"$* senha=$ISC_PASSWORD\" >> '%1'\n"
                           "base=\"$3\"; for x in \"$@\"; do case \"$x\" in *.FBK|*.GBK) arq=\"$x\";; esac; done\n"
                           "case \"$1\" in\n-Backup)\n%2\n;;\n-c)\n%3\n;;\nesac\n")
                .arg(Caminho(QStringLiteral("chamadas.txt")), _ABackup, _ARestore);
        zTesteUtil::Gravar(c.ProgramaGbak, corpo.toUtf8());
        // A freshly written file has no execute permission, and the step could not start the
        // script without it.
        QFile::setPermissions(c.ProgramaGbak, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // O gfix de mentira: o corpo dá o veredito da validação.
    void Gfix(const QString &_ACorpo)
    {
        // The script ignores its arguments: what it prints and its exit code are the whole
        // verdict.
        c.ProgramaGfix = Caminho(QStringLiteral("ferramentas/gfix"));
        QDir().mkpath(Caminho(QStringLiteral("ferramentas")));
        zTesteUtil::Gravar(c.ProgramaGfix, (QStringLiteral("#!/bin/sh\n") + _ACorpo + QLatin1Char('\n')).toUtf8());
        QFile::setPermissions(c.ProgramaGfix, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Creates the file and also registers it in c.Bases, so calling it in a loop without clearing
    // the list would run the earlier databases again.
    QString Base(const QString &_ANome, const QByteArray &_AConteudo = "base de hoje")
    {
        const QString b = Caminho(QStringLiteral("bancos/") + _ANome);
        zTesteUtil::Gravar(b, _AConteudo);
        // Server, port and password stay empty: the connection is then just the path, which the
        // scripts can use as a file, and the default password applies.
        c.Bases.append({QString(), QString(), b, QStringLiteral("SYSDBA"), QString()});
        return b;
    }

    // Uses the bare path where the step has a full connection; both give the same name, because
    // the name stops at the first blank and so ignores " -USER SYSDBA".
    QString Backup(const QString &_ABase) const { return NomeArquivoBackupFirebird(_ABase, c.Etapa.DirDestino); }

    QStringList Chamadas() const
    {
        return QString::fromUtf8(zTesteUtil::Ler(Caminho(QStringLiteral("chamadas.txt"))))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Lists all files beside the database, so a leftover under the old name or a vanished database
    // shows up in a single comparison.
    QStringList Bancos() const { return QDir(Caminho(QStringLiteral("bancos"))).entryList(QDir::Files); }

    // A mensagem do EzErro que encerrou a etapa; vazia quando ela foi até o fim.
    QString Rodar()
    {
        // Only EzErro is turned into a message; any other exception fails the test. When the step
        // throws, FArquivos keeps the value of the run before.
        try {
            FArquivos = ExecutarEtapaFirebird(c);
        } catch (const EzErro &e) {
            return e.Mensagem();
        }
        return {};
    }

    // Deletes the folder and everything in it when the fixture is destroyed.
    QTemporaryDir FPasta;
    TzContextoFirebird c;
    TzFalhasExecucao FFalhas;
    QStringList FStatus, FLinhas, FPausas, FArquivos;
    QList<TzAviso> FAvisos;
    // Starts at -1 so that a reported 0 can be told from a callback that never ran.
    int FMaximo = -1;
    int FValor = -1;
};

// No gbak script is prepared, so an empty list has to finish without needing one, and the maximum
// of 0 must still be reported.
TEST_F(EtapaFirebird, SemBasesCriaAPastaEDevolveVazio)
{
    EXPECT_EQ(Rodar(), QString());
    EXPECT_TRUE(FArquivos.isEmpty());
    EXPECT_TRUE(QDir(c.Etapa.DirDestino + QStringLiteral("Firebird")).exists());
    EXPECT_EQ(FMaximo, 0);
}

TEST_F(EtapaFirebird, BackupDeCadaBaseNaPastaFirebird)
{
    Gbak(QString::fromLatin1(BackupCopia));
    // Different contents, so that swapped or repeated backups would be noticed, and one .gdb to
    // see the other extension come out.
    const QString a = Base(QStringLiteral("a.fdb"), "conteudo a");
    const QString b = Base(QStringLiteral("b.gdb"), "conteudo b");

    EXPECT_EQ(Rodar(), QString());

    // The order of the returned files follows the order in which the databases were registered.
    ASSERT_EQ(FArquivos, QStringList({Backup(a), Backup(b)}));
    EXPECT_TRUE(FArquivos[0].startsWith(c.Etapa.DirDestino + QStringLiteral("Firebird/")));
    EXPECT_TRUE(FArquivos[1].endsWith(QStringLiteral(".GBK")));
    EXPECT_EQ(zTesteUtil::Ler(FArquivos[0]), QByteArray("conteudo a"));
    EXPECT_EQ(zTesteUtil::Ler(FArquivos[1]), QByteArray("conteudo b"));
    EXPECT_EQ(FStatus, QStringList({QStringLiteral("GBAK: ") + a, QStringLiteral("GBAK: ") + b}));
    EXPECT_EQ(FMaximo, 2);
    EXPECT_EQ(FValor, 2);
    EXPECT_EQ(FLinhas, QStringList({QStringLiteral("gbak:closing file"), QStringLiteral("gbak:closing file")}));
    // A senha vai no ambiente, nunca na linha; o manual não deixa aviso.
    const QStringList chamadas = Chamadas();
    ASSERT_EQ(chamadas.size(), 2);
    EXPECT_TRUE(chamadas[0].endsWith(QStringLiteral(" senha=padrao-123"))) << S(chamadas[0]);
    // The script writes ISC_PASSWORD at the end of each line, which accounts for one occurrence; a
    // second would mean the password is among the arguments.
    EXPECT_EQ(chamadas[0].count(QStringLiteral("padrao-123")), 1) << S(chamadas[0]);
    EXPECT_TRUE(chamadas[0].startsWith(QStringLiteral("-Backup -z ") + a)) << S(chamadas[0]);
    EXPECT_TRUE(FAvisos.isEmpty());
    EXPECT_TRUE(FFalhas.Vazia());
}

TEST_F(EtapaFirebird, AutomaticoAvisaOSucesso)
{
    Gbak(QString::fromLatin1(BackupCopia));
    Base(QStringLiteral("a.fdb"));
    c.Etapa.ModoAutomatico = true;

    EXPECT_EQ(Rodar(), QString());

    ASSERT_EQ(FAvisos.size(), 1);
    EXPECT_EQ(FAvisos[0].Titulo, QStringLiteral("Backup realizado com sucesso"));
    EXPECT_EQ(FAvisos[0].Texto, QStringLiteral("O Backup Automático do sistema foi realizado com sucesso, nenhum "
                                               "problema encontrado. "));
}

// A saída do gbak entra na mensagem sem as linhas vazias; sem saída, o fim do relatório (-y).
TEST_F(EtapaFirebird, FalhaDoBackupComOQueOGbakDisse)
{
    // "saida" loses its blank line. "relatorio" prints nothing, so the step has to read the
    // report: eval turns the argument count into the last argument, here ${9}, the path after -y.
    // "nada" uses the same path as the case before it, so it gets the fixed text only if the
    // report left there is not read again.
    const struct
    {
        const char *nome;
        const char *corpo;
        const char *log;
    } casos[] = {
        {"saida", "echo 'gbak: ERROR:unavailable database'; echo; echo 'gbak:Exiting before completion'; exit 1",
         "gbak: ERROR:unavailable database\r\ngbak:Exiting before completion"},
        {"relatorio",
         "eval r=\\${$#}; printf 'gbak:linha 1\\n\\n   \\ngbak: ERROR:no permission  \\n' > \"$r\"; exit 1",
         "gbak:linha 1\r\ngbak: ERROR:no permission"},
        {"nada", "exit 1", "gbak.exe não Encontrado."},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        c.Bases.clear();
        Gbak(QString::fromUtf8(caso.corpo));
        const QString a = Base(QStringLiteral("a.fdb"));

        // The connection in the message shows the user but no password, followed by the filtered
        // log.
        EXPECT_EQ(S(Rodar()), S(QStringLiteral("Backup:\r\nError cod: 1\r\n") + a + QStringLiteral(" -USER SYSDBA\r\n")
                                + QString::fromUtf8(caso.log)));
        EXPECT_TRUE(FAvisos.isEmpty());
    }
}

// Manual: a primeira falha encerra a etapa. Automático: aviso da falha e as outras bases seguem.
TEST_F(EtapaFirebird, FalhaDoBackupManualEAutomatico)
{
    // Manual runs first on purpose: its folder and files remain for the automatic turn, while the
    // lists are cleared by hand.
    for (const bool automatico : {false, true}) {
        SCOPED_TRACE(automatico ? "automático" : "manual");
        c.Bases.clear();
        FAvisos.clear();
        FArquivos.clear();
        // Fails with code 2 when the path contains "ruim" and otherwise falls through to the
        // normal copy, so one script serves both databases.
        Gbak(QStringLiteral("case \"$base\" in *ruim*) echo 'gbak: ERROR:I/O error'; exit 2;; esac\n")
             + QString::fromLatin1(BackupCopia));
        // The failing database is registered first; otherwise the good one would already be done
        // and the manual turn could not show that the step stopped.
        const QString ruim = Base(QStringLiteral("ruim.fdb"));
        const QString boa = Base(QStringLiteral("boa.fdb"));
        c.Etapa.ModoAutomatico = automatico;
        // O backup de uma execução anterior no mesmo nome (a pasta vem da volta manual): a
        // falha de hoje não o deixa lá para entrar no compactado como se fosse de hoje.
        if (automatico)
            zTesteUtil::Gravar(Backup(ruim), "backup de ontem");

        const QString erro = Rodar();

        const QString texto = QStringLiteral("Backup:\r\nError cod: 2\r\n") + ruim
                              + QStringLiteral(" -USER SYSDBA\r\ngbak: ERROR:I/O error");
        if (!automatico) {
            EXPECT_EQ(S(erro), S(texto));
            EXPECT_TRUE(FAvisos.isEmpty());
            EXPECT_FALSE(QFileInfo::exists(Backup(boa))) << "depois da falha nada mais roda";
            continue;
        }
        EXPECT_EQ(erro, QString());
        // The list names the failed backup too, although its file is gone, so whoever uses the
        // list must cope with names that do not exist on disk.
        EXPECT_EQ(FArquivos, QStringList({Backup(ruim), Backup(boa)}));
        EXPECT_FALSE(QFileInfo::exists(Backup(ruim)));
        EXPECT_TRUE(QFileInfo::exists(Backup(boa)));
        // The failure is announced first and the success of the other database after it; one
        // failure does not suppress the later notice.
        ASSERT_EQ(FAvisos.size(), 2);
        EXPECT_EQ(FAvisos[0].Titulo, QStringLiteral("Falha ao realizar o backup Automático"));
        EXPECT_EQ(S(FAvisos[0].Texto),
                  S(QStringLiteral("Ocorreu uma falha ao realizar o backup Automático do sistema: \r\n") + texto));
        EXPECT_EQ(FAvisos[1].Titulo, QStringLiteral("Backup realizado com sucesso"));
    }
}

// A base que não passa na validação só de leitura não é trocada: o restore nem roda, a base
// fica como estava e a falha manda usar o DbMender.
TEST_F(EtapaFirebird, RestoreSoDeBaseValidada)
{
    // Both ways of not passing: exit code 0 with findings printed, and a non-zero code where
    // nothing was validated. The indentation of the second output line is kept in the message.
    const struct
    {
        const char *nome;
        const char *gfix;
        const char *motivo;
    } casos[] = {
        {"erros", "echo 'Summary of validation errors'; echo '        Number of data page errors      : 3'",
         "A validação (gfix -v -full -n) encontrou erros na base viva:\r\nSummary of validation errors\r\n"
         "        Number of data page errors      : 3"},
        {"não validou", "echo 'secondary server attachments cannot validate databases'; exit 1",
         "Não foi possível validar a base viva (gfix -v -full -n, código 1):\r\n"
         "secondary server attachments cannot validate databases"},
    };
    for (const auto &caso : casos)
        for (const bool automatico : {false, true}) {
            SCOPED_TRACE(std::string(caso.nome) + (automatico ? " automático" : " manual"));
            c.Bases.clear();
            FAvisos.clear();
            FFalhas.Limpar();
            // The script appends to this record, so without removing it the count of one call
            // below would include the earlier turns.
            QFile::remove(Caminho(QStringLiteral("chamadas.txt")));
            Gbak(QString::fromLatin1(BackupCopia));
            Gfix(QString::fromUtf8(caso.gfix));
            const QString a = Base(QStringLiteral("erp.fdb"), "linhas\n");
            c.Restore = true;
            c.Etapa.ModoAutomatico = automatico;

            const QString erro = Rodar();

            const QString texto = QStringLiteral("Restore:\r\n") + a + QStringLiteral(" -USER SYSDBA\r\n")
                                  + QString::fromUtf8(caso.motivo)
                                  + QStringLiteral("\r\nA base não foi trocada por uma restaurada do backup, que não "
                                                   "teria o que o gbak não conseguiu ler. Use o DbMender para "
                                                   "recuperá-la.");
            // Content and folder listing are compared, so neither a changed database nor a
            // forgotten set-aside copy can go unnoticed.
            EXPECT_EQ(zTesteUtil::Ler(a), QByteArray("linhas\n"));
            EXPECT_EQ(Bancos(), QStringList{QStringLiteral("erp.fdb")});
            // One call means that the backup ran and gbak was not started again for the restore.
            ASSERT_EQ(Chamadas().size(), 1) << "o restore não devia ter rodado";
            EXPECT_TRUE(Chamadas()[0].startsWith(QStringLiteral("-Backup"))) << S(Chamadas()[0]);
            if (!automatico) {
                EXPECT_EQ(S(erro), S(texto));
                continue;
            }
            EXPECT_EQ(erro, QString());
            // In automatic mode nothing is thrown: the same text goes to the collected failures
            // and, with an introduction, into one notice. That notice is the only one, so no
            // success is announced for this run even though the backup itself worked.
            EXPECT_EQ(S(FFalhas.Texto()), S(texto));
            ASSERT_EQ(FAvisos.size(), 1);
            EXPECT_EQ(FAvisos[0].Titulo, QStringLiteral("Falha ao realizar o Restore Automático"));
            EXPECT_EQ(S(FAvisos[0].Texto),
                      S(QStringLiteral("Ocorreu uma falha ao realizar o Restore Automático do sistema: \r\n") + texto));
        }
}

// O nome velho de cada base; sem nome livre para ela (sobra de ontem, ou caminho sem ".fdb",
// em que a velha seria a própria base), o restore nem começa e a base fica como estava.
TEST_F(EtapaFirebird, NomeDaBaseAfastada)
{
    // "dados.fdb.bak" shows that the ".fdb" need not be at the end: the name becomes
    // dadosvelho.fdb.bak. "antiga.gdb" has no ".fdb", so its old name would be itself.
    const struct
    {
        const char *base;
        const char *velha; // nullptr: não há nome livre
        const char *sobra;
    } casos[] = {
        {"erp.fdb", "erpvelho.fdb", nullptr},
        {"ERP.FDB", "ERPvelho.fdb", nullptr},
        {"dados.fdb.bak", "dadosvelho.fdb.bak", nullptr},
        {"sobra.fdb", nullptr, "sobravelho.fdb"},
        {"antiga.gdb", nullptr, nullptr},
    };
    // Cada nome velho livre roda também com um arquivo plantado nele, que tem de ficar intacto.
    for (const auto &caso : casos)
        for (const bool plantar : {false, true}) {
            // Planting needs a name to plant, so rows without a free one run only once.
            if (plantar && !caso.velha)
                continue;
            SCOPED_TRACE(std::string(caso.base) + (plantar ? " com o nome velho ocupado" : ""));
            // A planted file takes the place of the row's own leftover, so from here on both kinds
            // of occupied name follow the same path.
            const char *sobra = plantar ? caso.velha : caso.sobra;
            // Databases and leftovers from the previous turn would occupy names this turn expects
            // to be free.
            QDir(Caminho(QStringLiteral("bancos"))).removeRecursively();
            QDir().mkpath(Caminho(QStringLiteral("bancos")));
            c.Bases.clear();
            const QString ls = Caminho(QStringLiteral("ls.txt"));
            QFile::remove(ls);
            // The restore body writes the folder listing before anything else, so the mere
            // existence of that file tells whether a restore was started.
            Gbak(QString::fromLatin1(BackupCopia),
                 QStringLiteral("ls '%1' > '%2'\n").arg(Caminho(QStringLiteral("bancos")), ls)
                     + QString::fromLatin1(RestoreCopia));
            // A validação para a base aceita antes do restore, que pede o servidor.
            Gfix(QStringLiteral("echo erro; exit 0"));
            const QString a = Base(QString::fromLatin1(caso.base));
            const QString caminhoSobra =
                sobra ? Caminho(QStringLiteral("bancos/") + QString::fromLatin1(sobra)) : QString();
            if (sobra)
                zTesteUtil::Gravar(caminhoSobra, "de ontem");
            c.Restore = true;

            const QString erro = Rodar();

            // With a free name the run gets as far as the validation, whose "erro" output stops it
            // with a "Restore:" message. With an occupied name the complaint is about the move
            // instead, although gfix would object here too, so the name is dealt with before that
            // verdict is reported.
            if (caso.velha && !plantar) {
                EXPECT_TRUE(erro.startsWith(QStringLiteral("Restore:\r\n"))) << S(erro);
                // The database must not be left under its old name when the step gives up.
                EXPECT_FALSE(QFileInfo::exists(Caminho(QStringLiteral("bancos/") + QString::fromLatin1(caso.velha))));
                continue;
            }
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível mover ") + a)) << S(erro);
            // Only a row with a leftover has a known target to compare; for "antiga.gdb" just the
            // start of the message is checked.
            if (sobra) {
                EXPECT_TRUE(erro.startsWith(QStringLiteral("Não foi possível mover ") + a + QStringLiteral(" para ")
                                            + caminhoSobra + QStringLiteral(": ")))
                    << S(erro);
            }
            EXPECT_FALSE(QFileInfo::exists(ls)) << "o restore não devia ter rodado";
            EXPECT_EQ(zTesteUtil::Ler(a), QByteArray("base de hoje"));
            if (sobra) {
                // Yesterday's file may be the only copy of an older database, so it must be
                // neither overwritten nor removed.
                EXPECT_EQ(zTesteUtil::Ler(caminhoSobra), QByteArray("de ontem"));
            }
        }
}

} // namespace

#include "backup/envio/zTemporariosServidor.h"
#include "tests/comum/zTesteUtil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zTesteUtil::Gravar;
using zTesteUtil::Ler;

namespace {

const TzLugarServidor Noite{"sftp", "bkp.exemplo", 22, "erp", "noite"};

// Cada lugar vê só os seus nomes, e o registro sobrevive de uma execução à outra.
TEST(TemporariosServidor, CadaLugarVeSoOsSeusEORegistroFica)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString arquivo = t.filePath("estado/temporarios.json");
    TzLugarServidor outroLogin = Noite;
    outroLogin.Usuario = "outro";
    {
        TzTemporariosDoJob r(arquivo, Noite);
        r.Anotar(".zmtmp-a-1.7z");
        r.Anotar(".zmtmp-b-2.7z");
        TzTemporariosDoJob(arquivo, outroLogin).Anotar(".zmtmp-c-3.7z");
    }
    TzTemporariosDoJob r(arquivo, Noite);
    EXPECT_TRUE(r.Erro().isEmpty());
    EXPECT_EQ(r.DesteLugar(), (QStringList{".zmtmp-a-1.7z", ".zmtmp-b-2.7z"}));
    r.Esquecer(".zmtmp-a-1.7z");
    EXPECT_EQ(TzTemporariosDoJob(arquivo, Noite).DesteLugar(), QStringList{".zmtmp-b-2.7z"});
    EXPECT_EQ(TzTemporariosDoJob(arquivo, outroLogin).DesteLugar(), QStringList{".zmtmp-c-3.7z"});
    EXPECT_EQ(Noite.Descricao(".zmtmp-b-2.7z"), "sftp://bkp.exemplo:22/noite/.zmtmp-b-2.7z");
}

// Um registro que não se lê (texto estragado, ou que outros podem ler) dá o erro e não é
// regravado por cima: o que ele tinha fica para alguém ver.
TEST(TemporariosServidor, RegistroIlegivelDaErroENaoEhRegravado)
{
    QTemporaryDir t;
    ASSERT_TRUE(t.isValid());
    const QString arquivo = t.filePath("temporarios.json");
    struct Caso
    {
        QByteArray Texto;
        QFile::Permissions Modo;
    };
    for (const Caso &c : {Caso{"{estragado", QFile::ReadOwner | QFile::WriteOwner},
                          Caso{R"({"temporarios":[]})", QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther}}) {
        QFile::remove(arquivo);
        Gravar(arquivo, c.Texto);
        ASSERT_TRUE(QFile::setPermissions(arquivo, c.Modo));
        TzTemporariosDoJob r(arquivo, Noite);
        EXPECT_TRUE(r.Erro().contains(arquivo)) << r.Erro().toStdString();
        EXPECT_TRUE(r.DesteLugar().isEmpty());
        r.Anotar(".zmtmp-a-1.7z");
        EXPECT_EQ(Ler(arquivo), c.Texto);
    }
}

} // namespace

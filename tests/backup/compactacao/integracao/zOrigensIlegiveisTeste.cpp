// O programa de verdade, sem tela, rodando como um usuário comum (nobody) sobre uma origem com
// uma pasta e um arquivo de outro dono que ele não lê (como num compartilhamento com root
// squashing): a execução falha nomeando-os, e o resto entra no compactado. E uma origem que não
// existe não deixa compactado nenhum com o nome final.
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/zTesteUtil.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }
QByteArray N(const QString &_ACaminho) { return QFile::encodeName(_ACaminho); }

struct TzResultado
{
    int Codigo = -1;
    QString Erro;
};

class OrigensIlegiveis : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(t.isValid());
        const passwd *p = ::getpwnam("nobody");
        ASSERT_NE(p, nullptr);
        Uid = p->pw_uid;
        Gid = p->pw_gid;
        // nobody lê o caminho até a origem e a casa dele (o 7-Zip lista as pastas de cima).
        for (QString d = t.path(); d != QStringLiteral("/"); d = QFileInfo(d).path()) {
            struct stat st;
            if (::stat(N(d).constData(), &st) == 0)
                ::chmod(N(d).constData(), st.st_mode | S_IROTH | S_IXOTH);
        }
        for (const char *d : {"casa", "destino"}) {
            QDir().mkpath(Caminho(d));
            ASSERT_EQ(::chown(N(Caminho(d)).constData(), Uid, Gid), 0);
        }
        zTesteUtil::Gravar(Caminho("origem/ok.txt"), "legivel");
        zTesteUtil::Gravar(Caminho("origem/sub/b.txt"), "dentro");
        zTesteUtil::Gravar(Caminho("origem/priv/segredo.txt"), "SEGREDO-DO-ROOT");
        zTesteUtil::Gravar(Caminho("origem/fechado.txt"), "FECHADO-DO-ROOT");
        for (const char *d : {"origem", "origem/sub"})
            ::chmod(N(Caminho(d)).constData(), 0755);
        for (const char *a : {"origem/ok.txt", "origem/sub/b.txt"})
            ::chmod(N(Caminho(a)).constData(), 0644);
        ::chmod(N(Caminho("origem/priv")).constData(), 0700);
        ::chmod(N(Caminho("origem/fechado.txt")).constData(), 0600);
        Ano = QString::number(QDate::currentDate().year());
    }

    QString Caminho(const QString &_ARelativo) const { return t.path() + u'/' + _ARelativo; }

    QString Job(const QString &_AOrigem, bool _A7Zip) const
    {
        const QString job = Caminho("job.zbk");
        zTesteUtil::Gravar(job, QStringLiteral("[zfrmBackup]\r\nMemoBackup=%1\r\nEditDestino=%2\r\nEditMascara=YYYY\r\n"
                                               "CheckBoxUsar7Zip=%3\r\nCheckBoxDelLocal=0\r\n")
                                    .arg(_AOrigem, Caminho("destino/"), _A7Zip ? "1" : "0")
                                    .toUtf8());
        ::chmod(N(job).constData(), 0644);
        return job;
    }

    // O job em /auto, como _AUsuario (vazio: quem roda os testes), com a casa e as pastas XDG
    // numa pasta do teste.
    TzResultado Rodar(const QString &_AJob, const QString &_AUsuario, const QString &_AThreads = "0") const
    {
        const QString casa = Caminho("casa");
        QStringList argumentos{"ZMALVERO_THREADS_ZIP=" + _AThreads,
                               "HOME=" + casa,
                               "XDG_CONFIG_HOME=" + casa + "/.config",
                               "XDG_DATA_HOME=" + casa + "/.local/share",
                               "XDG_STATE_HOME=" + casa + "/.local/state",
                               "XDG_CACHE_HOME=" + casa + "/.cache",
                               "XDG_RUNTIME_DIR=" + casa,
                               "QT_QPA_PLATFORM=offscreen",
                               QCoreApplication::applicationDirPath() + "/zMalveroBackup",
                               _AJob,
                               "/auto"};
        QStringList comando{"env"};
        if (!_AUsuario.isEmpty())
            comando = QStringList{"runuser", "-u", _AUsuario, "--", "env"};
        zTesteUtil::TzOpcoesPrograma o;
        o.Ambiente = zTesteUtil::AmbienteSemTela();
        const TzSaida r = zTesteUtil::RodarPrograma(comando.first(), comando.mid(1) + argumentos, o);
        return {r.Codigo, r.Texto};
    }

    QTemporaryDir t;
    uid_t Uid = 0;
    gid_t Gid = 0;
    QString Ano;
};

} // namespace

TEST_F(OrigensIlegiveis, PastaEArquivoDeOutroDonoFalhamNomeadosEOrestoEntra)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "precisa de root para rodar como nobody";
    // O zip com a busca em série (uma thread) e com a paralela.
    for (const auto &[seteZip, threads] : {std::pair{false, "1"}, std::pair{false, "4"}, std::pair{true, "0"}}) {
        SCOPED_TRACE(std::string(seteZip ? "7-Zip" : "zip") + ", threads " + threads);
        const QString arquivo = Caminho("destino/") + Ano + (seteZip ? ".7z" : ".zip");
        QFile::remove(arquivo);
        const TzResultado r = Rodar(Job(Caminho("origem/"), seteZip), "nobody", threads);
        EXPECT_EQ(r.Codigo, 1) << S(r.Erro);
        // O 7-Zip nomeia o que não leu a partir da raiz, sem a "/" do começo.
        const QString priv = seteZip ? Caminho("origem/priv").mid(1) : Caminho("origem/priv");
        EXPECT_TRUE(r.Erro.contains(priv)) << "a pasta ilegível é nomeada: " << S(r.Erro);
        EXPECT_TRUE(r.Erro.contains(Caminho("origem/fechado.txt").mid(1))) << "e o arquivo: " << S(r.Erro);
        ASSERT_TRUE(QFileInfo(arquivo).isFile()) << "o resto entra, sob o nome final";
        const TzSaida lista = seteZip ? ::Rodar("7z", {"l", arquivo}) : ::Rodar("unzip", {"-l", arquivo});
        EXPECT_TRUE(lista.Texto.contains(Caminho("origem/ok.txt").mid(1))) << S(lista.Texto);
        EXPECT_TRUE(lista.Texto.contains(Caminho("origem/sub/b.txt").mid(1))) << S(lista.Texto);
        EXPECT_FALSE(lista.Texto.contains("segredo.txt")) << S(lista.Texto);
        EXPECT_FALSE(zTesteUtil::Ler(arquivo).contains("SEGREDO-DO-ROOT"));
    }
}

TEST_F(OrigensIlegiveis, OrigemQueNaoExisteNaoDeixaCompactadoComONomeFinal)
{
    for (const bool seteZip : {false, true}) {
        SCOPED_TRACE(seteZip ? "7-Zip" : "zip");
        const TzResultado r = Rodar(Job(Caminho("nao-existe/"), seteZip), {});
        EXPECT_EQ(r.Codigo, 1) << S(r.Erro);
        EXPECT_TRUE(r.Erro.contains("Origem não encontrada: " + Caminho("nao-existe/"))) << S(r.Erro);
        EXPECT_FALSE(QFileInfo::exists(Caminho("destino/") + Ano + (seteZip ? ".7z" : ".zip")))
            << "um compactado vazio passaria por backup feito: " << S(r.Erro);
    }
}

#include "backup/compactacao/zEtapa7Zip.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A etapa do 7-Zip sem janela: um 7z de mentira, escrito pelo teste, recebe a linha do script
// ("a", as chaves, o arquivo e a @lista) e faz o que cada caso pede. "$arq" é o arquivo a criar.
namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

class Etapa7Zip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FPasta.isValid());
        c.Etapa.DirDestino = Caminho(QStringLiteral("destino/"));
        QDir().mkpath(c.Etapa.DirDestino);
        c.Etapa.Erros = &FFalhas;
        c.Etapa.EmCurso = &FEmCurso;
        c.Etapa.Cancelado = &FCancelado;
        c.Etapa.Status = [this](const QString &_ATexto) { FStatus << _ATexto; };
        c.Etapa.RegistrarLinha = [this](const QString &_ALinha) {
            FLinhas << _ALinha;
            EXPECT_TRUE(FEmCurso) << "linha fora da etapa";
        };
        c.Programa = Caminho(QStringLiteral("ferramentas/7z"));
    }

    QString Caminho(const QString &_ANome) const { return FPasta.filePath(_ANome); }

    void SeteZip(const QString &_ACorpo)
    {
        QDir().mkpath(Caminho(QStringLiteral("ferramentas")));
        zTesteUtil::Gravar(c.Programa, ("#!/bin/sh\nfor x in \"$@\"; do case \"$x\" in -*|a|@*) ;; *) arq=\"$x\";; "
                                        "esac; done\n"
                                        + _ACorpo + QLatin1Char('\n'))
                                           .toUtf8());
        QFile::setPermissions(c.Programa, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void Arquivo(const QString &_ANome, const QStringList &_AOrigens = {QStringLiteral("/dados/")})
    {
        auto a = std::make_unique<TBackupFile>();
        for (const QString &o : _AOrigens)
            a->BackupItems.append(TBackupItem(o));
        a->FileBackup.append(_ANome);
        FArquivos.push_back(std::move(a));
    }

    QString Destino(const QString &_ANome) const { return c.Etapa.DirDestino + _ANome; }
    QString Script() const { return Destino(QStringLiteral("7zcomand.sh")); }
    QStringList Erros() const { return FFalhas.Texto().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

    QTemporaryDir FPasta;
    TzContexto7Zip c;
    TBackupFileLista FArquivos;
    TzFalhasExecucao FFalhas;
    QStringList FStatus, FLinhas;
    bool FEmCurso = false;
    bool FCancelado = false;
};

TEST_F(Etapa7Zip, ArquivoFeitoComAsListasEAsLinhasDo7Zip)
{
    SeteZip(QStringLiteral("echo '7-Zip 22.01'; echo 'Everything is Ok'; echo conteudo > \"$arq\""));
    Arquivo(QStringLiteral("1.7z"), {QStringLiteral("/dados/"), QStringLiteral("/sistema/*.fdb")});

    ExecutarEtapa7Zip(c, FArquivos);

    EXPECT_EQ(S(FFalhas.Texto()), "");
    EXPECT_EQ(zTesteUtil::Ler(Destino(QStringLiteral("1.7z"))), QByteArray("conteudo\n"));
    EXPECT_EQ(zTesteUtil::Ler(Destino(QStringLiteral("fi.txt"))), QByteArray("dados/\r\n"));
    EXPECT_EQ(zTesteUtil::Ler(Destino(QStringLiteral("fm.txt"))), QByteArray("sistema/*.fdb\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Destino(QStringLiteral("fe.txt")))) << "sem exclusões não há lista delas";
    const QStringList linhas{QStringLiteral("7-Zip 22.01"), QStringLiteral("Everything is Ok")};
    EXPECT_EQ(FLinhas, linhas);
    // Primeiro o arquivo que o 7-Zip vai fazer; depois cada linha dele.
    EXPECT_EQ(FStatus, QStringList{QStringLiteral("7-Zip: ") + Destino(QStringLiteral("1.7z"))} + linhas)
        << "cada linha vai para a linha de situação";
    EXPECT_FALSE(FEmCurso);
}

// A senha vai pela entrada padrão, com o "-p" sozinho na linha, e não fica em arquivo nenhum.
TEST_F(Etapa7Zip, SenhaPelaEntradaPadrao)
{
    SeteZip(QStringLiteral("echo \"$*\" > '%1'; read s; echo \"$s\" >> '%1'; : > \"$arq\"")
                .arg(Caminho(QStringLiteral("recebido.txt"))));
    Arquivo(QStringLiteral("1.7z"));
    c.Senha = QStringLiteral("s3gr3d0 $(id)");
    c.Exclusoes = {QStringLiteral("*.dcu"), QStringLiteral("temp")};

    ExecutarEtapa7Zip(c, FArquivos);

    EXPECT_EQ(S(FFalhas.Texto()), "");
    const QStringList recebido =
        QString::fromUtf8(zTesteUtil::Ler(Caminho(QStringLiteral("recebido.txt")))).split(QLatin1Char('\n'));
    ASSERT_GE(recebido.size(), 2);
    EXPECT_TRUE(recebido[0].endsWith(QStringLiteral(" -p"))) << S(recebido[0]);
    EXPECT_EQ(recebido[1], c.Senha);
    EXPECT_EQ(zTesteUtil::Ler(Destino(QStringLiteral("fe.txt"))), QByteArray("*.dcu\r\ntemp\r\n"));
    for (QDirIterator it(c.Etapa.DirDestino, QDir::Files); it.hasNext();)
        EXPECT_FALSE(zTesteUtil::Ler(it.next()).contains("s3gr3d0")) << S(it.filePath());
}

// O status do script: zero com o arquivo é sucesso; o resto vira entrada de erro com a saída
// do 7-Zip, e o arquivo fica sem o nome final (quem aponta a falta é a conferência). O 259 do
// Windows não chega aqui: o sh o corta a 3.
TEST_F(Etapa7Zip, StatusDoScript)
{
    const struct
    {
        const char *nome;
        const char *corpo;
        QStringList erros; // %s: o script
        bool criado;
    } casos[] = {
        {"ok", ": > \"$arq\"", {}, true},
        {"falha", "echo 'ERROR: disco cheio'; exit 2", {"Erro 2 executando: %s", "ERROR: disco cheio"}, false},
        {"sem arquivo", "echo 'Everything is Ok'", {}, false},
        // Um aviso (1: parte das origens não foi lida) põe o resto no nome final, com a falha.
        {"aviso com arquivo", ": > \"$arq\"; exit 1", {"Erro 1 executando: %s"}, true},
        {"falha com arquivo", ": > \"$arq\"; exit 2", {"Erro 2 executando: %s"}, false},
        // Nada posto no compactado: com aviso, ou com uma origem que não existe (/dados/), não fica.
        {"aviso sem nada acrescentado",
         "echo 'Add new data to archive: 0 files, 0 bytes'; : > \"$arq\"; exit 1",
         {"Erro 1 executando: %s", "Add new data to archive: 0 files, 0 bytes"},
         false},
        {"nada acrescentado, origem que não existe",
         "echo 'Add new data to archive: 0 files, 0 bytes'; : > \"$arq\"",
         {},
         false},
        {"259", "exit 259", {"Erro 3 executando: %s"}, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        FFalhas.Limpar();
        FArquivos.clear();
        QFile::remove(Destino(QStringLiteral("1.7z")));
        SeteZip(QString::fromUtf8(caso.corpo));
        Arquivo(QStringLiteral("1.7z"));

        ExecutarEtapa7Zip(c, FArquivos);

        QStringList esperados;
        for (QString e : caso.erros)
            esperados << e.replace(QStringLiteral("%s"), Script());
        EXPECT_EQ(S(Erros().join(u'|')), S(esperados.join(u'|')));
        EXPECT_EQ(QFileInfo::exists(Destino(QStringLiteral("1.7z"))), caso.criado);
    }
}

// Um arquivo que falha não impede os outros, também quando as listas não podem ser gravadas.
TEST_F(Etapa7Zip, FalhaDeUmNaoImpedeOsOutros)
{
    SeteZip(QStringLiteral("case \"$arq\" in *ruim*) exit 2;; esac; : > \"$arq\""));
    Arquivo(QStringLiteral("ruim.7z"));
    Arquivo(QStringLiteral("bom.7z"));

    ExecutarEtapa7Zip(c, FArquivos);

    EXPECT_EQ(S(Erros().join(u'|')), S(QStringLiteral("Erro 2 executando: ") + Script()));
    EXPECT_FALSE(QFileInfo::exists(Destino(QStringLiteral("ruim.7z"))));
    EXPECT_TRUE(QFileInfo::exists(Destino(QStringLiteral("bom.7z"))));

    FFalhas.Limpar();
    // Uma pasta que não pode existir: o caminho passa por um arquivo comum.
    zTesteUtil::Gravar(Caminho(QStringLiteral("comum")), "arquivo");
    c.Etapa.DirDestino = Caminho(QStringLiteral("comum/destino/"));
    ExecutarEtapa7Zip(c, FArquivos);
    const QStringList erros = Erros();
    EXPECT_EQ(erros.size(), 2) << S(FFalhas.Texto()) << "uma entrada por arquivo";
    EXPECT_TRUE(FLinhas.isEmpty()) << "sem script, o 7-Zip não roda";
}

// O pedido de parada, que chega enquanto a tela atende uma linha, para o 7-Zip na linha
// seguinte; o pedaço feito sai e o próximo arquivo é feito do começo, com a marca zerada. O 7-Zip
// de mentira fica parado depois da segunda linha: só a parada o encerra antes do fim, por mais que
// a máquina carregada atrase este processo.
TEST_F(Etapa7Zip, CancelarParaOArquivoEmCurso)
{
    SeteZip(QStringLiteral("case \"$arq\" in *lento*) : > \"$arq\"; echo 10%; echo 20%; sleep 60; "
                           "for i in 3 4 5 6 7 8 9; do echo \"${i}0%\"; done;; esac\n"
                           "echo 'Everything is Ok'; : > \"$arq\""));
    Arquivo(QStringLiteral("lento.7z"));
    Arquivo(QStringLiteral("depois.7z"));
    c.Etapa.Atender = [this] {
        if (FLinhas.size() == 2)
            FCancelado = true;
    };

    ExecutarEtapa7Zip(c, FArquivos);

    const QStringList erros = Erros();
    ASSERT_GE(erros.size(), 1) << S(FFalhas.Texto());
    EXPECT_EQ(S(erros.first()), S(QStringLiteral("Erro 1223 executando: ") + Script()));
    EXPECT_FALSE(QFileInfo::exists(Destino(QStringLiteral("lento.7z"))));
    EXPECT_TRUE(QFileInfo::exists(Destino(QStringLiteral("depois.7z"))));
    EXPECT_LT(FLinhas.indexOf(QStringLiteral("Everything is Ok")), 4) << S(FLinhas.join(u'|'));
    EXPECT_FALSE(FCancelado);
    EXPECT_FALSE(FEmCurso);
}

// Sem quem acompanhe (nenhuma marca, nenhum aviso ligado), a etapa roda do mesmo jeito.
TEST_F(Etapa7Zip, ContextoSemAvisos)
{
    SeteZip(QStringLiteral("echo linha; : > \"$arq\""));
    Arquivo(QStringLiteral("1.7z"));
    TzContexto7Zip minimo;
    minimo.Etapa.DirDestino = c.Etapa.DirDestino;
    minimo.Programa = c.Programa;

    ExecutarEtapa7Zip(minimo, FArquivos);

    EXPECT_TRUE(QFileInfo::exists(Destino(QStringLiteral("1.7z"))));
}

} // namespace

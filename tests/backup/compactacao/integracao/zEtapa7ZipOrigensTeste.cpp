#include "backup/compactacao/zEtapa7Zip.h"
#include "tests/backup/apoio/zZipCentral.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// O estágio do 7-Zip com o 7-Zip de verdade: as pastas e os arquivos das linhas vão como
// caminhos, as máscaras como curinga recursivo dentro da pasta da linha.
namespace {

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

class Etapa7ZipOrigens : public ::testing::Test
{
protected:
    QTemporaryDir t;
    QString Base() const { return t.path() + "/base/"; }
    void Criar(const QString &_ANome) { zTesteUtil::Gravar(Base() + _ANome, _ANome.toUtf8()); }

    // Os nomes no compactado, em ordem alfabética.
    static QStringList Nomes(const QString &_ACompactado)
    {
        const TzSaida l = Rodar("7z", {"l", "-slt", "-ba", _ACompactado});
        EXPECT_EQ(l.Codigo, 0) << S(l.Texto);
        QStringList r;
        for (const QString &linha : l.Texto.split('\n'))
            if (linha.startsWith("Path = "))
                r << linha.mid(7).trimmed();
        r.sort();
        return r;
    }

    // O 7-Zip como o script fazia antes: da raiz, todas as linhas como curinga recursivo.
    QStringList NomesDoCuringaDaRaiz(const QStringList &_AOrigens, const QString &_AExclusao) const
    {
        const QString lista = t.path() + "/antes.txt", excl = t.path() + "/antes-fe.txt";
        QByteArray texto;
        for (const QString &o : _AOrigens)
            texto += o.mid(1).toUtf8() + "\r\n";
        zTesteUtil::Gravar(lista, texto);
        zTesteUtil::Gravar(excl, _AExclusao.toUtf8() + "\r\n");
        const QString compactado = t.path() + "/antes.7z";
        zTesteUtil::TzOpcoesPrograma o;
        o.Pasta = "/";
        const auto r = zTesteUtil::RodarPrograma("7z", {"a", "-xr@" + excl, compactado, "-ir@" + lista}, o);
        EXPECT_EQ(r.Codigo, 0) << S(r.Texto);
        return Nomes(compactado);
    }

    QString Compactar(const QStringList &_AOrigens, const QString &_AExclusao, TzFalhasExecucao *_AErros)
    {
        TzContexto7Zip c;
        c.Etapa.DirDestino = t.path() + "/destino/";
        QDir().mkpath(c.Etapa.DirDestino);
        c.Etapa.Erros = _AErros;
        c.Programa = "/usr/bin/7z";
        c.Exclusoes = {_AExclusao};
        c.Threads = 2;
        TBackupFileLista arquivos;
        auto a = std::make_unique<TBackupFile>();
        for (const QString &o : _AOrigens)
            a->BackupItems.append(TBackupItem(o));
        a->FileBackup.append("bk.7z");
        arquivos.push_back(std::move(a));
        QFile::remove(c.Etapa.DirDestino + "bk.7z");
        ExecutarEtapa7Zip(c, arquivos);
        return c.Etapa.DirDestino + "bk.7z";
    }
};

} // namespace

// Os nomes são os de sempre (os do curinga da raiz, na mesma árvore), e a exclusão vale; o que
// fica ao lado de uma origem com o mesmo nome dela não entra (o curinga da raiz o levava).
TEST_F(Etapa7ZipOrigens, NomesDeSempreSemOQueFicaAoLado)
{
    for (const char *n : {"a/src/f.txt", "a/src/h.fdb", "a/src/sub/g.fdb", "a/src/lixo.tmp", "a/arq.fdb", "b/y.fdb",
                          "b/z.txt", "b/outra/x.fdb"})
        Criar(n);
    const QStringList origens{Base() + "a/src/", Base() + "a/arq.fdb", Base() + "b/*.fdb"};
    const QStringList antes = NomesDoCuringaDaRaiz(origens, "*.tmp");
    const QString b = Base().mid(1);
    EXPECT_EQ(antes, QStringList({b + "a/arq.fdb", b + "a/src", b + "a/src/f.txt", b + "a/src/h.fdb", b + "a/src/sub",
                                  b + "a/src/sub/g.fdb", b + "b/outra/x.fdb", b + "b/y.fdb"}));

    TzFalhasExecucao erros;
    const QString compactado = Compactar(origens, "*.tmp", &erros);
    EXPECT_EQ(S(erros.Texto()), "");
    EXPECT_EQ(Nomes(compactado), antes);
    const QString script = QString::fromUtf8(zTesteUtil::Ler(t.path() + "/destino/7zcomand.sh"));
    EXPECT_TRUE(script.contains(" -mmt=2")) << S(script);
    EXPECT_FALSE(script.contains("-ir@\"" + t.path() + "/destino/fi.txt")) << "as pastas não vão como curinga";

    // Ao lado: uma pasta e um arquivo com os nomes das origens.
    Criar("a/vizinha/src/intrusa.txt");
    Criar("a/vizinha/arq.fdb");
    EXPECT_EQ(NomesDoCuringaDaRaiz(origens, "*.tmp").size(), antes.size() + 3) << "o curinga da raiz os leva";
    erros.Limpar();
    EXPECT_EQ(Nomes(Compactar(origens, "*.tmp", &erros)), antes);
    EXPECT_EQ(S(erros.Texto()), "");
}

// Uma linha que não existe ao lado de uma que existe: o 7-Zip avisa (status 1), o compactado
// fica com o resto e a falha nomeia a linha.
TEST_F(Etapa7ZipOrigens, LinhaQueNaoExisteEAvisada)
{
    Criar("a/f.txt");
    TzFalhasExecucao erros;
    const QString compactado = Compactar({Base() + "a/", Base() + "nao-existe/"}, "*.tmp", &erros);
    EXPECT_TRUE(erros.Texto().startsWith("Erro 1 executando: ")) << S(erros.Texto());
    EXPECT_TRUE(erros.Texto().contains("nao-existe")) << S(erros.Texto());
    EXPECT_EQ(Nomes(compactado), QStringList({Base().mid(1) + "a", Base().mid(1) + "a/f.txt"}));
}

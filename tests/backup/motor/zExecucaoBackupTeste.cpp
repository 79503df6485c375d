#include "backup/motor/zExecucaoBackup.h"

#include "backup/execucao/zRegistroExecucao.h"
#include "tests/comum/DialogosRoteiro.h"
#include "tests/comum/zTesteUtil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <optional>

namespace {

using zDialogos::Botao;

// Quem roda a execução sem janela: anota o que ela mostra e responde as perguntas.
class TzContextoAnotado : public TzContextoExecucao
{
public:
    void Situacao(const QString &_ATexto) override { FSituacoes << _ATexto; }
    void Informar(const QString &_ATexto, zDialogos::Tipo) override { FCaixas << _ATexto; }
    Botao Perguntar(const zDialogos::Mensagem &_AMensagem) override
    {
        FPerguntas << _AMensagem;
        return FResponder ? FResponder(_AMensagem) : Botao::Nao;
    }
    void ValorAcertado(const QString &_AChave, const QString &_AValor) override { FAcertados.insert(_AChave, _AValor); }

    QStringList FSituacoes, FCaixas;
    QList<zDialogos::Mensagem> FPerguntas;
    QHash<QString, QString> FAcertados;
    std::function<Botao(const zDialogos::Mensagem &)> FResponder;
};

// Um job sem bases: a pasta de origem compactada na primeira pasta e copiada para uma linha que
// não se grava (a pasta dentro de um arquivo) e para outra que se grava.
class Motor : public ComDialogos
{
protected:
    void SetUp() override
    {
        ComDialogos::SetUp();
        ASSERT_TRUE(FPasta.isValid());
        zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("origem/um.txt")), "um");
        zTesteUtil::Gravar(FPasta.filePath(QStringLiteral("bloqueio")), "um arquivo no caminho");
        FPrimeira = FPasta.filePath(QStringLiteral("destino/"));
        FRuim = FPasta.filePath(QStringLiteral("bloqueio/ruim/"));
        FBom = FPasta.filePath(QStringLiteral("bom/"));
        FJob.Bases.clear();
        FJob.Usar7Zip = false;
        FJob.Mascara = QStringLiteral("'fixo'");
        FJob.Origens = FPasta.filePath(QStringLiteral("origem/"));
        // A primeira linha sem "/" no fim: a execução a acerta e diz a quem mostra o job.
        FJob.Destinos = FPasta.filePath(QStringLiteral("destino")) + u'\n' + FRuim + u'\n' + FBom;
    }

    TzResultadoExecucao Rodar()
    {
        TzExecucaoBackup e(FJob, FContexto, {FPasta.filePath(QStringLiteral("job.zbk")), false});
        e.Executar();
        return e.Resultado();
    }

    QTemporaryDir FPasta;
    QString FPrimeira, FRuim, FBom;
    TzJobBackup FJob;
    TzContextoAnotado FContexto;
};

// A cópia que falha é uma falha com a linha, o alvo e a razão do sistema; o texto de sempre vai
// para a caixa, para a pergunta da repetição e para o registro, com a razão.
TEST_F(Motor, FalhaDaCopiaComARazaoDoSistemaNaCaixaENoRegistro)
{
    const TzResultadoExecucao r = Rodar();

    ASSERT_EQ(r.Falhas.Quantidade(), 2) << r.Falhas.Texto().toStdString();
    for (const TzFalhaExecucao &f : r.Falhas.Lista()) {
        EXPECT_EQ(f.Etapa, TzEtapaFalha::Copia);
        EXPECT_EQ(f.Linha, 1);
        EXPECT_TRUE(f.Causa.endsWith(QStringLiteral("Erro do sistema 20 - Not a directory"))) << f.Causa.toStdString();
    }
    EXPECT_EQ(r.Falhas.Lista().at(0).Alvo, FRuim + QStringLiteral("fixo.zip"));
    const QString texto = r.Falhas.Texto();
    EXPECT_TRUE(texto.startsWith(QStringLiteral("Não Copiado: [1]") + FRuim + QStringLiteral("fixo.zip: ")));
    EXPECT_EQ(FContexto.FCaixas, QStringList{texto});
    ASSERT_EQ(FContexto.FPerguntas.size(), 1);
    EXPECT_EQ(FContexto.FPerguntas[0].titulo, FContexto.Titulo());
    EXPECT_TRUE(FContexto.FPerguntas[0].texto.startsWith(texto + QStringLiteral("\r\n\r\nSim: copia de novo")));
    const QString registro = QString::fromUtf8(zTesteUtil::Ler(FPrimeira + NomeRegistroExecucao));
    EXPECT_TRUE(registro.contains(r.Falhas.Lista().at(0).Causa)) << registro.toStdString();
    EXPECT_EQ(r.RegistroGravado, FPrimeira + NomeRegistroExecucao);
    EXPECT_EQ(r.CodigoSaida, SaidaFalha);
    EXPECT_TRUE(r.Fim.endsWith(QStringLiteral(" - COM ERROS: veja o registro ") + r.RegistroGravado))
        << r.Fim.toStdString();
    EXPECT_EQ(FContexto.FSituacoes.constLast(), r.Fim);
    // O que chegou aonde: a linha 2 recebeu o compactado e o hash dele, conferidos.
    EXPECT_EQ(r.CopiasConferidas.value(2), (QSet<QString>{"fixo.zip", "fixo.zip.sha256"}));
    EXPECT_TRUE(r.Chegaram.contains(QStringLiteral("fixo.zip")));
    EXPECT_EQ(r.Sha256.value(QStringLiteral("fixo.zip")).size(), 64);
    EXPECT_EQ(FContexto.FAcertados.value(zChavesJob::Destinos), FPrimeira + u'\n' + FRuim + u'\n' + FBom);
}

// O Sim repete só a linha que falhou, escolhida pela lista; sem falha que sobre, a execução é
// um sucesso.
TEST_F(Motor, SimRepeteALinhaQueFalhouAteNaoSobrarFalha)
{
    FContexto.FResponder = [&](const zDialogos::Mensagem &) {
        QFile::remove(FPasta.filePath(QStringLiteral("bloqueio")));
        // A linha 2 não falhou: a repetição não a grava de novo.
        QDir(FBom).removeRecursively();
        return Botao::Sim;
    };
    const TzResultadoExecucao r = Rodar();

    EXPECT_EQ(FContexto.FPerguntas.size(), 1);
    EXPECT_TRUE(r.Falhas.Vazia()) << r.Falhas.Texto().toStdString();
    EXPECT_EQ(r.CodigoSaida, SaidaSucesso);
    EXPECT_EQ(QDir(FRuim).entryList(QDir::Files), (QStringList{"fixo.zip", "fixo.zip.sha256"}));
    EXPECT_FALSE(QDir(FBom).exists());
    EXPECT_EQ(r.Fim, r.Resumo);
}

// As etapas de baixo dão as suas falhas como dados: a linha de comando com o status e o fim da
// saída, a origem com a linha; o texto de sempre sai de cada uma.
TEST_F(Motor, FalhasDasEtapasComLinhaAlvoECausa)
{
    const QString script = FPasta.filePath(QStringLiteral("para.sh"));
    zTesteUtil::Gravar(script, "echo parou\nexit 3\n");
    const QString falta = FPasta.filePath(QStringLiteral("falta/"));
    FJob.LinhasComando = QStringLiteral("\n") + script;
    FJob.Origens = FPasta.filePath(QStringLiteral("origem/")) + u'\n' + falta;
    FJob.Destinos = FPrimeira;

    const TzResultadoExecucao r = Rodar();

    ASSERT_EQ(r.Falhas.Quantidade(), 2) << r.Falhas.Texto().toStdString();
    const TzFalhaExecucao &linha = r.Falhas.Lista().at(0);
    EXPECT_EQ(linha.Etapa, TzEtapaFalha::LinhaComando);
    EXPECT_EQ(linha.Linha, 1);
    EXPECT_EQ(linha.Alvo, script);
    EXPECT_EQ(linha.Codigo, 3);
    EXPECT_EQ(linha.Causa, QStringLiteral("parou"));
    const TzFalhaExecucao &origem = r.Falhas.Lista().at(1);
    EXPECT_EQ(origem.Etapa, TzEtapaFalha::Origem);
    EXPECT_EQ(origem.Linha, 1);
    EXPECT_EQ(origem.Alvo, falta);
    EXPECT_EQ(r.Falhas.Texto(), QStringLiteral("Linha de comando terminou com o código 3: ") + script
                                    + QStringLiteral("\r\nparou\r\nOrigem não encontrada: ") + falta);
    EXPECT_EQ(FContexto.FCaixas, QStringList{r.Falhas.Texto()});
    EXPECT_EQ(r.CodigoSaida, SaidaFalha);
}

// Uma linha em branco das origens sai do job, e quem o mostra fica sabendo; sem nada a tirar,
// nada é dito.
TEST_F(Motor, LinhaEmBrancoDasOrigensSaiEQuemMostraOJobFicaSabendo)
{
    const QString origem = FPasta.filePath(QStringLiteral("origem/"));
    const QString outra = FPasta.filePath(QStringLiteral("outra/"));
    zTesteUtil::Gravar(outra + QStringLiteral("dois.txt"), "dois");
    FJob.Destinos = FPrimeira;
    struct Caso
    {
        QString origens;
        std::optional<QString> acertado;
    };
    const Caso casos[] = {{origem + QStringLiteral("\n\n") + outra, origem + u'\n' + outra},
                          {origem + u'\n' + outra, std::nullopt}};
    for (const Caso &c : casos) {
        FContexto.FAcertados.clear();
        FJob.Origens = c.origens;
        const TzResultadoExecucao r = Rodar();
        EXPECT_TRUE(r.Falhas.Vazia()) << r.Falhas.Texto().toStdString();
        if (c.acertado)
            EXPECT_EQ(FContexto.FAcertados.value(zChavesJob::Origens), *c.acertado) << c.origens.toStdString();
        else
            EXPECT_FALSE(FContexto.FAcertados.contains(zChavesJob::Origens)) << c.origens.toStdString();
    }
}

} // namespace

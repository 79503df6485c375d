/*
 * Checks how the end of a run is classified and reported. DesfechoDe turns the two stop flags and
 * the error text into a TzDesfecho, which then feeds both CodigoSaida and TextoFimExecucao, so a
 * table row fixes the outcome, the exit code and the end of the status line together. A separate
 * test covers the question asked before repeating failed copies.
 */
#include "backup/execucao/zFimExecucao.h"

#include <gtest/gtest.h>

namespace {

const QString Resumo = QStringLiteral("Backup Finalizado! Com 12,00 kb Em 00:00:01,000");
const QString Registro = QStringLiteral("/bk/zMalveroBackup.log");

TEST(FimExecucao, DesfechoCodigoDeSaidaELinhaDeSituacao)
{
    const struct
    {
        // Interruption wins over cancelling, and cancelling over errors: the last row has both
        // flags and an error text, yet gives Interrompido. Both kinds of stop exit with 3, so only
        // the text tells them apart.
        bool cancelado, interrompido;
        const char *erros;
        TzDesfecho desfecho;
        int codigo;
        const char *depois; // o que vem depois do resumo
    } casos[] = {
        {false, false, "", TzDesfecho::Sucesso, 0, ""},
        {false, false, "Não Copiado: [1] /x", TzDesfecho::Falha, 1,
         " - COM ERROS: veja o registro /bk/zMalveroBackup.log"},
        {true, false, "Erro 1223 executando: s", TzDesfecho::Cancelado, 3,
         " - CANCELADO pelo usuário: veja o registro /bk/zMalveroBackup.log"},
        // Cancelado sem erro nenhum (o 7-Zip já tinha terminado) ainda é cancelado.
        {true, false, "", TzDesfecho::Cancelado, 3,
         " - CANCELADO pelo usuário: veja o registro /bk/zMalveroBackup.log"},
        {true, true, "x", TzDesfecho::Interrompido, 3, " - INTERROMPIDO: veja o registro /bk/zMalveroBackup.log"},
    };
    for (const auto &c : casos) {
        const TzDesfecho d = DesfechoDe(c.cancelado, c.interrompido, QString::fromUtf8(c.erros));
        EXPECT_EQ(d, c.desfecho) << c.erros;
        EXPECT_EQ(CodigoSaida(d), c.codigo) << c.erros;
        EXPECT_EQ(TextoFimExecucao(Resumo, d, Registro), Resumo + QString::fromUtf8(c.depois)) << c.erros;
    }
    // With no log path there is nothing to point the user to, so the ending says that no log was
    // written.
    EXPECT_EQ(TextoFimExecucao(Resumo, TzDesfecho::Falha, QString()),
              Resumo + QStringLiteral(" - COM ERROS: nenhum registro gravado"));
    // No outcome in the table gives 2, so an invalid job stays distinct from a failed run, which
    // gives 1.
    EXPECT_EQ(SaidaJobInvalido, 2);
}

TEST(FimExecucao, PerguntaDaRepeticaoDizOQueOSimFaz)
{
    const QString erros = QStringLiteral("Não Copiado: [1] /mnt/x/a.zip: sem espaço");
    const QString t = TextoPerguntaRepetirCopias(erros);
    // The errors come first and unchanged, then one blank line, then what answering "Sim" does.
    EXPECT_TRUE(t.startsWith(erros + QStringLiteral("\r\n\r\nSim: copia de novo"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("os arquivos que não foram copiados"))) << t.toStdString();
}

} // namespace

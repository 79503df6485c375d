#include "backup/execucao/zFalhaExecucao.h"

#include <gtest/gtest.h>

namespace {

// Os textos de sempre, byte a byte, de cada tipo de falha.
TEST(FalhaExecucao, TextoDeCadaEtapa)
{
    const struct
    {
        TzFalhaExecucao falha;
        const char *texto;
    } casos[] = {
        {{TzEtapaFalha::Copia, 1, "/mnt/bk/a.7z", {}, {}}, "Não Copiado: [1]/mnt/bk/a.7z"},
        {{TzEtapaFalha::Copia, 12, "/mnt/bk/a.7z", "Erro do sistema 28 - No space left on device", {}},
         "Não Copiado: [12]/mnt/bk/a.7z: Erro do sistema 28 - No space left on device"},
        {{TzEtapaFalha::NaoCriado, -1, "/bk/a.zip", {}, {}}, "Arquivo não foi criado: /bk/a.zip"},
        {{TzEtapaFalha::Defeito, -1, "/bk/a.zip", "CRC", {}},
         "Arquivo com defeito, não copiado nem enviado: /bk/a.zip (CRC)"},
        {{TzEtapaFalha::Sha256, -1, "/bk/a.zip", "sem espaço", {}},
         "SHA-256 não gravado ao lado de /bk/a.zip: sem espaço"},
        {{TzEtapaFalha::LinhaComando, 0, "/x/para.sh", "programa não encontrado", {}},
         "Linha de comando não iniciada: /x/para.sh (programa não encontrado)"},
        {{TzEtapaFalha::LinhaComando, 2, "/x/para.sh", {}, "Linha de comando terminou com o código 3: /x/para.sh"},
         "Linha de comando terminou com o código 3: /x/para.sh"},
        {{TzEtapaFalha::Locais, -1, "/bk/a.zip", {}, {}},
         "Não apagado da primeira pasta de destino: /bk/a.zip (não chegou a outra pasta de destino nem ao servidor "
         "FTP)"},
        {{TzEtapaFalha::Interrupcao, -1, "compactação", "SIGTERM", {}},
         "Execução interrompida pelo sinal SIGTERM na etapa: compactação."},
        {{TzEtapaFalha::Envio, -1, {}, {}, "FTP: a.7z recusado"}, "FTP: a.7z recusado"},
        {{TzEtapaFalha::Execucao, -1, {}, "7-Zip\\7z.exe não encontrado.", {}}, "7-Zip\\7z.exe não encontrado."},
    };
    for (const auto &c : casos)
        EXPECT_EQ(TextoFalha(c.falha), QString::fromUtf8(c.texto)) << c.texto;
}

TEST(FalhaExecucao, ListaJuntaPorLinhaEAchaAsCopiasPelaLinha)
{
    TzFalhasExecucao f;
    EXPECT_TRUE(f.Vazia());
    EXPECT_EQ(f.Texto(), QString());
    f.Adicionar(TzEtapaFalha::Compactacao,
                QStringLiteral("Erro 1 executando: /bk/7zcomand.sh\r\n  Compressing  a\r\nfim"));
    f.Adicionar({TzEtapaFalha::Copia, 2, QStringLiteral("/mnt/a.7z"), {}, {}});
    f.Adicionar(TzEtapaFalha::Compactacao, QStringLiteral("  Compressing  só progresso"));
    EXPECT_EQ(f.Texto(), QStringLiteral("Erro 1 executando: /bk/7zcomand.sh\r\n  Compressing  a\r\nfim\r\nNão Copiado: "
                                        "[2]/mnt/a.7z\r\n  Compressing  só progresso"));
    EXPECT_TRUE(f.CopiaFalhou(2));
    EXPECT_FALSE(f.CopiaFalhou(1));

    // A limpeza tira as linhas de progresso de cada texto; a falha que fica sem texto sai, e a
    // cópia continua reconhecida pela linha.
    f.LimparTextos([](const QString &_A) {
        QStringList ficam;
        for (const QString &l : _A.split(QStringLiteral("\r\n")))
            if (!l.trimmed().startsWith(QStringLiteral("Compressing")))
                ficam << l;
        return ficam.join(QStringLiteral("\r\n"));
    });
    EXPECT_EQ(f.Quantidade(), 2);
    EXPECT_EQ(f.Texto(), QStringLiteral("Erro 1 executando: /bk/7zcomand.sh\r\nfim\r\nNão Copiado: [2]/mnt/a.7z"));
    EXPECT_TRUE(f.CopiaFalhou(2));
}

} // namespace

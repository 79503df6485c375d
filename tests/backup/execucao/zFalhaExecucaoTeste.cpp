/*
 * Checks the exact wording of each kind of backup failure and the list that gathers failures
 * during a run. The first test is a table: a row builds one TzFalhaExecucao and gives the text
 * TextoFalha must return for it. The second takes a single TzFalhasExecucao through its states in
 * order: empty, filled by both forms of Adicionar, read by Texto and CopiaFalhou, then filtered by
 * LimparTextos and read again. Its steps share that list, so the checks after the cleaning depend
 * on the entries added before it.
 */
#include "backup/execucao/zFalhaExecucao.h"

#include <gtest/gtest.h>

namespace {

// Os textos de sempre, byte a byte, de cada tipo de falha.
TEST(FalhaExecucao, TextoDeCadaEtapa)
{
    const struct
    {
        // The second value is printed only for Copia, as the "[12]" before the path; LinhaComando
        // and Origem carry one too, but their texts leave it out. The fifth value picks the
        // wording for LinhaComando: 3 gives "terminou com o código 3", -1 gives "terminou por um
        // sinal", and -2 gives "não iniciada" with the detail in parentheses, the same form used
        // for {}.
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
        {{TzEtapaFalha::LinhaComando, 2, "/x/para.sh", {}, 3}, "Linha de comando terminou com o código 3: /x/para.sh"},
        {{TzEtapaFalha::LinhaComando, 2, "/x/para.sh", "parou\r\nfim", 3},
         "Linha de comando terminou com o código 3: /x/para.sh\r\nparou\r\nfim"},
        {{TzEtapaFalha::LinhaComando, 2, "/x/para.sh", {}, -1}, "Linha de comando terminou por um sinal: /x/para.sh"},
        {{TzEtapaFalha::LinhaComando, 2, "/x/para.sh", "Permission denied", -2},
         "Linha de comando não iniciada: /x/para.sh (Permission denied)"},
        {{TzEtapaFalha::Locais, -1, "/bk/a.zip", {}, {}},
         "Não apagado da primeira pasta de destino: /bk/a.zip (não chegou a outra pasta de destino nem ao servidor "
         "FTP)"},
        {{TzEtapaFalha::Interrupcao, -1, "compactação", "SIGTERM", {}},
         "Execução interrompida pelo sinal SIGTERM na etapa: compactação."},
        {{TzEtapaFalha::FTP, -1, "a.7z", "recusado"}, "FTP: a.7z recusado"},
        {{TzEtapaFalha::FTP, -1, {}, "Login incorreto."}, "FTP: Login incorreto."},
        {{TzEtapaFalha::SFTP, -1, "a.7z", "sem espaço"}, "SFTP: a.7z sem espaço"},
        {{TzEtapaFalha::S3, -1, "a.7z", "AccessDenied"}, "S3: a.7z AccessDenied"},
        {{TzEtapaFalha::S3, -1, {}, "bucket sem Object Lock"}, "S3: bucket sem Object Lock"},
        {{TzEtapaFalha::Email, -1, "a.7z", "550 recusado"}, "Email: a.7z 550 recusado"},
        {{TzEtapaFalha::Zip, -1, "a.zip", "/b/c: sem permissão"}, "CompactarZip: a.zip /b/c: sem permissão"},
        {{TzEtapaFalha::SeteZip, -1, "/bk/7zcomand.sh", "7-Zip\r\nERROR", 2},
         "Erro 2 executando: /bk/7zcomand.sh\r\n7-Zip\r\nERROR"},
        {{TzEtapaFalha::SeteZip, -1, {}, "Pasta não criada"}, "Pasta não criada"},
        {{TzEtapaFalha::Firebird, -1, "srv:/d/b.fdb -USER SYSDBA", "gbak: ERROR", 1},
         "Backup:\r\nError cod: 1\r\nsrv:/d/b.fdb -USER SYSDBA\r\ngbak: ERROR"},
        {{TzEtapaFalha::Restore, -1, "srv:/d/b.fdb", "gbak: ERROR", 2},
         "Restore:\r\nError cod: 2\r\nsrv:/d/b.fdb\r\ngbak: ERROR"},
        {{TzEtapaFalha::Restore, -1, "srv:/d/b.fdb", "conexões abertas"},
         "Restore:\r\nsrv:/d/b.fdb\r\nconexões abertas"},
        {{TzEtapaFalha::Verificacao, -1, "srv:/d/b.fdb", "contagem diferente"},
         "Verificação do backup:\r\nsrv:/d/b.fdb\r\ncontagem diferente"},
        {{TzEtapaFalha::AvisoFirebird, -1, "Backup realizado com sucesso", "sem conexão"},
         "Aviso \"Backup realizado com sucesso\" não gravado no banco: sem conexão"},
        {{TzEtapaFalha::Origem, 0, "/x", "não encontrada"}, "Origem não encontrada: /x"},
        {{TzEtapaFalha::Origem, 3, "/x/", "não pode ser lida"}, "Origem não pode ser lida: /x/"},
        {{TzEtapaFalha::Execucao, -1, {}, "7-Zip\\7z.exe não encontrado.", {}}, "7-Zip\\7z.exe não encontrado."},
    };
    // All rows share this assertion, so the expected text is streamed to tell which one failed.
    // EXPECT_EQ lets the remaining rows run after a mismatch.
    for (const auto &c : casos)
        EXPECT_EQ(TextoFalha(c.falha), QString::fromUtf8(c.texto)) << c.texto;
}

// A failure is one call of Adicionar, not one line of text. That is why Quantidade gives 2 after
// the cleaning while Texto still has three lines.
TEST(FalhaExecucao, ListaJuntaPorLinhaEAchaAsCopiasPelaLinha)
{
    TzFalhasExecucao f;
    EXPECT_TRUE(f.Vazia());
    EXPECT_EQ(f.Texto(), QString());
    // This form takes finished text that carries its own line breaks. The progress line sits in
    // the middle, so the cleaning has to cut inside an entry and keep the rest of it.
    f.Adicionar(TzEtapaFalha::SeteZip, QStringLiteral("Erro 1 executando: /bk/7zcomand.sh\r\n  Compressing  a\r\nfim"));
    // The only entry with a line number: CopiaFalhou finds 2 through it and answers false for 1.
    f.Adicionar({TzEtapaFalha::Copia, 2, QStringLiteral("/mnt/a.7z"), {}, {}});
    // Nothing but progress: the cleaning empties this entry, which must then leave the list
    // without leaving a blank line or a trailing break in Texto.
    f.Adicionar(TzEtapaFalha::SeteZip, QStringLiteral("  Compressing  só progresso"));
    EXPECT_EQ(f.Texto(), QStringLiteral("Erro 1 executando: /bk/7zcomand.sh\r\n  Compressing  a\r\nfim\r\nNão Copiado: "
                                        "[2]/mnt/a.7z\r\n  Compressing  só progresso"));
    EXPECT_TRUE(f.CopiaFalhou(2));
    EXPECT_FALSE(f.CopiaFalhou(1));

    // A limpeza tira as linhas de progresso de cada texto; a falha que fica sem texto sai, e a
    // cópia continua reconhecida pela linha.
    f.LimparTextos([](const QString &_A) {
        // The callback gets the text of one failure at a time and returns what stays. The
        // trimmed() is needed because progress lines start with blanks, so "  Compressing  a"
        // would not match on its own. When no line is kept, join returns an empty string, and that
        // is what removes the failure: three entries become two.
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

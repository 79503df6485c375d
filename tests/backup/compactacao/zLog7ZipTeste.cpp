/*
 * Checks the cleaning of 7-Zip's output before it goes to the error log, and the handling of its
 * password prompt. LimparLog7Zip takes a whole log text, drops progress lines, squeezes runs of
 * blank lines and removes one known harmless warning block. The order matters: progress goes
 * first, then blanks are joined, and only then can the block be recognised by its line positions.
 * The expected texts are built from the same line lists as the input, so a case states only what
 * changes.
 */
#include "backup/compactacao/zLog7Zip.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Textos como std::string, para o gtest mostrar a diferença legível.
std::string Limpo(const QString &_ATexto) { return LimparLog7Zip(_ATexto).toStdString(); }

std::string S(const QString &_ATexto) { return _ATexto.toStdString(); }

// There is no break after the last line, and the cleaned text is expected without one as well.
QString Crlf(const QStringList &_ALinhas) { return _ALinhas.join(QStringLiteral("\r\n")); }

// Entrada do estágio para um script que terminou com _AStatus: o cabeçalho e a saída do 7-Zip
// como a janela a junta (a primeira linha vazia da saída não entra).
QString Entrada(int _AStatus, const QStringList &_ASaida)
{
    return QStringLiteral("Erro %1 executando: /bk/7zcomand.sh\r\n").arg(_AStatus) + Crlf(_ASaida);
}

// Saída real do 7z do Debian ao não achar uma das origens (status 1).
const QStringList SaidaOrigemAusente{
    "7-Zip [64] 26.02 : Copyright (c) 1999-2026 Igor Pavlov : 2026-06-25",
    "p7zip Version 16.02 (locale=C.UTF-8,Utf16=on,HugeFiles=on,64 bits,15 CPUs AMD EPYC (A10F11)  (LP))",
    "",
    "Scanning the drive:",
    "",
    "WARNING: errno=2 : No such file or directory",
    "naoexiste.txt",
    "",
    "1 file, 2 bytes (1 KiB)",
    "",
    "Creating archive: /bk/2403281435.7z",
    "",
    "Add new data to archive: 1 file, 2 bytes (1 KiB)",
    "",
    "",
    "Files read from disk: 1",
    "Archive size: 128 bytes (1 KiB)",
    "",
    "Scan WARNINGS for files and folders:",
    "",
    "naoexiste.txt : errno=2 : No such file or directory",
    "----------------",
    "Scan WARNINGS: 1",
};

// Saída real do 7zz ao não poder criar o arquivo (status 2).
const QStringList SaidaSemDestino{
    "7-Zip (z) 26.02 (x64) : Copyright (c) 1999-2026 Igor Pavlov : 2026-06-25",
    " 64-bit locale=C.UTF-8 Threads:15 OPEN_MAX:20000",
    "",
    "Scanning the drive:",
    "1 file, 2 bytes (1 KiB)",
    "",
    "Creating archive: /proc/x.7z",
    "",
    "Add new data to archive: 1 file, 2 bytes (1 KiB)",
    "",
    "",
    "Error:",
    "cannot open file",
    "/proc/x.7z",
    "errno=2 : No such file or directory",
    "",
    "",
    "System ERROR:",
    "errno=2 : No such file or directory",
};

// O bloco que o 7-Zip do Windows dá (status 1) quando não lê "System Volume Information",
// já sem as linhas de progresso.
const QStringList BlocoSystemVolume{
    "Erro 1 executando: /bk/7zcomand.sh",
    "7-Zip 9.20  Copyright (c) 1999-2010 Igor Pavlov  2010-11-18",
    "",
    "System Volume Information\\:  WARNING: Acesso negado.",
    "",
    "WARNINGS for files:",
    "",
    "System Volume Information\\ : Acesso negado.",
    "----------------",
    "",
    "WARNING: Cannot find 1 file",
};

} // namespace

TEST(LimparLog7Zip, SaidasReaisDoSevenZip)
{
    struct Caso
    {
        const char *nome;
        int status;
        QStringList saida;
        // In the first case, 10 is "Creating archive"; without it the blanks at 9 and 11 meet, so
        // 11 goes too, and 14 repeats the blank at 13. In the second, 6 and 7 go for the same
        // reason, and 10 and 16 are repeated blanks.
        QList<int> saem; // índices das linhas da saída que o limpador tira
        QString depois;  // outra entrada do estágio, que fica
    } casos[] = {
        {"origem ausente: o progresso e os brancos repetidos", 1, SaidaOrigemAusente, {10, 11, 14}, ""},
        {"destino impossível, seguido de outra entrada",
         2,
         SaidaSemDestino,
         {6, 7, 10, 16},
         "Arquivo não foi criado: /proc/x.7z"},
    };
    for (const Caso &c : casos) {
        QStringList esperado = c.saida;
        // Removing from the end keeps the remaining indices valid. The header goes in only
        // afterwards, because the indices count from the first line of the output.
        for (qsizetype i = c.saem.size() - 1; i >= 0; --i)
            esperado.removeAt(c.saem[i]);
        esperado.prepend(QStringLiteral("Erro %1 executando: /bk/7zcomand.sh").arg(c.status));
        QString entrada = Entrada(c.status, c.saida);
        if (!c.depois.isEmpty()) {
            entrada += "\r\n" + c.depois;
            esperado.append(c.depois);
        }
        EXPECT_EQ(Limpo(entrada), S(Crlf(esperado))) << c.nome;
    }
}

TEST(LimparLog7Zip, LinhasQueSaem)
{
    // Case and outer spaces are ignored. "Compressing" is compared over the shorter of the two
    // lengths, so "Compr" and even "c" go, while "Compressor" differs at its ninth letter or later
    // and stays. "Scanning" has to be the whole line, and "Creating archive" has to be there in
    // full at the start.
    struct Caso
    {
        const char *linha;
        bool sai;
    } casos[] = {
        {"Compressing  Usuario\\dados.fdb", true},
        {"   compressing  x", true},
        {"Compressingx", true},
        {"Compr", true},
        {"c", true},
        {"COMPRESSING", true},
        {"Compressor", false},
        {"Scanning", true},
        {"  SCANNING  ", true},
        {"Scanning the drive:", false},
        {"Creating archive /bk/a.7z", true},
        {"creating ARCHIVE: /bk/a.7z", true},
        {"Creating archiv", false},
        {"Updating archive /bk/a.7z", false},
        {"Everything is Ok", false},
    };
    for (const Caso &c : casos) {
        // The line sits between two that stay, so the result also shows that its line break went
        // with it and left no blank behind.
        const QString r = LimparLog7Zip(QStringLiteral("antes\r\n%1\r\ndepois").arg(c.linha));
        EXPECT_EQ(S(r), S(c.sai ? QString("antes\r\ndepois") : QString("antes\r\n%1\r\ndepois").arg(c.linha)))
            << c.linha;
    }
}

TEST(LimparLog7Zip, LinhasEmBrancoETextoVazio)
{
    // The first line of a blank run is kept as it came, spaces included, and the others go.
    // Removed progress does not end a run, so blank, progress, blank gives a single blank. LF and
    // CR alone both come out as CRLF.
    struct Caso
    {
        const char *nome;
        QString entrada;
        QString esperado;
    } casos[] = {
        {"vazio", "", ""},
        {"só brancos e quebras", "  \r\n\t\r\n ", ""},
        {"três em branco viram uma", "a\r\n\r\n\r\n\r\nb", "a\r\n\r\nb"},
        {"linha só de espaços conta como em branco", "a\r\n   \r\n\t\r\nb", "a\r\n   \r\nb"},
        {"progresso entre brancos não separa os brancos", "a\r\n\r\nCompressing  x\r\n\r\nb", "a\r\n\r\nb"},
        {"quebras LF e CR também separam", "a\nb\rd", "a\r\nb\r\nd"},
        {"linhas mantidas não são aparadas", "a\r\n  b  \r\nd", "a\r\n  b  \r\nd"},
        {"só progresso", "Scanning\r\nCompressing  a\r\nCreating archive x", ""},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Limpo(c.entrada), S(c.esperado)) << c.nome;
}

TEST(LimparLog7Zip, BlocoDaSystemVolumeInformation)
{
    // The text starts with a break but the expected result does not: the break after the block
    // must go with the block.
    const QString depois = QStringLiteral("\r\nNão Copiado: [1]/mnt/bk/2403281435.7z");
    // O progresso sai antes da contagem das linhas do bloco.
    QStringList comProgresso = BlocoSystemVolume;
    // Each index already counts the earlier insertions. The blank put at 7 follows the one at 5
    // once "Creating archive" is gone, so it must be joined to it; only then do the fifteen lines
    // return to the block's eleven, with the title back at index 5.
    comProgresso.insert(2, QStringLiteral("Scanning"));
    comProgresso.insert(6, QStringLiteral("Creating archive C:\\bk\\a.7z"));
    comProgresso.insert(7, QStringLiteral(""));
    comProgresso.insert(8, QStringLiteral("Compressing  Usuario\\dados.fdb"));

    struct Caso
    {
        const char *nome;
        QString entrada;
        QString esperado;
    } casos[] = {
        {"bloco sozinho some", Crlf(BlocoSystemVolume), ""},
        {"bloco seguido de outra entrada", Crlf(BlocoSystemVolume) + depois, "Não Copiado: [1]/mnt/bk/2403281435.7z"},
        {"bloco com linhas de progresso no meio", Crlf(comProgresso) + depois, "Não Copiado: [1]/mnt/bk/2403281435.7z"},
        {"caixa e brancos em volta não importam",
         Crlf(BlocoSystemVolume).toUpper().replace("WARNINGS FOR FILES:", "  warnings for files:  "), ""},
    };
    // The last case shows that case is ignored in the whole block and that spaces around a line do
    // not count.
    for (const Caso &c : casos)
        EXPECT_EQ(Limpo(c.entrada), S(c.esperado)) << c.nome;
}

TEST(LimparLog7Zip, QuaseOBlocoFica)
{
    // Each case changes one line, counted from zero with the header as 0. One difference is enough
    // to keep the whole text, which must come back untouched, as the block has no progress lines
    // or repeated blanks of its own. Spaces inside a line do count, as the case with one space
    // after the colon shows.
    struct Caso
    {
        const char *nome;
        int linha;
        QString troca;
    } casos[] = {
        {"outro status", 0, "Erro 2 executando: /bk/7zcomand.sh"},
        {"sem o 7-Zip na segunda linha", 1, "p7zip Version 16.02"},
        {"aviso de outra pasta", 3, "Outra Pasta\\:  WARNING: Acesso negado."},
        {"um branco a menos depois dos dois-pontos", 3, "System Volume Information\\: WARNING: Acesso negado."},
        {"sem o título dos avisos", 5, "WARNINGS:"},
        {"sem o ponto final", 7, "System Volume Information\\ : Acesso negado"},
        {"mais de um arquivo não achado", 10, "WARNING: Cannot find 2 files"},
    };
    for (const Caso &c : casos) {
        QStringList linhas = BlocoSystemVolume;
        linhas[c.linha] = c.troca;
        EXPECT_EQ(Limpo(Crlf(linhas)), S(Crlf(linhas))) << c.nome;
    }
    // Com dez linhas apenas não há bloco.
    QStringList curto = BlocoSystemVolume;
    // This takes out the dashes, which brings no two blank lines together, so the ten lines must
    // come back exactly as they are.
    curto.removeAt(8);
    EXPECT_EQ(Limpo(Crlf(curto)), S(Crlf(curto)));
}

TEST(PedidoSenha7Zip, SaiDaLinha)
{
    const struct
    {
        const char *linha;
        // No value means the line disappears; an empty string is a blank line that stays. Text
        // stuck to the prompt is kept, because the prompt ends without a line break and the next
        // output may follow on the same line.
        std::optional<const char *> resto;
    } casos[] = {
        {"Enter password (will not be echoed):", std::nullopt},
        {"Enter password (will not be echoed): ", std::nullopt},
        {"Enter password (will not be echoed):Everything is Ok", "Everything is Ok"},
        {"Compressing  a.txt", "Compressing  a.txt"},
        {"", ""},
    };
    for (const auto &c : casos) {
        const std::optional<QString> r = LinhaSemPedidoSenha7Zip(QString::fromUtf8(c.linha));
        // This stops the test when only one side has a value, so reading c.resto below is valid
        // whenever r has one.
        ASSERT_EQ(r.has_value(), c.resto.has_value()) << c.linha;
        if (r) {
            EXPECT_EQ(*r, QString::fromUtf8(*c.resto)) << c.linha;
        }
    }
}

// A senha vai numa linha só (UTF-8); sem senha nada vai, para o 7-Zip não esperar ninguém.
TEST(PedidoSenha7Zip, EntradaSoComSenha)
{
    EXPECT_TRUE(EntradaSenha7Zip(QString()).isEmpty());
    // In UTF-8, ç is C3 A7 and ã is C3 A3. The final line feed ends the line that 7-Zip reads as
    // the password.
    EXPECT_EQ(EntradaSenha7Zip(QStringLiteral("maçã 1")), QByteArray("ma\xc3\xa7\xc3\xa3 1\n"));
}

/*
 * Reads a finished archive back and reports either an error text or the number of entries.
 * VerificarZip does it in this process through libzip, while Verificar7Zip runs the external
 * program's test command and interprets its exit status and output. When either one fails, Erro is
 * set and Entradas stays at -1.
 */
#include "backup/compactacao/zVerificarArquivo.h"

#include "backup/compactacao/zLog7Zip.h"
#include "shared/zUtilMini.h"
#include "shared/zUtilProcesso.h"
#include "shared/zUtilTexto.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>
#include <zip.h>

namespace {

QString ErroZip(zip_error_t *_AErro) { return QString::fromUtf8(zip_error_strerror(_AErro)); }

// Lê a entrada até o fim: a libzip confere o CRC ao chegar no fim dos dados.
QString LerEntrada(zip_t *_AZip, zip_uint64_t _AIndice)
{
    zip_file_t *f = zip_fopen_index(_AZip, _AIndice, 0);
    if (!f)
        return QString::fromUtf8(zip_strerror(_AZip));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> fechar(f, zip_fclose);
    char buffer[64 * 1024];
    zip_int64_t n;
    while ((n = zip_fread(f, buffer, sizeof buffer)) > 0) {}
    // A negative count covers read and CRC errors alike. The message is copied into a QString
    // before fechar closes f, which owns the original text.
    if (n < 0)
        return QString::fromUtf8(zip_file_strerror(f));
    return {};
}

// "Files: N" e "Folders: N" do resumo do "7z t"; com um arquivo só ele não os escreve.
qint64 Entradas7Zip(const QString &_ASaida)
{
    // MultilineOption lets ^ match at the start of each collected line, not just at the start of
    // the whole text.
    static const QRegularExpression arquivos(QStringLiteral("^Files: (\\d+)"), QRegularExpression::MultilineOption);
    static const QRegularExpression pastas(QStringLiteral("^Folders: (\\d+)"), QRegularExpression::MultilineOption);
    const auto a = arquivos.match(_ASaida), p = pastas.match(_ASaida);
    // "Files: 12" with "Folders: 3" gives 15; if just one of them is present, the other counts as
    // 0.
    if (!a.hasMatch() && !p.hasMatch())
        return 1;
    return (a.hasMatch() ? a.captured(1).toLongLong() : 0) + (p.hasMatch() ? p.captured(1).toLongLong() : 0);
}

} // namespace

TzVerificacao VerificarZip(const QString &_AArquivo)
{
    TzVerificacao r;
    int codigo = 0;
    const QByteArray caminho = QFile::encodeName(_AArquivo);
    // ZIP_CHECKCONS adds stricter consistency checks, so a damaged structure can already fail at
    // the open.
    zip_t *zip = zip_open(caminho.constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) {
        // A failed open leaves no handle to ask for a message, so the code is turned into text
        // through a temporary zip_error_t, released once the text is copied.
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        r.Erro = ErroZip(&e);
        zip_error_fini(&e);
        return r;
    }
    // zip_discard closes the handle without writing anything back to the archive.
    std::unique_ptr<zip_t, void (*)(zip_t *)> fechar(zip, zip_discard);
    const zip_int64_t n = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const QString erro = LerEntrada(zip, zip_uint64_t(i));
        // The first bad entry ends the check, and its name goes in front of the message.
        if (!erro.isEmpty()) {
            r.Erro = QString::fromUtf8(zip_get_name(zip, zip_uint64_t(i), 0)) + QStringLiteral(": ") + erro;
            return r;
        }
    }
    r.Entradas = n;
    return r;
}

TzVerificacao Verificar7Zip(const QString &_APrograma7Zip, const QString &_AArquivo, const QString &_ASenha)
{
    TzVerificacao r;
    QString saida;
    TzOpcoesProcesso opcoes;
    opcoes.entrada = EntradaSenha7Zip(_ASenha);
    const int status = ExecutarProgramaSaida(
        _APrograma7Zip, {_APrograma7Zip, QStringLiteral("t"), _AArquivo},
        [&saida](const QString &_ALinha, bool &) {
            // The kept lines serve both outcomes: the totals come from them on success, the error
            // details on failure.
            if (const auto linha = LinhaSemPedidoSenha7Zip(_ALinha))
                AdicionarItemLista(saida, *linha, QStringLiteral("\r\n"));
        },
        opcoes);
    // Any non-zero status is a failure, even when no output line explains it; Erro then holds just
    // the code.
    if (status != 0) {
        r.Erro = QStringLiteral("7z t terminou com o código %1").arg(status);
        // As linhas de erro do 7-Zip explicam; o cabeçalho e o resumo, não.
        QStringList erros;
        for (const QString &l : LinhasDoTexto(saida))
            if (l.contains(QLatin1String("ERROR"), Qt::CaseInsensitive)
                || l.contains(QLatin1String("Wrong password"), Qt::CaseInsensitive))
                erros << AparaBrancos(l);
        if (!erros.isEmpty())
            r.Erro += QStringLiteral(": ") + erros.join(QStringLiteral("; "));
        return r;
    }
    r.Entradas = Entradas7Zip(saida);
    return r;
}

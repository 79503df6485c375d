/*
 * Cleans the text of a 7-Zip run and handles its password exchange on standard input.
 * LimparLog7Zip first filters the lines, then looks for the System Volume Information block at
 * fixed positions, so the filter must run before that test. The line tests trim and ignore case.
 */
#include "backup/compactacao/zLog7Zip.h"

#include "shared/zUtilTexto.h"

#include <QStringList>

namespace {

const QString Compressing = QStringLiteral("Compressing");

bool Igual(const QString &_ALinha, const QString &_ATexto)
{
    return AparaBrancos(_ALinha).compare(_ATexto, Qt::CaseInsensitive) == 0;
}

bool ComecaCom(const QString &_ALinha, const QString &_ATexto)
{
    return AparaBrancos(_ALinha).startsWith(_ATexto, Qt::CaseInsensitive);
}

// Linhas de progresso que o 7-Zip escreve para cada arquivo e no início.
bool LinhaDeProgresso(const QString &_ALinha)
{
    const QString t = AparaBrancos(_ALinha);
    // A cut start of the word, such as Compr, also counts as progress. So would an empty line,
    // which is why LimparLog7Zip tests for blank lines first.
    return t.startsWith(Compressing, Qt::CaseInsensitive)
           || (t.size() <= Compressing.size() && Compressing.startsWith(t, Qt::CaseInsensitive))
           || t.compare(QStringLiteral("Scanning"), Qt::CaseInsensitive) == 0
           || t.startsWith(QStringLiteral("Creating archive"), Qt::CaseInsensitive);
}

// Status 1 do 7-Zip por não conseguir ler a pasta "System Volume Information" de um disco.
bool BlocoSystemVolume(const QStringList &_ALinhas)
{
    // The size test guards the highest index read, 10.
    return _ALinhas.size() > 10 && ComecaCom(_ALinhas[0], QStringLiteral("Erro 1 executando:"))
           && ComecaCom(_ALinhas[1], QStringLiteral("7-Zip"))
           && Igual(_ALinhas[3], QStringLiteral("System Volume Information\\:  WARNING: Acesso negado."))
           && Igual(_ALinhas[5], QStringLiteral("WARNINGS for files:"))
           && Igual(_ALinhas[7], QStringLiteral("System Volume Information\\ : Acesso negado."))
           && Igual(_ALinhas[10], QStringLiteral("WARNING: Cannot find 1 file"));
}

} // namespace

QString LimparLog7Zip(const QString &_ATexto)
{
    const QString texto = AparaBrancos(_ATexto);
    if (texto.isEmpty())
        return texto;

    QStringList linhas;
    bool ultimaEmBranco = false;
    for (const QString &linha : LinhasDoTexto(texto)) {
        if (AparaBrancos(linha).isEmpty()) {
            if (!ultimaEmBranco)
                linhas.append(linha);
            // A progress line leaves this flag alone, so blank, progress, blank ends up as a
            // single blank line.
            ultimaEmBranco = true;
        } else if (!LinhaDeProgresso(linha)) {
            linhas.append(linha);
            ultimaEmBranco = false;
        }
    }
    // Indexes 0 to 10 were matched, hence 11 lines go.
    if (BlocoSystemVolume(linhas))
        linhas.remove(0, 11);
    return AparaBrancos(TextoDasLinhas(linhas));
}

std::optional<QString> LinhaSemPedidoSenha7Zip(const QString &_ALinha)
{
    static const QString pedido = QStringLiteral("Enter password (will not be echoed):");
    // A line without the prompt returns untouched, even when blank, so nullopt marks only a line
    // that the removal emptied.
    if (!_ALinha.contains(pedido))
        return _ALinha;
    QString r = _ALinha;
    r.remove(pedido);
    if (AparaBrancos(r).isEmpty())
        return std::nullopt;
    return r;
}

QByteArray EntradaSenha7Zip(const QString &_ASenha)
{
    return _ASenha.isEmpty() ? QByteArray() : _ASenha.toUtf8() + '\n';
}

/*
 * Builds the header pieces of an e-mail message: address lists, free text, date, machine name and
 * Message-ID. Typed addresses are first split into name and mailbox by ListaEnderecosEmail, and
 * CabecalhoEnderecos writes that list back with quotes or encoding as each name needs. Text
 * outside visible ASCII becomes encoded words, and both header builders leave line folding to
 * DobrarCabecalho, giving it pieces that carry their own leading separator.
 */
#include "backup/envio/zMimeEmail.h"

#include "backup/envio/zMimeEmailDobra.h"
#include "shared/zExcecao.h"

#include <QByteArrayList>
#include <QRandomGenerator>
#include <cctype>
#include <netdb.h>
#include <unistd.h>

namespace {

// Accepts 0x20 to 0x7e, so spaces pass while tabs, line breaks and accented letters don't. Empty
// text also passes.
bool SoAsciiVisivel(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// Palavras "=?UTF-8?B?...?=" de até 42 bytes de texto (56 em base64, 68 ao todo: cabem depois
// de "Reply-To: " numa linha de 78), sem partir um caractere.
QList<QByteArray> PalavrasCodificadas(const QString &_ATexto)
{
    QList<QByteArray> r;
    QByteArray atual;
    for (qsizetype i = 0; i < _ATexto.size(); ++i) {
        // A surrogate pair is taken as one unit, because each half alone can't be converted to
        // valid UTF-8. The limit counts bytes, not characters: of 11 emoji with 4 bytes each, 10
        // fill the first word with 40 bytes and the last one opens a second word.
        qsizetype n = _ATexto.at(i).isHighSurrogate() && i + 1 < _ATexto.size() ? 2 : 1;
        const QByteArray c = _ATexto.mid(i, n).toUtf8();
        i += n - 1;
        if (!atual.isEmpty() && atual.size() + c.size() > 42) {
            r.append(atual);
            atual.clear();
        }
        atual += c;
    }
    if (!atual.isEmpty())
        r.append(atual);
    for (QByteArray &p : r)
        p = "=?UTF-8?B?" + p.toBase64() + "?=";
    return r;
}

QByteArray Aspas(const QString &_ATexto)
{
    QByteArray r = _ATexto.toUtf8();
    // Backslashes must be doubled first; in the other order, the ones added before the quotes
    // would be doubled too.
    r.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + r + '"';
}

// Caracteres que obrigam um nome de exibição a ir entre aspas.
bool PrecisaAspas(const QString &_ANome)
{
    for (const QChar c : _ANome)
        if (QStringLiteral("()<>[]:;@\\,.\"").contains(c))
            return true;
    return false;
}

} // namespace

QList<TzEnderecoEmail> ListaEnderecosEmail(const QString &_ATexto)
{
    // Splits at commas and semicolons that are outside quotes and angle brackets. The text "Silva,
    // Ana" <a@x>; b@x, with those quotes, gives two entries, not three.
    QStringList entradas;
    QString atual;
    bool aspas = false, angulo = false;
    for (qsizetype i = 0; i < _ATexto.size(); ++i) {
        const QChar c = _ATexto.at(i);
        // Both characters are kept and skipped together, so an escaped quote doesn't close the
        // name. The escape itself is undone later, when the outer quotes are removed.
        if (aspas && c == QLatin1Char('\\') && i + 1 < _ATexto.size()) {
            atual += c;
            atual += _ATexto.at(++i);
            continue;
        }
        if (c == QLatin1Char('"') && !angulo)
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char('<'))
            angulo = true;
        else if (!aspas && c == QLatin1Char('>'))
            angulo = false;
        else if (!aspas && !angulo && (c == QLatin1Char(',') || c == QLatin1Char(';'))) {
            entradas.append(atual);
            atual.clear();
            continue;
        }
        atual += c;
    }
    // The last entry has no separator after it. Empty entries, such as the one left by a trailing
    // comma, are dropped in the next loop.
    entradas.append(atual);

    QList<TzEnderecoEmail> r;
    for (const QString &bruta : entradas) {
        const QString e = bruta.trimmed();
        if (e.isEmpty())
            continue;
        // A control character inside an entry, such as a line break, would split the header, so
        // the whole list is refused. The message shows the text with breaks removed.
        for (const QChar c : e)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                throw EzErro(QStringLiteral("Endereço de e-mail inválido: \"%1\".").arg(SemQuebrasCabecalho(e)));
        TzEnderecoEmail end;
        // Searching from the end takes the final bracket pair as the mailbox, so a "<" inside a
        // quoted name stays in the name.
        const qsizetype a = e.lastIndexOf(QLatin1Char('<'));
        const qsizetype f = e.lastIndexOf(QLatin1Char('>'));
        if (a >= 0 && f > a) {
            end.Endereco = e.mid(a + 1, f - a - 1).trimmed();
            QString nome = e.left(a).trimmed();
            if (nome.size() >= 2 && nome.startsWith(QLatin1Char('"')) && nome.endsWith(QLatin1Char('"'))) {
                nome = nome.mid(1, nome.size() - 2);
                nome.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            }
            end.Nome = nome;
        } else {
            // Without a bracket pair the whole entry is the address and the name stays empty,
            // which CabecalhoEnderecos writes without brackets.
            end.Endereco = e;
        }
        r.append(end);
    }
    return r;
}

QByteArray CabecalhoEnderecos(const QByteArray &_ANome, const QList<TzEnderecoEmail> &_AEnderecos)
{
    QByteArrayList partes;
    for (const TzEnderecoEmail &e : _AEnderecos) {
        QByteArrayList entrada;
        const QByteArray caixa = e.Endereco.toUtf8();
        if (e.Nome.isEmpty())
            entrada.append(caixa);
        else if (!SoAsciiVisivel(e.Nome))
            entrada = PalavrasCodificadas(e.Nome);
        else if (PrecisaAspas(e.Nome))
            entrada.append(Aspas(e.Nome));
        else
            entrada.append(e.Nome.toUtf8());
        if (!e.Nome.isEmpty())
            entrada.append('<' + caixa + '>');
        // Pieces of one entry are joined by a space and a new entry starts with a comma. Ana <a@x>
        // followed by b@x gives "Ana", " <a@x>" and ", b@x".
        for (qsizetype i = 0; i < entrada.size(); ++i)
            partes.append((i > 0 ? " " : partes.isEmpty() ? "" : ", ") + entrada.at(i));
    }
    return DobrarCabecalho(_ANome, partes);
}

QByteArray CabecalhoTexto(const QByteArray &_ANome, const QString &_ATexto)
{
    const QString t = SemQuebrasCabecalho(_ATexto);
    // "=?" no texto puro seria lido como palavra codificada: também vai codificado.
    if (SoAsciiVisivel(t) && !t.contains(QStringLiteral("=?"))) {
        // Dobrado só onde há um branco sozinho entre palavras, que a leitura desfaz sem perda.
        const QByteArrayList palavras = t.toLatin1().split(' ');
        QByteArrayList partes;
        // An empty word means a leading, trailing or doubled space, which folding could not
        // preserve exactly.
        bool cabe = !palavras.contains(QByteArray());
        for (const QByteArray &p : palavras) {
            partes.append(partes.isEmpty() ? p : ' ' + p);
            // The 2 stands for the colon and space after the header name. A single word too long
            // for a line can't be folded, so it rules out the plain form.
            cabe = cabe && _ANome.size() + 2 + p.size() <= LinhaCabecalhoRecomendada;
        }
        const QByteArray r = DobrarCabecalho(_ANome, partes);
        // Text with doubled spaces may still go plain when it fits on one line, since no fold is
        // needed. Otherwise it is encoded, which keeps its spaces intact.
        if (cabe || _ANome.size() + 2 + t.size() <= LinhaCabecalhoRecomendada)
            return r;
    }
    QByteArrayList partes;
    for (const QByteArray &p : PalavrasCodificadas(t))
        partes.append(partes.isEmpty() ? p : ' ' + p);
    return DobrarCabecalho(_ANome, partes);
}

QByteArray DataEmail(const QDateTime &_AQuando)
{
    // Fixed English names, because the mail format requires them whatever the system language.
    // Weekday and month start at 1, hence the minus one in the lookups; the date must be valid for
    // those indexes to hold.
    static const char *const dias[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = _AQuando.date();
    const QTime t = _AQuando.time();
    const int desvio = _AQuando.offsetFromUtc() / 60;
    // The sign is written apart and the digits come from the absolute value: -210 minutes gives 3
    // and 30, printed as -0330, where dividing the negative number would put signs inside the
    // digits.
    const int absoluto = desvio < 0 ? -desvio : desvio;
    return QStringLiteral("%1, %2 %3 %4 %5:%6:%7 %8%9%10")
        .arg(QLatin1String(dias[d.dayOfWeek() - 1]))
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(meses[d.month() - 1]))
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(t.hour(), 2, 10, QLatin1Char('0'))
        .arg(t.minute(), 2, 10, QLatin1Char('0'))
        .arg(t.second(), 2, 10, QLatin1Char('0'))
        .arg(desvio < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(absoluto / 60, 2, 10, QLatin1Char('0'))
        .arg(absoluto % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray EscolherNomeMaquina(const QByteArray &_ACurto, const QByteArray &_ACanonico)
{
    // A canonical name with a dot is preferred as the fuller one. Characters outside letters,
    // digits, dot and hyphen are dropped, so "pc_1" becomes "pc1".
    const QByteArray escolhido = _ACanonico.contains('.') ? _ACanonico : _ACurto;
    QByteArray r;
    for (const char c : escolhido)
        if (std::isalnum(uchar(c)) || c == '.' || c == '-')
            r += c;
    while (r.startsWith('.'))
        r.remove(0, 1);
    while (r.endsWith('.'))
        r.chop(1);
    // The result is never empty, so callers can place it in a header or greeting as it is.
    return r.isEmpty() ? QByteArray("localhost") : r;
}

QByteArray NomeMaquinaEmail()
{
    char curto[256] = {};
    // One byte less than the buffer is offered, so the text stays zero-terminated even if the name
    // is cut. A failure leaves it empty and skips the lookup below.
    if (::gethostname(curto, sizeof curto - 1) != 0)
        curto[0] = 0;
    QByteArray canonico;
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_flags = AI_CANONNAME;
    addrinfo *lista = nullptr;
    if (curto[0] && ::getaddrinfo(curto, nullptr, &dica, &lista) == 0) {
        // The name is copied into the QByteArray before the list is freed, because the pointer
        // belongs to the list. The lookup may have to wait for the name service.
        if (lista && lista->ai_canonname)
            canonico = lista->ai_canonname;
        ::freeaddrinfo(lista);
    }
    return EscolherNomeMaquina(curto, canonico);
}

QByteArray NovoMessageId(const QByteArray &_AMaquina)
{
    // 64 random bits plus the time in milliseconds make a repeat very unlikely, even for messages
    // created in the same instant.
    const quint64 sorte = QRandomGenerator::global()->generate64();
    return '<' + QByteArray::number(sorte, 16) + '.' + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@'
           + _AMaquina + '>';
}

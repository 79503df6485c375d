/*
 * Formats a date and time through a Delphi-style mask, using names, separators and formats taken
 * from a Qt locale. FormatoDoLocal must come first: it translates the locale's Qt formats into
 * mask grammar, so that the formatter can expand them later as masks nested in the caller's one.
 * FormatarDataHora then makes one TzFormatador per call, which walks the mask from left to right
 * and appends to a single output string. CarimboPorMascara runs that same path and checks the
 * finished text before it is used as a file name.
 */
#include "backup/execucao/zMascaraDataHora.h"

namespace {

QString Numero(int _AValor, int _ADigitos)
{
    // The width is a minimum, never a cut: 7 with two digits gives "07", and 123 with two digits
    // stays "123".
    return QStringLiteral("%1").arg(_AValor, _ADigitos, 10, QLatin1Char('0'));
}

bool ComecaCom(const QString &_ATexto, qsizetype _APosicao, QLatin1StringView _AAlvo)
{
    // mid() is clamped to the end of the text, so a remainder shorter than the target just
    // compares as different.
    return QStringView(_ATexto).mid(_APosicao, _AAlvo.size()).compare(_AAlvo, Qt::CaseInsensitive) == 0;
}

// Only ASCII letters are folded; an accented letter stays as it is, fails EhLetra and is copied to
// the output.
char16_t Maiuscula(char16_t _AC) { return _AC >= u'a' && _AC <= u'z' ? char16_t(_AC - 32) : _AC; }
bool EhLetra(char16_t _AC) { return _AC >= u'A' && _AC <= u'Z'; }

// Holds the moment and the growing output while Anexar calls itself for nested formats. The locale
// data is kept by reference, so the TzFormatoLocal must outlive the object.
class TzFormatador
{
public:
    TzFormatador(const QDateTime &_AMomento, const TzFormatoLocal &_AFormato)
        : FData(_AMomento.date()), FHora(_AMomento.time()), FFormato(_AFormato)
    {}

    // Formatos do local dentro da máscara entram um nível só (o Delphi para no segundo).
    void Anexar(const QString &_AMascara, int _ANivel)
    {
        // Level 0 is the caller's mask and level 1 a format of the locale. Stopping at 2 keeps a
        // locale format that contains "c" or "ddddd" from expanding itself forever.
        if (_AMascara.isEmpty() || _ANivel >= 2)
            return;
        const QString &m = _AMascara;
        // ultimo and doze belong to this call: a nested format starts with no hour seen and does
        // its own search for an AM/PM marker.
        char16_t ultimo = u' ';
        bool doze = false;
        qsizetype i = 0;
        while (i < m.size()) {
            const QChar inicial = m.at(i);
            ++i;
            char16_t token = Maiuscula(inicial.unicode());
            if (EhLetra(token)) {
                // "m" logo depois de uma hora são os minutos.
                if (token == u'M' && ultimo == u'H')
                    token = u'N';
                // Only letters are remembered, so the ":" in "hh:mm" does not hide the hour. Since
                // the converted N is stored, a second "mm" in "hh:mm mm" is the month again.
                ultimo = token;
            }
            // A sequência conta a mesma letra na mesma caixa.
            const auto contar = [&] {
                // i is already past the first letter, hence the + 1: for "yyyy" it goes from 1 to
                // 4 and the count is 4. Cases that ignore the count still call this to consume the
                // run.
                const qsizetype inicio = i;
                while (i < m.size() && m.at(i) == inicial)
                    ++i;
                return int(i - inicio + 1);
            };
            switch (token) {
            case u'Y': {
                const int n = contar();
                // For 2025, "y" and "yy" give "25", and three or more letters give "2025".
                FSaida += n <= 2 ? Numero(FData.year() % 100, 2) : Numero(FData.year(), 4);
                break;
            }
            case u'G':
                contar();
                FSaida += FFormato.NomeEra;
                break;
            case u'E':
                contar();
                FSaida += QString::number(FData.year());
                break;
            case u'M': {
                const int n = contar();
                // value() returns an empty text for an index out of range, so an invalid date,
                // whose month is 0, writes no name instead of failing.
                if (n <= 2)
                    FSaida += Numero(FData.month(), n);
                else
                    FSaida += (n == 3 ? FFormato.MesesCurtos : FFormato.MesesLongos).value(FData.month() - 1);
                break;
            }
            case u'D': {
                const int n = contar();
                // One or two letters write the number, three or four the name, five the short date
                // and more the long date. The % 7 turns Qt's Sunday, 7, into index 0 of the lists.
                if (n <= 2)
                    FSaida += Numero(FData.day(), n);
                else if (n <= 4)
                    FSaida += (n == 3 ? FFormato.DiasCurtos : FFormato.DiasLongos).value(FData.dayOfWeek() % 7);
                else
                    Anexar(n == 5 ? FFormato.DataCurta : FFormato.DataLonga, _ANivel + 1);
                break;
            }
            case u'H': {
                const int n = qMin(contar(), 2);
                // An hour is written before its marker is reached, so the rest of the mask is
                // searched first. With "hh:nn am/pm" at 15:05 the marker is found, 15 becomes 3
                // and the output is "03:05 pm". Once true, doze holds until the end of this call.
                if (!doze)
                    doze = ManhaTardeAdiante(m, i);
                int h = FHora.hour();
                // Midnight becomes 12, noon stays 12 and 13 becomes 1.
                if (doze)
                    h = h == 0 ? 12 : (h > 12 ? h - 12 : h);
                FSaida += Numero(h, n);
                break;
            }
            case u'N':
                FSaida += Numero(FHora.minute(), qMin(contar(), 2));
                break;
            case u'S':
                FSaida += Numero(FHora.second(), qMin(contar(), 2));
                break;
            case u'Z':
                // Milliseconds are padded, not rounded: 7 gives "7" with "z" and "007" with "zzz",
                // while 123 gives "123" with both.
                FSaida += Numero(FHora.msec(), qMin(contar(), 3));
                break;
            case u'T':
                Anexar(contar() == 1 ? FFormato.HoraCurta : FFormato.HoraLonga, _ANivel + 1);
                break;
            case u'A':
                // i - 1 points back at the "a" itself, because ManhaTarde matches whole words from
                // their first letter.
                i = ManhaTarde(m, i - 1, doze);
                break;
            case u'C':
                contar();
                Anexar(FFormato.DataCurta, _ANivel + 1);
                // At 00:00:00 only the date is written; milliseconds do not count in this test.
                if (FHora.hour() != 0 || FHora.minute() != 0 || FHora.second() != 0) {
                    FSaida += QLatin1Char(' ');
                    Anexar(FFormato.HoraLonga, _ANivel + 1);
                }
                break;
            // Outside quotes "/" and ":" stand for the locale's separators; inside quotes they are
            // copied unchanged.
            case u'/':
                FSaida += FFormato.SeparadorData;
                break;
            case u':':
                FSaida += FFormato.SeparadorHora;
                break;
            case u'\'':
            case u'"': {
                // Sem a aspa que fecha, o resto da máscara é texto.
                const qsizetype fim = m.indexOf(inicial, i);
                // Only the same kind of quote closes the text, so one kind can be written inside
                // the other: '"' yields a double quote.
                const qsizetype ate = fim < 0 ? m.size() : fim;
                FSaida += m.mid(i, ate - i);
                i = fim < 0 ? ate : ate + 1;
                break;
            }
            default:
                FSaida += inicial;
            }
        }
    }

    QString Saida() const { return FSaida; }

private:
    // Há "AM/PM", "A/P" ou "AMPM" adiante, antes da próxima hora e fora de aspas?
    static bool ManhaTardeAdiante(const QString &_AMascara, qsizetype _ADe)
    {
        bool entreAspas = false;
        for (qsizetype p = _ADe; p < _AMascara.size(); ++p) {
            const char16_t c = Maiuscula(_AMascara.at(p).unicode());
            // The first unquoted "a" settles the answer. If it opens a day name such as "aaa", the
            // result is false and nothing after it is examined.
            if (c == u'A' && !entreAspas)
                return ComecaCom(_AMascara, p, QLatin1StringView("AM/PM"))
                       || ComecaCom(_AMascara, p, QLatin1StringView("A/P"))
                       || ComecaCom(_AMascara, p, QLatin1StringView("AMPM"));
            if (c == u'H')
                return false;
            if (c == u'\'' || c == u'"')
                entreAspas = !entreAspas;
        }
        return false;
    }

    // Especificadores que começam com "a" em _APosicao; devolve onde a leitura continua.
    qsizetype ManhaTarde(const QString &_AMascara, qsizetype _APosicao, bool &_ADoze)
    {
        const bool tarde = FHora.hour() >= 12;
        // "AM/PM" e "A/P" escrevem as próprias letras da máscara, na caixa em que estão.
        if (ComecaCom(_AMascara, _APosicao, QLatin1StringView("AM/PM"))) {
            // For the afternoon the offset 3 skips "am/", leaving "pm"; the return value skips all
            // five characters in either case.
            FSaida += _AMascara.mid(_APosicao + (tarde ? 3 : 0), 2);
            // Hours that come later in the mask follow the marker too: "am/pm hh" at 15:00 gives
            // "pm 03".
            _ADoze = true;
            return _APosicao + 5;
        }
        if (ComecaCom(_AMascara, _APosicao, QLatin1StringView("A/P"))) {
            FSaida += _AMascara.mid(_APosicao + (tarde ? 2 : 0), 1);
            _ADoze = true;
            return _APosicao + 3;
        }
        if (ComecaCom(_AMascara, _APosicao, QLatin1StringView("AMPM"))) {
            FSaida += tarde ? FFormato.TextoTarde : FFormato.TextoManha;
            _ADoze = true;
            return _APosicao + 4;
        }
        // Four letters must be tested before three, or "aaaa" would write the short name and then
        // a stray "a".
        if (ComecaCom(_AMascara, _APosicao, QLatin1StringView("AAAA"))) {
            FSaida += FFormato.DiasLongos.value(FData.dayOfWeek() % 7);
            return _APosicao + 4;
        }
        if (ComecaCom(_AMascara, _APosicao, QLatin1StringView("AAA"))) {
            FSaida += FFormato.DiasCurtos.value(FData.dayOfWeek() % 7);
            return _APosicao + 3;
        }
        // An "a" that starts no known word is plain text; only this one character is consumed.
        FSaida += _AMascara.at(_APosicao);
        return _APosicao + 1;
    }

    QDate FData;
    QTime FHora;
    const TzFormatoLocal &FFormato;
    QString FSaida;
};

// Texto literal na gramática da máscara: entre aspas duplas, e a aspa dupla entre simples.
QString Literal(const QString &_ATexto)
{
    QString r;
    QString trecho;
    // Closes the pending run in double quotes. An empty run is skipped, so two double quotes in a
    // row produce no empty pair between them.
    const auto fechar = [&] {
        if (!trecho.isEmpty())
            r += QLatin1Char('"') + trecho + QLatin1Char('"');
        trecho.clear();
    };
    for (const QChar c : _ATexto) {
        // A double quote would end the quoted run, so it gets its own single-quoted piece: a"b
        // becomes "a"'"'"b".
        if (c == QLatin1Char('"')) {
            fechar();
            r += QStringLiteral("'\"'");
        } else {
            trecho += c;
        }
    }
    fechar();
    return r;
}

// Primeiro caractere que não é letra, aspa nem branco: o separador de um formato.
QString SeparadorDoFormato(const QString &_AFormatoQt, const QString &_APadrao)
{
    // Quoted words are passed over, so punctuation inside them is not taken for the separator;
    // "dd/MM/yyyy" gives "/".
    bool entreAspas = false;
    for (const QChar c : _AFormatoQt) {
        if (c == QLatin1Char('\''))
            entreAspas = !entreAspas;
        else if (!entreAspas && !c.isLetter() && !c.isSpace())
            return QString(c);
    }
    return _APadrao;
}

} // namespace

QString FormatoQtParaMascara(const QString &_AFormatoQt)
{
    // Each pass consumes a quoted text, a single non-letter or a run of one letter: dd 'de' MMMM
    // becomes dd "de" mmmm.
    const QString &f = _AFormatoQt;
    QString r;
    qsizetype i = 0;
    while (i < f.size()) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\'')) {
            // Texto entre aspas simples; duas aspas seguidas são uma aspa.
            QString texto;
            ++i;
            while (i < f.size()) {
                if (f.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < f.size() && f.at(i + 1) == QLatin1Char('\'')) {
                        texto += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                texto += f.at(i++);
            }
            // An empty text here comes from '' standing alone, which in Qt formats means one
            // apostrophe; it is written inside double quotes.
            r += texto.isEmpty() ? QStringLiteral("\"'\"") : Literal(texto);
            continue;
        }
        if (!c.isLetter()) {
            // A double quote is an ordinary character to Qt but opens a text in the mask, so it
            // has to be wrapped.
            r += c == QLatin1Char('"') ? QStringLiteral("'\"'") : QString(c);
            ++i;
            continue;
        }
        // Runs are compared with case because Qt tells "M" (month) from "m" (minute).
        qsizetype fim = i;
        while (fim < f.size() && f.at(fim) == c)
            ++fim;
        const int n = int(fim - i);
        i = fim;
        switch (c.unicode()) {
        case u'd':
            r += QString(n, u'd');
            break;
        case u'M':
            r += QString(n, u'm');
            break;
        case u'y':
            r += QString(n, u'y');
            break;
        case u'h':
        case u'H':
            // Both cases give "h", since in the mask the 12-hour clock is chosen by the AM/PM
            // marker and not by the letter.
            r += QString(qMin(n, 2), u'h');
            break;
        case u'm':
            // Writing "n" makes these minutes explicit, so they need no hour before them to be
            // read correctly.
            r += QString(n, u'n');
            break;
        case u's':
            r += QString(n, u's');
            break;
        case u'z':
            r += QString(n, u'z');
            break;
        case u'A':
        case u'a':
            // "AP", "ap", "A" ou "a": o texto de manhã/tarde do local.
            if (i < f.size() && (f.at(i) == QLatin1Char('P') || f.at(i) == QLatin1Char('p')))
                ++i;
            r += QStringLiteral("ampm");
            break;
        case u't':
            // Fuso horário: não existe na máscara.
            while (r.endsWith(QLatin1Char(' ')))
                r.chop(1);
            break;
        default:
            // Other letters are quoted because the mask could give them a meaning, as it does with
            // "g" and "e".
            r += Literal(QString(n, c));
        }
    }
    return r.trimmed();
}

TzFormatoLocal FormatoDoLocal(const QLocale &_ALocal)
{
    TzFormatoLocal f;
    // Month 1 lands at index 0, which is why the formatter looks up month() - 1.
    for (int m = 1; m <= 12; ++m) {
        f.MesesCurtos << _ALocal.monthName(m, QLocale::ShortFormat);
        f.MesesLongos << _ALocal.monthName(m, QLocale::LongFormat);
    }
    // Qt conta de segunda (1) a domingo (7); a máscara, de domingo.
    for (int d : {7, 1, 2, 3, 4, 5, 6}) {
        f.DiasCurtos << _ALocal.dayName(d, QLocale::ShortFormat);
        f.DiasLongos << _ALocal.dayName(d, QLocale::LongFormat);
    }
    f.DataCurta = FormatoQtParaMascara(_ALocal.dateFormat(QLocale::ShortFormat));
    f.DataLonga = FormatoQtParaMascara(_ALocal.dateFormat(QLocale::LongFormat));
    f.HoraCurta = FormatoQtParaMascara(_ALocal.timeFormat(QLocale::ShortFormat));
    f.HoraLonga = FormatoQtParaMascara(_ALocal.timeFormat(QLocale::LongFormat));
    f.SeparadorData = SeparadorDoFormato(_ALocal.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
    f.SeparadorHora = SeparadorDoFormato(_ALocal.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
    f.TextoManha = _ALocal.amText();
    f.TextoTarde = _ALocal.pmText();
    // O Qt não dá o nome da era; o do calendário gregoriano, como o Windows o escreve.
    f.NomeEra = _ALocal.language() == QLocale::Portuguese ? QStringLiteral("d.C.") : QStringLiteral("AD");
    return f;
}

QString FormatarDataHora(const QString &_AMascara, const QDateTime &_AMomento, const TzFormatoLocal &_AFormato)
{
    TzFormatador f(_AMomento, _AFormato);
    f.Anexar(_AMascara.isEmpty() ? QStringLiteral("c") : _AMascara, 0);
    return f.Saida();
}

std::optional<QString> CarimboPorMascara(const QString &_AMascara, const QDateTime &_AMomento,
                                         const TzFormatoLocal &_AFormato)
{
    // The check is on the result, not on the mask, because a "/" can also come from a separator, a
    // quoted text or a nested format.
    const QString r = FormatarDataHora(_AMascara, _AMomento, _AFormato);
    for (const QChar c : r)
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return std::nullopt;
    return r;
}

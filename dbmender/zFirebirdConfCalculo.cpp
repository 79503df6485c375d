/*
 * Turns total memory, percentage, page size and number of users into proposed firebird.conf
 * values, and builds the texts that show them or explain why there are none. The text version of
 * CalcularValores parses the boxes with LerInteiro and LerDecimal and hands the numbers to the
 * other version, which does the arithmetic. FaltasProposta parses the same boxes with the same
 * functions, so its limits must change together with those of CalcularValores. Nothing is kept
 * between calls, and failures travel as nullopt or empty text.
 */
#include "dbmender/zFirebirdConfCalculo.h"

#include <limits>

namespace {

// __extension__ keeps pedantic warnings quiet about a type outside standard C++. The extra width
// lets two 64-bit numbers be multiplied before the division brings the result back into range.
__extension__ typedef __int128 Int128;

constexpr int64_t UmMega = 1048576;

std::optional<int64_t> paraInt64(Int128 _AValor)
{
    if (_AValor > std::numeric_limits<int64_t>::max() || _AValor < std::numeric_limits<int64_t>::min())
        return std::nullopt;
    return static_cast<int64_t>(_AValor);
}

// Divisão com arredondamento "metade para o par"; _ADivisor > 0.
Int128 dividirArredondado(Int128 _AValor, Int128 _ADivisor)
{
    Int128 q = _AValor / _ADivisor;
    Int128 r = _AValor % _ADivisor;
    // C++ division truncates toward zero; this turns it into a floor so the remainder is not
    // negative. For -7 / 2, q = -3 and r = -1 become q = -4 and r = 1.
    if (r < 0) {
        r += _ADivisor;
        q -= 1;
    }
    const Int128 dobro = 2 * r;
    // An exact half goes up only when q is odd: 5 / 2 stays at 2, 7 / 2 goes from 3 to 4, and -7 /
    // 2 stays at -4.
    if (dobro > _ADivisor || (dobro == _ADivisor && (q & 1) != 0))
        q += 1;
    return q;
}

// Só dígitos ASCII, ao menos um.
bool soDigitos(QStringView _ATexto)
{
    if (_ATexto.isEmpty())
        return false;
    // The range is compared directly because QChar::isDigit also accepts digits of other scripts,
    // and LerDecimal subtracts '0' from each character.
    for (const QChar c : _ATexto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// Tira o sinal da frente; *_ANegativo diz se era "-".
QStringView semSinal(QStringView _ATexto, bool *_ANegativo)
{
    *_ANegativo = _ATexto.startsWith(QLatin1Char('-'));
    // Only one sign is removed: "+-5" leaves "-5", which soDigitos then refuses. The result is a
    // view into the caller's text, which must outlive it.
    if (*_ANegativo || _ATexto.startsWith(QLatin1Char('+')))
        return _ATexto.mid(1);
    return _ATexto;
}

} // namespace

std::optional<int64_t> LerInteiro(const QString &_ATexto)
{
    const QString t = _ATexto.trimmed();
    bool negativo = false;
    if (!soDigitos(semSinal(t, &negativo)))
        return std::nullopt;
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // The form is already checked, so what fails here is size, such as 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<TzDecimal> LerDecimal(const QString &_ATexto)
{
    const QString t = _ATexto.trimmed();
    bool negativo = false;
    const QStringView v = semSinal(t, &negativo);
    // The comma takes precedence and the dot is tried only without one. In "1.234,5" the integer
    // part is therefore "1.234", which is refused, so thousands separators are not accepted.
    qsizetype sep = v.indexOf(QLatin1Char(','));
    if (sep < 0)
        sep = v.indexOf(QLatin1Char('.'));
    const QStringView inteira = sep < 0 ? v : v.left(sep);
    const QStringView fracao = sep < 0 ? QStringView() : v.mid(sep + 1);
    // Either side of the separator may be empty, but not both: ",5" and "5," are numbers, "," is
    // not.
    if ((!inteira.isEmpty() && !soDigitos(inteira)) || (!fracao.isEmpty() && !soDigitos(fracao))
        || inteira.size() + fracao.size() == 0)
        return std::nullopt;
    Int128 n = 0;
    // The digits of both parts form one integer: "33,5" becomes Numerador 335 with Casas 1.
    // Testing the limit after each digit keeps n far from the 128-bit limit, however long the text
    // is.
    for (const QChar c : inteira.toString() + fracao.toString()) {
        n = n * 10 + (c.unicode() - '0');
        if (n > std::numeric_limits<int64_t>::max())
            return std::nullopt;
    }
    TzDecimal d;
    d.Numerador = static_cast<int64_t>(negativo ? -n : n);
    d.Casas = static_cast<int>(fracao.size());
    return d;
}

std::optional<int64_t> MultDivArredondado(int64_t _AValor, int64_t _ANum, int64_t _ADen)
{
    if (_ADen == 0)
        return std::nullopt;
    Int128 produto = static_cast<Int128>(_AValor) * _ANum;
    Int128 den = _ADen;
    // dividirArredondado needs a positive divisor, so the sign moves to the product. In 128 bits
    // even the smallest int64_t can be negated.
    if (den < 0) {
        den = -den;
        produto = -produto;
    }
    return paraInt64(dividirArredondado(produto, den));
}

std::optional<TzValoresPropostos> CalcularValores(const TzEntradaCalculo &_AEntrada)
{
    const TzEntradaCalculo &e = _AEntrada;
    if (e.MemoriaMB < 0 || e.Percentual.Numerador < 0 || e.PageSize <= 0 || e.Usuarios < 0 || e.Percentual.Casas < 0
        || e.Percentual.Casas > 36)
        return std::nullopt;

    // 1. memória do Firebird em bytes: MB × 1048576 × percentual ÷ 100
    Int128 den = 100;
    // Each decimal place of the percentage multiplies the divisor by ten. With 8192 MB and "33,5",
    // 8589934592 × 335 ÷ 1000 is 2877628088.32, rounded to 2877628088 bytes.
    for (int i = 0; i < e.Percentual.Casas; ++i)
        den *= 10;
    Int128 produto = 0;
    // Megabytes times 1048576 fits in 128 bits, but the further product with Numerador may not,
    // hence the checked multiplication.
    if (__builtin_mul_overflow(static_cast<Int128>(e.MemoriaMB) * UmMega, static_cast<Int128>(e.Percentual.Numerador),
                               &produto))
        return std::nullopt;
    const auto m = paraInt64(dividirArredondado(produto, den));
    if (!m)
        return std::nullopt;

    // 3 e 4: um nono para o cache, oito nonos para o espaço temporário
    const auto cacheBytes = MultDivArredondado(*m, 8388608, 75497472);
    // The constants are in the ratio 1 : 8 : 9. With 9663676416 bytes (9216 MB at 100%), the cache
    // gets 1073741824 and the temporary space 8589934592.
    const auto limite = MultDivArredondado(*m, 67108864, 75497472);
    if (!cacheBytes || !limite)
        return std::nullopt;

    TzValoresPropostos v;
    // The setting counts pages, not bytes: 1073741824 ÷ 8192 gives 131072. The division truncates,
    // so the cache does not exceed its share.
    v.DefaultDbCachePages = *cacheBytes / e.PageSize;
    v.SortMemUpperLimit = *limite;
    v.SortMemBlockSize = UmMega;

    // 6. cache por conexão no Classic e no SuperClassic; o espaço temporário é por processo,
    // um por conexão só no Classic
    if (CachePorConexao(e.Modo)) {
        // Zero users is accepted in Super, where nothing is divided by them, but here it would be
        // a division by zero. With ten users, 131072 pages become 13107 for each connection.
        if (e.Usuarios == 0)
            return std::nullopt;
        v.DefaultDbCachePages /= e.Usuarios;
        if (e.Modo == TzModoServidor::Classic)
            v.SortMemUpperLimit /= e.Usuarios;
    }

    // 7. um mega mais um para cada dez usuários
    if (__builtin_mul_overflow(e.Usuarios / 10, UmMega, &v.LockMemSize)
        || __builtin_add_overflow(v.LockMemSize, UmMega, &v.LockMemSize))
        return std::nullopt;

    v.FileSystemCacheThreshold = LimiteCacheSistemaSempre;

    // O que se multiplica pelos usuários: o cache no SuperClassic, cache e espaço temporário no Classic.
    int64_t w = 0;
    const bool soCache = e.Modo == TzModoServidor::SuperClassic;
    // The order of the terms sets what is multiplied: SuperClassic multiplies the cache before the
    // temporary space is added, Classic multiplies the sum. In Classic with ten users, (13107 ×
    // 8192 + 858993459) × 10 gives 9663660030, slightly under the starting memory because of the
    // truncations. LockMemSize is not part of this total.
    if (__builtin_mul_overflow(v.DefaultDbCachePages, e.PageSize, &w)
        || (soCache && __builtin_mul_overflow(w, e.Usuarios, &w)) || __builtin_add_overflow(w, v.SortMemUpperLimit, &w)
        || (e.Modo == TzModoServidor::Classic && __builtin_mul_overflow(w, e.Usuarios, &w)))
        return std::nullopt;
    v.MemoriaMaxima = w;
    return v;
}

std::optional<TzValoresPropostos> CalcularValores(const QString &_AMemoriaMB, const QString &_APercentual,
                                                  const QString &_APageSize, const QString &_AUsuarios,
                                                  TzModoServidor _AModo)
{
    const auto memoria = LerInteiro(_AMemoriaMB);
    const auto perc = LerDecimal(_APercentual);
    const auto pagina = LerInteiro(_APageSize);
    const auto usuarios = LerInteiro(_AUsuarios);
    if (!memoria || !perc || !pagina || !usuarios)
        return std::nullopt;
    TzEntradaCalculo e;
    e.MemoriaMB = *memoria;
    e.Percentual = *perc;
    e.PageSize = *pagina;
    e.Usuarios = *usuarios;
    e.Modo = _AModo;
    return CalcularValores(e);
}

QStringList LinhasProposta(const TzValoresPropostos &_AValores)
{
    const auto linha = [](const QString &_AChave, int64_t _AValor) {
        return _AChave + QStringLiteral(" = ") + QString::number(_AValor);
    };
    // The last line begins with "#", which makes it a comment in a firebird.conf. Its megabytes
    // are truncated: 9663660030 is shown with 9215 MB.
    return {linha(ChaveDefaultDbCachePages(), _AValores.DefaultDbCachePages),
            linha(ChaveTempBlockSize(), _AValores.SortMemBlockSize),
            linha(ChaveTempCacheLimit(), _AValores.SortMemUpperLimit),
            linha(ChaveLockMemSize(), _AValores.LockMemSize),
            linha(ChaveFileSystemCacheThreshold(), _AValores.FileSystemCacheThreshold),
            QStringLiteral("#Memoria Maxima: ") + QString::number(_AValores.MemoriaMaxima) + QLatin1Char(' ')
                + QString::number(_AValores.MemoriaMaxima / UmMega) + QStringLiteral(" MB")};
}

QString TextoMemoriaFirebird(const QString &_AMemoriaMB, const QString &_APercentual)
{
    const auto memoria = LerInteiro(_AMemoriaMB);
    const auto perc = LerInteiro(_APercentual);
    int64_t produto = 0;
    if (!memoria || !perc || __builtin_mul_overflow(*memoria, *perc, &produto))
        return {};
    // The division drops the fraction: 8191 MB at 33 gives 270303 ÷ 100, shown as "2703 MB".
    return QString::number(produto / 100) + QStringLiteral(" MB");
}

bool CPUMarcada(int _AIndice, int _AQuantidade, bool _AClassic, bool _ADedicado)
{
    // _AIndice counts from zero. With four CPUs and neither flag set, 0 is left out and 1 to 3 are
    // marked.
    return _AClassic || _ADedicado || _AQuantidade == 1 || _AIndice > 0;
}

QString PrefixoTemp() { return QStringLiteral("Temp"); }
QString ChaveDefaultDbCachePages() { return QStringLiteral("DefaultDbCachePages"); }
QString ChaveTempBlockSize() { return PrefixoTemp() + QStringLiteral("BlockSize"); }
QString ChaveTempCacheLimit() { return PrefixoTemp() + QStringLiteral("Cache") + QStringLiteral("Limit"); }
QString ChaveLockMemSize() { return QStringLiteral("LockMemSize"); }
QString ChaveFileSystemCacheThreshold() { return QStringLiteral("FileSystemCacheThreshold"); }
QString ChaveRemoteServicePort() { return QStringLiteral("RemoteServicePort"); }

bool CachePorConexao(TzModoServidor _AModo) { return _AModo != TzModoServidor::Super; }

QString PadraoDefaultDbCachePages(TzModoServidor _AModo)
{
    return CachePorConexao(_AModo) ? QStringLiteral("256") : QStringLiteral("2048");
}

QString PadraoTempCacheLimit(TzModoServidor _AModo)
{
    // These are bytes, 8 MB and 64 MB. The defaults are returned as text because LerChave takes
    // its default in that form.
    return CachePorConexao(_AModo) ? QStringLiteral("8388608") : QStringLiteral("67108864");
}

QString PadraoFileSystemCacheThreshold() { return QStringLiteral("65536"); }

QStringList FaltasProposta(const QString &_AMemoriaMB, const QString &_APercentual, const QString &_APageSize,
                           const QString &_AUsuarios, TzModoServidor _AModo, bool _AAlgumaCPU,
                           const std::optional<TzValoresPropostos> &_AValores)
{
    QStringList faltas;
    const auto memoria = LerInteiro(_AMemoriaMB);
    if (!memoria || *memoria < 0)
        faltas << QStringLiteral("\"Memória Total (MB)\"");
    const auto perc = LerDecimal(_APercentual);
    if (!perc || perc->Numerador < 0)
        faltas << QStringLiteral("\"% para firebird\"");
    // CalcularValores knows nothing about CPUs, so this entry can appear even when _AValores holds
    // a proposal.
    if (!_AAlgumaCPU)
        faltas << QStringLiteral("uma CPU marcada em \"Quant usar\"");
    const auto usuarios = LerInteiro(_AUsuarios);
    if (!usuarios || *usuarios < 0)
        faltas << QStringLiteral("\"Quant Usuário\"");
    else if (CachePorConexao(_AModo) && *usuarios == 0)
        faltas << (_AModo == TzModoServidor::Classic
                       ? QStringLiteral("\"Quant Usuário\" maior que zero (o Classic divide a memória pelos usuários)")
                       : QStringLiteral(
                           "\"Quant Usuário\" maior que zero (o SuperClassic divide o cache pelos usuários)"));
    const auto pagina = LerInteiro(_APageSize);
    if (!pagina || *pagina <= 0)
        faltas << QStringLiteral("\"Tamanho página\" (escolha um, ou informe um banco que possa ser lido)");
    // Any box refused above also leaves _AValores empty, so size is blamed only when nothing else
    // is missing.
    if (faltas.isEmpty() && !_AValores)
        faltas << QStringLiteral("valores que caibam na conta (os informados são grandes demais)");
    return faltas;
}

QString DicaSemProposta(const QStringList &_AFaltas)
{
    if (_AFaltas.isEmpty())
        return {};
    // The first "- " is in the fixed text and join puts the others between items, so each missing
    // item has its own line with no marker left over at the end.
    return QStringLiteral("Sem proposta. Falta:\n- ") + _AFaltas.join(QStringLiteral("\n- "));
}

#include "backup/envio/zMimeEmailParametros.h"

#include "backup/envio/zMimeEmailDobra.h"

#include <functional>

namespace {

// Cada pedaço numa linha " pedaço;" de até 78 caracteres, com folga.
constexpr qsizetype MaxPedaco = 74;

// Vai entre aspas só o ASCII visível sem aspas nem barra: o escape delas ("\\\"") é lido
// errado por leitores comuns (o ripmime corta o nome na primeira aspa); em %XX não há dúvida.
bool CabeEntreAspas(const QString &_ATexto)
{
    for (const QChar c : _ATexto)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('"') || c == QLatin1Char('\\'))
            return false;
    return true;
}

// Unidades que não se partem entre dois pedaços: um caractere, ou os %XX de um caractere.
QByteArrayList UnidadesAspas(const QString &_AValor)
{
    QByteArrayList r;
    for (const QChar c : _AValor)
        r.append(QByteArray(1, char(c.unicode())));
    return r;
}

QByteArrayList UnidadesPercentuais(const QString &_AValor)
{
    // Os attribute-char do RFC 2231: nada de tspecials, "*", "'", "%" nem espaço.
    static const QByteArray mantidos = "!#$&+-.^_`|~";
    QByteArrayList r;
    for (qsizetype i = 0; i < _AValor.size(); ++i) {
        const qsizetype n = _AValor.at(i).isHighSurrogate() && i + 1 < _AValor.size() ? 2 : 1;
        r.append(_AValor.mid(i, n).toUtf8().toPercentEncoding(mantidos));
        i += n - 1;
    }
    return r;
}

// Pedaços "prefixo(N)" + unidades + "fim", cada um de até MaxPedaco.
QByteArrayList Pedacos(const QByteArrayList &_AUnidades, const std::function<QByteArray(int)> &_APrefixo,
                       const QByteArray &_AFim)
{
    QByteArrayList r;
    QByteArray atual = _APrefixo(0);
    bool vazio = true;
    for (const QByteArray &u : _AUnidades) {
        if (!vazio && atual.size() + u.size() + _AFim.size() > MaxPedaco) {
            r.append(atual + _AFim);
            atual = _APrefixo(int(r.size()));
        }
        atual += u;
        vazio = false;
    }
    r.append(atual + _AFim);
    return r;
}

} // namespace

QByteArrayList ParametroMime(const QByteArray &_AChave, const QString &_AValor)
{
    const QString v = SemQuebrasCabecalho(_AValor);
    if (CabeEntreAspas(v)) {
        const QByteArrayList u = UnidadesAspas(v);
        const QByteArray inteiro = _AChave + "=\"" + u.join() + '"';
        if (inteiro.size() <= MaxPedaco)
            return {inteiro};
        return Pedacos(
            u, [&](int n) { return _AChave + '*' + QByteArray::number(n) + "=\""; }, "\"");
    }
    const QByteArrayList u = UnidadesPercentuais(v);
    const QByteArray inteiro = _AChave + "*=UTF-8''" + u.join();
    if (inteiro.size() <= MaxPedaco)
        return {inteiro};
    return Pedacos(
        u,
        [&](int n) {
            return _AChave + '*' + QByteArray::number(n) + "*=" + (n == 0 ? QByteArray("UTF-8''") : QByteArray());
        },
        QByteArray());
}

QByteArray CabecalhoComParametros(const QByteArray &_ANome, const QByteArray &_AValor,
                                  const QList<std::pair<QByteArray, QString>> &_AParametros)
{
    QByteArrayList partes{_AValor};
    for (const auto &[chave, valor] : _AParametros)
        for (const QByteArray &p : ParametroMime(chave, valor))
            partes.append("; " + p);
    return DobrarCabecalho(_ANome, partes);
}

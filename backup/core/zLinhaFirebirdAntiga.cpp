#include "backup/core/zLinhaFirebirdAntiga.h"

#include "shared/zUtilMini.h"

namespace {

const QString Branco = QStringLiteral(" ");

// A palavra que segue a opção (ex.: "-user"), sem diferenciar caixa; ausente sem a opção.
std::optional<QString> ValorDaOpcao(const QString &_AResto, const QString &_AOpcao)
{
    const qsizetype p = _AResto.indexOf(_AOpcao, 0, Qt::CaseInsensitive);
    if (p < 0)
        return std::nullopt;
    QString u = _AResto.mid(p);
    PrimeiroToken(u, Branco); // a própria opção
    return PrimeiroToken(u, Branco);
}

} // namespace

TzLinhaFirebirdAntiga LerLinhaFirebirdAntiga(const QString &_ALinha)
{
    TzLinhaFirebirdAntiga r;
    QString resto = _ALinha;
    QString w = PrimeiroToken(resto, Branco);

    if (w.contains(QLatin1Char('/')))
        r.Servidor = PrimeiroToken(w, QStringLiteral("/"));

    // Dois-pontos na posição 1 ou 2 é a letra de unidade do caminho, não a porta.
    if (w.indexOf(QLatin1Char(':')) >= 2)
        r.Porta = PrimeiroToken(w, QStringLiteral(":"));

    r.Base = w;
    r.Usuario = ValorDaOpcao(resto, QStringLiteral("-user"));
    r.Senha = ValorDaOpcao(resto, QStringLiteral("-pas"));
    return r;
}

#include "backup/execucao/zLinhaFirebirdAntiga.h"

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

// "nome:/caminho": o ":" vem antes de qualquer "/" e abre um caminho absoluto. Uma letra só
// antes dele é a unidade de um caminho do Windows escrito com "/" (C:/dados), não um servidor.
bool ServidorComCaminhoAbsoluto(const QString &_AW)
{
    const qsizetype p = _AW.indexOf(QLatin1Char(':'));
    return p >= 2 && _AW.mid(p + 1).startsWith(QLatin1Char('/')) && !_AW.left(p).contains(QLatin1Char('/'));
}

// Depois do servidor: "porta:/caminho". Aqui a porta pode ter qualquer tamanho, mesmo vazia.
bool PortaComCaminhoAbsoluto(const QString &_AW)
{
    const qsizetype p = _AW.indexOf(QLatin1Char(':'));
    return p >= 0 && _AW.mid(p + 1).startsWith(QLatin1Char('/'));
}

} // namespace

TzLinhaFirebirdAntiga LerLinhaFirebirdAntiga(const QString &_ALinha)
{
    TzLinhaFirebirdAntiga r;
    QString resto = _ALinha;
    QString w = PrimeiroToken(resto, Branco);
    r.Usuario = ValorDaOpcao(resto, QStringLiteral("-user"));
    r.Senha = ValorDaOpcao(resto, QStringLiteral("-pas"));

    // Aqui todo caminho absoluto começa com "/": a linha é um caminho local, sem servidor.
    // Uma letra, ":" e "/" é um caminho do Windows escrito com "/", inteiro também.
    if (w.startsWith(QLatin1Char('/')) || (w.size() > 2 && w.at(0).isLetter() && w.mid(1, 2) == QLatin1String(":/"))) {
        r.Base = w;
        return r;
    }
    if (ServidorComCaminhoAbsoluto(w)) {
        r.Servidor = PrimeiroToken(w, QStringLiteral(":"));
        r.Base = w;
        return r;
    }

    if (w.contains(QLatin1Char('/')))
        r.Servidor = PrimeiroToken(w, QStringLiteral("/"));

    // Dois-pontos na posição 1 ou 2 é a letra de unidade do caminho, não a porta.
    if (w.indexOf(QLatin1Char(':')) >= 2 || (!r.Servidor.isEmpty() && PortaComCaminhoAbsoluto(w)))
        r.Porta = PrimeiroToken(w, QStringLiteral(":"));

    r.Base = w;
    return r;
}

/*
 * Splits a typed database address into server, port and path, or swaps just its path. All three
 * public functions trim the text and use the same separator search, so they agree on where the
 * path begins. Only InterpretarConexao validates; the other two accept incomplete text.
 */
#include "sqlshell/framework/zConexaoTexto.h"

#include "shared/zExcecao.h"

namespace {

int lerPorta(const QString &_APorta)
{
    bool ok = false;
    const int porta = _APorta.toInt(&ok);
    if (!ok || porta < 1 || porta > 65535)
        throw EzErro(QStringLiteral("Porta inválida: %1").arg(_APorta));
    return porta;
}

// Posição do ":" que separa o servidor do caminho; -1 quando o texto é só o caminho.
qsizetype separador(const QString &_ATexto)
{
    // Colons inside the brackets belong to the address, so the search starts at "]": in
    // "[::1]/3050:db" it finds index 10. An unclosed bracket makes the whole text a path.
    if (_ATexto.startsWith(QLatin1Char('['))) {
        const qsizetype fecha = _ATexto.indexOf(QLatin1Char(']'));
        return fecha < 0 ? -1 : _ATexto.indexOf(QLatin1Char(':'), fecha);
    }
    // Um caminho absoluto sozinho é local; senão o servidor vai até o primeiro ":".
    if (_ATexto.startsWith(QLatin1Char('/')))
        return -1;
    return _ATexto.indexOf(QLatin1Char(':'));
}

} // namespace

TzConexaoTexto InterpretarConexao(const QString &_ATexto)
{
    const QString texto = _ATexto.trimmed();
    TzConexaoTexto r;
    QString servidor;
    const qsizetype doisPontos = separador(texto);
    if (doisPontos >= 0) {
        servidor = texto.left(doisPontos).trimmed();
        r.Caminho = texto.mid(doisPontos + 1).trimmed();
        const qsizetype barra = servidor.lastIndexOf(QLatin1Char('/'));
        // Slashes of the path are already cut off here: "srv/3051:/db/x.fdb" gives port 3051 and
        // path "/db/x.fdb".
        if (barra >= 0 && barra > servidor.lastIndexOf(QLatin1Char(']'))) {
            r.Porta = lerPorta(servidor.mid(barra + 1).trimmed());
            servidor = servidor.left(barra).trimmed();
        }
        r.Servidor = servidor;
    } else {
        r.Caminho = texto;
    }
    if (r.Caminho.isEmpty())
        throw EzErro(QStringLiteral("Informe o caminho do banco de dados (servidor/porta:caminho)."));
    return r;
}

QString TrocarCaminhoConexao(const QString &_ATexto, const QString &_ACaminho)
{
    const QString texto = _ATexto.trimmed();
    const qsizetype doisPontos = separador(texto);
    return doisPontos < 0 ? _ACaminho : texto.left(doisPontos + 1) + _ACaminho;
}

QString CaminhoConexao(const QString &_ATexto)
{
    const QString texto = _ATexto.trimmed();
    // With no separator, -1 + 1 is 0 and the whole text is the path.
    return texto.mid(separador(texto) + 1).trimmed();
}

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

} // namespace

TzConexaoTexto InterpretarConexao(const QString &_ATexto)
{
    const QString texto = _ATexto.trimmed();
    TzConexaoTexto r;
    QString servidor;
    qsizetype doisPontos = -1;
    if (texto.startsWith(QLatin1Char('['))) {
        const qsizetype fecha = texto.indexOf(QLatin1Char(']'));
        doisPontos = fecha < 0 ? -1 : texto.indexOf(QLatin1Char(':'), fecha);
    } else if (!texto.startsWith(QLatin1Char('/'))) {
        // Um caminho absoluto sozinho é local; senão o servidor vai até o primeiro ":".
        doisPontos = texto.indexOf(QLatin1Char(':'));
    }
    if (doisPontos >= 0) {
        servidor = texto.left(doisPontos).trimmed();
        r.Caminho = texto.mid(doisPontos + 1).trimmed();
        const qsizetype barra = servidor.lastIndexOf(QLatin1Char('/'));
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

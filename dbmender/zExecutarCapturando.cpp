#include "dbmender/zExecutarCapturando.h"

#include "platform/zCodificacao.h"
#include "platform/zProcessos.h"
#include "shared/zExcecao.h"
#include "shared/zUtilArquivos.h"

#include <cerrno>

QString TratarSaidaTerminal(const QString &_ATexto)
{
    QString r;
    qsizetype escrita = 0; // posição de escrita
    qsizetype inicio = 0;  // início da linha atual
    qsizetype fim = 0;     // logo depois do último caractere escrito na linha atual
    for (const QChar c : _ATexto) {
        if (c == QLatin1Char('\r')) {
            escrita = inicio;
        } else if (c == QLatin1Char('\n')) {
            r.resize(std::max(r.size(), fim + 2));
            r[fim] = QLatin1Char('\r');
            r[fim + 1] = QLatin1Char('\n');
            escrita = inicio = fim = fim + 2;
        } else {
            if (escrita < r.size())
                r[escrita] = c;
            else
                r.append(c);
            fim = ++escrita;
        }
    }
    r.truncate(escrita);
    return r;
}

TzSaidaPrograma ExecutarColetando(const QString &_APrograma, const QStringList &_AArgumentos,
                                  const QHash<QString, QString> &_AAmbiente, const QByteArray &_AEntrada,
                                  std::optional<mode_t> _AMascara)
{
    // O cortador de linhas do ExecutarProcessoSaida não diz se a linha acabou em CR ou em LF,
    // e o tratamento de terminal precisa disso: aqui os bytes vêm crus da mesma camada POSIX.
    const QString nome = _AArgumentos.value(0, _APrograma);
    // Sem isto o texto vazio de um programa que nem iniciou passaria por "nenhum erro".
    if (_APrograma.isEmpty())
        throw EzErro(QStringLiteral("Não foi possível executar ") + nome + QStringLiteral("\r\n")
                     + TextoErroWindows(ENOENT));
    TzProcessoFilho filho;
    if (filho.Iniciar(_APrograma, _AArgumentos, _AAmbiente, _AEntrada, {}, _AMascara) != TzProcessoFilho::Inicio::Ok)
        throw EzErro(QStringLiteral("Não foi possível executar ") + nome + QStringLiteral("\r\n")
                     + TextoErroWindows(filho.Erro()));
    QByteArray bytes;
    char buffer[4096];
    for (qint64 n; (n = filho.Ler(buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, n);
    TzSaidaPrograma r;
    r.Codigo = filho.Esperar();
    r.Texto = zCodificacao::DecodificarTexto(bytes);
    return r;
}

QString ExecutarCapturando(const TzLinhaFerramenta &_ALinha)
{
    const QString programa = zProcessos::LocalizarPrograma(_ALinha.Programa());
    const QStringList args = QStringList{_ALinha.Programa()} + _ALinha.Argumentos();
    return TratarSaidaTerminal(ExecutarColetando(programa, args, _ALinha.Ambiente(), QByteArray(), 077).Texto);
}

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

QString ExecutarCapturando(const TzLinhaFerramenta &_ALinha)
{
    // O cortador de linhas do ExecutarProcessoSaida não diz se a linha acabou em CR ou em LF,
    // e o tratamento de terminal precisa disso: aqui os bytes vêm crus da mesma camada POSIX.
    const QString programa = zProcessos::LocalizarPrograma(_ALinha.Programa());
    const QStringList args = QStringList{_ALinha.Programa()} + _ALinha.Argumentos();
    TzProcessoFilho filho;
    // Sem isto o texto vazio de um programa que nem iniciou passaria por "nenhum erro".
    if (programa.isEmpty())
        throw EzErro(QStringLiteral("Não foi possível executar ") + _ALinha.Programa() + QStringLiteral("\r\n")
                     + TextoErroWindows(ENOENT));
    if (filho.Iniciar(programa, args, _ALinha.Ambiente(), QByteArray()) != TzProcessoFilho::Inicio::Ok)
        throw EzErro(QStringLiteral("Não foi possível executar ") + _ALinha.Programa() + QStringLiteral("\r\n")
                     + TextoErroWindows(filho.Erro()));
    QByteArray bytes;
    char buffer[1024];
    for (;;) {
        const qint64 n = filho.Ler(buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    filho.Esperar();
    return TratarSaidaTerminal(zCodificacao::DecodificarTexto(bytes));
}

#pragma once
#include "dbmender/zLinhaFerramenta.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// Texto como um terminal o mostraria: CR volta ao início da linha, LF fecha a linha (CR LF)
// no fim do que foi escrito nela; o que fica depois da posição final é cortado. Assim o
// contador de progresso redesenhado com CR chega só no último estado.
QString TratarSaidaTerminal(const QString &_ATexto);

struct TzSaidaPrograma
{
    int Codigo = -1; // -1: terminou por sinal
    QString Texto;   // saída e erro juntos, decodificados
};

// Roda _APrograma (um caminho já localizado; vazio: não achado) com o argv _AArgumentos e o
// ambiente acrescido de _AAmbiente; _AEntrada vai para a entrada padrão, que é fechada depois.
// _AMascara: o umask do filho (sem ela, o de quem chama).
// Lança EzErro, com o argv[0] no texto, quando o programa não pode ser iniciado.
TzSaidaPrograma ExecutarColetando(const QString &_APrograma, const QStringList &_AArgumentos,
                                  const QHash<QString, QString> &_AAmbiente, const QByteArray &_AEntrada,
                                  std::optional<mode_t> _AMascara = std::nullopt);

// Roda a linha e devolve o que ela imprimiu (saída e erro), tratado como num terminal.
// A entrada padrão do filho chega vazia e fechada: uma pergunta do gbak (próximo volume)
// não espera por ninguém. Roda com umask 077: o backup e os logs que o gbak e o gfix criam
// ao lado do banco (o backup é uma cópia inteira dos dados) são só do usuário.
// Lança EzErro quando o programa não pode ser iniciado.
QString ExecutarCapturando(const TzLinhaFerramenta &_ALinha);

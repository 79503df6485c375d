#pragma once
#include "dbmender/zLinhaFerramenta.h"

#include <QString>

// Texto como um terminal o mostraria: CR volta ao início da linha, LF fecha a linha (CR LF)
// no fim do que foi escrito nela; o que fica depois da posição final é cortado. Assim o
// contador de progresso redesenhado com CR chega só no último estado.
QString TratarSaidaTerminal(const QString &_ATexto);

// Roda a linha e devolve o que ela imprimiu (saída e erro), tratado como num terminal.
// A entrada padrão do filho chega vazia e fechada: uma pergunta do gbak (próximo volume)
// não espera por ninguém. Lança EzErro quando o programa não pode ser iniciado.
QString ExecutarCapturando(const TzLinhaFerramenta &_ALinha);

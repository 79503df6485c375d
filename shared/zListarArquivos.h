#pragma once
#include "shared/zRegrasBusca.h"
#include "shared/zUtilMini.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// Máscaras com "*", "?" e ">" inicial de negação, e a busca recursiva de arquivos.

bool XLike(const QString &_ANome, const QString &_AMascara, bool _ADiferenciarCaixa);
bool XLikeLista(const QString &_ANome, const QString &_AMascaras, QChar _ASeparador, bool _ADiferenciarCaixa);

// Data-hora local na forma compactada do DOS: data nos 16 bits altos, hora (segundos / 2)
// nos baixos. Fora de 1980..2107 vale o extremo mais próximo.
int64_t DataHoraDos(const QDateTime &_AData);

enum TzOpcaoListar : int { olRecursivo = 1 };

// Arquivos vão para _AArquivos com o tamanho em bytes (ou, com _APegarData, a data-hora
// compactada do DOS) como número anexo; pastas vão para _APastas. Listas e contadores podem ser nulos.
// Com _AThreads > 1 (só o estágio do zip), uma busca recursiva lê as pastas em paralelo, com as
// mesmas listas na mesma ordem; contadores e atendimento da janela seguem na thread que chamou.
void ListarArquivos(const QString &_ADir, const QString &_AIncluir, const QString &_AExcluir,
                    TzListaNumerada *_AArquivos, QStringList *_APastas, int _AOpcoes, int *_AContPastas = nullptr,
                    int *_AContArquivos = nullptr, bool _APegarData = false, int _AThreads = 1);

// A busca com regras e receptor dados: em série, ou com _AThreads > 1 (recursiva) com as pastas
// lidas em paralelo e entregues ao receptor na mesma ordem, na thread que chamou.
void Buscar(const TzRegrasBusca &_ARegras, const QString &_ADir, bool _ARecursivo, int _AThreads,
            TzReceptorBusca &_AReceptor);

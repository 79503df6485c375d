#pragma once
#include <QList>
#include <QString>
#include <cstdint>

// Os anexos de um envio: arquivos inteiros ou as peças em que foram cortados.
struct TzAnexoEmail
{
    QString Caminho;
    int64_t Tamanho = 0; // -1: o arquivo não existe (a falha vem ao lê-lo)
    bool Peca = false;   // feita pelo corte: apagada depois de um envio bem-sucedido
    bool operator==(const TzAnexoEmail &) const = default;
};

// Caminhos separados por ";". Com tamanho de peça (> 0), o arquivo maior que ela é cortado
// na pasta dele (nome.001, nome.002, ...) e vai em peças, no lugar do arquivo.
QList<TzAnexoEmail> MontarAnexos(const QString &_ACaminhos, int64_t _ATamanhoPeca);

// Índices dos anexos de cada mensagem, na ordem: sem tamanho de peça, todos numa; com ele,
// cada mensagem leva os seguintes enquanto a soma não passa da peça (ao menos um).
// Sem anexos, uma mensagem sem nenhum.
QList<QList<qsizetype>> DistribuirAnexos(const QList<TzAnexoEmail> &_AAnexos, int64_t _ATamanhoPeca);

// Soma dos tamanhos (o de um arquivo que falta conta 1).
int64_t TamanhoTotalAnexos(const QList<TzAnexoEmail> &_AAnexos);

// "#,##0": grupos de três dígitos com o separador de milhar dado.
QString FormatarMilhar(int64_t _AValor, const QString &_ASeparador);

// O corpo em linhas terminadas em CR LF e a linha "Quant de anexos: ..." no fim.
QString CorpoComAnexos(const QString &_ACorpo, qsizetype _AQuantidade, int64_t _ATotal, const QString &_ASeparador);

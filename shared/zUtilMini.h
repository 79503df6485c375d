#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Pequenas rotinas usadas em todo lugar: cronômetro, listas, tokens, mensagem.

using TzStringArray = QStringList;

// Texto com um número anexo (o Objects[] de uma lista de textos): tamanho, data ou bytes.
struct TzItemNumerado
{
    QString Texto;
    int64_t Numero = 0;
    bool operator==(const TzItemNumerado &) const = default;
};
using TzListaNumerada = QList<TzItemNumerado>;

struct TCronometro
{
    int64_t Inicio = 0;
    int64_t Fim = 0;
    int64_t Microssegundos = 0;
};

void IniciarCronometro(TCronometro &_ACronometro);
void PararCronometro(TCronometro &_ACronometro);
QString FormatarMicrossegundos(int64_t _AMicrossegundos);
QString TempoDecorrido(TCronometro &_ACronometro);

void AdicionarItemLista(QString &_ALista, const QString &_AItem, const QString &_ASeparador, bool _AUnico = false);
TzStringArray SepararTexto(const QString &_ATexto, const QString &_ASeparador);
// _APosicao começa em 1, como no original.
QString ExtrairToken(const QString &_ATexto, int &_APosicao, const QString &_ASeparador);
QString PrimeiroToken(QString &_ATexto, const QString &_ASeparador);
QString PegarPrimeiroToken(const QString &_ATexto, const QString &_ASeparador);

// Caixa simples com Ok, título da aplicação (pela costura de diálogos).
void MostrarMensagem(const QString &_ATexto);

QString EnvolverTexto(const QString &_APrefixo, const QString &_AValor, const QString &_ASufixo);

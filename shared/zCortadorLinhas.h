#pragma once
#include <QByteArray>
#include <QString>
#include <optional>

// Corta em linhas a saída de um programa que chega em pedaços de tamanho qualquer.
// Fim de linha: LF, CR LF ou CR sozinho (a barra de progresso que redesenha a linha); um CR
// no fim do que chegou espera o próximo pedaço, pois pode ser o começo de um CR LF. A linha
// sai sem os CR e LF do fim. Cada pedaço vale só até o seu primeiro byte zero. Os bytes são
// decodificados por linha (UTF-8, senão Windows-1252), pois um caractere pode vir partido
// entre dois pedaços.
class TzCortadorLinhas
{
public:
    void Acrescentar(const char *_ABytes, qsizetype _ATamanho);
    void Acrescentar(const QByteArray &_ABytes) { Acrescentar(_ABytes.constData(), _ABytes.size()); }

    // A próxima linha completa, se houver.
    std::optional<QString> ProximaLinha();

    // O que sobrou sem fim de linha (depois do fim da saída); nada quando não sobrou nada.
    std::optional<QString> Restante();

private:
    // Primeira ocorrência de um caractere a partir de FInicio, lembrando até onde já se
    // procurou: uma saída longa sem fim de linha não é relida a cada pedaço.
    struct Busca
    {
        qsizetype pos = -1;
        qsizetype ate = 0;
    };
    qsizetype Achar(char _ACaractere, Busca &_ABusca);
    QString Linha(qsizetype _AFim);
    void Compactar();

    QByteArray FPendente;
    qsizetype FInicio = 0;
    Busca FCR;
    Busca FLF;
};

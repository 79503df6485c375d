#pragma once
#include <QString>
#include <QStringList>

// Um compactado inteiro ou cortado em peças (".001", ".002"…, como o e-mail corta): a
// primeira peça dada acha as outras ao lado dela.
struct TzPecasArquivo
{
    QString Arquivo;      // o compactado inteiro: o caminho sem o número da peça
    QStringList Pecas;    // caminhos, na ordem; o próprio arquivo quando não é cortado
    QStringList Faltando; // nomes das peças que faltam entre a primeira e a última
    bool Cortado = false;

    qint64 Tamanho() const; // soma das peças
    // Todas as peças têm o tamanho da primeira: a última pode ter ficado de fora.
    bool UltimaCheia() const;
};

// _ACaminho termina em "." e três ou mais algarismos: as peças com o mesmo começo na mesma
// pasta; senão o próprio arquivo.
TzPecasArquivo LocalizarPecas(const QString &_ACaminho);

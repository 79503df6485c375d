#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

// Lista de máscaras já separada (e em maiúsculas, sem diferenciar caixa), para casar
// muitos nomes contra ela sem refazer o trabalho a cada nome.
class TzMascaras
{
public:
    TzMascaras(const QString &_AMascaras, QChar _ASeparador, bool _ADiferenciarCaixa);

    // Texto da lista vazio: sem filtro desse lado.
    bool Vazia() const { return FVazia; }
    bool Casa(const QString &_ANome) const;

private:
    QStringList FMascaras;
    bool FDiferenciarCaixa;
    bool FVazia;
};

// Maiúsculas pelas regras do idioma em uso.
QString MaiusculasDoIdioma(const QString &_ATexto);

// XLike sobre textos já na caixa de comparação.
bool XLikeExato(QStringView _ANome, QStringView _AMascara);

#pragma once
#include "zCodificacao.h"

#include <QList>
#include <QString>
#include <QStringList>

// Arquivo INI em memória, lido e gravado como o TMemIniFile do Delphi: ordem das seções e
// chaves preservada, o que não foi tocado volta igual, o BOM de origem é mantido.
class TzIniArquivo
{
public:
    TzIniArquivo() = default;
    // Arquivo inexistente carrega vazio.
    explicit TzIniArquivo(const QString &_AArquivo);

    QString Arquivo() const { return FArquivo; }
    QStringList Secoes() const;                       // na ordem do arquivo
    QStringList Chaves(const QString &_ASecao) const; // na ordem da seção
    bool ExisteSecao(const QString &_ASecao) const;
    bool ExisteChave(const QString &_ASecao, const QString &_AChave) const;
    QString Ler(const QString &_ASecao, const QString &_AChave, const QString &_APadrao = {}) const;
    void Gravar(const QString &_ASecao, const QString &_AChave, const QString &_AValor);
    void ApagarChave(const QString &_ASecao, const QString &_AChave);
    void ApagarSecao(const QString &_ASecao);

    // Texto completo no formato de gravação.
    QString Texto() const;
    // Grava o arquivo inteiro; lança EzErro com o erro do sistema quando não consegue.
    void Salvar() const;

private:
    struct Entrada { QString chave; QString valor; };
    struct Secao { QString nome; QList<Entrada> entradas; };
    QList<Secao> FSecoes;
    QString FArquivo;
    zCodificacao::Bom FBom = zCodificacao::Bom::Nenhum;
    Secao *acharSecao(const QString &_ANome);
    const Secao *acharSecao(const QString &_ANome) const;
};

#pragma once
#include "dbmender/zConsultaViolacoes.h"
#include "dbmender/zLinhaFerramenta.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

// O banco que uma restauração fez, lido pelo isql do Firebird (como o gfix e o gbak, um processo
// filho: o motor embutido num processo que continua vivo seguraria o arquivo depois) para contar
// o que voltou e ativar o que ficou inativo.
struct TzIndiceInativo
{
    QString Indice;
    QString Tabela;
    QString Restricao; // "" para um índice sem restrição
    QString Tipo;      // "PRIMARY KEY", "UNIQUE", "FOREIGN KEY" ou ""
    QString IndicePai; // o índice referido por uma chave estrangeira
    QString Descricao() const;
};

// Uma chave que impede um índice: numa única, o valor repetido; numa estrangeira, a chave do
// pai que falta. Os registros são os que a têm (a chave primária do filho, ou RDB$DB_KEY).
struct TzChaveViolada
{
    QString Chave;
    QStringList Registros;
};

class TzBancoRecuperado
{
public:
    TzBancoRecuperado(const TzFerramentas &_AFerramentas, const QString &_ABanco);

    // Cada consulta falha em EzErro com o que o isql disse.
    // Linhas de cada tabela do usuário, por nome.
    QList<QPair<QString, qint64>> Contagens();
    // Índices do usuário inativos: chaves primárias e únicas primeiro, as estrangeiras por último
    // (precisam do índice do pai ativo).
    QList<TzIndiceInativo> Inativos();
    // Ativa um índice; "" quando ativou, senão o erro do servidor.
    QString Ativar(const QString &_AIndice);
    // Linhas que impedem o índice: filhos sem pai numa chave estrangeira, repetidas numa única;
    // -1 para um índice comum.
    qint64 ContarViolacoes(const TzIndiceInativo &_AIndice);
    // As mesmas linhas, por chave: cada valor repetido com as suas linhas, ou cada chave do pai
    // que falta com os filhos; no máximo _ALimite linhas (*_ACortada diz se passou).
    QList<TzChaveViolada> ListarViolacoes(const TzIndiceInativo &_AIndice, int _ALimite, bool *_ACortada);

    static QString Citar(const QString &_ANome);
    static QString Literal(const QString &_ATexto);
    // isql-fb (Debian) ou isql ao lado do gbak; senão, onde o gbak também seria procurado.
    static QString LocalizarIsql(const QString &_AGbak);

private:
    // Roda o SQL; *_ASaida recebe o que o isql imprimiu. true sem erro.
    bool Rodar(const QString &_ASql, QString *_ASaida);
    // As linhas "Z|a|b|" da saída, em campos.
    QList<QStringList> Linhas(const QString &_ASql);
    QStringList Colunas(const QString &_AIndice);
    qint64 Numero(const QString &_ASql);
    QStringList ChavePrimaria(const QString &_ATabela);
    // O SQL das linhas que impedem o índice; nada para um índice comum.
    std::optional<TzConsultaViolacoes> Consulta(const TzIndiceInativo &_AIndice);

    TzFerramentas FFerramentas;
    QString FBanco;
    QString FIsql;
};

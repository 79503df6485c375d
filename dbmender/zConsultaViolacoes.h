#pragma once
#include <QString>
#include <QStringList>

// O SQL que acha as linhas que impedem um índice de ativar, comum à contagem e à lista: numa
// chave estrangeira, os filhos cujo pai falta; numa primária ou única, as linhas de cada valor
// repetido. Os nomes vêm do catálogo e entram citados.
struct TzConsultaViolacoes
{
    QString De;       // "from ... where ...": as linhas que violam, com o apelido f
    QString Chave;    // texto da chave de cada linha ('"ID" = ''5''')
    QString Registro; // texto que identifica a linha (a chave primária, ou RDB$DB_KEY)
    QString Ordem;    // colunas da chave, para a lista sair agrupada

    QString Contagem() const;
    // Uma linha "Z|chave\x01registro|" por registro, no máximo _ALimite.
    QString Lista(int _ALimite) const;
};

// Valores das colunas de _AApelido como "NOME" = 'valor' (aspas dobradas; nulo: "NOME" is null),
// unidos por ", "; _ANomes dá os nomes mostrados (vazio: as próprias colunas).
QString ExpressaoChave(const QString &_AApelido, const QStringList &_AColunas, const QStringList &_ANomes = {});
// RDB$DB_KEY = x'...' da linha, para achá-la mesmo sem chave própria.
QString ExpressaoDbKey(const QString &_AApelido);

// Filhos de _ATabela cujas _AColunas (todas preenchidas) não acham o pai em _APai/_AColunasPai.
// _AChaveFilho: as colunas da chave primária do filho (vazio: RDB$DB_KEY).
TzConsultaViolacoes ConsultaSemPai(const QString &_ATabela, const QStringList &_AColunas, const QString &_APai,
                                   const QStringList &_AColunasPai, const QStringList &_AChaveFilho);
// Linhas de _ATabela cujo valor de _AColunas aparece mais de uma vez (nulos não repetem).
TzConsultaViolacoes ConsultaRepetidas(const QString &_ATabela, const QStringList &_AColunas);

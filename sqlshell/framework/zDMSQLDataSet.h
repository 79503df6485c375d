#pragma once
#include "sqlshell/framework/zCursorConsulta.h"
#include "sqlshell/framework/zDMConexao.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>

// Resultado de um comando.
struct TzResultadoComando
{
    enum class Tipo { Consulta, Alteracao, Commit, Rollback };
    Tipo Tipo = Tipo::Alteracao;
    QString Comando;
    int Linha = 1;              // no script
    QStringList Colunas;        // consulta
    QList<bool> ColunaNumerica; // alinhada à direita na grade
    QList<int> Escalas;         // casas decimais de NUMERIC e DECIMAL; 0 nas outras
    QList<QVariantList> Linhas; // consulta
    bool MaisLinhas = false;    // a consulta passou do limite e não foi lida até o fim
    // O resto da consulta, quando ela foi lida só em parte (aberto: ainda há o que ler).
    std::shared_ptr<TzCursorConsulta> Restante;
    int LinhasAfetadas = -1; // alteração; -1 quando o servidor não informa
};

// Uma execução de script: o que rodou, na ordem, e o erro que a parou (vazio: nenhum).
struct TzExecucaoScript
{
    QList<TzResultadoComando> Resultados;
    int Total = 0;
    QString Erro;        // mensagem do servidor
    int ComandoErro = 0; // 1.. ; 0 sem erro
    int LinhaErro = 0;
    // Mensagem para o usuário: a do servidor, com o comando e a linha quando há vários.
    QString MensagemErro() const;
};

// Executa comandos SQL numa transação explícita que só o Commit confirma. A transação começa
// no primeiro comando; Commit e Rollback a terminam (também como comandos de um script).
class TzDMSQLDataSet : public QObject
{
    Q_OBJECT
public:
    static constexpr int LimiteLinhas = 100000;
    // A última consulta de um script chega com estas linhas; a grade lê o resto quando precisa.
    static constexpr int PrimeirasLinhas = 256;

    explicit TzDMSQLDataSet(QObject *_AOwner, QSqlDatabase _AConexao = ConexaoPrincipal());
    // Desfaz o que não foi confirmado.
    ~TzDMSQLDataSet() override;

    // EzErro com a mensagem do servidor quando o comando falha. Uma consulta é lida até
    // _APrimeiras linhas (no máximo LimiteLinhas); o resto fica em Restante.
    TzResultadoComando Executar(const QString &_AComando, int _APrimeiras = LimiteLinhas);
    // Para no primeiro erro; os comandos anteriores continuam na transação. Só a consulta do
    // último comando fica com o resto no servidor (PrimeirasLinhas lidas); as outras são lidas
    // inteiras, para que a contagem de cada uma seja a verdadeira.
    TzExecucaoScript ExecutarScript(const QString &_AScript);

    void Commit();
    void Rollback();
    bool EmTransacao() const { return FEmTransacao; }
    // Algum comando que não era consulta rodou desde o último Commit ou Rollback.
    bool AlteracoesPendentes() const { return FPendentes; }

signals:
    void EstadoMudou();

private:
    void IniciarTransacao();
    void TerminarTransacao(bool _AConfirmar);
    // Fecha as consultas lidas em parte: um Commit, um Rollback ou outro comando vem aí.
    void FecharCursores();

    QSqlDatabase FConexao;
    bool FEmTransacao = false;
    bool FPendentes = false;
    QList<std::weak_ptr<TzCursorConsulta>> FCursores;
};

extern QPointer<TzDMSQLDataSet> zDMSQLDataSet;

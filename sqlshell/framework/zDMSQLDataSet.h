#pragma once
#include "sqlshell/framework/zDMConexao.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>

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
    int LinhasAfetadas = -1;    // alteração; -1 quando o servidor não informa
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

    explicit TzDMSQLDataSet(QObject *_AOwner, QSqlDatabase _AConexao = ConexaoPrincipal());
    // Desfaz o que não foi confirmado.
    ~TzDMSQLDataSet() override;

    // EzErro com a mensagem do servidor quando o comando falha.
    TzResultadoComando Executar(const QString &_AComando);
    // Para no primeiro erro; os comandos anteriores continuam na transação.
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

    QSqlDatabase FConexao;
    bool FEmTransacao = false;
    bool FPendentes = false;
};

extern QPointer<TzDMSQLDataSet> zDMSQLDataSet;

#pragma once
#include <QList>
#include <QString>
#include <functional>

// A prova de que um backup do gbak volta: restaurado num banco de rascunho (arquivo local, pelo
// motor embutido, numa pasta privada que sai no fim, aconteça o que acontecer), validado só
// para leitura e contado tabela por tabela. Serve à execução do backup e a quem restaura um
// arquivo: nada aqui olha a janela ou o job.

// Uma tabela nas três contagens; -1 quando aquela fonte não a lista.
struct TzTabelaVerificada
{
    QString Tabela;
    qint64 Backup = -1;   // contagem final do relatório -v do backup
    qint64 Restore = -1;  // contagem final do relatório -v do restore
    qint64 Contagem = -1; // count(*) no banco restaurado
};

struct TzRelatorioVerificacao
{
    QList<TzTabelaVerificada> Tabelas;
    QString Gfix;             // veredito do gfix -v -full -n; vazio: sem erros
    qint64 Milissegundos = 0; // do começo ao fim, também numa falha
    QString Motivo;           // vazio: verificado

    bool Verificado() const { return Motivo.isEmpty(); }
    qint64 Registros() const; // soma do count(*) das tabelas
};

// As ferramentas e como elas entram no banco local (sem senha: o motor embutido não a pede).
struct TzFerramentasVerificacao
{
    QString Gbak = QStringLiteral("gbak"); // sem pasta: procurado como numa linha de comando
    QString Gfix = QStringLiteral("gfix");
    QString Isql; // vazio: isql-fb ou isql ao lado do gbak
    QString Usuario = QStringLiteral("SYSDBA");
    std::function<void(const QString &)> Linha; // cada linha de saída das ferramentas
};

struct TzPedidoVerificacao
{
    QString Backup;          // o .FBK
    QString RelatorioBackup; // o relatório -v do backup; vazio: sem a contagem do backup
    QString PastaTrabalho;   // onde nasce a pasta privada do rascunho
    qint64 TamanhoBase = -1; // bytes da base viva, quando se sabe: o espaço que o rascunho pede
    TzFerramentasVerificacao Ferramentas;
    // Chamado com o banco de rascunho verificado, antes de a pasta dele sair: quem restaura
    // um backup para usar o põe no lugar dele (na mesma pasta de trabalho, sem copiar).
    std::function<void(const QString &_ABanco)> Guardar;
};

// Restaura, valida, conta e apaga o rascunho. Só um sinal de fim (EzInterrupcao) sai daqui;
// qualquer outra falha é o Motivo.
TzRelatorioVerificacao VerificarBackupFirebird(const TzPedidoVerificacao &_APedido);

// Valida e conta um banco local já restaurado; _ARelatorioRestore e _ARelatorioBackup são os
// textos dos relatórios -v (vazio: aquela contagem fica de fora). _ATrava: a pasta das travas
// do motor embutido (FIREBIRD_LOCK). Preenche Tabelas, Gfix e Motivo de _ARelatorio.
void ConferirBancoRestaurado(const QString &_ABanco, const QString &_ARelatorioRestore,
                             const QString &_ARelatorioBackup, const QString &_ATrava,
                             const TzFerramentasVerificacao &_AFerramentas, TzRelatorioVerificacao &_ARelatorio);

// Tabelas com contagens diferentes, "T: N no backup, M no restore, K no banco"; vazio quando
// todas batem. Uma tabela vazia não tem linha de dados no relatório do restore: ausente ali
// vale 0; ausente no banco é uma tabela que não voltou.
QString DiferencasVerificacao(const QList<TzTabelaVerificada> &_ATabelas);

// A linha do registro da execução: "verificado: N tabelas, M registros, hh:mm:ss,zzz" ou
// "não verificado: " e o motivo numa linha só.
QString ResumoVerificacao(const TzRelatorioVerificacao &_ARelatorio);

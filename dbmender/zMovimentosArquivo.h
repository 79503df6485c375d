#pragma once
#include "dbmender/zContextoDbMender.h"

#include <QString>
#include <QStringList>

// Os arquivos que uma ação moveu: cada movimento vai ao log como "de → para" e fica na lista,
// que a caixa de erro ou de sucesso repete, para que ninguém procure um banco que mudou de nome.
class TzMovimentosArquivo
{
public:
    explicit TzMovimentosArquivo(const TzLogExecucao &_ALog) : FLog(_ALog) {}

    // Move sem sobrescrever; falha em EzErro (EzBancoEmUso quando o servidor o tem aberto).
    void Mover(const QString &_ADe, const QString &_APara);
    // Põe _ANovo no lugar de _AAtual numa troca só (o caminho nunca fica vazio) e leva o antigo,
    // que ficou no nome _ANovo, para _ADestino. Falha em EzErro (EzBancoEmUso quando o servidor
    // tem _AAtual aberto), dizendo onde o antigo ficou se a troca já foi feita.
    void Trocar(const QString &_ANovo, const QString &_AAtual, const QString &_ADestino);
    // Move o arquivo, quando existe, para o próximo nome livre de _ANomeBase (vazio: o próprio
    // nome). Devolve o nome novo ("" quando não havia arquivo). Falha em EzErro.
    QString Afastar(const QString &_AArquivo, const QString &_ANomeBase = {});
    // Como Afastar, mas a falha é ignorada (o gbak é que reclama depois).
    QString AfastarSeDer(const QString &_AArquivo);

    const QStringList &Lista() const { return FLista; }
    // "\r\n\r\nArquivos movidos:\r\n" e um movimento por linha; "" quando nada se moveu.
    QString Texto() const;

    static QString Movimento(const QString &_ADe, const QString &_APara);

private:
    void Anotar(const QString &_ADe, const QString &_APara);
    [[noreturn]] static void Falhar(int _AErro, const QString &_AArquivo);

    TzLogExecucao FLog;
    QStringList FLista;
};

#pragma once
#include <QString>
#include <QStringList>

// As etapas de uma execução, na ordem: a interrompida diz no registro o que foi feito e o que
// ficou por fazer.
class TzAndamentoExecucao
{
public:
    TzAndamentoExecucao() = default;
    explicit TzAndamentoExecucao(const QStringList &_AEtapas) : FEtapas(_AEtapas) {}

    // As etapas do job: FTP e e-mail só quando pedidos.
    static QStringList EtapasDoJob(bool _AFtp, bool _AEmail);

    // Começa _AEtapa (as anteriores ficam feitas); antes, o ponto de parada de um sinal de fim
    // (EzInterrupcao).
    void Entrar(const QString &_AEtapa);

    QString Atual() const;
    QStringList Feitas() const { return FEtapas.mid(0, FAtual < 0 ? 0 : FAtual); }
    // A atual e as seguintes.
    QStringList NaoFeitas() const { return FEtapas.mid(FAtual < 0 ? 0 : FAtual); }

private:
    QStringList FEtapas;
    qsizetype FAtual = -1;
};

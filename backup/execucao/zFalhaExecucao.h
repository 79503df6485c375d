#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// As falhas de uma execução como dados: a etapa, o número da linha (do destino, da origem ou da
// linha de comando), o alvo e a causa. Os textos que a tela, o registro e o e-mail mostram saem
// só de TextoFalha.

enum class TzEtapaFalha {
    Execucao,     // o erro que encerrou a execução; Causa é o texto dele
    Origem,       // uma linha de "Backup" que não existe ou não se lê; Causa é o texto da conferência
    LinhaComando, // Alvo: a linha; Causa: por que não iniciou, ou Texto pronto do fim dela
    // As etapas de baixo montam o próprio texto (Texto).
    Firebird,
    Compactacao,
    Envio, // FTP, SFTP ou S3
    Email,
    NaoCriado,   // Alvo: o caminho do compactado que não ficou na primeira pasta
    Defeito,     // Alvo: o caminho; Causa: o que a leitura de volta achou
    Sha256,      // Alvo: o caminho; Causa: por que o "<nome>.sha256" não foi gravado
    Copia,       // Linha: a do destino; Alvo: o caminho lá; Causa: a razão do sistema
    Locais,      // Alvo: o caminho na primeira pasta que não saiu por não ter chegado a outro lugar
    Interrupcao, // Causa: o sinal; Alvo: a etapa em que a execução estava
};

struct TzFalhaExecucao
{
    TzEtapaFalha Etapa = TzEtapaFalha::Execucao;
    int Linha = -1;
    QString Alvo;
    QString Causa;
    QString Texto; // o texto pronto de quem o monta (uma etapa de baixo, o fim de uma linha de comando)
};

// O texto de uma falha, o de sempre.
QString TextoFalha(const TzFalhaExecucao &_AFalha);

// As falhas de uma execução, na ordem em que aconteceram.
class TzFalhasExecucao
{
public:
    void Adicionar(TzFalhaExecucao _AFalha) { FLista.append(std::move(_AFalha)); }
    // Uma falha de texto pronto (o que as etapas de baixo montam).
    void Adicionar(TzEtapaFalha _AEtapa, const QString &_ATexto);
    void Juntar(const TzFalhasExecucao &_AOutras) { FLista += _AOutras.FLista; }
    void Limpar() { FLista.clear(); }
    bool Vazia() const { return FLista.isEmpty(); }
    qsizetype Quantidade() const { return FLista.size(); }
    const QList<TzFalhaExecucao> &Lista() const { return FLista; }

    // Um texto por falha, e todos juntos, um por linha (CR LF entre eles), como sempre foram mostrados.
    QStringList Textos() const;
    QString Texto() const;
    // Alguma cópia para a linha _ALinha dos destinos falhou.
    bool CopiaFalhou(int _ALinha) const;
    // O texto de cada falha passado por _ALimpar; a que fica sem texto sai da lista.
    void LimparTextos(const std::function<QString(const QString &)> &_ALimpar);

private:
    QList<TzFalhaExecucao> FLista;
};

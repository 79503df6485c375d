#pragma once
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// As falhas de uma execução como dados: a etapa, o número da linha (do destino, da origem ou da
// linha de comando), o alvo e a causa. Os textos que a tela, o registro e o e-mail mostram saem
// só de TextoFalha.

enum class TzEtapaFalha {
    Execucao,      // o erro que encerrou a execução; Causa é o texto dele
    Origem,        // Linha e Alvo: a de "Backup" que não existe ou não se lê; Causa: o que há com ela
    LinhaComando,  // Alvo: a linha; Codigo: o status (0: nem começou); Causa: o motivo ou o fim da saída
    Firebird,      // Alvo: a conexão sem senha; Codigo: o status do gbak; Causa: o log dele
    Restore,       // Alvo: a conexão sem senha; Codigo: o status do gbak (0: recusado); Causa: o motivo
    Verificacao,   // Alvo: a conexão sem senha; Causa: por que o backup não passou
    AvisoFirebird, // Alvo: o título do aviso; Causa: por que não foi gravado no banco
    Zip,           // Alvo: o nome do compactado; Causa: o que não se leu ou gravou
    SeteZip,       // Alvo: o script; Codigo: o status do 7-Zip; Causa: o log dele (ou só a causa, sem status)
    FTP,           // Alvo: o nome do arquivo (vazio: a sessão inteira); Causa: a razão do servidor ou do sistema
    SFTP,
    S3,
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
    int Codigo = 0; // o status de saída da ferramenta, quando há um
};

// O texto de uma falha, o de sempre.
QString TextoFalha(const TzFalhaExecucao &_AFalha);

// As falhas de uma execução, na ordem em que aconteceram.
class TzFalhasExecucao
{
public:
    void Adicionar(TzFalhaExecucao _AFalha) { FLista.append(std::move(_AFalha)); }
    // Uma falha só com a causa.
    void Adicionar(TzEtapaFalha _AEtapa, const QString &_ACausa) { Adicionar({_AEtapa, -1, {}, _ACausa}); }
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
    // Daqui em diante o texto de cada falha passa por _ALimpar; a que fica sem texto sai da lista.
    void LimparTextos(const std::function<QString(const QString &)> &_ALimpar);

private:
    QString TextoDe(const TzFalhaExecucao &_AFalha) const;

    QList<TzFalhaExecucao> FLista;
    std::function<QString(const QString &)> FLimpar;
};

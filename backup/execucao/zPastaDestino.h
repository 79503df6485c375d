#pragma once
#include <QString>
#include <QStringList>

// Uma pasta de destino aberta uma vez por execução: as cópias e a retenção trabalham pelo
// descritor dela, e uma pasta trocada por um link no meio do caminho não muda onde gravam ou
// apagam. Um link ou uma pasta que outro usuário pode ter posto no caminho é recusado (a regra
// dos links protegidos do núcleo): numa pasta que outros gravam, ou que é de outro dono, só vale
// o que é do usuário que roda o programa ou do dono dessa pasta.
class TzPastaDestino
{
public:
    // Abre o que já existe do caminho; nada é criado aqui.
    explicit TzPastaDestino(const QString &_APasta);
    ~TzPastaDestino();
    TzPastaDestino(TzPastaDestino &&_AOutra) noexcept;
    TzPastaDestino &operator=(TzPastaDestino &&) = delete;
    TzPastaDestino(const TzPastaDestino &) = delete;
    TzPastaDestino &operator=(const TzPastaDestino &) = delete;

    const QString &Pasta() const { return FPasta; }
    // O descritor da pasta inteira, criando (0700) as pastas que faltam; -1 quando não dá
    // (Erro() diz por quê). Um erro que não é recusa é tentado de novo na próxima chamada.
    int Abrir();
    // O descritor só quando a pasta existia inteira ao ser aberta; -1 senão. A retenção não
    // cria pastas.
    int Existente() const { return FFaltam.isEmpty() ? FDescritor : -1; }
    bool Recusada() const { return FRecusada; }
    const QString &Erro() const { return FErro; }

private:
    // Anda pelos nomes que faltam a partir do descritor atual; com _ACriar, cria os ausentes.
    void Andar(bool _ACriar);

    QString FPasta;
    int FDescritor = -1; // a pasta mais funda já aberta do caminho
    QStringList FFaltam; // o que falta abaixo dela
    QStringList FFeito;  // o caminho real até ela, para as mensagens
    QList<int> FAcima;   // as pastas acima, para um ".." de um link
    int FLinks = 0;
    bool FRecusada = false;
    QString FErro;
};

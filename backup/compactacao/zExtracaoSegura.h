#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// Onde as entradas de um compactado vão parar dentro da pasta escolhida, sem nunca sair dela,
// sem passar por um atalho e sem nunca gravar por cima do que já existe.

using TzPartes = QList<QByteArray>;

// O caminho de uma entrada dentro da pasta: sem as "/" do começo (uma entrada absoluta fica
// debaixo da pasta), sem "." e partes vazias. Recusa (texto não vazio) quando há "..".
struct TzCaminhoEntrada
{
    TzPartes Partes;
    QString Recusa;
};
TzCaminhoEntrada CaminhoDaEntrada(const QByteArray &_ANome);

// Motivo de recusa de um atalho em _AAtalho que aponta para _AAlvo; vazio quando ele fica
// dentro da pasta. _AEhAtalho diz se um caminho (da pasta) já é atalho: um alvo que passa por
// outro atalho é recusado, porque o ".." depois dele sairia de onde o atalho leva.
QString RecusaDoAtalho(const TzPartes &_AAtalho, const QByteArray &_AAlvo,
                       const std::function<bool(const TzPartes &)> &_AEhAtalho);

QByteArray JuntarPartes(const TzPartes &_APartes);

class TzDestinoExtracao
{
public:
    // Cria a pasta (0700) quando falta. EzErro quando ela não abre.
    explicit TzDestinoExtracao(const QString &_APasta);
    ~TzDestinoExtracao();
    TzDestinoExtracao(const TzDestinoExtracao &) = delete;
    TzDestinoExtracao &operator=(const TzDestinoExtracao &) = delete;

    const QString &Pasta() const { return FPasta; }
    int Descritor() const { return FRaiz; }

    // A pasta _APartes, criada (0700) quando falta; o modo e a hora dados valem no fim (Concluir)
    // e só para uma pasta que esta extração criou. EzErro quando há um atalho ou arquivo no caminho.
    void CriarPasta(const TzPartes &_APartes, unsigned _AModo, qint64 _AHora);
    // Um arquivo novo: _AEscrever grava no descritor de um temporário criado exclusivo ao lado;
    // depois modo e hora, e o nome final sem substituir nada. false: _AEscrever parou (cancelado).
    bool GravarArquivo(const TzPartes &_APartes, unsigned _AModo, qint64 _AHora,
                       const std::function<bool(int)> &_AEscrever);
    // Um arquivo pronto (na pasta aberta _APastaOrigem, mesmo sistema de arquivos) vai para o lugar.
    void MoverArquivo(int _APastaOrigem, const QByteArray &_ANomeOrigem, const TzPartes &_APartes, unsigned _AModo,
                      qint64 _AHora);
    void CriarAtalho(const TzPartes &_APartes, const QByteArray &_AAlvo, qint64 _AHora);
    // O caminho já existe como atalho dentro da pasta.
    bool EhAtalho(const TzPartes &_APartes) const;
    // Modo e hora das pastas criadas, das mais fundas para cima.
    void Concluir();

private:
    int AbrirPai(const TzPartes &_APartes, bool _ACriar);

    QString FPasta;
    int FRaiz = -1;
    struct TzPastaCriada
    {
        TzPartes Partes;
        unsigned Modo;
        qint64 Hora;
    };
    QList<TzPastaCriada> FCriadas;
};

// Modo com que uma entrada é gravada: os bits de permissão dela sem setuid, setgid e sticky;
// sem modo no compactado, 0600 (arquivo) ou 0700 (pasta).
unsigned ModoRestaurado(unsigned _AModo, bool _APasta);

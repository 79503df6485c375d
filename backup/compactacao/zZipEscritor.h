#pragma once
#include "backup/compactacao/zFilaDeflate.h"
#include "backup/execucao/zSelecaoZip.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// O nome da entrada: o caminho sem a "/" do começo (o unzip recusa caminhos absolutos), com os
// bytes que o sistema deu; uma pasta termina em "/".
QByteArray NomeEntradaZip(const TzOrigemZip &_AOrigem);

// Gravador de .zip: a thread de quem chama grava os registros do formato (zFormatoZip), em
// ordem, e as threads de trabalho comprimem (Deflate nível 6; um arquivo pequeno que não diminui vai sem compressão, um
// grande é comprimido em blocos paralelos num fluxo só). Cada entrada leva a data do DOS e a
// hora estendida (UTC), Zip64 quando os tamanhos ou o número de entradas pedem, na ordem da
// lista; a de um arquivo de vários blocos leva o CRC e os tamanhos num descritor depois dos dados. O zip é gravado com
// outro nome na pasta do destino e só toma o lugar do arquivo final quando fica completo. Os eventos e a gravação rodam
// na thread de quem chama.
class TzZipEscritor
{
public:
    // Chamado quando um arquivo começa a ser empacotado, na ordem da lista.
    using TzAoArquivo = std::function<void(const QString &_ACaminho)>;
    // Bytes das origens deste zip já empacotados.
    using TzAoProgresso = std::function<void(int64_t _ABytes)>;
    // Chamado de tempos em tempos enquanto se espera pelas threads (a janela processa mensagens).
    using TzAoEsperar = std::function<void()>;

    struct TzResultado
    {
        qsizetype Entradas = 0; // entradas que ficaram no zip
        QStringList Falhas;     // uma por origem que ficou de fora, nomeando-a
        QString ErroDestino;    // o zip não pôde ser criado ou gravado, e não ficou
        // SHA-256 do zip que ficou, somado enquanto era gravado; vazio quando não ficou ou
        // quando só a leitura do arquivo o dá.
        QString Sha256;
        // Tudo junto; vazio quando tudo entrou.
        QStringList Erros() const { return ErroDestino.isEmpty() ? Falhas : Falhas + QStringList{ErroDestino}; }
        QString Erro() const { return Erros().join(u' '); }
    };

    TzZipEscritor();

    void AoArquivo(TzAoArquivo _AEvento) { FAoArquivo = std::move(_AEvento); }
    void AoProgresso(TzAoProgresso _AEvento) { FAoProgresso = std::move(_AEvento); }
    void AoEsperar(TzAoEsperar _AEvento) { FAoEsperar = std::move(_AEvento); }
    // Threads de compressão; o padrão vem da configuração (um por processador disponível).
    void Threads(int _AThreads) { FThreads = _AThreads; }
    int Threads() const { return FThreads; }
    // Onde procurar os blocos de um arquivo já comprimidos (zPreCompressaoFbk).
    void ProcurarSpool(TzFilaDeflate::TzProcurarSpool _AProcurar) { FProcurarSpool = std::move(_AProcurar); }

    // Grava _AArquivo com as origens na ordem da lista; um caminho repetido entra uma vez.
    // Uma origem que não pode ser lida fica de fora (a entrada dela sai do fim do arquivo), com
    // a mensagem em Falhas, e as seguintes entram. Sem nenhuma entrada, grava um zip vazio. Só
    // uma falha do destino deixa o zip sem o nome final.
    TzResultado Gravar(const QString &_AArquivo, const TzOrigensZip &_AOrigens) const;
    // Só arquivos.
    TzResultado Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const;

private:
    TzAoArquivo FAoArquivo;
    TzAoProgresso FAoProgresso;
    TzAoEsperar FAoEsperar;
    int FThreads = 1;
    TzFilaDeflate::TzProcurarSpool FProcurarSpool;
};

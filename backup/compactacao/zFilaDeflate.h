#pragma once
#include "backup/compactacao/zSpoolDeflate.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <vector>

// Compressão dos arquivos de um zip em threads de trabalho, devolvida na ordem da lista.
// Um arquivo grande vira vários blocos (zDeflateBloco) que formam um fluxo Deflate só. Quem
// consome (a thread da janela) pega os blocos em ordem; as threads só leem e
// comprimem, e param quando o que está pronto e não foi consumido chega ao limite, para que a
// memória não cresça com o tamanho dos arquivos.
class TzFilaDeflate
{
public:
    // Tamanho de um bloco; um arquivo que cabe num bloco pode ser guardado sem compressão.
    // 1 MiB: num backup do gbak de verdade, 0,8 % menor que em 256 KiB, com a mesma CPU (cada
    // bloco começa sem dicionário).
    static constexpr int64_t TamanhoBloco = 1024 * 1024;

    // Um arquivo de origem aberto; fechado quando o último bloco dele deixa de existir.
    struct TzArquivo
    {
        qsizetype Indice = 0;
        QString Caminho;
        int Fd = -1;
        struct stat Info
        {
        };
        int Blocos = 0;
        bool Aberto = false; // a abertura terminou (Erro diz se falhou)
        QString Erro;
        std::shared_ptr<const TzSpoolDeflate> Spool; // os blocos já comprimidos, quando há
        ~TzArquivo();
    };

    struct TzBloco
    {
        std::shared_ptr<TzArquivo> Arquivo;
        int Numero = 0;
        int64_t Inicio = 0;
        int64_t Planejado = 0; // bytes que o bloco deve ler
        bool Ultimo = false;
        // Preenchido por quem comprime:
        QString Erro; // falha ao abrir ou ler o arquivo: ele fica fora do zip
        std::vector<unsigned char> Saida;
        std::vector<unsigned char> Dados; // a origem, só num arquivo de um bloco (pode ir sem compressão)
        uint64_t Lidos = 0;
        uint32_t Crc = 0;
        bool Pronto = false;
    };

    // O spool de um arquivo aberto (pelo fstat dele); nulo quando não há.
    using TzProcurarSpool = std::function<std::shared_ptr<const TzSpoolDeflate>(const struct stat &)>;

    TzFilaDeflate(const QStringList &_AArquivos, int _AThreads, TzProcurarSpool _AProcurarSpool = {});
    ~TzFilaDeflate();
    TzFilaDeflate(const TzFilaDeflate &) = delete;
    TzFilaDeflate &operator=(const TzFilaDeflate &) = delete;

    // O próximo bloco na ordem da lista; enquanto espera, chama _AEsperando de tempos em tempos.
    // Nulo quando não há mais nada.
    std::shared_ptr<TzBloco> Proximo(const std::function<void()> &_AEsperando);

    // Para as threads (o zip acabou antes, por uma falha).
    void Parar();

private:
    void Trabalhar();
    std::shared_ptr<TzBloco> Emitir();
    void VerFim();
    void Abrir(std::unique_lock<std::mutex> &_ATrava);
    bool TemEspaco() const;
    bool PodeEmitir() const;
    bool PodeAbrir() const;
    static void Comprimir(TzBloco &_ABloco);

    QStringList FArquivos;
    TzProcurarSpool FProcurarSpool;
    std::shared_ptr<TzArquivo> FAtual; // arquivo cujos blocos ainda estão sendo emitidos
    int FProximoBloco = 0;
    bool FFim = false;   // nada mais a emitir
    bool FParar = false; // o consumidor desistiu
    qsizetype FProximoAbrir = 0;
    std::deque<std::shared_ptr<TzArquivo>> FAbertos; // abertos (ou abrindo), ainda sem bloco
    int64_t FEmCurso = 0;
    int64_t FLimite = 0;
    std::deque<std::shared_ptr<TzBloco>> FFila;
    std::deque<std::shared_ptr<TzBloco>> FProntos; // já tirados da fila, só de quem consome
    std::size_t FEntregues = 0;                    // blocos passados a FProntos na última vez
    int64_t FEntreguesBytes = 0;
    std::mutex FTrava;
    std::condition_variable FPronto; // quem consome espera o primeiro bloco da fila
    std::condition_variable FEspaco; // as threads esperam vaga na fila
    std::vector<std::thread> FThreads;
};

#pragma once
#include "backup/compactacao/zConteudoArquivo.h"
#include "backup/compactacao/zPecasArquivo.h"

#include <functional>
#include <memory>

// Um .zip aberto para ler (inteiro ou das peças, lidas em sequência sem juntar num arquivo),
// com o modo Unix e a hora estendida (0x5455) que o Info-ZIP e a etapa do zip gravam.
class TzZipLido
{
public:
    // EzArquivoIlegivel quando o diretório central não se lê.
    explicit TzZipLido(const TzPecasArquivo &_APecas);
    ~TzZipLido();
    TzZipLido(const TzZipLido &) = delete;
    TzZipLido &operator=(const TzZipLido &) = delete;

    const TzConteudoArquivo &Conteudo() const { return FConteudo; }

    // Entrega os bytes da entrada em pedaços; _AGravar devolve false para parar (cancelado).
    // EzArquivoIlegivel quando os dados não se leem (CRC, estrutura). Devolve false se parou.
    bool Ler(const TzEntradaArquivo &_AEntrada, const std::function<bool(const char *, qint64)> &_AGravar) const;

private:
    struct TzDados;
    std::unique_ptr<TzDados> FDados;
    TzConteudoArquivo FConteudo;
};

#pragma once
#include "platform/zArquivoSeguro.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// O arquivo em que um zip é gravado: um arquivo novo da gravação segura (temporário exclusivo
// na pasta do destino, com o acesso dos compactados) que só ganha o nome do destino em
// Confirmar. Grava em sequência por um buffer grande; o que já foi gravado pode ser corrigido
// (os tamanhos no cabeçalho local) ou descartado do fim (a entrada de uma origem que falhou).
class TzDestinoZip
{
public:
    explicit TzDestinoZip(const QString &_AArquivo);
    ~TzDestinoZip();
    TzDestinoZip(const TzDestinoZip &) = delete;
    TzDestinoZip &operator=(const TzDestinoZip &) = delete;

    // Cria o temporário; em falha, a mensagem vai para Erro.
    bool Criar();
    // Acrescenta no fim; falso (com Erro) quando o disco recusa.
    bool Escrever(const void *_ADados, std::size_t _ATamanho);
    // Regrava _ATamanho bytes a partir de _APosicao, antes do fim.
    bool Corrigir(int64_t _APosicao, const void *_ADados, std::size_t _ATamanho);
    // O arquivo passa a acabar em _APosicao.
    void Voltar(int64_t _APosicao);
    // Grava o que falta, e o zip toma o nome do destino.
    bool Confirmar();

    // Posição do fim, onde vai o próximo byte.
    int64_t Posicao() const { return FPosicao; }
    QString Erro; // mensagem pronta da primeira falha de criar ou gravar

private:
    bool Descarregar();
    bool Falhar(int _AErro);

    QString FArquivo;
    std::unique_ptr<zArquivoSeguro::TzArquivoNovo> FNovo;
    int FFd = -1;
    int64_t FPosicao = 0;
    int64_t FBase = 0; // posição no arquivo do primeiro byte do buffer
    std::vector<unsigned char> FBuffer;
};

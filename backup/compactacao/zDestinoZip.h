#pragma once
#include "platform/zArquivoSeguro.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

class TzSha256;

// O arquivo em que um zip é gravado: um arquivo novo da gravação segura (temporário exclusivo
// na pasta do destino, com o acesso dos compactados) que só ganha o nome do destino em
// Confirmar. Grava em sequência por um buffer grande; o que já foi gravado pode ser corrigido
// (os tamanhos no cabeçalho local) ou descartado do fim (a entrada de uma origem que falhou).
// O SHA-256 do arquivo é somado enquanto os bytes saem do buffer, sem passar do trecho retido
// (o que ainda pode ser corrigido); o retido que já foi ao disco é lido de volta ao ser solto.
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

    // O hash não passa de _APosicao até o próximo Reter ou Soltar: dali em diante ainda se corrige.
    void Reter(int64_t _APosicao);
    void Soltar() { FRetido = std::numeric_limits<int64_t>::max(); }
    // O SHA-256 (hexadecimal) do arquivo confirmado; vazio quando uma correção ou volta caiu no
    // que já fora somado, e então só uma leitura do arquivo dá o hash.
    const QString &Sha256() const { return FSha256; }

    // Posição do fim, onde vai o próximo byte.
    int64_t Posicao() const { return FPosicao; }
    QString Erro; // mensagem pronta da primeira falha de criar ou gravar

private:
    bool Descarregar();
    bool Falhar(int _AErro);
    void SomarAte(int64_t _ALimite);
    void Desfazer(int64_t _APosicao);

    QString FArquivo;
    std::unique_ptr<zArquivoSeguro::TzArquivoNovo> FNovo;
    int FFd = -1;
    int64_t FPosicao = 0;
    int64_t FBase = 0; // posição no arquivo do primeiro byte do buffer
    std::vector<unsigned char> FBuffer;
    std::unique_ptr<TzSha256> FSoma;
    int64_t FSomado = 0; // bytes do começo já no hash
    int64_t FRetido = std::numeric_limits<int64_t>::max();
    bool FSomaValida = true;
    QString FSha256;
};

#pragma once
#include "platform/zArquivoSeguro.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>
#include <zip.h>

// O arquivo em que a libzip grava um zip: um arquivo novo da gravação segura (temporário
// exclusivo na pasta do destino, com o acesso dos compactados) que só ganha o nome do destino
// quando a libzip confirma o zip inteiro. Quando a gravação falha, o temporário fica aberto
// até o fim do objeto, para que as entradas já gravadas possam ser copiadas para outro zip sem
// comprimir de novo.
class TzDestinoZip
{
public:
    explicit TzDestinoZip(const QString &_AArquivo);
    ~TzDestinoZip();
    TzDestinoZip(const TzDestinoZip &) = delete;
    TzDestinoZip &operator=(const TzDestinoZip &) = delete;

    // Cria o temporário; em falha, a mensagem vai para Erro.
    bool Criar();
    // A fonte da libzip para zip_open_from_source; o objeto continua sendo de quem o criou.
    zip_source_t *Fonte(zip_error_t *_AErro);
    // Um zip sem entradas (a libzip não grava um): só o registro de fim do diretório central.
    bool GravarVazio();

    // Posição de gravação atual, para saber onde começam os dados de uma entrada.
    int64_t Posicao() const { return FPosicao; }
    // Descritor do temporário, para ler de volta o que foi gravado.
    int Fd() const { return FFd; }
    QString Erro; // mensagem pronta da última falha de criar ou gravar
    // Mensagem de uma falha que a libzip informou (quando não veio deste objeto).
    QString MensagemLibzip(zip_error_t *_AErro) const;

private:
    static zip_int64_t Comando(void *_AEste, void *_ADados, zip_uint64_t _ATamanho, zip_source_cmd_t _AComando);
    bool Descarregar();
    bool Escrever(const void *_ADados, std::size_t _ATamanho);
    bool Confirmar();
    zip_int64_t Falhar(int _AErroZip);

    QString FArquivo;
    std::unique_ptr<zArquivoSeguro::TzArquivoNovo> FNovo;
    int FFd = -1;
    int64_t FPosicao = 0;
    int64_t FBase = 0; // posição no arquivo do primeiro byte do buffer
    int64_t FTamanho = 0;
    std::vector<unsigned char> FBuffer;
    zip_error_t FErroZip{};
};

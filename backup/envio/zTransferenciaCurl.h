#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <curl/curl.h>
#include <functional>

// O que o FTP e o SFTP fazem igual sobre um handle do libcurl: gravar um arquivo local no
// servidor e receber uma listagem. _AExecutar roda a transferência (e lança a falha); o handle
// nunca fica apontando para o arquivo ou para o texto locais.

// Do começo, ou com _AContinuar a partir do que o servidor já tem (o libcurl pergunta quanto e
// pula esses bytes do arquivo local). _AEnviando fica ligado durante o envio.
void EnviarArquivoCurl(CURL *_ACurl, const QByteArray &_AUrl, const QString &_ALocal, bool _AContinuar,
                       const std::function<void(int64_t)> &_AAoIniciar, bool &_AEnviando,
                       const std::function<void()> &_AExecutar);

// Executa guardando em _ARecebido o que o libcurl entregaria como corpo (uma listagem, ou os
// "cabeçalhos" de um SIZE do FTP, que de outro modo iriam para a saída do programa).
void ExecutarRecebendoCurl(CURL *_ACurl, QByteArray &_ARecebido, const std::function<void()> &_AExecutar);

// As linhas não vazias da resposta (sem o CR), com a listagem só de nomes ou a longa.
QList<QByteArray> ReceberListagemCurl(CURL *_ACurl, const QByteArray &_AUrl, bool _ASoNomes,
                                      const std::function<void()> &_AExecutar);

class TzSessaoCurl;

// O progresso de um envio para _AAoProgredir; uma exceção dele fica guardada na sessão (um
// retorno C não a deixa passar) e interrompe a transferência.
int ProgressoEnvioCurl(TzSessaoCurl &_ASessao, bool _AEnviando, const std::function<void(int64_t)> &_AAoProgredir,
                       int64_t _AEnviado);

// Uma lista de comandos do libcurl, solta no fim.
struct TzListaCurl
{
    curl_slist *Lista = nullptr;
    TzListaCurl() = default;
    explicit TzListaCurl(const QList<QByteArray> &_ALinhas);
    ~TzListaCurl() { curl_slist_free_all(Lista); }
    TzListaCurl(const TzListaCurl &) = delete;
    TzListaCurl &operator=(const TzListaCurl &) = delete;
};

// Um nome que vai num comando: sem quebra de linha nem controle (EzErro), para não virar outro.
void ExigirNomeDeUmaLinha(const QString &_ATexto);

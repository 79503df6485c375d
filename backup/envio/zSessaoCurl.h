#pragma once
#include "backup/envio/zRecusaServidor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>
#include <exception>

// Um handle do libcurl com o que FTP, SFTP e SMTP têm em comum: a última resposta do servidor
// (linha e código), o texto de erro, sem proxy, IPv4, o prazo para conectar e sem um byte andar
// (TempoLimiteRede) e o teto de envio (LimiteEnvioKBs).
// A conexão vive enquanto o handle viver; destruí-lo fecha a sessão (QUIT). Depois de um sinal
// de fim (zSinaisFim) a transferência é cortada e Executar lança EzInterrupcao.
class TzSessaoCurl
{
public:
    TzSessaoCurl();
    ~TzSessaoCurl();
    TzSessaoCurl(const TzSessaoCurl &) = delete;
    TzSessaoCurl &operator=(const TzSessaoCurl &) = delete;

    CURL *Handle() const { return FCurl; }

    // Servidor desta sessão: entra nos textos de erro e decide a conferência do certificado
    // (autoridades do sistema e as do arquivo configurado; nenhuma para o host configurado).
    void DefinirServidor(const QString &_AHost, int _APorta);

    // Usuário e senha do login. Com uma senha, texto puro só para um host de HostsSemTLS.
    void DefinirLogin(const QString &_AUsuario, const QString &_ASenha);

    // TLS explícito (STARTTLS, AUTH TLS) obrigatório na conexão (e, com _ADados, nas conexões
    // de dados do FTP). Quando o servidor não o oferece (ou a oferta foi tirada no caminho): com
    // senha, erro antes de ela sair, a não ser num host de HostsSemTLS, em que a primeira
    // execução se repete sem TLS e fica um aviso (AvisarRede); sem senha, repete sem TLS.
    // Certificado recusado é sempre erro.
    void PedirTLS(bool _ADados = true);

    // Executa; a resposta guardada é só a desta execução. Uma exceção guardada por um retorno
    // (progresso, leitura) é relançada aqui.
    CURLcode Executar();
    void ExecutarOuFalhar();

    long CodigoResposta() const { return FCodigo; }
    QString LinhaResposta() const;
    // Todas as linhas que o servidor mandou nesta execução, na ordem, sem o CR LF.
    const QList<QByteArray> &LinhasRecebidas() const { return FLinhas; }

    // EzRecusaServidor quando a última resposta desta execução é uma recusa; EzFalhaPassageira
    // quando outra tentativa pode vencer (FalhaPassageira); senão EzErro; o
    // texto em português, com host e porta (TextoFalhaServidor). O detalhe do libcurl só vale
    // na primeira execução (a conexão): depois ele pode guardar um aviso antigo da mesma execução.
    [[noreturn]] void Falhar(CURLcode _AResultado) const;

    // Retornos C não deixam passar exceções: a primeira fica guardada até o fim de Executar.
    void GuardarExcecao(std::exception_ptr _AErro);

private:
    CURLcode ExecutarUmaVez();
    bool ServidorSemTLS(CURLcode _AResultado) const;
    static int AoDepurar(CURL *, curl_infotype _ATipo, char *_ADados, size_t _ATamanho, void *_AEu);

    CURL *FCurl = nullptr;
    char FErro[CURL_ERROR_SIZE] = {};
    QByteArray FLinha;
    QList<QByteArray> FLinhas;
    long FCodigo = 0;
    int FExecucoes = 0;
    QString FHost;
    int FPorta = 0;
    int FTempoLimite = 0;
    bool FPedirTLS = false;
    bool FComSenha = false;
    bool FTLSVisto = false;          // houve tráfego TLS (o aperto de mão já conta)
    bool FStartTLSAnunciado = false; // o EHLO ofereceu STARTTLS
    std::exception_ptr FExcecao;
};

// Endereço montado por partes: o texto do host não muda o resto (EzErro quando não serve).
QByteArray UrlServidor(const char *_AEsquema, const QString &_AHost, int _APorta, const QString &_ACaminho);

// Uma falha que outra tentativa pode vencer (rede, queda, prazo sem resposta).
bool FalhaPassageira(CURLcode _AResultado);

// Sem quebras de linha nem outros controles: um texto de fora não vira outro comando.
bool TextoDeUmaLinha(const QString &_ATexto);

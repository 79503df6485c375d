#pragma once
#include "backup/envio/zChaveServidorSSH.h"
#include "backup/envio/zServidorArquivos.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <curl/curl.h>
#include <memory>
#include <optional>

class TzSessaoCurl;

// Cliente SFTP sobre o libcurl (libssh2). A chave do servidor é conferida no known_hosts em uso
// (ArquivoHostsConhecidosEmUso); desconhecida ou trocada, nada segue e o erro diz a impressão
// digital e como aceitá-la. Login pela chave de ArquivoChaveSSH (frase de ZMALVERO_SENHA_CHAVE_SSH)
// ou pela senha. Pastas relativas à casa do usuário ("/~/"), ou absolutas quando a pasta do job
// começa com "/"; pastas e arquivos criados 0700 e 0600.
class TzClienteSFTP : public TzServidorArquivos
{
public:
    TzClienteSFTP();
    ~TzClienteSFTP() override;
    TzClienteSFTP(const TzClienteSFTP &) = delete;
    TzClienteSFTP &operator=(const TzClienteSFTP &) = delete;

    QString Host;
    int Porta = 22;
    QString Usuario;
    QString Senha;

    void Conectar() override;
    void Desconectar() override;
    void EntrarNaPasta(const QStringList &_ANiveis) override;
    void AbrirPasta(const QStringList &_ANiveis) override;
    void Armazenar(const QString &_ALocal, const QString &_ARemoto, bool _AContinuar) override;
    int64_t Tamanho(const QString &_ARemoto) override;
    void Renomear(const QString &_ADe, const QString &_APara) override;
    void Apagar(const QString &_ARemoto) override;
    QStringList ListarNomes() override;

private:
    QByteArray Url(const QString &_ACaminho) const;
    QString Caminho(const QString &_ANome) const; // na pasta atual, para os comandos
    void Comandos(const QList<QByteArray> &_ALinhas);
    // A listagem longa da pasta atual ("ls -l" do servidor), uma linha por entrada.
    QList<QByteArray> Listar(bool _ALonga);
    void Executar();
    static int AoConferirChave(CURL *, const curl_khkey *_AConhecida, const curl_khkey *_AEncontrada,
                               curl_khmatch _ASituacao, void *_AEu);
    static int AoTransferir(void *_AEu, int64_t, int64_t, int64_t, int64_t _AEnviado);

    std::unique_ptr<TzSessaoCurl> FSessao;
    QString FHostsConhecidos;
    QString FPasta = QStringLiteral("/~/"); // do endereço, com "/" no fim
    QString FPastaComandos;                 // a mesma nos comandos: relativa à casa, ou absoluta
    bool FEnviando = false;
};

// Um caminho de um comando SFTP do libcurl, entre aspas: brancos e aspas não mudam o comando.
QByteArray CaminhoComandoSFTP(const QString &_ACaminho);
// A pasta do servidor para os níveis: a casa do usuário, ou a raiz com a pasta que começa com "/".
// No endereço a casa é "/~/"; nos comandos, que não a expandem, o caminho é relativo a ela.
QString PastaSFTP(const QStringList &_ANiveis);
QString PastaComandosSFTP(const QStringList &_ANiveis);
// O tamanho de um nome na listagem longa (o quinto campo de uma linha de arquivo comum).
std::optional<int64_t> TamanhoNaListagem(const QList<QByteArray> &_ALinhas, const QString &_ANome);

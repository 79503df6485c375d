#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// O que um envio faz num servidor de arquivos (FTP ou SFTP): uma sessão aberta por Conectar,
// numa pasta, em que se grava, confere, renomeia e apaga. Recusas do servidor saem como
// EzRecusaServidor ou EzErro; o que outra tentativa pode vencer, como EzFalhaPassageira.
class TzServidorArquivos
{
public:
    virtual ~TzServidorArquivos() = default;

    // Início de uma transferência com o tamanho anunciado; depois, os bytes já enviados.
    std::function<void(int64_t)> AoIniciarTransferencia;
    std::function<void(int64_t)> AoProgredir;

    // Conecta e faz o login (desconecta antes, se preciso).
    virtual void Conectar() = 0;
    virtual void Desconectar() = 0;
    // Os níveis da pasta, na ordem: EntrarNaPasta cria os que faltam, AbrirPasta não cria nada.
    virtual void EntrarNaPasta(const QStringList &_ANiveis) = 0;
    virtual void AbrirPasta(const QStringList &_ANiveis) = 0;
    // Grava o arquivo local com o nome remoto na pasta; com _AContinuar, a partir dos bytes que
    // o servidor já tem com esse nome (nunca do zero de novo).
    virtual void Armazenar(const QString &_ALocal, const QString &_ARemoto, bool _AContinuar) = 0;
    // Bytes do arquivo remoto na pasta.
    virtual int64_t Tamanho(const QString &_ARemoto) = 0;
    // SHA-256 (hexadecimal, minúsculo) do arquivo remoto, calculado pelo servidor; vazio quando
    // ele não oferece um.
    virtual QString Sha256(const QString &) { return {}; }
    // Troca o nome na pasta, substituindo um arquivo que já tenha o novo nome.
    virtual void Renomear(const QString &_ADe, const QString &_APara) = 0;
    virtual void Apagar(const QString &_ARemoto) = 0;
    virtual QStringList ListarNomes() = 0;
};

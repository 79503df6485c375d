#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <memory>

// O SHA-256 de cada arquivo compactado: vai para o registro e para o arquivo "<arquivo>.sha256"
// ao lado dele, no formato do sha256sum (confere com "sha256sum -c" em qualquer lugar), e é com
// ele que cada cópia lida de volta é comparada.

// SHA-256 somado aos pedaços, na ordem em que os bytes ficam no arquivo.
class TzSha256
{
public:
    TzSha256();
    ~TzSha256();
    TzSha256(const TzSha256 &) = delete;
    TzSha256 &operator=(const TzSha256 &) = delete;

    void Somar(const void *_ADados, std::size_t _ATamanho);
    // Hexadecimal (minúsculas) do que foi somado; depois disso não se soma mais.
    QString Concluir();

private:
    struct TzEstado;
    std::unique_ptr<TzEstado> FEstado;
};

inline const QString ExtensaoSha256 = QStringLiteral(".sha256");

// O nome do arquivo do hash de _ANome, e se um nome é um desses.
QString NomeSha256(const QString &_ANome);
bool EhArquivoSha256(const QString &_ANome);

// Hash em hexadecimal (minúsculas) de _ANome na pasta aberta em _APasta, lido sem seguir um
// link; vazio com *_AErro quando não se lê.
QString Sha256NaPasta(int _APasta, const QString &_ANome, QString *_AErro);

// A linha do sha256sum: hash, dois brancos, o nome sem pasta, "\n".
QByteArray LinhaSha256(const QString &_AHash, const QString &_ANome);

// Vazio quando o arquivo na pasta tem o hash esperado; senão o motivo.
QString ConferirSha256(int _APasta, const QString &_ANome, const QString &_AEsperado);

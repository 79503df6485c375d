#pragma once
#include <QList>
#include <QString>

// Os nomes temporários que os envios de um job começaram num servidor (FTP ou SFTP) e ainda não
// renomearam nem apagaram, guardados na pasta de estado do usuário (zEstadoUsuario) antes do
// primeiro byte: a execução seguinte apaga os que uma execução morta ou um servidor que sumiu
// deixou, e só esses (um ".zmtmp-" de outro job, ou de outra máquina, não está aqui).
struct TzLugarServidor
{
    QString Protocolo; // "ftp" ou "sftp"
    QString Host;
    int Porta = 0;
    QString Usuario; // a pasta de um login é outra que a de outro no mesmo servidor
    QString Pasta;   // como o envio a escreve (PastaFTPComBarras)
    bool operator==(const TzLugarServidor &) const = default;
    // "sftp://host:porta/pasta/" + _ANome, para o registro da execução.
    QString Descricao(const QString &_ANome) const;
};

struct TzTemporarioServidor
{
    TzLugarServidor Lugar;
    QString Nome;
    bool operator==(const TzTemporarioServidor &) const = default;
};

// O registro de um job, lido uma vez e regravado inteiro a cada mudança. Sem arquivo (vazio),
// ou quando o que havia não se leu, nada se grava: um registro ilegível fica para alguém ver.
class TzTemporariosDoJob
{
public:
    TzTemporariosDoJob(const QString &_AArquivo, const TzLugarServidor &_ALugar);

    // Vazio: lido, ou ainda não havia registro.
    const QString &Erro() const { return FErro; }
    // Os nomes deste lugar, na ordem em que foram anotados.
    QStringList DesteLugar() const;
    // Antes de o temporário existir; EzFalhaArquivo quando não se grava.
    void Anotar(const QString &_ANome);
    // Renomeado, apagado ou já ausente. Nunca lança: o que ficou só faz outra tentativa depois.
    void Esquecer(const QString &_ANome);

private:
    void Gravar() const;

    QString FArquivo;
    TzLugarServidor FLugar;
    QList<TzTemporarioServidor> FTemporarios;
    QString FErro;
};

#pragma once
#include "backup/firebird/zBackupGbakComandos.h"

#include <QList>
#include <QString>

// Quem mais conectou à base entre o começo do backup e a troca pela restaurada. O servidor
// numera as conexões em sequência (o cabeçalho guarda a última) e lista as vivas em
// MON$ATTACHMENTS. A vigia fica conectada o tempo todo, e o banco aberto não ganha conexões
// internas novas: cada número dado desde a última do cabeçalho fechado é uma conexão interna
// viva, a vigia, uma ferramenta nossa, ou outra pessoa, que o restore perderia.

// Uma conexão viva: o número, se é interna do servidor e, para a mensagem, quem é.
struct TzConexaoViva
{
    quint64 Numero = 0;
    bool Interna = false;
    QString Quem;
};

// Quantas conexões numeradas entre _ADepoisDe e _AAntesDe (as duas de fora) não são internas
// vivas agora: as que vieram e já saíram.
quint64 ConexoesQueSairam(quint64 _ADepoisDe, quint64 _AAntesDe, const QList<TzConexaoViva> &_AVivas);

// Vazio quando, além das internas, só as conexões _ANossas estão vivas; senão o motivo.
QString OutrasConexoesVivas(const QList<TzConexaoViva> &_AVivas, const QList<quint64> &_ANossas);

class TzVigiaConexoes
{
public:
    // Conecta pelo servidor da conexão (sem servidor: localhost) e confere que desde a última
    // conexão do cabeçalho (_AUltimaAntes, lida com o banco fechado) só o servidor conectou.
    // EzErro quando não conecta.
    TzVigiaConexoes(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao, quint64 _AUltimaAntes);
    ~TzVigiaConexoes();
    TzVigiaConexoes(const TzVigiaConexoes &) = delete;
    TzVigiaConexoes &operator=(const TzVigiaConexoes &) = delete;

    // Vazio quando ninguém mais conectou até a vigia; senão o motivo.
    const QString &MotivoInicio() const { return FMotivoInicio; }

    // Uma conexão de prova conta as que houve desde a vigia: além das internas, só as
    // _AFerramentas nossas (o gbak do backup). A vigia e a prova fecham; UltimaConexao() é
    // então o que o cabeçalho do banco fechado tem de mostrar. Vazio ou o motivo.
    QString Encerrar(int _AFerramentas);
    quint64 UltimaConexao() const { return FUltima; }

private:
    struct TzLeitura
    {
        quint64 Atual = 0;
        QList<TzConexaoViva> Vivas;
    };
    TzLeitura Ler(const QString &_ANome) const;
    void Abrir(const QString &_ANome) const;
    void Fechar(const QString &_ANome) const;

    TzConexaoGbak FConexao;
    QString FSenha;
    QString FVigia;
    quint64 FNumeroVigia = 0;
    quint64 FUltima = 0;
    QString FMotivoInicio;
};

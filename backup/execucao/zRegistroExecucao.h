#pragma once
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// O registro de cada execução, "zMalveroBackup.log" na primeira pasta de destino: a única coisa
// que uma execução sem ninguém olhando deixa para quem dá suporte ler depois. Nunca uma senha:
// as bases entram pelo texto da conexão sem senha, e os textos de erro não as têm.

inline const QString NomeRegistroExecucao = QStringLiteral("zMalveroBackup.log");
// Acima disto o registro vira ".1" (a cópia antiga anterior sai) e um novo começa.
inline constexpr qint64 TamanhoMaximoRegistro = 1024 * 1024;

struct TzRegistroExecucao
{
    struct Base
    {
        QString Conexao;          // sem senha
        qint64 Tamanho = -1;      // bytes do backup; -1: não foi feito
        qint64 Milissegundos = 0; // tempo do gbak
        QString Verificacao;      // "verificado: ..." ou "não verificado: ..."; vazio: não pedida
    };
    struct Arquivo
    {
        QString Nome;
        qint64 Tamanho = -1;
        qint64 Entradas = -1;
        QString Defeito; // vazio: conferido inteiro
        QString Sha256;  // hexadecimal; vazio: não calculado
    };
    struct Destino
    {
        int Linha = 0;
        QString Pasta;
        int Copiados = 0;
        int Pedidos = 0;
    };

    QDateTime Inicio;
    QDateTime Fim;
    QString Job;
    QString Maquina; // nome completo da máquina: um técnico cuida de muitas instalações
    QList<Base> Bases;
    QList<Arquivo> Arquivos;
    QList<Destino> Destinos;
    QString Ftp;   // vazio: não pedido
    QString Email; // vazio: não pedido
    // Onde cada arquivo ficou, para a retenção das execuções seguintes: (linha do destino, nome)
    // de cada cópia conferida; a linha 0 sai dos Arquivos sem defeito.
    QList<QPair<int, QString>> Guardados;
    QString FtpServidor; // como digitado no job; escrito só quando algo foi enviado
    QString FtpPasta;    // com "/"
    QStringList EnviadosFtp;
    QStringList EnviadosS3; // com FtpServidor o endpoint e FtpPasta o bucket/prefixo
    // O que a retenção apagou e o que não conseguiu apagar, uma linha cada.
    QStringList Retencao;
    QStringList Avisos; // o que não é falha mas quem dá suporte precisa saber (senha sem TLS)
    QString Erros;
    QString AvisoFalha; // o que aconteceu com o e-mail de aviso de falha; vazio: não houve
    // Execução parada por um sinal: qual e em que etapa; as etapas feitas e as que ficaram.
    QString Interrupcao;
    QStringList Feitas;
    QStringList NaoFeitas;
    QString Monitoramento;  // o que aconteceu com o aviso à URL de monitoramento; vazio: não pedido
    bool Cancelado = false; // o usuário cancelou a execução
};

// hh:mm:ss,zzz (as horas passam de 23 se for preciso).
QString DuracaoRegistro(qint64 _AMilissegundos);

// O bloco de uma execução, linhas terminadas em CR LF, fechado pela palavra do resultado
// ("SUCESSO" sem erros, "FALHA" com eles, "CANCELADO" quando o usuário cancelou).
QString TextoRegistroExecucao(const TzRegistroExecucao &_ARegistro);

// O registro como está no disco, lido sem seguir um link; vazio quando não há ou não é arquivo comum.
QByteArray LerRegistroExecucao(const QString &_AArquivo);

// Acrescenta o bloco (UTF-8) ao registro da pasta, girando-o antes quando passou do tamanho
// máximo. Devolve a mensagem de erro; vazia quando gravou.
QString GravarRegistroExecucao(const QString &_APasta, const QString &_ABloco);

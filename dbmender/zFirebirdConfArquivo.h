#pragma once
#include "dbmender/zFirebirdConfCalculo.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// O firebird.conf como linhas de texto: lido na codificação do arquivo (BOM, senão UTF-8,
// senão Windows-1252) e gravado de volta nela, cada linha com o seu próprio fim de linha,
// de modo que as linhas não tocadas voltam byte a byte.
class TzArquivoConf
{
public:
    enum class Codificacao { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };

    static TzArquivoConf DeBytes(const QByteArray &_ABytes);
    // Lança EzErro quando não consegue ler.
    static TzArquivoConf Ler(const QString &_AArquivo);

    QByteArray Bytes() const;
    // Troca o arquivo (o de verdade, quando é um link) por um novo inteiro, com o mesmo dono e
    // modo; lança EzErro e deixa o anterior quando não consegue.
    void Gravar(const QString &_AArquivo) const;

    QStringList Linhas() const;
    int Quantidade() const { return static_cast<int>(FLinhas.size()); }
    Codificacao CodificacaoLida() const { return FCodificacao; }

    // Troca o texto da linha _AIndice (mantém o fim dela) ou, com -1, acrescenta no fim.
    void PorLinha(int _AIndice, const QString &_ATexto);

private:
    struct Linha
    {
        QString texto;
        QString fim; // "\r\n", "\n", "\r" ou vazio na última sem fim
    };
    QList<Linha> FLinhas;
    Codificacao FCodificacao = Codificacao::Utf8;
    QString FFimPadrao = QStringLiteral("\n");
};

// Valor de uma chave do firebird.conf como número: inteiro com os sufixos k, m e g do
// Firebird (1M = 1048576); nada quando não é um.
std::optional<int64_t> LerValorConf(const QString &_ATexto);

struct TzChaveLida
{
    int64_t Valor = 0;
    int Indice = -1;  // -1: o arquivo não tem linha ativa para a chave
    QString Exibicao; // chave + " = " + valor
};

// A primeira linha que, sem brancos em volta, começa pela chave (sem diferenciar caixa) é a
// dela; sem "=" nela, vale o padrão. Valor que não é número fica -1.
TzChaveLida LerChave(const QStringList &_ALinhas, const QString &_AChave, const QString &_APadrao);

// Texto depois do primeiro "=" da linha da chave, sem comentário; nada quando não há linha.
std::optional<QString> TextoChave(const QStringList &_ALinhas, const QString &_AChave);

// chave + " = " + valor na linha da chave, ou no fim quando ela não existe.
void GravarChave(TzArquivoConf &_AArquivo, const QString &_AChave, int64_t _AValor);

// Nome da cópia datada: a extensão X vira "bk" + aammddhhnnsszzz + X; com _ANumero > 0,
// "-" + número antes da extensão (firebirdbk230328225547123-1.conf).
QString NomeCopiaDatada(const QString &_AArquivo, const QDateTime &_AQuando, int _ANumero = 0);

// Copia o arquivo para o primeiro nome datado livre, nunca por cima de outro; devolve o nome.
// Lança EzErro com o erro do sistema quando a cópia falha.
QString CopiarComData(const QString &_AArquivo, const QDateTime &_AQuando);

// Modo do servidor do Firebird 3 em diante pelo ServerMode do firebird.conf (Super quando a
// chave falta); nada quando o arquivo não existe, não se lê ou o valor é desconhecido.
std::optional<TzModoServidor> ModoServidorPeloConf(const QString &_AArquivoConf);

#pragma once
#include "platform/zCodificacao.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Arquivo INI em memória, lido e gravado como o TMemIniFile do Delphi: ordem das seções e
// chaves preservada, o que não foi tocado volta igual, o BOM de origem é mantido.
// Leitura: linhas aparadas; vazias e começadas por ";" puladas; o que vem antes do primeiro
// cabeçalho é ignorado; um cabeçalho repetido continua a primeira seção; seções e chaves sem
// diferença de maiúsculas. Gravação: linhas terminadas em CR LF (os arquivos vão e vêm de
// instalações Windows), uma linha vazia depois de cada seção; sem BOM, UTF-8.
// Maior arquivo INI aceito: um job de milhares de bases fica muito abaixo disso.
inline constexpr qint64 TamanhoMaximoIni = 16 * 1024 * 1024;

// Bytes de um arquivo INI. Inexistente: vazio. Um que não é arquivo comum (pasta, FIFO,
// dispositivo) ou passa de TamanhoMaximoIni, ou que não pode ser lido: EzErro com o nome.
QByteArray LerBytesIni(const QString &_AArquivo);
// Só a recusa do tipo e do tamanho, sem abrir: um arquivo inexistente ou sem leitura passa.
void ConferirArquivoIni(const QString &_AArquivo);

class TzIniArquivo
{
public:
    TzIniArquivo() = default;
    // Arquivo inexistente carrega vazio; um que existe e não pode ser lido lança EzErro
    // (gravar por cima dele perderia as outras seções).
    explicit TzIniArquivo(const QString &_AArquivo);

    // Troca o conteúdo pelo destes bytes (com ou sem BOM; sem BOM, UTF-8 ou Windows-1252).
    void CarregarBytes(const QByteArray &_ABytes);

    QString Arquivo() const { return FArquivo; }
    zCodificacao::Bom Bom() const { return FBom; }
    QStringList Secoes() const;                       // na ordem do arquivo
    QStringList Chaves(const QString &_ASecao) const; // na ordem da seção
    bool ExisteSecao(const QString &_ASecao) const;
    bool ExisteChave(const QString &_ASecao, const QString &_AChave) const;
    QString Ler(const QString &_ASecao, const QString &_AChave, const QString &_APadrao = {}) const;
    // Chave já existente fica no lugar; nova vai ao fim da seção; seção nova, ao fim do arquivo.
    // Nome ou valor com CR ou LF quebraria as linhas do arquivo: EzErro.
    void Gravar(const QString &_ASecao, const QString &_AChave, const QString &_AValor);
    // Apaga todas as ocorrências da chave na seção.
    void ApagarChave(const QString &_ASecao, const QString &_AChave);
    void ApagarSecao(const QString &_ASecao);

    // Texto completo no formato de gravação.
    QString Texto() const;
    // Bytes como serão gravados (codificação de origem).
    QByteArray Bytes() const;
    // Grava o arquivo inteiro de uma vez (arquivo antigo inteiro se a gravação falhar no meio);
    // lança EzErro com o erro do sistema quando não consegue. Um arquivo somente leitura não é
    // substituído; as permissões do arquivo são mantidas.
    void Salvar() const;

private:
    struct Entrada
    {
        QString chave;
        QString valor;
        bool semIgual = false; // linha lida sem "="; volta igual enquanto não for gravada
    };
    struct Secao
    {
        QString nome;
        QList<Entrada> entradas;
    };
    QList<Secao> FSecoes;
    // Posição de cada seção pelo nome sem caixa: carregar é linear no número de seções.
    QHash<QString, qsizetype> FIndice;
    QString FArquivo;
    zCodificacao::Bom FBom = zCodificacao::Bom::Nenhum;
    Secao *acharSecao(const QString &_ANome);
    Secao &novaSecao(const QString &_ANome);
    void reindexar();
    const Secao *acharSecao(const QString &_ANome) const;
};

#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// Gravador de .zip sobre a libzip: Deflate, cada arquivo sob o caminho como veio (UTF-8, com o
// bit 11 nos nomes que não são ASCII), Zip64 quando os tamanhos pedem. Os arquivos são lidos
// em pedaços enquanto o zip é gravado, e o zip só toma o lugar do arquivo final quando fica
// completo.
class TzZipEscritor
{
public:
    // Chamado quando um arquivo começa a ser empacotado.
    using TzAoArquivo = std::function<void(const QString &_ACaminho)>;

    struct TzResultado
    {
        qsizetype Entradas = 0; // entradas que ficaram no zip
        QString Erro;           // vazio quando tudo entrou
    };

    void AoArquivo(TzAoArquivo _AEvento) { FAoArquivo = std::move(_AEvento); }

    // Grava _AArquivo com os arquivos na ordem da lista; um caminho repetido entra uma vez.
    // Um arquivo que não pode ser lido encerra o zip ali: ficam as entradas anteriores a
    // ele, e a mensagem volta em Erro. Sem nenhuma entrada, grava um zip vazio.
    TzResultado Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const;

private:
    TzAoArquivo FAoArquivo;
};

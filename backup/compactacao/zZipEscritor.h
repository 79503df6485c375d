#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Gravador de .zip: a thread de quem chama grava os registros do formato (zFormatoZip), em
// ordem, e as threads de trabalho comprimem (Deflate nível 6; um arquivo pequeno que não diminui vai sem compressão, um
// grande é comprimido em blocos paralelos num fluxo só). Cada arquivo entra sob o caminho como veio (UTF-8, com o bit
// 11 nos nomes que não são ASCII), Zip64 quando os tamanhos ou o número de entradas pedem, na
// ordem da lista. O zip é gravado com outro nome na pasta do destino e só toma o lugar do
// arquivo final quando fica completo. Os eventos e a gravação rodam na thread de quem chama.
class TzZipEscritor
{
public:
    // Chamado quando um arquivo começa a ser empacotado, na ordem da lista.
    using TzAoArquivo = std::function<void(const QString &_ACaminho)>;
    // Bytes das origens deste zip já empacotados.
    using TzAoProgresso = std::function<void(int64_t _ABytes)>;
    // Chamado de tempos em tempos enquanto se espera pelas threads (a janela processa mensagens).
    using TzAoEsperar = std::function<void()>;

    struct TzResultado
    {
        qsizetype Entradas = 0; // entradas que ficaram no zip
        QString Erro;           // vazio quando tudo entrou
    };

    TzZipEscritor();

    void AoArquivo(TzAoArquivo _AEvento) { FAoArquivo = std::move(_AEvento); }
    void AoProgresso(TzAoProgresso _AEvento) { FAoProgresso = std::move(_AEvento); }
    void AoEsperar(TzAoEsperar _AEvento) { FAoEsperar = std::move(_AEvento); }
    // Threads de compressão; o padrão vem da configuração (um por processador disponível).
    void Threads(int _AThreads) { FThreads = _AThreads; }
    int Threads() const { return FThreads; }

    // Grava _AArquivo com os arquivos na ordem da lista; um caminho repetido entra uma vez.
    // Um arquivo que não pode ser lido encerra o zip ali: ficam as entradas anteriores a
    // ele (a entrada dele sai do fim do arquivo), e a mensagem volta em Erro. Sem nenhuma
    // entrada, grava um zip vazio.
    TzResultado Gravar(const QString &_AArquivo, const QStringList &_AArquivos) const;

private:
    TzAoArquivo FAoArquivo;
    TzAoProgresso FAoProgresso;
    TzAoEsperar FAoEsperar;
    int FThreads = 1;
};

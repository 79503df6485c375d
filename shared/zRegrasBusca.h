#pragma once
#include "shared/zMascaras.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

// O que decide cada entrada de uma busca de arquivos (máscaras, tipos, atalhos, tamanho ou
// data), dividido pela busca em série e pela paralela para que as duas deem o mesmo resultado.

struct TzIdPasta
{
    dev_t Dispositivo = 0;
    ino_t Inode = 0;
    bool operator==(const TzIdPasta &) const = default;
};

// Uma pasta da descida atual e a de cima: cada pasta real entra uma vez por descida.
struct TzNoDescida
{
    TzIdPasta Id;
    const TzNoDescida *Acima = nullptr;
};

// Uma entrada que entra na busca: arquivo com o número anexo, pasta, atalho guardado como
// atalho, ou a pasta que não pôde ser lida (Numero é o errno).
enum class TzTipoAchado : uint8_t { Arquivo, Pasta, Atalho, Falha };

struct TzAchado
{
    QString Caminho;
    int64_t Numero = 0;
    TzTipoAchado Tipo = TzTipoAchado::Arquivo;
    // Pasta que as máscaras tiram, mas que a busca atravessa assim mesmo.
    bool SoDescida = false;
    bool Pasta() const { return Tipo == TzTipoAchado::Pasta; }
};

// Quem recebe o que as buscas acham, na ordem da busca em série.
class TzReceptorBusca
{
public:
    virtual ~TzReceptorBusca() = default;
    virtual void Receber(TzAchado &&_AAchado) = 0;
};

class TzRegrasBusca
{
public:
    // _AAtalhos: atalhos dentro da busca entram como atalhos, sem seguir (o que um arquivo
    // compactado guarda); sem ele, valem pelo alvo. Só a entrada da pasta de partida com o nome
    // exato da inclusão (a linha que o usuário escreveu) é seguida sempre.
    TzRegrasBusca(const QString &_AIncluir, const QString &_AExcluir, bool _APrecisaDoStat, bool _APegarData,
                  bool _AAtalhos = false);

    // Abre a pasta _ANome relativa à pasta aberta _APai; nulo se não abre (_AErro com o errno)
    // ou se já está na descida (_AErro 0: um atalho para uma pasta acima faria um laço). _AId
    // recebe a identidade dela.
    static DIR *AbrirPasta(int _APai, const char *_ANome, const TzNoDescida *_ADescida, TzIdPasta &_AId, int &_AErro);

    // Decide a entrada _AEntrada da pasta aberta _APasta, que é _ADir (terminado em "/", ou
    // vazio) para quem recebe as listas; _APartida: a pasta de partida da busca. Falso para o
    // que fica de fora.
    bool Avaliar(int _APasta, const dirent *_AEntrada, const QString &_ADir, bool _APartida, TzAchado &_AAchado) const;

    // A pasta que quem recebe as listas vê, com a barra para juntar os nomes.
    static QString ComBarra(QString _ADir);

private:
    // SemDados: a pasta diz que é um arquivo comum, mas o stat falhou (sem permissão na
    // pasta): entra com tamanho 0, e quem for empacotar acusa a falha ao abrir.
    enum class TzTipo { Pasta, Arquivo, SemDados, Atalho };

    bool Classificar(int _APasta, const dirent *_AEntrada, bool _ASeguir, TzTipo &_ATipo, struct stat &_AInfo) const;
    bool Filtrado(const QString &_ANome) const;

    TzMascaras FIncluir;
    TzMascaras FExcluir;
    bool FPrecisaDoStat;
    bool FPegarData;
    bool FAtalhos;
    QString FNomeDaLinha; // a inclusão quando é um nome só, sem curingas
};

// Conta uma entrada; a cada vinte a janela é atendida, para continuar respondendo.
void ContarEAtender(int *_AContador);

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

// Uma entrada que entra na busca: arquivo com o número anexo, ou pasta.
struct TzAchado
{
    QString Caminho;
    int64_t Numero = 0;
    bool Pasta = false;
};

class TzRegrasBusca
{
public:
    TzRegrasBusca(const QString &_AIncluir, const QString &_AExcluir, bool _APrecisaDoStat, bool _APegarData);

    // Abre a pasta _ANome relativa à pasta aberta _APai; nulo se não abre ou se já está na
    // descida (um atalho para uma pasta acima faria um laço). _AId recebe a identidade dela.
    static DIR *AbrirPasta(int _APai, const char *_ANome, const TzNoDescida *_ADescida, TzIdPasta &_AId);

    // Decide a entrada _AEntrada da pasta aberta _APasta, que é _ADir (terminado em "/", ou
    // vazio) para quem recebe as listas. Falso para o que fica de fora.
    bool Avaliar(int _APasta, const dirent *_AEntrada, const QString &_ADir, TzAchado &_AAchado) const;

    // A pasta que quem recebe as listas vê, com a barra para juntar os nomes.
    static QString ComBarra(QString _ADir);

private:
    // SemDados: a pasta diz que é um arquivo comum, mas o stat falhou (sem permissão na
    // pasta): entra com tamanho 0, e quem for empacotar acusa a falha ao abrir.
    enum class TzTipo { Pasta, Arquivo, SemDados };

    bool Classificar(int _APasta, const dirent *_AEntrada, TzTipo &_ATipo, struct stat &_AInfo) const;
    bool Filtrado(const QString &_ANome) const;

    TzMascaras FIncluir;
    TzMascaras FExcluir;
    bool FPrecisaDoStat;
    bool FPegarData;
};

// Conta uma entrada; a cada vinte a janela é atendida, para continuar respondendo.
void ContarEAtender(int *_AContador);

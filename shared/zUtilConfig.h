#pragma once
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QStringView>
#include <QTime>
#include <cstdint>
#include <functional>
#include <span>

// Chaves de comportamento da instalação: arquivos marcadores na pasta do usuário.
// Criar o arquivo liga, apagar desliga. As respostas ficam 20 s em memória.

// Uma resposta guardada.
struct TCache
{
    bool Valor = false;
    uint32_t Tempo = 0; // contador de milissegundos de 32 bits no momento da consulta
    QString Conteudo;   // texto aparado do marcador, para as consultas que o leem
};

// Como a chave responde.
enum class TzFormaChave {
    Simples,     // ligada com o marcador presente
    Invertida,   // ligada com o marcador ausente
    UmaVez,      // o marcador é consumido na consulta
    LeitorTexto, // texto do marcador quando a companheira está ligada
    ConstanteLigada,
    ConstanteDesligada,
    Especial, // regra própria; ver o acessor de mesmo nome
};

class TzConfig;

struct TzChaveConfig
{
    const char *Consulta;
    const char *Marca; // vazio para constantes e algumas especiais
    TzFormaChave Forma;
    const char *Companheira;   // leitor de texto: a consulta que o habilita
    bool (TzConfig::*Regra)(); // especial de resposta sim/não
};

// Contador de milissegundos cortado em 32 bits (dá a volta a cada ~49,7 dias).
using TzRelogio = std::function<uint32_t()>;
uint32_t ContadorMilissegundos();

class TzConfig
{
public:
    static constexpr uint32_t ValidadeCache = 20000;

    explicit TzConfig(TzRelogio _ARelogio = {});
    virtual ~TzConfig();
    TzConfig(const TzConfig &) = delete;
    TzConfig &operator=(const TzConfig &) = delete;

    // Pasta do programa, com "/" no fim (os testes podem trocá-la).
    virtual QString DirPrograma();
    void DefinirDirPrograma(const QString &_ADir);
    // Pasta dos marcadores, com "/" no fim.
    virtual QString DirUsu();
    bool EhTSPlus();

    bool Ligado(const QString &_ANome, bool _ADesligar);
    bool Ligado(const QString &_ANome, QString &_AConteudo, bool _ADesligar);

    // Todas as chaves (consulta, marcador, forma).
    static std::span<const TzChaveConfig> Chaves();
    static const TzChaveConfig *AcharChave(QStringView _AConsulta);
    // Resposta de uma chave sim/não pelo nome da consulta; EzErro para nome desconhecido
    // ou chave que não responde sim/não.
    bool Chave(QStringView _AConsulta);
    // Texto de um leitor de texto pelo nome da consulta.
    QString TextoChave(QStringView _AConsulta);

    // A chave que este sistema usa.
    bool MalveroBakcupPausado();

    // Especiais.
    bool EhUsoInterno();
    bool EhNovoEDoc();
    bool EhNPS();
    bool UsarBlog();
    bool SincronizarWZJRedMineEmThead();
    bool UsarDBCache();
    bool NaoRedmine();
    bool HabilitaLogarManual();
    bool LogarServico();
    bool IgnorarBackup();
    bool IntegraFeriasSemprePorDias(const QString &_AVersao);
    int GetQtdeLimparPessoa();
    double GetTimeOutEstacoes(); // em dias
    QString NPSHomologacao();
    QString NomeProjeto();
    QString LinkTceHomologacao();
    QString LinkAPICertificadoHomologacao();
    QString LinkAPITransmissaoSNHomologacao();
    QString LinkAPIDCTFWebHomologacao();
    bool EhDadosLocalIniEcac(QString &_ASaida);
    bool DataFixa();
    bool EhDataFixa();
    QDate DataFixaData();
    QTime DataFixaHora();
    QDateTime DataFixaDataHora();
    bool DesativarACBR();
    bool UsarTempo();

private:
    // Resposta guardada há menos de 20 s, ou nulo.
    const TCache *Guardada(const QString &_ANome, uint32_t _AAgora) const;
    bool LigadoEdoc();
    bool DominioInterno();
    QString LerLeitor(const TzChaveConfig &_AChave);
    QStringList LinhasDataFixa();

    QRecursiveMutex FLock;
    QHash<QString, TCache> FCache;
    TzRelogio FRelogio;
    QString FDirPrograma;
};

// A instância do processo, criada na primeira chamada.
TzConfig &ConfigGlobal();

// Texto de um marcador como lido pelas chaves: linhas unidas por CR LF e aparado.
QString TextoMarcador(const QByteArray &_ABytes);
// Data no formato curto do locale em uso (dia, mês e ano na ordem dele); inválida quando não é data.
QDate LerDataLocale(const QString &_ATexto);
// Hora "h:m:s" com milissegundos opcionais depois de ":", "." ou ","; inválida quando não é hora.
QTime LerHora(const QString &_ATexto);

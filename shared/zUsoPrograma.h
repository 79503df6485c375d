#pragma once
#include <QList>
#include <QString>

#include <optional>

// Uso de um programa na linha de comando: o texto de --help, o de --version e a página de
// manual saem da mesma descrição, com as configurações da tabela de zConfiguracoes.
struct TzArgumentoUso
{
    QString Forma;     // "arquivo.zbk", "/auto"
    QString Descricao; // uma frase
};

struct TzUsoPrograma
{
    QString Nome;    // "zMalveroBackup"
    QString Resumo;  // uma linha, sem ponto final
    QString Sinopse; // argumentos depois do nome: "[arquivo.zbk] [/auto] [/restore]"
    QList<TzArgumentoUso> Argumentos;
    QString Descricao; // parágrafos separados por linha em branco
};

// Versão do conjunto (a do projeto).
QString VersaoZMalvero();

QString TextoVersao(const TzUsoPrograma &_AUso);
QString TextoAjuda(const TzUsoPrograma &_AUso);
// Página de manual (seção 1) em troff.
QString PaginaManual(const TzUsoPrograma &_AUso);

// Antes de criar a aplicação: com "--help" ou "--version" como primeiro argumento imprime o texto
// na saída padrão e devolve o código de saída (0; 1 quando a saída falhou). Sem eles, nullopt.
std::optional<int> TratarAjudaVersao(int argc, const char *const *argv, const TzUsoPrograma &_AUso);

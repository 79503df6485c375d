#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

// Arquivos que o estágio do 7-Zip grava na pasta de destino para cada arquivo compactado:
// a lista das origens, a das máscaras, a de exclusões e o script que roda o 7-Zip sobre elas.
// Aqui não há unidades: todas as origens partem da raiz e formam um grupo só.
//
// As pastas e os arquivos nomeados vão como caminhos (@lista): o 7-Zip lê só a origem. Como
// curinga recursivo (-ir@) a partir da raiz, ele percorreria tudo o que fica ao lado de cada
// origem, e levaria junto o que lá tiver o mesmo nome. Só as linhas com máscara vão como
// curinga recursivo, que o 7-Zip procura só dentro da pasta da linha.

inline const QString NomeLista7Zip = QStringLiteral("fi.txt");
inline const QString NomeMascaras7Zip = QStringLiteral("fm.txt");
inline const QString NomeExclusao7Zip = QStringLiteral("fe.txt");
inline const QString NomeScript7Zip = QStringLiteral("7zcomand.sh");

// Linha da lista para uma origem: o caminho sem a "/" inicial (o script roda a partir da raiz).
QString LinhaLista7Zip(const QString &_AOrigem);

// Se a origem tem "*" ou "?": vai para a lista das máscaras.
bool OrigemComMascara7Zip(const QString &_AOrigem);

// Cada linha seguida de CR LF: as origens sem máscara, as com máscara, as exclusões.
QString TextoLista7Zip(const QStringList &_AOrigens);
QString TextoMascaras7Zip(const QStringList &_AOrigens);
QString TextoExclusao7Zip(const QStringList &_AExclusoes);

struct TzScript7Zip
{
    QString Programa; // o 7-Zip encontrado
    QString Arquivo;  // caminho completo do arquivo compactado
    QString Destino;  // pasta das listas, terminada em "/"
    bool ComExclusao = false;
    // Só o "-p": a senha vai pela entrada padrão do 7-Zip, nunca para o script.
    bool ComSenha = false;
    // Memória que o 7-Zip pode usar (-mmemuse, em MiB); 0: sem limite.
    int64_t MemoriaMiB = 0;
    // Threads do 7-Zip (-mmt), pela mesma regra das do zip; 0: o 7-Zip escolhe.
    int Threads = 0;
    bool ComMascaras = false; // há linhas com máscara (a lista delas e o -ir@)
};

// Script POSIX: "#!/bin/sh", a ida para a raiz e a linha do 7-Zip; linhas terminadas em LF.
// Com senha num .7z, também os cabeçalhos (os nomes) vão cifrados: -mhe=on antes do -p.
QString TextoScript7Zip(const TzScript7Zip &_AScript);

// O que uma execução do 7-Zip usa: o script a rodar e o compactado que ele faz.
struct TzArquivos7Zip
{
    QString Script;
    QString Compactado;
};

// Grava, sempre novos, a lista, a das máscaras e a de exclusões (quando há) e o script em _AScript.Destino,
// na forma de sempre, que fica ali depois da execução; e as mesmas em _ATrabalho (pasta
// privada, com "/" no fim), onde o compactado também é feito: o que roda não pode ser
// trocado por quem grava na pasta de destino. EzFalhaArquivo em erro.
TzArquivos7Zip GravarArquivos7Zip(const TzScript7Zip &_AScript, const QStringList &_AOrigens,
                                  const QStringList &_AExclusoes, const QString &_ATrabalho);

// Entre aspas duplas do sh: protege "$", "`", "\" e as próprias aspas.
QString AspasShell(const QString &_ATexto);

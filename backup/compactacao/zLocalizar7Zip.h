#pragma once
#include <QString>
#include <QStringList>

// Onde o 7-Zip é procurado, em ordem: a pasta de programas ("/opt/7-Zip/7z"), o "7z" do
// PATH, o "7zz" do PATH (o pacote 7zip do Debian) e o "7z" da pasta do programa.
// _APastasPath vazia: as pastas do PATH. Um programa ausente delas não vira candidato.
QStringList Candidatos7Zip(const QString &_APastaProgramas, const QStringList &_APastasPath,
                           const QString &_ADirPrograma);

// Primeiro candidato que existe como arquivo; nenhum: o último (vazio sem candidatos).
QString Escolher7Zip(const QStringList &_ACandidatos);

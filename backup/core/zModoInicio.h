#pragma once
#include <QString>
#include <QStringList>

// Como o programa começa, decidido pelos argumentos: [job] [palavra auto] [palavra restore].
struct TzModoInicio
{
    QString Arquivo;         // arquivo do job
    bool Automatico = false; // roda o job uma vez e fecha
    bool Restore = false;    // teste de restore (só vale no automático)
};

// Nome do argumento (depois da última "/") sem a extensão (a partir do último ".").
QString NomeSemExtensao(const QString &_AArgumento);
// O nome sem extensão termina com "auto" / "restore", sem diferenciar caixa.
bool EhPalavraAutomatica(const QString &_AArgumento);
bool EhPalavraRestore(const QString &_AArgumento);
// Caminho do programa com a extensão trocada por ".zbk".
QString ArquivoJobPadrao(const QString &_ACaminhoPrograma);

TzModoInicio DecidirModoInicio(const QStringList &_AArgumentos, const QString &_ACaminhoPrograma);

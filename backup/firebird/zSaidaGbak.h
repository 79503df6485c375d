#pragma once
#include "platform/zPastaPrivada.h"

#include <QString>
#include <optional>

// Onde o gbak grava: uma pasta privada nova (nome aleatório, 0700) dentro de "Firebird/", em
// que ninguém planta um link; o backup e o relatório (-y) vão depois para o lado dela, com os
// seus nomes, trocando o que houver ali.
class TzSaidaGbak
{
public:
    // _AFinal: o caminho do backup em "Firebird/". O backup e o relatório de antes saem já:
    // uma falha não deixa o de outra execução no lugar. EzErro em erro.
    explicit TzSaidaGbak(const QString &_AFinal);

    // O caminho que o gbak recebe; o relatório é este + ".log".
    QString Arquivo() const { return FArquivo; }

    // O relatório vai para o lugar sempre que existe; o backup só quando o gbak terminou bem.
    void Concluir(bool _ABackupFeito);

private:
    QString FFinal;
    zPastaPrivada::TzPastaTemporaria FTrabalho;
    QString FArquivo;
};

// O relatório (-y) inteiro, decodificado; nada quando não se lê.
std::optional<QString> LerRelatorioGbak(const QString &_AArquivo);
// Só o fim do relatório (o de um restore grande tem megabytes), que é o que uma mensagem de
// falha mostra; a primeira linha, cortada no meio, fica de fora. Vazio quando não se lê.
QString FimRelatorioGbak(const QString &_AArquivo);

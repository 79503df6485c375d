#pragma once
#include "backup/firebird/zAcessoServidor.h"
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

    // Para o gerenciador de serviços: o arquivo nasce vazio, do usuário, 0600, e o servidor
    // desta máquina ganha escrita nele e passagem pelas duas pastas até ele. false quando não
    // dá (sem o usuário do servidor, pasta acima que ele não atravessa, sistema de arquivos
    // sem ACL): nada fica concedido e o gbak grava como sempre.
    bool AbrirAoServidor();
    // Tira o que foi concedido; EzErro quando não sai (o servidor ainda poderia gravar).
    void FecharAoServidor();
    // Depois de uma falha do serviço: true quando o servidor não gravou nada, e o arquivo vazio
    // saiu para que o gbak tente da forma de sempre.
    bool DescartarSeVazio();
    // O relatório feito da saída do gbak (GravarRelatorioGbak) no lugar do -y.
    void GravarRelatorio(const QString &_ASaida);

    // O relatório vai para o lugar sempre que existe; o backup só quando o gbak terminou bem.
    void Concluir(bool _ABackupFeito);

private:
    QString FFinal;
    zPastaPrivada::TzPastaTemporaria FTrabalho;
    QString FArquivo;
    zAcessoServidor::TzAcessos FAcessos;
};

// O relatório de um gbak pelo gerenciador de serviços, que gravaria o -y com o usuário do
// servidor: a saída (-v) como o -y a teria, uma mensagem por linha, sem o branco do fim.
// EzErro em erro.
void GravarRelatorioGbak(const QString &_AArquivo, const QString &_ASaida);

// O relatório (-y) inteiro, decodificado; nada quando não se lê.
std::optional<QString> LerRelatorioGbak(const QString &_AArquivo);
// Só o fim do relatório (o de um restore grande tem megabytes), que é o que uma mensagem de
// falha mostra; a primeira linha, cortada no meio, fica de fora. Vazio quando não se lê.
QString FimRelatorioGbak(const QString &_AArquivo);

#pragma once
#include "shared/zUtilProcesso.h"

#include <QString>

// Nomes, linhas de comando e textos de falha do gbak na etapa Firebird do backup.

// Texto de conexão para as ferramentas do Firebird: servidor, "/" porta, ":" base,
// " -USER " usuário e, quando a senha não é vazia, " -PAS " senha.
QString TextoConexao(const QString &_AServidor, const QString &_APorta, const QString &_ABase, const QString &_AUsuario,
                     const QString &_ASenha);

// A conexão de um quadro, com a senha verdadeira.
struct TzConexaoGbak
{
    QString Servidor;
    QString Porta;
    QString Base;
    QString Usuario;
    QString Senha;

    // O AsText do quadro.
    QString Texto(bool _AComSenha) const;
};

// Uma linha do gbak em duas formas: a exibida, no formato de sempre com cada senha em
// asteriscos, e a executada, sem senha, que segue no ambiente do filho (ISC_PASSWORD).
struct TzComandoGbak
{
    QString Programa;   // sem pasta: pasta do programa, pasta atual, PATH
    QString Parametros; // executados
    QString Exibicao;   // programa e parâmetros como mostrados
    QString Senha;      // vazia: nada no ambiente

    // Ambiente com a senha; entrada padrão vazia e fechada, para que uma pergunta do gbak
    // (próximo volume) não espere ninguém numa execução sem usuário.
    TzOpcoesProcesso Opcoes() const;
};

// Usuário e senha com que o gbak entra na base: "SYSDBA" e _ASenhaPadrao quando a conexão não
// traz "-user" ou "-pas". O aviso ao ERP entra com os mesmos, senão um backup bom acabaria em
// falha por uma senha vazia.
struct TzCredenciaisGbak
{
    QString Usuario;
    QString Senha;
};
TzCredenciaisGbak CredenciaisGbak(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao);

// O que substitui cada senha na forma exibida.
extern const QString MascaraSenhaGbak;

// Arquivo de backup de uma base: a conexão com "\", "/" e ":" trocados por "_", cortada no
// primeiro branco, sem extensão de 3 letras, com ".GBK" (de ".gdb") ou ".FBK", em
// _ADirDestino + "Firebird/".
QString NomeArquivoBackupFirebird(const QString &_AConexaoComSenha, const QString &_ADirDestino);

// O primeiro ".fdb" (qualquer caixa) vira "velho.fdb"; sem ".fdb", o próprio caminho.
QString NomeBaseVelha(const QString &_ABase);

// _ASenhaPadrao vale quando a conexão não traz "-pas"; "-USER SYSDBA" quando não traz "-user".
TzComandoGbak ComandoBackupGbak(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                const QString &_ASenhaPadrao);
// O servidor da conexão roda nesta máquina (localhost, 127.0.0.1 ou ::1): o gbak pode pedir o
// backup ao gerenciador de serviços, que lê a base sem passar cada registro pela rede.
bool ServidorDestaMaquina(const TzConexaoGbak &_AConexao);
// O backup pelo gerenciador de serviços ("-se servidor/porta:service_mgr"): quem grava
// _AArquivoBackup é o servidor. Sem "-y", que o servidor gravaria com o usuário dele: o
// relatório é a saída do gbak (-v), que vem para cá.
TzComandoGbak ComandoBackupGbakServico(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                       const QString &_ASenhaPadrao);
// O restore pelo gerenciador de serviços: o servidor lê _AArquivoBackup e cria a base; sem "-y"
// pelo mesmo motivo do backup.
TzComandoGbak ComandoRestoreGbakServico(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                        const QString &_ASenhaPadrao);
// O gbak pelo gerenciador de serviços sai com 0 mesmo quando o servidor parou no meio (um
// backup cortado no restore: o servidor pediria o próximo volume a ninguém). Só a última
// mensagem do gbak (-v) diz que ele acabou: sem ela na _ASaida, a falha e o texto que vai
// para o log. Vazio quando concluiu.
QString FaltaConclusaoGbakServico(const QString &_ASaida, bool _ARestore);
// Restaura _AArquivoBackup em _AConexao.Base; o relatório vai para _ARelatorio (vazio: a base
// + ".log").
TzComandoGbak ComandoRestoreGbak(const TzConexaoGbak &_AConexao, const QString &_AArquivoBackup,
                                 const QString &_ASenhaPadrao, const QString &_ARelatorio = {});

// Validação só de leitura (gfix -v -full -n) da base da conexão, com os mesmos padrões de
// usuário e senha das linhas do gbak.
TzComandoGbak ComandoValidacaoGfix(const TzConexaoGbak &_AConexao, const QString &_ASenhaPadrao);

// _AEtapa + ":\r\nError cod: " + status + "\r\n" + conexão sem senha + "\r\n" + log.
QString TextoFalhaGbak(const QString &_AEtapa, int _AStatus, const QString &_AConexaoSemSenha, const QString &_ALog);

// O log de uma falha: a saída do gbak; sem saída, o fim do relatório que ele gravou (-y);
// sem os dois, "gbak.exe não Encontrado.".
QString LogFalhaGbak(const QString &_ASaida, const QString &_ARelatorio);

#pragma once
#include <QString>

#include <exception>

// "zMalveroBackup JOB /auto" sem tela: o job lido do arquivo roda sem janela nenhuma (basta um
// QCoreApplication e a costura de diálogos no modo automático, que escreve no stderr). Devolve o
// código de saída (zFimExecucao.h). Um job que não se lê, ou sem a chave EditDestino, não vira
// uma execução com os padrões: o erro vai para o stderr, com SaidaJobInvalido.
int ExecutarJobAutomatico(const QString &_AArquivoJob, bool _ARestore);

// O código de saída de um erro que encerrou a execução automática: o job inválido, a execução
// cancelada ou a falha.
int CodigoSaidaDoErro(const std::exception &_AErro, bool _ACancelado);

// Sem tela para uma janela: nem X, nem Wayland, e nenhuma plataforma escolhida além da sem tela.
bool SemTelaNoAmbiente();

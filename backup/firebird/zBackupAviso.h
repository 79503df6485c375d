#pragma once
#include <QString>

// Aviso para os administradores do ERP: uma linha em WZJAVISO e uma em WZJAVISODESTIN por
// usuário do grupo 'Administrador'. Cada comando confirma sozinho (sem transação em volta).
class TzBackupAviso
{
public:
    // Servidor vazio: o caminho é aberto pelo motor embutido. Porta vazia: a padrão.
    // Falha de conexão ou de comando: EzErro com o erro do acesso a dados. A conexão é
    // fechada e retirada em todo caminho.
    static void GravarErro(const QString &_AServidor, const QString &_APorta, const QString &_ADataBase,
                           const QString &_AUsername, const QString &_APassword, const QString &_ATitulo,
                           const QString &_AMensagem);
};

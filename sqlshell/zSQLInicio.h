#pragma once
#include "sqlshell/framework/zFrmLoginMalvero.h"

// Partida do zSQL, depois de criada a aplicação.

inline constexpr const char *TituloZSQL = "Malvero - Executor de Comandos SQL";
inline constexpr const char *MensagemSemDireito =
    "Este aplicativo só pode ser usado pelos administradores\r\nou usuários autorizados por eles.";
inline constexpr const char *DireitoZSQL = "dirnzSQL";

// Classe do diálogo de log-in entregue ao módulo de conexão.
extern TzFrmLoginClass zFrmLoginClass;

// Do título à verificação do direito; devolve true quando a janela SQL foi criada.
// Erros dos construtores do framework saem como exceções.
bool IniciarZSQL();

// Libera janelas e módulos na ordem inversa da criação.
void FinalizarZSQL();

// IniciarZSQL, o laço de mensagens enquanto a janela SQL está aberta, e FinalizarZSQL
// (também quando a partida falha). Devolve o código de saída: 1 depois das tentativas de log-in
// esgotadas; 0 no mais (também quando o usuário cancela o log-in ou não tem o direito).
int ExecutarZSQL();

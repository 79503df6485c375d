#pragma once
#include <sys/types.h>

// Os grupos de processos dos filhos deste programa (cada filho é líder do seu). Um filho que
// acaba pode deixar netos no grupo (um "&" num script): o líder fica sem ser recolhido, como
// zumbi, para que o número do grupo não vá para outro processo, e o grupo inteiro é encerrado
// quando o programa termina ou é interrompido. Quem sai do grupo de propósito (setsid) fica.
namespace zGruposFilhos {

// Um filho que acabou de nascer. Depois de um sinal de fim, o grupo é encerrado na hora.
void Registrar(pid_t _ALider);

// O líder acabou (o estado já foi lido com WNOWAIT): é recolhido já quando ninguém mais está no
// grupo ou quando o grupo já levou o SIGKILL (_AEncerrado); senão fica guardado até EncerrarTodos.
void Soltar(pid_t _ALider, bool _AEncerrado = false);

// SIGKILL a todo grupo registrado e recolhe os líderes guardados. No fim do programa.
void EncerrarTodos();

// Só o SIGKILL aos grupos, sem recolher nada: seguro dentro de um tratador de sinal. Daqui em
// diante, todo filho que for registrado é encerrado na hora.
void EncerrarNoSinal() noexcept;

// Outro processo, além do líder _ALider (e de zumbis), ainda está no grupo _ALider.
bool GrupoTemOutros(pid_t _ALider);

} // namespace zGruposFilhos

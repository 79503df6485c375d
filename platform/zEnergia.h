#pragma once
#include <QString>

// Energia da máquina pelo systemd-logind (org.freedesktop.login1) no barramento do sistema.
namespace zEnergia {

// Resposta de CanHibernate/CanSuspend: só "yes" deixa pedir sem interação; "challenge"
// exigiria uma senha do polkit, que ninguém digita numa execução desassistida.
bool PermitidoSemInteracao(const QString &_AResposta);

// $DBUS_SYSTEM_BUS_ADDRESS, senão o soquete padrão do barramento do sistema.
QString EnderecoBarramentoSistema();

// Hiberna (false) ou suspende (true) sem interação, quando o logind permite. Sem barramento,
// sem logind ou sem permissão não faz nada. Devolve true quando o pedido foi aceito.
bool PedirRepouso(bool _ASuspender);

} // namespace zEnergia

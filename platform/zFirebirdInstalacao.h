#pragma once
#include <QString>

// Onde está o Firebird desta máquina.
namespace zFirebirdInstalacao {

// $FIREBIRD; senão /opt/firebird/ com firebird.conf; senão /usr/lib/<multiarch>/firebird/<versão>/.
// Com "/" no fim; vazio quando não há.
QString DiretorioInstanciaFirebird();

// Biblioteca cliente: libfbclient.so.2 da pasta do programa, senão a que o carregador acha.
QString CaminhoClienteFirebird();

} // namespace zFirebirdInstalacao

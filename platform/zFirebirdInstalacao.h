#pragma once
#include <QString>

// Onde está o Firebird desta máquina.
namespace zFirebirdInstalacao {

// $FIREBIRD; senão /opt/firebird/ com firebird.conf; senão /usr/lib/<multiarch>/firebird/<versão>/.
// Com "/" no fim; vazio quando não há.
QString DiretorioInstanciaFirebird();

// Biblioteca cliente: libfbclient.so.2 da pasta do programa, senão a que o carregador acha.
QString CaminhoClienteFirebird();

// Lugares consultados, para os testes apontarem para pastas temporárias.
struct TzLocaisFirebird
{
    QString Variavel;  // valor de $FIREBIRD (vazio: não definida)
    QString DirOpt;    // /opt/firebird/
    QString DirLib;    // /usr/lib; as instâncias do Debian ficam em <DirLib>/<multiarch>/firebird/<versão>/
    QString Multiarch; // vazio: qualquer uma
};

TzLocaisFirebird LocaisPadrao();
QString DiretorioInstanciaFirebird(const TzLocaisFirebird &_ALocais);

// Nome do arquivo da biblioteca cliente.
inline constexpr const char *NomeClienteFirebird = "libfbclient.so.2";

} // namespace zFirebirdInstalacao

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
    QString DirEtc;    // /etc/firebird; o Debian guarda em <DirEtc>/<versão>/ os .conf da instância
};

TzLocaisFirebird LocaisPadrao();
QString DiretorioInstanciaFirebird(const TzLocaisFirebird &_ALocais);

// O firebird.conf da instância: o da pasta, ou o arquivo a que ele leva quando é um link (o do
// Debian leva a /etc/firebird/<versão>/); sem ele, o <DirEtc>/<versão>/firebird.conf de uma
// instância do Debian; senão o caminho na pasta, mesmo que falte.
QString ArquivoConfFirebird(const QString &_ADirInstancia, const TzLocaisFirebird &_ALocais);
QString ArquivoConfFirebird(const QString &_ADirInstancia);

// Nome do arquivo da biblioteca cliente.
inline constexpr const char *NomeClienteFirebird = "libfbclient.so.2";

} // namespace zFirebirdInstalacao

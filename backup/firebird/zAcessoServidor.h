#pragma once
#include <QString>

#include <memory>
#include <optional>
#include <sys/types.h>
#include <vector>

// O servidor Firebird desta máquina grava o backup do gerenciador de serviços com o seu próprio
// usuário. Para que o arquivo continue do usuário da execução, 0600, ele nasce nosso e o
// servidor ganha, só enquanto o gbak roda, uma entrada de ACL para aquele usuário: escrever
// no arquivo e atravessar as pastas do programa até ele, nada mais (nem listar, nem criar).
namespace zAcessoServidor {

// O usuário com que o servidor roda ("firebird"); nada quando não existe.
struct TzUsuarioServidor
{
    uid_t Uid = 0;
    gid_t Gid = 0;
};
std::optional<TzUsuarioServidor> UsuarioServidorFirebird();

// Pelos modos (dono, grupo principal, outros), _AUsuario atravessa cada pasta de "/" até
// _APasta, ela inclusive. Uma ACL que negue mais do que os modos não é vista: o gbak então
// falha sem gravar nada e quem chama volta à forma remota.
bool Atravessavel(const QString &_APasta, const TzUsuarioServidor &_AUsuario);

// Tira a ACL de _ADescritor (uma que ficou de uma execução cortada no meio), voltando ao modo
// _AModo. false em erro; sem ACL não há o que tirar.
bool RemoverAcl(int _ADescritor, mode_t _AModo);

// Uma entrada de ACL para _AUsuario no arquivo ou pasta aberto em _ADescritor (não tomado),
// desfeita no destrutor: sem a ACL, o modo volta ao de antes. Só onde não há ACL ainda.
class TzEntradaAcl
{
public:
    TzEntradaAcl() = default;
    ~TzEntradaAcl();
    TzEntradaAcl(const TzEntradaAcl &) = delete;
    TzEntradaAcl &operator=(const TzEntradaAcl &) = delete;

    // _APermissoes: bits rwx (4, 2, 1). false (errno) quando o sistema de arquivos não tem
    // ACLs, o objeto já tem uma ou a gravação falha.
    bool Conceder(int _ADescritor, uid_t _AUsuario, int _APermissoes);
    // Tira a entrada já (o destrutor não faz nada depois). false em erro.
    bool Desfazer();

private:
    int FDescritor = -1;
    mode_t FModo = 0;
};

// O que o servidor desta máquina recebe para um gbak pelo gerenciador de serviços: entradas
// concedidas uma a uma e desfeitas juntas, na ordem inversa (também no destrutor).
class TzAcessos
{
public:
    TzAcessos() = default;
    ~TzAcessos();
    TzAcessos(const TzAcessos &) = delete;
    TzAcessos &operator=(const TzAcessos &) = delete;

    // O usuário do servidor, quando ele atravessa pelos modos tudo de "/" até _APasta; nada
    // concedido ainda. false: não há servidor a quem conceder, ou ele não chega lá.
    bool Iniciar(const QString &_APasta);
    // Quem roda já é o usuário do servidor: nada a conceder.
    bool SouOServidor() const;
    // _APermissoes (rwx) em _ACaminho, aberto sem seguir link. _ALimpar: o caminho é uma
    // pasta do programa (0700), em que uma ACL só pode ser sobra de uma execução cortada: ela
    // sai antes, com o modo de volta a 0700.
    bool Conceder(const QString &_ACaminho, int _APermissoes, bool _ALimpar = false);
    // Tudo desfeito; false (errno) quando algo não saiu.
    bool Desfazer();

private:
    std::optional<TzUsuarioServidor> FUsuario;
    std::vector<std::unique_ptr<TzEntradaAcl>> FEntradas;
};

} // namespace zAcessoServidor

#pragma once
#include <QString>

// Nomes temporários dos arquivos e pastas que o programa grava antes de pôr no lugar.
// Todos começam por PrefixoTemporario; o que sobrar com esse começo numa pasta é de uma
// execução interrompida e pode ser removido, a menos que esteja em uso (travado).
namespace zNomeTemporario {

inline constexpr const char *PrefixoTemporario = ".zmtmp-";

// PrefixoTemporario, seis caracteres aleatórios e, quando dado, "-" e a dica (o nome final),
// cortada para caber no limite de um nome de arquivo.
QString NovoNome(const QString &_ADica = QString());

// O nome (sem pasta) segue o padrão dos temporários.
bool EhTemporario(const QString &_ANome);

// Remove, em _APasta (sem descer nas subpastas, sem seguir links), o que segue o padrão,
// pertence ao usuário e não está travado por quem o usa; uma pasta temporária sai com o que
// tem dentro. Devolve quantas sobras removeu; uma pasta que não abre não tem sobras.
int RemoverSobras(const QString &_APasta);

// Remove uma sobra de nome _ANome na pasta aberta em _APasta, nas mesmas condições.
bool RemoverSobra(int _APasta, const QString &_ANome);

} // namespace zNomeTemporario

namespace zNomeTemporario {

// Um temporário recém-criado: o descritor (travado enquanto aberto) e o nome na pasta.
struct TzCriado
{
    int Descritor = -1;
    QString Nome;
};

// Cria, na pasta aberta em _APasta, um arquivo (modo 0600) ou uma pasta (0700) novo com um
// nome temporário: exclusivo, nunca através de um link; a trava é tomada antes de devolver,
// e a limpeza de outra execução não o remove. Em erro: Descritor -1 e errno.
TzCriado CriarTravado(int _APasta, const QString &_ADica, bool _AEhPasta);

} // namespace zNomeTemporario

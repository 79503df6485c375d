#pragma once
#include <QString>

#include <sys/stat.h>

// Pastas que o programa faz (0700) e as que ele tem como suas.
namespace zPastaPrivada {

// Cria _APasta com as pastas que faltam acima dela, cada uma 0700. EzFalhaArquivo em erro.
void CriarSeFaltar(const QString &_APasta);

// Pasta do próprio programa (a "Firebird/" do destino): criada 0700 quando falta; existente,
// é recusada (EzFalhaArquivo) quando é um link simbólico, não é pasta ou é de outro usuário,
// e volta a 0700 quando é do usuário.
void Garantir(const QString &_APasta);

// Outros usuários podem criar ou trocar arquivos na pasta: escrita para todos, ou para um
// grupo que não é só do usuário. Uma pasta que não existe não é.
bool GravavelPorOutros(const QString &_APasta);
// O mesmo para uma pasta já aberta e lida (fstat).
bool GravavelPorOutros(const struct stat &_APasta);

// Pasta de trabalho privada (0700) com nome temporário dentro de _APai, travada enquanto
// existe; o destrutor a remove com o que houver dentro.
class TzPastaTemporaria
{
public:
    explicit TzPastaTemporaria(const QString &_APai);
    ~TzPastaTemporaria();
    TzPastaTemporaria(const TzPastaTemporaria &) = delete;
    TzPastaTemporaria &operator=(const TzPastaTemporaria &) = delete;

    // Com "/" no fim.
    QString Caminho() const { return FCaminho; }

private:
    QString FPai;
    QString FNome;
    QString FCaminho;
    int FPaiFd = -1;
    int FDescritor = -1;
};

} // namespace zPastaPrivada

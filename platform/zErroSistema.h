#pragma once
#include "platform/zExcecao.h"

#include <QString>

// "Erro do sistema %d - %s" com o errno e o texto de strerror.
QString TextoErroSistema(int _ACodigo);

// Falha de arquivo com a mensagem pronta em português e o errno que a causou.
class EzFalhaArquivo : public EzErro
{
public:
    EzFalhaArquivo(const QString &_AMensagem, int _AErro) : EzErro(_AMensagem), FErro(_AErro) {}
    int Erro() const noexcept { return FErro; }

private:
    int FErro;
};

// Modelo com %1 (o caminho) seguido do texto do errno.
[[noreturn]] void FalharArquivo(const QString &_AModelo, const QString &_ACaminho, int _AErro);

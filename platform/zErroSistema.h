#pragma once
#include <QString>

#include <stdexcept>

// "Erro do sistema %d - %s" com o errno e o texto de strerror.
QString TextoErroSistema(int _ACodigo);

// Falha de arquivo com a mensagem pronta em português e o errno que a causou.
class EzFalhaArquivo : public std::runtime_error
{
public:
    EzFalhaArquivo(const QString &_AMensagem, int _AErro)
        : std::runtime_error(_AMensagem.toStdString()), FMensagem(_AMensagem), FErro(_AErro)
    {}
    const QString &Mensagem() const noexcept { return FMensagem; }
    int Erro() const noexcept { return FErro; }

private:
    QString FMensagem;
    int FErro;
};

// Modelo com %1 (o caminho) seguido do texto do errno.
[[noreturn]] void FalharArquivo(const QString &_AModelo, const QString &_ACaminho, int _AErro);

#pragma once
#include <QString>
#include <stdexcept>

// Erro com mensagem em português: encerra a ação em curso e aparece numa caixa de erro.
class EzErro : public std::runtime_error
{
public:
    explicit EzErro(const QString &_AMensagem) : std::runtime_error(_AMensagem.toStdString()), FMensagem(_AMensagem) {}
    const QString &Mensagem() const noexcept { return FMensagem; }

private:
    QString FMensagem;
};

// Mensagem de qualquer exceção, para mostrar ao usuário.
inline QString MensagemDaExcecao(const std::exception &_AErro)
{
    if (const auto *z = dynamic_cast<const EzErro *>(&_AErro))
        return z->Mensagem();
    return QString::fromLocal8Bit(_AErro.what());
}

#pragma once
#include <exception>

// Encerra a execução do backup sem mensagem: quem roda a execução a pega e não mostra nada.
class EzFimSilencioso : public std::exception
{
public:
    const char *what() const noexcept override { return ""; }
};

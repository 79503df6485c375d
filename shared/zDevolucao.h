#pragma once
#include <functional>
#include <utility>

// Devolve, uma vez só, o que foi tomado emprestado: quando pedido (Agora) ou, ao sair do
// escopo, também quando um erro o encerra.
class TzDevolucao
{
public:
    explicit TzDevolucao(std::function<void()> _ADevolver) : FDevolver(std::move(_ADevolver)) {}
    ~TzDevolucao() { Agora(); }
    TzDevolucao(const TzDevolucao &) = delete;
    TzDevolucao &operator=(const TzDevolucao &) = delete;
    void Agora()
    {
        if (auto f = std::exchange(FDevolver, nullptr))
            f();
    }

private:
    std::function<void()> FDevolver;
};

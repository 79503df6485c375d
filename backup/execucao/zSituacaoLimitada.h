#pragma once
#include <QString>

#include <chrono>
#include <functional>

// Linha de situação que muda a cada arquivo mas só é mostrada (repintada) a cada 50 ms: com
// milhares de arquivos pequenos, repintar cada um custa mais que empacotá-los.
class TzSituacaoLimitada
{
public:
    using TzMostrar = std::function<void(const QString &)>;
    static constexpr std::chrono::milliseconds Intervalo{50};

    explicit TzSituacaoLimitada(TzMostrar _AMostrar) : FMostrar(std::move(_AMostrar)) {}
    // Nada sai de um destrutor: mostrar atende a tela, onde o sinal de fim lança; ele é visto de
    // novo no próximo ponto de parada.
    ~TzSituacaoLimitada()
    {
        try {
            Descarregar();
        } catch (...) {}
    }

    void Definir(const QString &_ATexto)
    {
        FTexto = _ATexto;
        FPendente = true;
        const auto agora = std::chrono::steady_clock::now();
        if (agora - FUltima >= Intervalo) {
            FUltima = agora;
            Descarregar();
        }
    }

    // Mostra o último texto definido, se ainda não foi mostrado.
    void Descarregar()
    {
        if (FPendente && FMostrar)
            FMostrar(FTexto);
        FPendente = false;
    }

private:
    TzMostrar FMostrar;
    QString FTexto;
    bool FPendente = false;
    std::chrono::steady_clock::time_point FUltima{};
};

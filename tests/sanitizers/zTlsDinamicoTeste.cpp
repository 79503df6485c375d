// A saída de um programa cujo bloco de TLS dinâmico caiu 16 bytes depois do início de uma página
// não derruba o LeakSanitizer. Sem as opções embutidas o rastreador morre aqui, sempre.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    void *modulo = dlopen(argv[1], RTLD_NOW);
    if (!modulo) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    using TTocar = char *(*)();
    auto tocar = reinterpret_cast<TTocar>(dlsym(modulo, "TocarBloco"));
    // Blocos do tamanho do TLS do módulo até o próximo cair em página + 16 (guardados até o
    // fim: liberados antes, o alocador os poria de quarentena e a sequência mudaria).
    std::vector<void *> guardados;
    std::uintptr_t anterior = 0;
    for (int i = 0; i < 200000; ++i) {
        void *p = std::malloc(100);
        guardados.push_back(p);
        const auto atual = reinterpret_cast<std::uintptr_t>(p);
        if (anterior && ((atual + (atual - anterior)) & 4095) == 16)
            break;
        anterior = atual;
    }
    const auto bloco = reinterpret_cast<std::uintptr_t>(tocar());
    std::printf("bloco de TLS em página + %u\n", unsigned(bloco & 4095));
    for (void *p : guardados)
        std::free(p);
    // O alocador mudou e o bloco caiu noutro lugar: o teste não prova nada.
    return (bloco & 4095) == 16 ? 0 : 77;
}

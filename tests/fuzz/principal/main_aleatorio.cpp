// Driver de entradas aleatórias para os harnesses no formato do libFuzzer.
// Uso: fuzz_x [iterações] [semente]. Sem libFuzzer à mão, isto roda em qualquer máquina.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    const long iteracoes = argc > 1 ? std::atol(argv[1]) : 20000;
    const unsigned semente = argc > 2 ? static_cast<unsigned>(std::atol(argv[2])) : 20261220u;
    std::mt19937 gerador(semente);
    // Alfabeto enviesado para os caracteres que importam aos analisadores.
    static const char especiais[] = "[]=;*?>\\/{}#13#10\r\n =+/AZaz09\xC3\xA7\xFF";
    std::vector<uint8_t> buf;
    for (long i = 0; i < iteracoes; ++i) {
        const size_t n = gerador() % 512;
        buf.resize(n);
        for (size_t k = 0; k < n; ++k)
            buf[k] = (gerador() % 2) ? static_cast<uint8_t>(especiais[gerador() % (sizeof especiais - 1)])
                                     : static_cast<uint8_t>(gerador());
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    std::printf("%ld entradas sem falha\n", iteracoes);
    return 0;
}

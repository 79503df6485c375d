/*
 * Asks the system for memory and processor counts and replaces a failed answer with a usable
 * value.
 */
#include "platform/zRecursosMaquina.h"

#include <sched.h>
#include <unistd.h>

namespace zRecursosMaquina {

int64_t MemoriaFisica()
{
    const long paginas = sysconf(_SC_PHYS_PAGES);
    const long tamanho = sysconf(_SC_PAGESIZE);
    if (paginas <= 0 || tamanho <= 0)
        return 0;
    return static_cast<int64_t>(paginas) * tamanho;
}

int QuantidadeProcessadores()
{
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

int ProcessadoresDisponiveis()
{
    cpu_set_t conjunto;
    CPU_ZERO(&conjunto);
    // Fails with EINVAL when the kernel's CPU mask is larger than cpu_set_t, hence the fallback to
    // the online count.
    if (sched_getaffinity(0, sizeof(conjunto), &conjunto) != 0)
        return QuantidadeProcessadores();
    const int n = CPU_COUNT(&conjunto);
    return n > 0 ? n : 1;
}

} // namespace zRecursosMaquina

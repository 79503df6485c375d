#include "platform/zPrioridade.h"

#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace zPrioridade {
namespace {

// A glibc não embrulha o ioprio_set; os valores vêm de linux/ioprio.h.
constexpr int IoprioQuemProcesso = 1; // IOPRIO_WHO_PROCESS
constexpr int IoprioDeslocamentoClasse = 13;

} // namespace

bool BaixarPrioridade()
{
    errno = 0;
    const int atual = ::getpriority(PRIO_PROCESS, 0);
    const bool niceOk =
        (atual == -1 && errno != 0) || ::setpriority(PRIO_PROCESS, 0, std::max(atual, NiceAutomatico)) == 0;
    const int io = (ClasseIoMelhorEsforco << IoprioDeslocamentoClasse) | NivelIoAutomatico;
    const bool ioOk = ::syscall(SYS_ioprio_set, IoprioQuemProcesso, 0, io) == 0;
    return niceOk && ioOk;
}

} // namespace zPrioridade

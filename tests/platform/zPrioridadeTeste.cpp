/*
 * Checks in a forked child that lowering the priority sets the nice value and the disk class and
 * level, and that a second call does not raise a priority that is already lower. The child adds
 * one bit per failed check to its exit code, which the parent reads.
 */
#include "platform/zPrioridade.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

// Num processo filho, para não baixar a prioridade dos outros testes.
TEST(Prioridade, ExecucaoAutomaticaCedeCpuEDisco)
{
    const pid_t filho = ::fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        int falhas = 0;
        if (!zPrioridade::BaixarPrioridade())
            falhas |= 1;
        errno = 0;
        if (::getpriority(PRIO_PROCESS, 0) != zPrioridade::NiceAutomatico)
            falhas |= 2;
        // Called directly because glibc has no wrapper for it. The result packs the class above
        // bit 13 and the level below it.
        const long io = ::syscall(SYS_ioprio_get, 1, 0);
        if (io != ((zPrioridade::ClasseIoMelhorEsforco << 13) | zPrioridade::NivelIoAutomatico))
            falhas |= 4;
        // Uma prioridade já mais baixa não sobe.
        ::setpriority(PRIO_PROCESS, 0, 15);
        zPrioridade::BaixarPrioridade();
        if (::getpriority(PRIO_PROCESS, 0) != 15)
            falhas |= 8;
        ::_exit(falhas);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(filho, &status, 0), filho);
    // A child killed by a signal has no exit code to interpret.
    ASSERT_TRUE(WIFEXITED(status));
    // Bits add up: 6 means that both the nice value and the disk priority were wrong.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: recusado, 2: nice, 4: E/S, 8: subiu uma prioridade mais baixa";
}

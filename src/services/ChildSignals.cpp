#include "services/ChildSignals.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

void restoreDefaultSignalsInChild() noexcept
{
    // Straight to the kernel: the C library refuses to touch the signals it
    // keeps for its threads, yet a launcher may have left those ignored too.
    // An all-zero kernel action is SIG_DFL with no flags on every architecture.
    const unsigned long standard[4] = {};
    for (int signal = 1; signal < NSIG; ++signal)
        ::syscall(SYS_rt_sigaction, signal, standard, nullptr, NSIG / 8);
    sigset_t nothing;
    sigemptyset(&nothing);
    ::sigprocmask(SIG_SETMASK, &nothing, nullptr);
}

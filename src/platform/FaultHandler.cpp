/*
 * Catches three fault signals, runs the registered restore steps, passes the signal to an earlier
 * handler if there was one, and ends the process. Steps live in a fixed array of atomics, so the
 * handler can read them without locks or allocation.
 */
#include "platform/FaultHandler.h"

#include <atomic>
#include <signal.h>
#include <unistd.h>

namespace nPlatform {

namespace {

struct tSlot {
    // Null marks the slot as free; fContext has a meaning only while this is set.
    std::atomic<tFaultRestore> fRestore{nullptr};
    std::atomic<void*> fContext{nullptr};
};
tSlot gSlots[kMaxFaultRestores];
std::atomic<bool> gInstalled{false};
std::atomic<bool> gFaulting{false};

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE};
struct sigaction gPrevious[3];

void OnFault(int signal, siginfo_t* info, void* context)
{
    // A different fault signal raised inside a restore step enters here again; the flag makes that
    // second pass skip the steps.
    if (!gFaulting.exchange(true)) {
        for (tSlot& slot : gSlots) {
            tFaultRestore restore = slot.fRestore.load();
            if (restore)
                restore(slot.fContext.load());
        }
    }
    for (int i = 0; i < 3; ++i) {
        if (kSignals[i] != signal)
            continue;
        const struct sigaction& previous = gPrevious[i];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction)
                previous.sa_sigaction(signal, info, context);
        } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
            previous.sa_handler(signal);
        }
    }
    _exit(1);
}

}  // namespace

bool InstallFaultHandler()
{
    if (gInstalled.exchange(true))
        return true;
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    // SA_ONSTACK uses the thread's alternate stack where one is set, without which a stack
    // overflow could not be handled.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < 3; ++i) {
        if (sigaction(kSignals[i], &action, &gPrevious[i]) != 0) {
            gInstalled = false;
            return false;
        }
    }
    return true;
}

int AddFaultRestore(tFaultRestore restore, void* context)
{
    for (int i = 0; i < kMaxFaultRestores; ++i) {
        if (gSlots[i].fRestore.load() == nullptr) {
            // The context is stored before the function, so a fault between the two lines never
            // runs the step with a stale context.
            gSlots[i].fContext = context;
            gSlots[i].fRestore = restore;
            return i;
        }
    }
    return -1;
}

void RemoveFaultRestore(int slot)
{
    if (slot >= 0 && slot < kMaxFaultRestores)
        gSlots[slot].fRestore = nullptr;
}

}  // namespace nPlatform

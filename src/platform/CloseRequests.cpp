#include "platform/CloseRequests.h"

#include <atomic>
#include <signal.h>

namespace nPlatform {

namespace {

std::atomic<bool> gRequested{false};
std::atomic<bool> gTaken{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnCloseRequest(int)
{
    gRequested.store(true);
}

}  // namespace

void TakeCloseRequests()
{
    // The window system, started later, is told not to put handlers of its own in place.
    gTaken = true;
    struct sigaction action {};
    action.sa_handler = OnCloseRequest;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
}

bool CloseRequestsTaken()
{
    return gTaken;
}

bool ConsumeCloseRequest()
{
    return gRequested.exchange(false);
}

}  // namespace nPlatform

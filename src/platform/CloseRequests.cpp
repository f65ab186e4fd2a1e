#include "platform/CloseRequests.h"

#include <SDL2/SDL.h>
#include <signal.h>

#include <atomic>

namespace nPlatform {

namespace {

std::atomic<bool> gRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void OnCloseRequest(int)
{
    gRequested.store(true);
}

}  // namespace

void TakeCloseRequests()
{
    // The window system leaves handlers it finds in place; it is told not to look.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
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

bool ConsumeCloseRequest()
{
    return gRequested.exchange(false);
}

}  // namespace nPlatform

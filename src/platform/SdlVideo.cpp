#include "platform/SdlVideo.h"

#include "platform/CloseRequests.h"

#include <SDL2/SDL.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace nPlatform {

namespace {

thread_local std::string tlSdlVideoError;
// SDL found only a driver that shows nothing. It stays started, as a started video
// part always does, and every later start fails the same way.
std::atomic<bool> gNoDisplay{false};
// Whether SDL's video part runs: asked of SDL once per change here rather than at every
// look at the keyboard.
std::atomic<bool> gVideoStarted{false};
std::atomic<tVideoStartHandler> gStartHandler{nullptr};

std::string NoDisplayText()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no display (DISPLAY is not set)";
    return std::string("no display (DISPLAY=") + display + " cannot be reached)";
}

bool IsHeadlessDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool StartSdlVideo()
{
    if (gNoDisplay) {
        tlSdlVideoError = NoDisplayText();
        return false;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        gVideoStarted = true;
        return true;
    }
    if (const tVideoStartHandler handler = gStartHandler.exchange(nullptr))
        handler();
    // A process that takes its close requests keeps its own handlers: SDL leaves the
    // handlers it finds in place only when told not to look.
    if (CloseRequestsTaken())
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A second press is a double click only within the 4 x 4 pixels around the first, as
    // the programs expect: quick clicks on two buttons of a menu are two presses.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    // The click that gives a window the focus is the window's, as the programs expect:
    // by default SDL drops a press that comes within 10 ms of the focus, so a click on a
    // window just shown (or focused by the click itself) would be lost or not by timing.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool anyDriver = !asked || !*asked;
    // Without a display SDL falls back to a driver whose windows nobody sees. A display
    // that is named but busy (its queue of waiting connections full) is tried a few
    // times more before it counts as unreachable.
    const char* display = std::getenv("DISPLAY");
    const int tries = anyDriver && display && *display ? 5 : 1;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            tlSdlVideoError = std::string("the window system cannot start (") + SDL_GetError() + ")";
            return false;
        }
        gVideoStarted = true;
        if (!anyDriver || !IsHeadlessDriver(SDL_GetCurrentVideoDriver()) || attempt == tries)
            break;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        gVideoStarted = SDL_WasInit(SDL_INIT_VIDEO) != 0;
        SDL_Delay(100 * attempt);
    }
    if (anyDriver && IsHeadlessDriver(SDL_GetCurrentVideoDriver())) {
        gNoDisplay = true;
        tlSdlVideoError = NoDisplayText();
        return false;
    }
    // Left running until the process ends: closing it at exit would unload the
    // libraries whose memory the leak checker then cannot account for.
    return true;
}

std::string SdlVideoErrorText()
{
    return tlSdlVideoError;
}

void SetVideoStartHandler(tVideoStartHandler handler)
{
    gStartHandler = handler;
}

bool IsSdlVideoStarted()
{
    return gVideoStarted.load(std::memory_order_relaxed);
}

}  // namespace nPlatform

// The window system's D-Bus library keeps a cache for the life of the process, which
// the leak checker of sanitizer builds would report at every exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

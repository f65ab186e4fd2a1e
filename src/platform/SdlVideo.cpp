#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>

#include <cstdlib>

namespace nPlatform {

bool StartSdlVideo()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        return true;
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // A second press is a double click only within the 4 x 4 pixels around the first, as
    // the programs expect: quick clicks on two buttons of a menu are two presses.
    SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, "2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // Left running until the process ends: closing it at exit would unload the
    // libraries whose memory the leak checker then cannot account for.
    return true;
}

}  // namespace nPlatform

// The window system's D-Bus library keeps a cache for the life of the process, which
// the leak checker of sanitizer builds would report at every exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

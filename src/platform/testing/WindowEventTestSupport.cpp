/*
 * Builds SDL events by hand and queues them, so that code reading SDL's queue meets them like real
 * input. Nothing reacts until that code next takes events. Pushing a key does not change the
 * modifier state SDL itself reports, so a test of code that asks SDL for it calls SetHeldModifiers
 * too.
 */
#include "platform/testing/WindowEventTestSupport.h"

#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <cstring>

namespace nTesting {

namespace {

// The left-hand key stands for either side: Ctrl with Shift gives KMOD_LCTRL | KMOD_LSHIFT, which
// also matches tests against KMOD_CTRL and KMOD_SHIFT.
uint16_t ModifiersOf(uint32_t held)
{
    uint16_t mod = 0;
    if (held & nPlatform::kHeldCtrl)
        mod |= KMOD_LCTRL;
    if (held & nPlatform::kHeldShift)
        mod |= KMOD_LSHIFT;
    if (held & nPlatform::kHeldAlt)
        mod |= KMOD_LALT;
    return mod;
}

}  // namespace

void PushKey(uint32_t windowId, int32_t keycode, bool down, uint32_t held)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = keycode;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(keycode);
    e.key.keysym.mod = ModifiersOf(held);
    SDL_PushEvent(&e);
}

void PushText(uint32_t windowId, const std::string& utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    // Copies at most one byte less than the field holds; the zeroed event supplies the terminator,
    // and longer text is cut.
    std::strncpy(e.text.text, utf8.c_str(), sizeof e.text.text - 1);
    SDL_PushEvent(&e);
}

void PushMouseButton(uint32_t windowId, int32_t x, int32_t y, int button, bool down, int clicks)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = static_cast<Uint8>(button);
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = static_cast<Uint8>(clicks);
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushMouseMove(uint32_t windowId, int32_t x, int32_t y, uint32_t heldButtons)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    // Motion events carry a mask of held buttons, not a button number: left and right together
    // give 1 | 4 = 5.
    uint32_t state = 0;
    if (heldButtons & nPlatform::kHeldLeft)
        state |= SDL_BUTTON_LMASK;
    if (heldButtons & nPlatform::kHeldMiddle)
        state |= SDL_BUTTON_MMASK;
    if (heldButtons & nPlatform::kHeldRight)
        state |= SDL_BUTTON_RMASK;
    e.motion.state = state;
    SDL_PushEvent(&e);
}

void PushWindowChange(uint32_t windowId, tWindowChange change)
{
    // Only the notice is queued. The real window is neither minimised nor closed, and its SDL
    // flags stay as they were.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    switch (change) {
    case tWindowChange::kFocusGained:
        e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        break;
    case tWindowChange::kFocusLost:
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case tWindowChange::kMinimised:
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        break;
    case tWindowChange::kRestored:
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        break;
    case tWindowChange::kExposed:
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        break;
    case tWindowChange::kClose:
        e.window.event = SDL_WINDOWEVENT_CLOSE;
        break;
    }
    SDL_PushEvent(&e);
}

void SetHeldModifiers(uint32_t held)
{
    // Replaces the whole modifier state, so 0 releases everything.
    SDL_SetModState(static_cast<SDL_Keymod>(ModifiersOf(held)));
}

int32_t KeycodeOf(const std::string& name)
{
    // A name SDL does not know gives SDLK_UNKNOWN, which is 0.
    return SDL_GetKeyFromName(name.c_str());
}

}  // namespace nTesting

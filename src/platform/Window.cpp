/*
 * Wraps SDL windows and runs their event pump. Drawing goes into a frame in memory, 0x00RRGGBB per
 * pixel, which Present uploads to a texture and shows. PollWindowEvent and WaitWindowEvent pass
 * raw events to Route, which has Translate convert them and offers the result to the window's
 * observer, then its handler, and otherwise to the caller. The map gWindows ties SDL ids to window
 * state from Create to Destroy. Hooks run on the pump's thread, while the hook list, the wake-up
 * and the loop flag can be used from other threads.
 */
#include "platform/Window.h"

#include "platform/CloseRequests.h"
#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

namespace nPlatform {

namespace {

// One text per thread, so a failure on one thread does not overwrite what another is about to
// read. Success does not clear it.
thread_local std::string tlWindowError;

// Call it directly after the failing SDL call, since a later one could replace the text of
// SDL_GetError. It returns false so that callers can fail in a single return statement.
bool WindowFail(const char* what)
{
    tlWindowError = std::string(what) + ": " + SDL_GetError();
    return false;
}

std::atomic<bool> gLoopRunning{false};
// The longest a quiet wait lasts before the hooks run again, even if no wake-up arrives.
constexpr int kWaitSliceMs = 100;
// The SDL event type that WakeWindowLoop pushes; 0 until EnsureVideo has registered one. SDL hands
// out user types from a range well above 0, so 0 can stand for none.
std::atomic<uint32_t> gWakeEvent{0};

struct tHook {
    int fId;
    std::function<void()> fRun;
};
// Guards gHooks and gNextHookId. It is not recursive, so no hook may be run while it is held.
std::mutex gHooksLock;
std::vector<tHook> gHooks;
int gNextHookId = 1;

// What the pump knows of one window. fFocused and fMinimised follow SDL's events, and fActive is
// the value last reported by a kActivate event, kept so that only changes are reported.
struct tWindowState {
    tWindow::tHandler fHandler;
    tWindow::tObserver fObserver;
    bool fFocused = false;
    bool fMinimised = false;
    bool fActive = false;
    std::vector<uint32_t>* fFrame = nullptr;
    int32_t* fFrameWidth = nullptr;
    int32_t* fFrameHeight = nullptr;
};
// Windows by SDL id; main thread only.
std::map<uint32_t, tWindowState*> gWindows;

// Starts SDL's video part and registers the wake-up type the first time round; later calls find it
// set and keep it.
bool EnsureVideo()
{
    if (!StartSdlVideo()) {
        tlWindowError = SdlVideoErrorText();
        return false;
    }
    if (gWakeEvent == 0) {
        uint32_t type = SDL_RegisterEvents(1);
        // SDL answers -1 when it has no event types left. The type then stays 0, WakeWindowLoop
        // does nothing, and waits rely on their time slices alone.
        if (type != static_cast<uint32_t>(-1))
            gWakeEvent = type;
    }
    return true;
}

struct tSpecialKeycode {
    SDL_Keycode fCode;
    tSpecialKey fKey;
};
// Read in both directions: KeyNameOf looks for the keycode, IsKeyHeld for the key. Left and right
// Shift, Ctrl and Alt share one key, so a key can stand in several rows, but a keycode must stand
// in only one, as KeyNameOf takes the first match.
constexpr tSpecialKeycode kSpecialKeys[] = {
    {SDLK_PAGEUP, tSpecialKey::kPageUp},
    {SDLK_PAGEDOWN, tSpecialKey::kPageDown},
    {SDLK_END, tSpecialKey::kEnd},
    {SDLK_HOME, tSpecialKey::kHome},
    {SDLK_LEFT, tSpecialKey::kLeft},
    {SDLK_UP, tSpecialKey::kUp},
    {SDLK_RIGHT, tSpecialKey::kRight},
    {SDLK_DOWN, tSpecialKey::kDown},
    {SDLK_INSERT, tSpecialKey::kInsert},
    {SDLK_DELETE, tSpecialKey::kDelete},
    {SDLK_F1, tSpecialKey::kF1},
    {SDLK_F2, tSpecialKey::kF2},
    {SDLK_F3, tSpecialKey::kF3},
    {SDLK_F4, tSpecialKey::kF4},
    {SDLK_F5, tSpecialKey::kF5},
    {SDLK_F6, tSpecialKey::kF6},
    {SDLK_F7, tSpecialKey::kF7},
    {SDLK_F8, tSpecialKey::kF8},
    {SDLK_F9, tSpecialKey::kF9},
    {SDLK_F10, tSpecialKey::kF10},
    {SDLK_F11, tSpecialKey::kF11},
    {SDLK_F12, tSpecialKey::kF12},
    {SDLK_LSHIFT, tSpecialKey::kShift},
    {SDLK_RSHIFT, tSpecialKey::kShift},
    {SDLK_LCTRL, tSpecialKey::kCtrl},
    {SDLK_RCTRL, tSpecialKey::kCtrl},
    {SDLK_LALT, tSpecialKey::kAlt},
    {SDLK_RALT, tSpecialKey::kAlt},
    {SDLK_CAPSLOCK, tSpecialKey::kCapsLock},
    {SDLK_SCROLLLOCK, tSpecialKey::kScrollLock},
    {SDLK_PAUSE, tSpecialKey::kPause},
    {SDLK_KP_0, tSpecialKey::kKeypad0},
    {SDLK_KP_1, tSpecialKey::kKeypad1},
    {SDLK_KP_2, tSpecialKey::kKeypad2},
    {SDLK_KP_3, tSpecialKey::kKeypad3},
    {SDLK_KP_4, tSpecialKey::kKeypad4},
    {SDLK_KP_5, tSpecialKey::kKeypad5},
    {SDLK_KP_6, tSpecialKey::kKeypad6},
    {SDLK_KP_7, tSpecialKey::kKeypad7},
    {SDLK_KP_8, tSpecialKey::kKeypad8},
    {SDLK_KP_9, tSpecialKey::kKeypad9},
    {SDLK_NUMLOCKCLEAR, tSpecialKey::kNumLock},
    {SDLK_KP_MULTIPLY, tSpecialKey::kKeypadMultiply},
    {SDLK_KP_PLUS, tSpecialKey::kKeypadPlus},
    {SDLK_KP_MINUS, tSpecialKey::kKeypadMinus},
    {SDLK_KP_PERIOD, tSpecialKey::kKeypadPeriod},
    {SDLK_KP_DIVIDE, tSpecialKey::kKeypadDivide},
};

// The default argument is evaluated at each call, so a call without one reads the modifiers of
// that moment. The KMOD masks cover the left and right keys alike.
uint32_t HeldModifiers(uint32_t mod = SDL_GetModState())
{
    uint32_t held = 0;
    if (mod & KMOD_CTRL)
        held |= kHeldCtrl;
    if (mod & KMOD_SHIFT)
        held |= kHeldShift;
    if (mod & KMOD_ALT)
        held |= kHeldAlt;
    return held;
}

uint32_t HeldButtons(uint32_t state)
{
    uint32_t held = 0;
    if (state & SDL_BUTTON_LMASK)
        held |= kHeldLeft;
    if (state & SDL_BUTTON_MMASK)
        held |= kHeldMiddle;
    if (state & SDL_BUTTON_RMASK)
        held |= kHeldRight;
    return held;
}

// Strict UTF-8: overlong forms, surrogates and values past U+10FFFF are invalid.
int DecodeUtf8(const char* text, char32_t* out, int max)
{
    // Returns the number of characters written. Any malformed sequence makes the result 0, even
    // after good characters, while a text longer than max is cut at max. For example the bytes C3
    // A9 give 0x03 << 6 | 0x29 = 0xE9.
    int count = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        char32_t value;
        int extra;
        if (*p < 0x80) {
            value = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            value = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            value = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            value = *p & 0x07;
            extra = 3;
        } else {
            return 0;
        }
        ++p;
        for (int i = 0; i < extra; ++i, ++p) {
            // The closing zero byte is no continuation byte either, so a sequence cut short ends
            // here and the loop does not read past the text.
            if ((*p & 0xC0) != 0x80)
                return 0;
            value = (value << 6) | (*p & 0x3F);
        }
        // The smallest value that needs each count of extra bytes. C0 80 decodes to 0 with one
        // extra byte, which is below 0x80 and so refused as overlong.
        static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
        if (value < kMinimum[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return 0;
        if (count == max)
            return count;
        out[count++] = value;
    }
    return count;
}

void RunHooks()
{
    // The hooks are copied under the lock and run without it, so a hook may itself call
    // AddPumpHook or RemovePumpHook without a deadlock. Such a change counts from the next round:
    // a hook removed during this one can still run once more.
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard<std::mutex> guard(gHooksLock);
        for (const tHook& hook : gHooks)
            hooks.push_back(hook.fRun);
    }
    for (auto& hook : hooks)
        hook();
}

// Turns an SDL event into ours; kNone for events of no interest.
tWindowEvent Translate(const SDL_Event& e)
{
    tWindowEvent out;
    switch (e.type) {
    case SDL_QUIT:
        out.fKind = tWindowEventKind::kQuit;
        break;
    case SDL_WINDOWEVENT: {
        out.fWindow = e.window.windowID;
        auto found = gWindows.find(e.window.windowID);
        // Null for an id that is not in gWindows, such as a window already destroyed whose events
        // were still queued.
        tWindowState* state = found == gWindows.end() ? nullptr : found->second;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
            out.fKind = tWindowEventKind::kPaint;
            return out;
        case SDL_WINDOWEVENT_CLOSE:
            out.fKind = tWindowEventKind::kClose;
            return out;
        // SDL sends this for every change of size, whether by the user or by a call. The frame
        // itself is not touched here; Present brings it to the new size.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.fKind = tWindowEventKind::kSize;
            out.fWidth = e.window.data1;
            out.fHeight = e.window.data2;
            return out;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (state)
                state->fFocused = true;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (state)
                state->fFocused = false;
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (state)
                state->fMinimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (state)
                state->fMinimised = false;
            break;
        default:
            return out;
        }
        // Active means focused and not minimised, and only a change is reported. When a focused
        // window is minimised, the minimise event turns fActive off and gives one kActivate; the
        // loss of focus that follows changes nothing and stays kNone.
        if (state) {
            bool active = state->fFocused && !state->fMinimised;
            if (active != state->fActive) {
                state->fActive = active;
                out.fKind = tWindowEventKind::kActivate;
                out.fActive = active;
            }
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.fKind = e.type == SDL_KEYDOWN ? tWindowEventKind::kKeyDown : tWindowEventKind::kKeyUp;
        out.fWindow = e.key.windowID;
        out.fKey = KeyNameOf(e.key.keysym.sym);
        out.fRepeat = e.key.repeat != 0;
        // Taken from the event rather than from the present state, so a key that waited in the
        // queue keeps the modifiers it was pressed with.
        out.fHeld = HeldModifiers(e.key.keysym.mod);
        break;
    case SDL_TEXTINPUT:
        out.fKind = tWindowEventKind::kText;
        out.fWindow = e.text.windowID;
        // Malformed text gives a length of 0, but the event is still delivered as kText.
        out.fTextLength = DecodeUtf8(e.text.text, out.fText, tWindowEvent::kMaxText);
        break;
    case SDL_MOUSEMOTION:
        out.fKind = tWindowEventKind::kMouse;
        out.fWindow = e.motion.windowID;
        out.fX = e.motion.x;
        out.fY = e.motion.y;
        out.fAction = tMouseAction::kMove;
        out.fHeld = HeldButtons(e.motion.state) | HeldModifiers();
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        out.fKind = tWindowEventKind::kMouse;
        out.fWindow = e.button.windowID;
        out.fX = e.button.x;
        out.fY = e.button.y;
        switch (e.button.button) {
        case SDL_BUTTON_LEFT:
            out.fButton = tMouseButton::kLeft;
            break;
        case SDL_BUTTON_MIDDLE:
            out.fButton = tMouseButton::kMiddle;
            break;
        case SDL_BUTTON_RIGHT:
            out.fButton = tMouseButton::kRight;
            break;
        default:
            // Other buttons, such as the side buttons, are dropped: Route does not pass on events
            // of kind kNone.
            out.fKind = tWindowEventKind::kNone;
            return out;
        }
        // SDL counts quick clicks in a row, and every second one is a double click: presses 1, 2,
        // 3 and 4 give down, double click, down, double click. A double click thus takes the place
        // of the second down, and its release is still a kUp.
        if (e.type == SDL_MOUSEBUTTONUP)
            out.fAction = tMouseAction::kUp;
        else
            out.fAction =
                e.button.clicks >= 2 && e.button.clicks % 2 == 0 ? tMouseAction::kDoubleClick : tMouseAction::kDown;
        out.fHeld = HeldButtons(SDL_GetMouseState(nullptr, nullptr)) | HeldModifiers();
        // The state of a pushed event is not in the mouse state: the button of a down
        // is held, that of an up is not.
        uint32_t bit = out.fButton == tMouseButton::kLeft     ? kHeldLeft
                       : out.fButton == tMouseButton::kMiddle ? kHeldMiddle
                                                              : kHeldRight;
        if (e.type == SDL_MOUSEBUTTONDOWN)
            out.fHeld |= bit;
        else
            out.fHeld &= ~bit;
        break;
    }
    default:
        break;
    }
    return out;
}

// Hands events of windows with handlers to them; true when the event is for the
// caller (a wake-up comes as an event of kind kNone after the pump's work ran).
bool Route(const SDL_Event& raw, tWindowEvent& event)
{
    // The wake-up type is checked before Translate, which would turn it into kNone and so have it
    // dropped. The caller gets control back after the hooks have run and can look at what they
    // changed.
    if (gWakeEvent != 0 && raw.type == gWakeEvent) {
        RunHooks();
        event = tWindowEvent{};
        return true;
    }
    event = Translate(raw);
    if (event.fKind == tWindowEventKind::kNone)
        return false;
    if (event.fWindow != 0) {
        auto found = gWindows.find(event.fWindow);
        if (found != gWindows.end() && found->second->fObserver) {
            // The observer is called through a copy, because it may destroy the window or set
            // another observer, which would otherwise end the function object while it runs.
            tWindow::tObserver observer = found->second->fObserver;
            if (observer(event))
                return false;
            // Looked up again because the observer may have destroyed the window, which leaves the
            // earlier iterator invalid.
            found = gWindows.find(event.fWindow);
        }
        if (found != gWindows.end() && found->second->fHandler) {
            // A copy for the same reason as the observer's: closing the window from its own
            // handler must not end the handler in mid-call.
            tWindow::tHandler handler = found->second->fHandler;
            handler(event);
            return false;
        }
    }
    // Left for the caller are events without a window, such as kQuit, and those of windows that
    // have no handler.
    return true;
}

}  // namespace

// Gives either a special key or a character, or a name with neither set for a key it does not
// know. The table comes first because SDLK_DELETE is a plain character code (0x7F) and would miss
// the ranges below.
tKeyName KeyNameOf(int32_t keycode)
{
    tKeyName name;
    for (const tSpecialKeycode& special : kSpecialKeys) {
        if (special.fCode == keycode) {
            name.fSpecial = special.fKey;
            return name;
        }
    }
    // SDL marks keys without a character by this bit. Those missing from the table must stop here,
    // as their codes are no characters.
    if (keycode & SDLK_SCANCODE_MASK)
        return name;
    // SDL names letter keys by their small letter, and the name holds the capital: 'a' (0x61)
    // becomes 'A' (0x41) whether or not Shift is held. IsKeyHeld turns this round again.
    if (keycode >= 'a' && keycode <= 'z')
        name.fCharacter = static_cast<char32_t>(keycode - 'a' + 'A');
    else if ((keycode >= 0x20 && keycode < 0x7F) || keycode == SDLK_BACKSPACE || keycode == SDLK_TAB ||
             keycode == SDLK_RETURN || keycode == SDLK_ESCAPE || (keycode >= 0xA0 && keycode <= 0x10FFFF))
        name.fCharacter = static_cast<char32_t>(keycode);
    return name;
}

bool IsKeyHeld(const tKeyName& key)
{
    // Asking about a key must not start the video part, so without it no key counts as held.
    if (!IsSdlVideoStarted())
        return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    // The state array is indexed by scancode, the place of a key on the keyboard, so the keycode
    // is first translated through the current layout. A code without a key there is not held.
    auto held = [&](SDL_Keycode code) {
        SDL_Scancode scan = SDL_GetScancodeFromKey(code);
        return scan != SDL_SCANCODE_UNKNOWN && scan < count && state[scan] != 0;
    };
    if (key.fSpecial != tSpecialKey::kNone) {
        // Goes through all rows of the key, so that either Shift answers for kShift.
        for (const tSpecialKeycode& special : kSpecialKeys)
            if (special.fKey == key.fSpecial && held(special.fCode))
                return true;
        return false;
    }
    char32_t c = key.fCharacter;
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    return c != 0 && held(static_cast<SDL_Keycode>(c));
}

// What a window owns. The renderer and texture are made by the first Present, and fTextureWidth
// and fTextureHeight tell whether the texture still fits the frame. gWindows points at fState, so
// this object must stay at its address while the window is open.
struct tWindow::tImpl {
    SDL_Window* fWindow = nullptr;
    SDL_Renderer* fRenderer = nullptr;
    SDL_Texture* fTexture = nullptr;
    int32_t fTextureWidth = 0;
    int32_t fTextureHeight = 0;
    uint32_t fId = 0;
    tWindowState fState;
    std::vector<uint32_t> fFrame;
    int32_t fFrameWidth = 0;
    int32_t fFrameHeight = 0;

    // Brings the frame to the window's present size. The part common to both sizes is kept from
    // the top left corner and the rest is black: from 4x2 to 3x3, three pixels of two rows are
    // copied and the third row is 0. Equal sizes return at once, so calling it for every Present
    // costs little.
    void ResizeFrame()
    {
        int w = 0, h = 0;
        SDL_GetWindowSize(fWindow, &w, &h);
        if (w == fFrameWidth && h == fFrameHeight)
            return;
        std::vector<uint32_t> frame(static_cast<size_t>(std::max(w, 0)) * std::max(h, 0), 0);
        for (int32_t y = 0; y < std::min(h, fFrameHeight); ++y)
            std::copy_n(&fFrame[static_cast<size_t>(y) * fFrameWidth], std::min(w, fFrameWidth),
                        &frame[static_cast<size_t>(y) * w]);
        fFrame.swap(frame);
        fFrameWidth = w;
        fFrameHeight = h;
    }
};

// fImpl lives as long as the tWindow, so the methods only need to test fWindow to know whether a
// window is open.
tWindow::tWindow() : fImpl(new tImpl) {}

tWindow::~tWindow()
{
    Destroy();
    delete fImpl;
}

bool tWindow::Create(const tWindowSpec& spec, tHandler handler)
{
    // A tWindow can be created again; the old window goes first, with its entry in gWindows.
    Destroy();
    if (!EnsureVideo())
        return false;
    // The window starts hidden and appears only with Show, so its first frame can be drawn
    // beforehand.
    uint32_t flags = SDL_WINDOW_HIDDEN;
    if (!spec.fBordered)
        flags |= SDL_WINDOW_BORDERLESS;
    if (spec.fAlwaysOnTop)
        flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    if (!spec.fTakesFocus)
        flags |= SDL_WINDOW_UTILITY;
    if (spec.fResizable)
        flags |= SDL_WINDOW_RESIZABLE;
    fImpl->fWindow = SDL_CreateWindow(spec.fTitle.c_str(), spec.fX, spec.fY, spec.fWidth, spec.fHeight, flags);
    if (!fImpl->fWindow)
        return WindowFail("SDL_CreateWindow");
    fImpl->fId = SDL_GetWindowID(fImpl->fWindow);
    // A fresh state also drops any observer, so SetObserver belongs after Create.
    fImpl->fState = tWindowState{};
    fImpl->fState.fHandler = std::move(handler);
    gWindows[fImpl->fId] = &fImpl->fState;
    // Gives the frame its size right away, so that drawing works before the first Present.
    fImpl->ResizeFrame();
    return true;
}

void tWindow::Destroy()
{
    if (!fImpl->fWindow)
        return;
    // Leaves the map first, so that events still queued for this id find no state or handler. Then
    // the texture, the renderer and the window go in that order, as each depends on the next.
    gWindows.erase(fImpl->fId);
    if (fImpl->fTexture)
        SDL_DestroyTexture(fImpl->fTexture);
    if (fImpl->fRenderer)
        SDL_DestroyRenderer(fImpl->fRenderer);
    SDL_DestroyWindow(fImpl->fWindow);
    fImpl->fTexture = nullptr;
    fImpl->fRenderer = nullptr;
    fImpl->fWindow = nullptr;
    fImpl->fId = 0;
    fImpl->fFrame.clear();
    fImpl->fFrameWidth = fImpl->fFrameHeight = 0;
}

// The observer sees a window's events before the handler does, and returning true keeps them from
// it and from the caller.
void tWindow::SetObserver(tObserver observer)
{
    fImpl->fState.fObserver = std::move(observer);
}

bool tWindow::IsOpen() const
{
    return fImpl->fWindow != nullptr;
}
uint32_t tWindow::Id() const
{
    return fImpl->fId;
}

bool tWindow::Show()
{
    if (!fImpl->fWindow)
        return false;
    SDL_ShowWindow(fImpl->fWindow);
    return true;
}

bool tWindow::SetTitle(const std::string& title)
{
    if (!fImpl->fWindow)
        return false;
    SDL_SetWindowTitle(fImpl->fWindow, title.c_str());
    return true;
}

bool tWindow::SetClientSize(int32_t width, int32_t height)
{
    if (!fImpl->fWindow || width < 1 || height < 1)
        return false;
    // The frame follows at once, so drawing done before the next Present already uses the new
    // size.
    SDL_SetWindowSize(fImpl->fWindow, width, height);
    fImpl->ResizeFrame();
    return true;
}

bool tWindow::GetClientSize(int32_t& width, int32_t& height) const
{
    if (!fImpl->fWindow)
        return false;
    int w = 0, h = 0;
    SDL_GetWindowSize(fImpl->fWindow, &w, &h);
    width = w;
    height = h;
    return true;
}

bool tWindow::GetPosition(int32_t& x, int32_t& y) const
{
    if (!fImpl->fWindow)
        return false;
    int px = 0, py = 0;
    SDL_GetWindowPosition(fImpl->fWindow, &px, &py);
    x = px;
    y = py;
    return true;
}

int32_t tWindow::DisplayIndex() const
{
    if (!fImpl->fWindow)
        return -1;
    const int index = SDL_GetWindowDisplayIndex(fImpl->fWindow);
    return index < 0 ? -1 : index;
}

bool tWindow::PlaceOnDisplay(int32_t display)
{
    if (!fImpl->fWindow)
        return false;
    SDL_Rect area{};
    // The range is checked before SDL is asked for the area, which leaves out parts such as a task
    // bar.
    if (display < 0 || display >= SDL_GetNumVideoDisplays() || SDL_GetDisplayUsableBounds(display, &area) != 0) {
        tlWindowError = "no display " + std::to_string(display);
        return false;
    }
    int width = 0, height = 0;
    SDL_GetWindowSize(fImpl->fWindow, &width, &height);
    // Centres the window: one of 800x600 in an area of 1920x1040 at (1920, 0) goes to 1920 + 560 =
    // 2480 and 0 + 220 = 220. The max keeps a window larger than the area at its top left corner,
    // so its title stays in reach.
    SDL_SetWindowPosition(fImpl->fWindow, area.x + std::max((area.w - width) / 2, 0),
                          area.y + std::max((area.h - height) / 2, 0));
    return true;
}

bool tWindow::SetBordered(bool bordered)
{
    if (!fImpl->fWindow)
        return false;
    SDL_SetWindowBordered(fImpl->fWindow, bordered ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool tWindow::IsBordered() const
{
    return fImpl->fWindow && (SDL_GetWindowFlags(fImpl->fWindow) & SDL_WINDOW_BORDERLESS) == 0;
}

bool tWindow::SetAlwaysOnTop(bool onTop)
{
    if (!fImpl->fWindow)
        return false;
    SDL_SetWindowAlwaysOnTop(fImpl->fWindow, onTop ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool tWindow::IsFocused() const
{
    // Follows the events already pumped, so a change of focus shows only after the loop has taken
    // it from the queue.
    return fImpl->fWindow && fImpl->fState.fFocused;
}

bool tWindow::SetResizable(bool resizable)
{
    if (!fImpl->fWindow)
        return false;
    SDL_SetWindowResizable(fImpl->fWindow, resizable ? SDL_TRUE : SDL_FALSE);
    return true;
}

bool tWindow::IsUserResizable() const
{
    return fImpl->fWindow && (SDL_GetWindowFlags(fImpl->fWindow) & SDL_WINDOW_RESIZABLE) != 0;
}

bool tWindow::SetFullScreen(bool fullScreen, const tDisplayMode& mode)
{
    if (!fImpl->fWindow)
        return false;
    // Going back to a window ignores mode. The frame is adjusted by the next Present.
    if (!fullScreen)
        return SDL_SetWindowFullscreen(fImpl->fWindow, 0) == 0 || WindowFail("SDL_SetWindowFullscreen");
    SDL_DisplayMode wanted{};
    wanted.w = mode.fWidth;
    wanted.h = mode.fHeight;
    wanted.refresh_rate = mode.fRefreshRate;
    SDL_DisplayMode closest{};
    int display = SDL_GetWindowDisplayIndex(fImpl->fWindow);
    // SDL picks the nearest mode the display offers, so the result can differ from the one asked
    // for. A window whose display is unknown is matched against display 0.
    if (SDL_GetClosestDisplayMode(display < 0 ? 0 : display, &wanted, &closest) == nullptr)
        return WindowFail("SDL_GetClosestDisplayMode");
    // Must come before the switch, because SDL_WINDOW_FULLSCREEN takes the display mode stored
    // with the window.
    if (SDL_SetWindowDisplayMode(fImpl->fWindow, &closest) != 0)
        return WindowFail("SDL_SetWindowDisplayMode");
    if (SDL_SetWindowFullscreen(fImpl->fWindow, SDL_WINDOW_FULLSCREEN) != 0)
        return WindowFail("SDL_SetWindowFullscreen");
    fImpl->ResizeFrame();
    return true;
}

bool tWindow::GetCursorClientPos(int32_t& x, int32_t& y) const
{
    x = y = 0;
    if (!fImpl->fWindow)
        return false;
    int gx = 0, gy = 0, wx = 0, wy = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(fImpl->fWindow, &wx, &wy);
    // Can be negative or beyond the client size when the cursor is outside: a cursor at (500, 300)
    // and a window at (450, 320) give (50, -20).
    x = gx - wx;
    y = gy - wy;
    return true;
}

void tWindow::SetKeyboardGrab(bool grab)
{
    if (fImpl->fWindow)
        SDL_SetWindowKeyboardGrab(fImpl->fWindow, grab ? SDL_TRUE : SDL_FALSE);
}

void tWindow::SetCursorVisible(bool visible)
{
    // SDL keeps one cursor state for the whole program, so this acts on all windows and needs none
    // open.
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

namespace {

// Repeats the top bits of each 5-bit part in its low bits, so the range reaches both ends: 0 stays
// 0, 16 becomes 128 | 4 = 132 and 31 becomes 248 | 7 = 255. A plain shift would stop at 248.
uint32_t Expand555(uint32_t p)
{
    const uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

// As Expand555, but green has 6 bits and so repeats its top two: 63 becomes 252 | 3 = 255.
uint32_t Expand565(uint32_t p)
{
    const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}

// count pixels of one source row as 0x00RRGGBB, the i-th from source column column(i).
// The layout is looked at once per row, so each loop is plain arithmetic.
template <typename tColumn>
void ConvertRow(const tPixelSource& s, const uint8_t* row, tColumn column, int32_t count, uint32_t* out)
{
    switch (s.fLayout) {
    // The 16-bit layouts are put together from bytes, low byte first, so rows need no alignment
    // and the host's byte order does not matter.
    case tPixelLayout::kRgb555:
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* p = row + column(i) * 2;
            out[i] = Expand555(p[0] | p[1] << 8);
        }
        return;
    case tPixelLayout::kRgb565:
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* p = row + column(i) * 2;
            out[i] = Expand565(p[0] | p[1] << 8);
        }
        return;
    // Blue is the first byte in memory and red the third, so the bytes 10 20 30 (hex) give
    // 0x302010.
    case tPixelLayout::kRgb24:
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* p = row + column(i) * 3;
            out[i] = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        }
        return;
    // The fourth byte is skipped, which leaves the top byte of the frame pixel 0.
    case tPixelLayout::kXrgb32:
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* p = row + column(i) * 4;
            out[i] = static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16);
        }
        return;
    // Palette entries take 4 bytes each, blue first, with the fourth ignored. Without a palette
    // the row turns black.
    case tPixelLayout::kIndexed8:
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* entry = s.fPalette ? s.fPalette + row[column(i)] * 4 : nullptr;
            out[i] = entry ? static_cast<uint32_t>(entry[0] | entry[1] << 8 | entry[2] << 16) : 0;
        }
        return;
    }
    // Reached only with a layout value outside the cases above; the row is then black instead of
    // keeping old pixels.
    std::fill(out, out + count, 0u);
}

}  // namespace

bool tWindow::CopyToFrame(const tPixelSource& source, const tPixelRect& from, const tPixelRect& to)
{
    if (!fImpl->fWindow || !source.fPixels) {
        tlWindowError = "no window or no pixels";
        return false;
    }
    // The source rectangle must lie wholly inside the pixels, as nothing clips it later. The
    // target may hang over the frame's edges and is clipped below.
    if (from.Width() <= 0 || from.Height() <= 0 || to.Width() <= 0 || to.Height() <= 0 || from.fLeft < 0 ||
        from.fTop < 0 || from.fRight > source.fWidth || from.fBottom > source.fHeight) {
        tlWindowError = "source rectangle outside the pixels";
        return false;
    }
    // Held in 64 bits so that the products in the scaling below do not overflow.
    const int64_t fw = from.Width(), fh = from.Height(), tw = to.Width(), th = to.Height();
    const int32_t left = std::max(to.fLeft, 0), right = std::min(to.fRight, fImpl->fFrameWidth);
    if (left >= right)
        return true;
    const int32_t count = right - left;
    // The source column of each frame column, worked out once per copy; none when the
    // sizes match and columns simply run on.
    std::vector<int32_t> columns;
    // Scaling takes the nearest source column, rounded down: 2 columns onto 4 give 0, 0, 1, 1.
    // Offsets count from to.fLeft and not from the clipped left, so a target partly outside the
    // frame keeps its scale. As count is at least 1 here, an empty vector later means equal
    // widths.
    if (fw != tw) {
        columns.resize(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
            columns[static_cast<size_t>(i)] = from.fLeft + static_cast<int32_t>((left + i - to.fLeft) * fw / tw);
    }
    // Skips the columns cut off on the left: with to.fLeft at -3 the copy starts at from.fLeft +
    // 3.
    const int32_t first = from.fLeft + (left - to.fLeft);
    for (int32_t y = std::max(to.fTop, 0); y < std::min(to.fBottom, fImpl->fFrameHeight); ++y) {
        // Rows scale like columns, but are worked out as they come, since each is needed once.
        const int32_t sy = from.fTop + static_cast<int32_t>((y - to.fTop) * fh / th);
        const auto* row = static_cast<const uint8_t*>(source.fPixels) + static_cast<ptrdiff_t>(sy) * source.fPitch;
        uint32_t* out = &fImpl->fFrame[static_cast<size_t>(y) * fImpl->fFrameWidth + left];
        if (columns.empty())
            ConvertRow(
                source, row, [first](int32_t i) { return first + i; }, count, out);
        else
            ConvertRow(
                source, row, [&columns](int32_t i) { return columns[static_cast<size_t>(i)]; }, count, out);
    }
    return true;
}

void tWindow::FillFrame(uint32_t rgb)
{
    // The top byte is cleared to keep the frame's 0x00RRGGBB form.
    std::fill(fImpl->fFrame.begin(), fImpl->fFrame.end(), rgb & 0xFFFFFF);
}

// Blends one colour over the frame, with a byte of coverage per pixel from 0 (frame kept) to 255
// (colour alone). Parts outside the frame are skipped, but coverage must still hold width bytes in
// every row that meets the frame.
void tWindow::DrawCoverage(const uint8_t* coverage, int32_t pitch, int32_t width, int32_t height, int32_t x, int32_t y,
                           uint32_t rgb)
{
    for (int32_t row = 0; row < height; ++row) {
        int32_t fy = y + row;
        if (fy < 0 || fy >= fImpl->fFrameHeight)
            continue;
        for (int32_t column = 0; column < width; ++column) {
            int32_t fx = x + column;
            uint32_t a = coverage[static_cast<ptrdiff_t>(row) * pitch + column];
            if (fx < 0 || fx >= fImpl->fFrameWidth || a == 0)
                continue;
            uint32_t& pixel = fImpl->fFrame[static_cast<size_t>(fy) * fImpl->fFrameWidth + fx];
            uint32_t blended = 0;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t under = (pixel >> shift) & 0xFF, over = (rgb >> shift) & 0xFF;
                // Adding 127 rounds the division to the nearest value: 255 over 0 at coverage 128
                // gives (32640 + 127) / 255 = 128. Full coverage gives the colour exactly.
                blended |= ((over * a + under * (255 - a) + 127) / 255) << shift;
            }
            pixel = blended;
        }
    }
}

uint32_t tWindow::FramePixel(int32_t x, int32_t y) const
{
    // Outside the frame the answer is 0, which cannot be told from a black pixel.
    if (x < 0 || y < 0 || x >= fImpl->fFrameWidth || y >= fImpl->fFrameHeight)
        return 0;
    return fImpl->fFrame[static_cast<size_t>(y) * fImpl->fFrameWidth + x];
}

bool tWindow::Present()
{
    tImpl& w = *fImpl;
    if (!w.fWindow) {
        tlWindowError = "no window";
        return false;
    }
    // Comes first, so that the texture below is sized from the window as it is now.
    w.ResizeFrame();
    // With no area there is nothing to show, which counts as success.
    if (w.fFrameWidth <= 0 || w.fFrameHeight <= 0)
        return true;
    if (!w.fRenderer) {
        w.fRenderer = SDL_CreateRenderer(w.fWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!w.fRenderer)
            return WindowFail("SDL_CreateRenderer");
    }
    // The texture is kept from frame to frame and made anew only when the frame's size has
    // changed. After a failure fTexture is null, so the next Present tries again.
    if (!w.fTexture || w.fTextureWidth != w.fFrameWidth || w.fTextureHeight != w.fFrameHeight) {
        if (w.fTexture)
            SDL_DestroyTexture(w.fTexture);
        w.fTexture = SDL_CreateTexture(w.fRenderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, w.fFrameWidth,
                                       w.fFrameHeight);
        if (!w.fTexture)
            return WindowFail("SDL_CreateTexture");
        w.fTextureWidth = w.fFrameWidth;
        w.fTextureHeight = w.fFrameHeight;
    }
    // SDL_PIXELFORMAT_RGB888 takes 4 bytes per pixel in spite of its name, the same form as the
    // frame, so a row of 640 pixels has a pitch of 2560.
    if (SDL_UpdateTexture(w.fTexture, nullptr, w.fFrame.data(), w.fFrameWidth * 4) != 0)
        return WindowFail("SDL_UpdateTexture");
    if (SDL_RenderCopy(w.fRenderer, w.fTexture, nullptr, nullptr) != 0)
        return WindowFail("SDL_RenderCopy");
    SDL_RenderPresent(w.fRenderer);
    return true;
}

void* tWindow::NativeWindow() const
{
    return fImpl->fWindow;
}

// Gives up the texture and renderer so that a GL context can have the window, and succeeds only if
// SDL then marks the window as fit for GL.
bool tWindow::ReleaseRendererForGL()
{
    tImpl& w = *fImpl;
    if (!w.fWindow) {
        tlWindowError = "no window";
        return false;
    }
    // A window that was never presented to cannot take a GL context yet: making its
    // renderer once gives it the window system's GL support.
    if (!(SDL_GetWindowFlags(w.fWindow) & SDL_WINDOW_OPENGL) && !w.fRenderer) {
        w.fRenderer = SDL_CreateRenderer(w.fWindow, -1, SDL_RENDERER_SOFTWARE);
        if (!w.fRenderer)
            return WindowFail("SDL_CreateRenderer");
    }
    if (w.fTexture)
        SDL_DestroyTexture(w.fTexture);
    if (w.fRenderer)
        SDL_DestroyRenderer(w.fRenderer);
    w.fTexture = nullptr;
    w.fRenderer = nullptr;
    w.fTextureWidth = w.fTextureHeight = 0;
    if (!(SDL_GetWindowFlags(w.fWindow) & SDL_WINDOW_OPENGL)) {
        tlWindowError = "the window cannot take a GL context";
        return false;
    }
    return true;
}

bool PollWindowEvent(tWindowEvent& event)
{
    // Hooks and close requests come before the check for the video part, so both also work in a
    // program that has opened no window.
    RunHooks();
    if (ConsumeCloseRequest()) {
        event = tWindowEvent{};
        event.fKind = tWindowEventKind::kQuit;
        return true;
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    SDL_Event raw;
    // Events taken by an observer or handler do not end the loop; it goes on until one is for the
    // caller or the queue is empty. On false, event may hold one that was already handled.
    while (SDL_PollEvent(&raw)) {
        if (Route(raw, event))
            return true;
    }
    return false;
}

bool WaitWindowEvent(tWindowEvent& event)
{
    if (PollWindowEvent(event))
        return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        tlWindowError = "no window system";
        return false;
    }
    // Waits in slices: a wake-up pushed from another thread does not always end SDL's
    // wait at once, so the pump's work also runs at the end of every slice.
    SDL_Event raw;
    for (;;) {
        // A quiet slice returns true with an event of kind kNone, which callers must take as
        // nothing to do. Returning also lets the next call look at close requests, which only
        // PollWindowEvent does.
        if (!SDL_WaitEventTimeout(&raw, kWaitSliceMs)) {
            RunHooks();
            event = tWindowEvent{};
            return true;
        }
        if (Route(raw, event))
            return true;
    }
}

// May be called from any thread, since SDL_PushEvent is thread-safe and gWakeEvent is atomic.
// Before the video part has started it does nothing.
void WakeWindowLoop()
{
    if (gWakeEvent == 0 || !SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event wake{};
    wake.type = gWakeEvent;
    SDL_PushEvent(&wake);
}

int AddPumpHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    // Ids count up from 1 and are not given again after a removal, so an old id cannot remove a
    // newer hook.
    int id = gNextHookId++;
    gHooks.push_back({id, std::move(hook)});
    return id;
}

void RemovePumpHook(int id)
{
    std::lock_guard<std::mutex> guard(gHooksLock);
    // An id that is not in the list changes nothing.
    std::erase_if(gHooks, [id](const tHook& hook) { return hook.fId == id; });
}

bool WindowLoopRunning()
{
    return gLoopRunning;
}
void SetWindowLoopRunning(bool running)
{
    gLoopRunning = running;
}

bool WindowSystemAvailable()
{
    return EnsureVideo();
}

bool ListDisplayModes(std::function<void(const tDisplayMode&)> each)
{
    if (!EnsureVideo())
        return false;
    int count = SDL_GetNumDisplayModes(0);
    if (count < 1)
        return WindowFail("SDL_GetNumDisplayModes");
    // The modes of display 0 are passed on one by one, so when a later one cannot be read, each
    // has already seen those before it.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) != 0)
            return WindowFail("SDL_GetDisplayMode");
        each({mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate});
    }
    return true;
}

bool DesktopDisplayMode(tDisplayMode& out)
{
    if (!EnsureVideo())
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return WindowFail("SDL_GetDesktopDisplayMode");
    // Filled only on success; a failure leaves out as it was. SDL_BITSPERPIXEL counts the bits in
    // use, so a mode of 8 bits per colour without alpha reports 24 even when it is stored in 32.
    out = {mode.w, mode.h, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format)), mode.refresh_rate};
    return true;
}

bool DisplayBounds(int32_t& x, int32_t& y, int32_t& width, int32_t& height)
{
    if (!EnsureVideo())
        return false;
    SDL_Rect r{};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0)
        return WindowFail("SDL_GetDisplayUsableBounds");
    x = r.x;
    y = r.y;
    width = r.w;
    height = r.h;
    return true;
}

// Holds the last failure recorded on the calling thread, so read it on the thread that failed and
// directly after the failure.
std::string WindowErrorText()
{
    return tlWindowError;
}

}  // namespace nPlatform

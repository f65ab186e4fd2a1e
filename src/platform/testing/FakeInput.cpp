/*
 * Drives a window through the X server's XTEST extension, over a display connection of its own.
 * Moves, buttons and keys are the basic steps, each ending in XSync so the server has handled it
 * before the call returns; clicks, drags and key presses are built from them and stop at the first
 * step that fails. Keys sent down are remembered in the shared state until sent up, and the
 * destructor releases the rest.
 */
#include "platform/testing/FakeInput.h"

#include "platform/testing/PrivateDisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <set>

namespace nTesting {

struct tFakeInput::tState {
    Display* fDisplay = nullptr;
    bool fHasTest = false;
    std::set<KeyCode> fHeld;
};

namespace {

// Gives 0, which is no valid keycode, both for an unknown name and for a symbol the keyboard map
// lacks. Only the key is found, not its modifiers: "a" and "A" usually share one code.
KeyCode CodeOf(Display* display, const std::string& keyName)
{
    const KeySym symbol = XStringToKeysym(keyName.c_str());
    return symbol == NoSymbol ? 0 : XKeysymToKeycode(display, symbol);
}

}  // namespace

tFakeInput::tFakeInput() : fState(std::make_unique<tState>())
{
    // The test's input goes to the test's own display when it has one (or takes it now):
    // on the shared one, other tests hold keys and move the pointer.
    TakeOwnDisplayIfAsked();
    mOpen(nullptr);
}

tFakeInput::tFakeInput(const std::string& display) : fState(std::make_unique<tState>())
{
    mOpen(display.c_str());
}

void tFakeInput::mOpen(const char* display)
{
    fState->fDisplay = XOpenDisplay(display);
    if (!fState->fDisplay)
        return;
    int event = 0, error = 0, major = 0, minor = 0;
    fState->fHasTest = XTestQueryExtension(fState->fDisplay, &event, &error, &major, &minor) != 0;
}

tFakeInput::~tFakeInput()
{
    if (!fState->fDisplay)
        return;
    // Without XTEST this set is empty, because mKey refuses before it adds anything.
    for (const KeyCode code : fState->fHeld)
        XTestFakeKeyEvent(fState->fDisplay, code, False, CurrentTime);
    XSync(fState->fDisplay, False);
    XCloseDisplay(fState->fDisplay);
}

bool tFakeInput::mAvailable() const
{
    return fState->fDisplay && fState->fHasTest;
}

bool tFakeInput::mMoveTo(uint64_t window, int32_t x, int32_t y)
{
    if (!mAvailable() || !window)
        return false;
    Display* display = fState->fDisplay;
    // The window may have gone: its error is a failed move, not the end of the test.
    XSync(display, False);
    // The handler is shared by the whole process, so it is swapped only for this short stretch.
    // The sync before it lets errors from earlier requests reach the old handler, and the one
    // after the move collects late errors before the old handler returns.
    const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    int rootX = 0, rootY = 0;
    Window child = 0;
    const bool onScreen =
        XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child) != 0;
    if (onScreen)
        XTestFakeMotionEvent(display, DefaultScreen(display), rootX, rootY, CurrentTime);
    XSync(display, False);
    XSetErrorHandler(previous);
    return onScreen;
}

bool tFakeInput::mButton(int button, bool down)
{
    if (!mAvailable() || button < 1 || button > 3)
        return false;
    XTestFakeButtonEvent(fState->fDisplay, static_cast<unsigned>(button), down ? True : False, CurrentTime);
    XSync(fState->fDisplay, False);
    return true;
}

bool tFakeInput::mClick(uint64_t window, int32_t x, int32_t y, int button)
{
    return mMoveTo(window, x, y) && mButton(button, true) && mButton(button, false);
}

bool tFakeInput::mDrag(uint64_t window, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int button, int steps)
{
    if (steps < 1 || !mMoveTo(window, fromX, fromY) || !mButton(button, true))
        return false;
    bool moved = true;
    // Multiplying before dividing makes the last step land exactly on the target: from 10 to 20 in
    // 4 steps gives 12, 15, 17, 20.
    for (int i = 1; i <= steps && moved; ++i)
        moved = mMoveTo(window, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
    // The button goes up even when a step failed, so no press is left behind.
    return mButton(button, false) && moved;
}

bool tFakeInput::mKey(const std::string& keyName, bool down)
{
    if (!mAvailable())
        return false;
    const KeyCode code = CodeOf(fState->fDisplay, keyName);
    if (code == 0)
        return false;
    XTestFakeKeyEvent(fState->fDisplay, code, down ? True : False, CurrentTime);
    XSync(fState->fDisplay, False);
    // A set holds each code once, so a key sent down twice is released once at the end.
    if (down)
        fState->fHeld.insert(code);
    else
        fState->fHeld.erase(code);
    return true;
}

bool tFakeInput::mIsKeyDown(const std::string& keyName) const
{
    if (!fState->fDisplay)
        return false;
    const KeyCode code = CodeOf(fState->fDisplay, keyName);
    if (code == 0)
        return false;
    char keys[32] = {};
    XQueryKeymap(fState->fDisplay, keys);
    // The map has one bit for each of 256 keycodes: code 38 is bit 6 of byte 4. It shows the
    // server's view, so keys pressed by other clients count too.
    return (keys[code / 8] & (1 << (code % 8))) != 0;
}

bool tFakeInput::mPressKey(const std::string& keyName)
{
    return mKey(keyName, true) && mKey(keyName, false);
}

}  // namespace nTesting

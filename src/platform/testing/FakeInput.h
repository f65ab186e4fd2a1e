#pragma once
// Test support: input the X server takes as the user's own (the XTEST extension): the
// pointer moved to a point of a window's client area, buttons pressed and released,
// drags in steps and keys pressed or held. Each call is flushed to the server before it
// answers, so the events reach the window in the order the test sends them. A key still
// held when the object ends is let go then, so that no test leaves a key down on the
// display. Not used by the programs.
#include <cstdint>
#include <memory>
#include <string>

namespace nTesting {

class tFakeInput {
public:
    // Opens the display of DISPLAY; mAvailable is false without one or without XTEST.
    tFakeInput();
    // Opens the display of that name (":3") instead, wherever DISPLAY points.
    explicit tFakeInput(const std::string& display);
    ~tFakeInput();
    tFakeInput(const tFakeInput&) = delete;
    tFakeInput& operator=(const tFakeInput&) = delete;

    bool mAvailable() const;

    // The pointer to (x, y) of the window's client area; false when the window is not
    // on the screen.
    bool mMoveTo(uint64_t window, int32_t x, int32_t y);
    // Button 1 (left), 2 (middle) or 3 (right) pressed or released where the pointer is.
    bool mButton(int button, bool down);
    // Move there, press and release.
    bool mClick(uint64_t window, int32_t x, int32_t y, int button = 1);
    // Press at (fromX, fromY), move to (toX, toY) in steps, release there.
    bool mDrag(uint64_t window, int32_t fromX, int32_t fromY, int32_t toX, int32_t toY, int button = 1, int steps = 10);
    // The key of an X key name ("Escape", "F5", "a", "minus") pressed and released.
    bool mPressKey(const std::string& keyName);
    // The key held down or let go ("Shift_L", "Control_L" for the modifiers).
    bool mKey(const std::string& keyName, bool down);
    bool mKeyDown(const std::string& keyName) { return mKey(keyName, true); }
    bool mKeyUp(const std::string& keyName) { return mKey(keyName, false); }
    // Whether the X server reports the key down now; false without a display.
    bool mIsKeyDown(const std::string& keyName) const;

private:
    void mOpen(const char* display);

    struct tState;
    std::unique_ptr<tState> fState;
};

}  // namespace nTesting

#pragma once
// The "Debug Window": a second top-level window of the window layer that shows a list
// of text lines kept elsewhere, scrolled so that the last line sits at the bottom, in
// 9-point DejaVu Sans Mono, black on white.
//
// Any thread reports that the lines changed (mChanged); the first report asks the main
// thread's event pump to open the window, and every later one to repaint it. The pump
// (a pump hook of the window layer, or mServe called directly on the main thread) opens
// the window shown without taking the focus, in the right quarter and lower half of the
// display, and draws the lines it gets from the snapshot function given at
// construction. When no window can be made (no display, no font) the window is failed
// for good and later reports do nothing. Ctrl+T in the window toggles "always on top".
// Lines are 8-bit text; bytes above 127 are shown as the Latin-1 characters.
#include "platform/DebugView.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace nPlatform {

class tDebugWindow : public tDebugView {
public:
    enum class tState : uint8_t { kIdle, kOpening, kOpen, kFailed };

    static constexpr int32_t kPointSize = 9;

    explicit tDebugWindow(tSnapshot snapshot);
    ~tDebugWindow() override;

    // From any thread: the lines changed.
    void mChanged() override;
    // Main thread: opens the window when asked and repaints it when the lines changed.
    void mServe();

    tState mState() const;
    // 0 until the window is open.
    uint32_t mWindowId() const;
    bool mIsAlwaysOnTop() const;
    // Main thread: the window's place and client size, false until it is open.
    bool mGetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const;
    // What the last repaint drew: the lines that fit, and the height of one line.
    std::vector<std::string> mShownLines() const;
    int32_t mLineHeight() const;

private:
    struct tImpl;
    std::shared_ptr<tImpl> fImpl;
};

}  // namespace nPlatform

/*
 * Draws the tail of a list of text lines into a window, with its state in a tImpl that the public
 * object shares with a pump hook. mChanged moves the state from idle to opening and sets fDirty;
 * mServe, on the main thread, then runs mOpen and mRepaint. mOpen ends in kOpen or kFailed, and
 * neither is left again. fLock covers the values the getters copy out for other threads, while the
 * state, the dirty flag and the hook number are atomics.
 */
#include "platform/DebugWindow.h"

#include "platform/FontFiles.h"
#include "platform/TextRaster.h"
#include "platform/Window.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>

namespace nPlatform {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;
constexpr uint32_t kInk = 0x000000;
constexpr int32_t kMargin = 2;
constexpr size_t kTabWidth = 4;
// Points at the 96 dots per inch the layer draws at.
constexpr int32_t kPixelSize = tDebugWindow::kPointSize * 96 / 72;

// The 8-bit line as UTF-8 (bytes above 127 as Latin-1), tabs to blanks up to the next
// stop of four, other control characters dropped.
std::string ShownText(const std::string& line)
{
    std::string out;
    size_t column = 0;
    for (char c : line) {
        const auto byte = static_cast<uint8_t>(c);
        if (c == '\t') {
            // At column 6 a tab gives 4 - 6 % 4 = 2 blanks and lands on 8; at column 4 it gives a
            // full 4.
            const size_t blanks = kTabWidth - column % kTabWidth;
            out.append(blanks, ' ');
            column += blanks;
            continue;
        }
        if (byte < 0x20 || byte == 0x7F)
            continue;
        if (byte < 0x80) {
            out += c;
        } else {
            // The lead byte takes the top two bits and the next the low six: 0xE9 becomes 0xC3
            // 0xA9.
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
        // Counts characters, not bytes of out, so a two-byte character does not shift later tab
        // stops.
        ++column;
    }
    return out;
}

}  // namespace

struct tDebugWindow::tImpl {
    tSnapshot fSnapshot;
    std::atomic<tState> fState{tState::kIdle};
    std::atomic<bool> fDirty{false};
    std::atomic<int> fHook{-1};

    // Main thread only.
    tWindow fWindow;
    tTextRaster fRaster;

    // What the tests and callers read, from any thread.
    mutable std::mutex fLock;
    std::vector<std::string> fShown;
    int32_t fLineHeight = 0;
    bool fOnTop = false;
    uint32_t fId = 0;

    void mServe()
    {
        if (fState == tState::kOpening)
            mOpen();
        // Tested after mOpen, so the first drawing follows in the same call. The flag is cleared
        // before drawing: a change reported meanwhile sets it again and gets its own repaint.
        if (fState == tState::kOpen && fDirty.exchange(false))
            mRepaint();
    }
    void mOpen();
    void mRepaint();
    void mOnEvent(const tWindowEvent& event);
    void mStopServing()
    {
        // The exchange leaves -1 behind, so a second call, as from the destructor after a failed
        // open, removes nothing.
        const int hook = fHook.exchange(-1);
        if (hook >= 0)
            RemovePumpHook(hook);
    }
};

void tDebugWindow::tImpl::mOpen()
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    std::optional<tFontFile> font;
    if (WindowSystemAvailable() && DisplayBounds(x, y, width, height))
        font = FindFontFile("DejaVu Sans Mono");
    tWindowSpec spec;
    spec.fTitle = "Debug Window";
    // A 1920 by 1080 display at 0,0 gives a window at 1440,540 of 480 by 540.
    spec.fX = x + width - width / 4;
    spec.fY = y + height - height / 2;
    spec.fWidth = std::max(width / 4, 1);
    spec.fHeight = std::max(height / 2, 1);
    spec.fTakesFocus = false;
    int32_t lineHeight = 0;
    // Measure writes over width, so spec has to be filled before this. The chain stops at the
    // first failure, and a line height of zero or less counts as one because mRepaint divides by
    // it.
    if (!font || !fRaster.Open(font->fPath, kPixelSize) || !fRaster.Measure("M", width, lineHeight) ||
        lineHeight <= 0 || !fWindow.Create(spec, [this](const tWindowEvent& event) { mOnEvent(event); }) ||
        !fWindow.Show()) {
        fWindow.Destroy();
        fState = tState::kFailed;
        mStopServing();
        return;
    }
    {
        std::lock_guard<std::mutex> guard(fLock);
        fLineHeight = lineHeight;
        fId = fWindow.Id();
    }
    fState = tState::kOpen;
    fDirty = true;
}

void tDebugWindow::tImpl::mRepaint()
{
    std::vector<std::string> lines;
    // Runs without fLock held, so the snapshot function may take a lock of its own.
    if (fSnapshot)
        fSnapshot(lines);
    int32_t width = 0, height = 0;
    if (!fWindow.GetClientSize(width, height))
        return;
    int32_t lineHeight = 0;
    {
        std::lock_guard<std::mutex> guard(fLock);
        lineHeight = fLineHeight;
    }
    // With a client height of 540 and lines of 14, 538 / 14 gives 38 lines; of 300 lines the first
    // 262 are skipped, and top starts at 538 - 532 = 6.
    const size_t fits = static_cast<size_t>(std::max(height - kMargin, 0) / lineHeight);
    const size_t first = lines.size() > fits ? lines.size() - fits : 0;
    std::vector<std::string> shown(lines.begin() + static_cast<ptrdiff_t>(first), lines.end());
    fWindow.FillFrame(kPaper);
    // The last line's bottom at the client area's bottom, the others above it.
    int32_t top = height - kMargin - static_cast<int32_t>(shown.size()) * lineHeight;
    tCoverage text;
    for (const std::string& line : shown) {
        const std::string utf8 = ShownText(line);
        if (!utf8.empty() && fRaster.Render(utf8, text))
            fWindow.DrawCoverage(text.fPixels.data(), text.fWidth, std::min(text.fWidth, width), text.fHeight, kMargin,
                                 top, kInk);
        top += lineHeight;
    }
    fWindow.Present();
    std::lock_guard<std::mutex> guard(fLock);
    // Keeps the lines as the snapshot gave them, before ShownText's conversion.
    fShown = std::move(shown);
}

void tDebugWindow::tImpl::mOnEvent(const tWindowEvent& event)
{
    if (event.fKind == tWindowEventKind::kPaint || event.fKind == tWindowEventKind::kSize) {
        fDirty = true;
    } else if (event.fKind == tWindowEventKind::kKeyDown && !event.fRepeat && (event.fHeld & kHeldCtrl) &&
               event.fKey.fCharacter == U'T') {
        bool onTop = false;
        {
            std::lock_guard<std::mutex> guard(fLock);
            onTop = fOnTop = !fOnTop;
        }
        fWindow.SetAlwaysOnTop(onTop);
    }
    // mRepaint takes fLock itself, so the lock must be released by now.
    if (fDirty.exchange(false))
        mRepaint();
}

tDebugWindow::tDebugWindow(tSnapshot snapshot) : fImpl(std::make_shared<tImpl>())
{
    fImpl->fSnapshot = std::move(snapshot);
}

tDebugWindow::~tDebugWindow()
{
    fImpl->mStopServing();
    fImpl->fWindow.Destroy();
}

void tDebugWindow::mChanged()
{
    tState idle = tState::kIdle;
    // Only the caller that finds kIdle adds a hook, however many threads report at once.
    if (fImpl->fState.compare_exchange_strong(idle, tState::kOpening)) {
        // A weak pointer, so the hook does not keep tImpl alive; once tImpl is gone, a late run
        // does nothing.
        std::weak_ptr<tImpl> weak = fImpl;
        fImpl->fHook = AddPumpHook([weak] {
            if (std::shared_ptr<tImpl> impl = weak.lock())
                impl->mServe();
        });
    }
    if (fImpl->fState == tState::kFailed)
        return;
    fImpl->fDirty = true;
    WakeWindowLoop();
}

void tDebugWindow::mServe()
{
    fImpl->mServe();
}

tDebugWindow::tState tDebugWindow::mState() const
{
    return fImpl->fState;
}

uint32_t tDebugWindow::mWindowId() const
{
    std::lock_guard<std::mutex> guard(fImpl->fLock);
    return fImpl->fId;
}

bool tDebugWindow::mIsAlwaysOnTop() const
{
    std::lock_guard<std::mutex> guard(fImpl->fLock);
    return fImpl->fOnTop;
}

bool tDebugWindow::mGetPlace(int32_t& x, int32_t& y, int32_t& width, int32_t& height) const
{
    if (fImpl->fState != tState::kOpen)
        return false;
    return fImpl->fWindow.GetPosition(x, y) && fImpl->fWindow.GetClientSize(width, height);
}

std::vector<std::string> tDebugWindow::mShownLines() const
{
    std::lock_guard<std::mutex> guard(fImpl->fLock);
    return fImpl->fShown;
}

int32_t tDebugWindow::mLineHeight() const
{
    std::lock_guard<std::mutex> guard(fImpl->fLock);
    return fImpl->fLineHeight;
}

}  // namespace nPlatform

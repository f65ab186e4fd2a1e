#include "platform/DebugWindow.h"

#include "platform/Window.h"
#include "platform/testing/ProcessTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"
#include "platform/testing/WindowEventTestSupport.h"

#include <SDL2/SDL_keycode.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

// Ink is dark: the text is drawn black on white.
bool IsInk(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFF) < 128 && ((pixel >> 8) & 0xFF) < 128 && (pixel & 0xFF) < 128;
}

int InkInRows(const nTesting::tScreenshot& shot, int32_t top, int32_t bottom)
{
    int ink = 0;
    for (int32_t y = std::max(top, 0); y < std::min(bottom, shot.fHeight); ++y)
        for (int32_t x = 0; x < shot.fWidth; ++x)
            ink += IsInk(shot.At(x, y)) ? 1 : 0;
    return ink;
}

class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText(); }

    void SetLines(std::vector<std::string> lines)
    {
        std::lock_guard<std::mutex> guard(fLock);
        fLines = std::move(lines);
    }

    // Runs the pump until nothing is left to do: for what must not happen.
    static void Pump()
    {
        nTesting::SettleWindows();
        nPlatform::tWindowEvent event;
        for (int i = 0; i < 100 && nPlatform::PollWindowEvent(event); ++i) {}
    }
    // Pumps until the window is open and its last repaint drew lines ending with last.
    bool PumpUntilShown(const std::string& last)
    {
        return nTesting::PumpWindowsUntil([&] {
            if (fWindow.mState() != nPlatform::tDebugWindow::tState::kOpen)
                return false;
            const std::vector<std::string> shown = fWindow.mShownLines();
            return !shown.empty() && shown.back() == last;
        });
    }

    nTesting::tDisplayLock fDisplayLock;
    std::mutex fLock;
    std::vector<std::string> fLines;
    nPlatform::tDebugWindow fWindow{[this](std::vector<std::string>& lines) {
        std::lock_guard<std::mutex> guard(fLock);
        lines = fLines;
    }};
};

TEST_F(DebugWindowTest, OpensOnlyWhenLinesArriveInTheRightQuarterAndLowerHalf)
{
    fWindow.mServe();
    EXPECT_EQ(fWindow.mState(), nPlatform::tDebugWindow::tState::kIdle);
    EXPECT_EQ(fWindow.mWindowId(), 0u);
    SetLines({"first"});
    fWindow.mChanged();
    EXPECT_EQ(fWindow.mState(), nPlatform::tDebugWindow::tState::kOpening);
    ASSERT_TRUE(PumpUntilShown("first"));  // the pump hook opens it
    EXPECT_NE(fWindow.mWindowId(), 0u);
    int32_t dx = 0, dy = 0, dw = 0, dh = 0;
    ASSERT_TRUE(nPlatform::DisplayBounds(dx, dy, dw, dh));
    int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(fWindow.mGetPlace(x, y, width, height));
    EXPECT_EQ(width, dw / 4);
    EXPECT_EQ(height, dh / 2);
    EXPECT_GE(x, dx + dw - dw / 4);
    EXPECT_GE(y, dy + dh - dh / 2);
    EXPECT_EQ(fWindow.mShownLines(), std::vector<std::string>{"first"});
    // 9 points at 96 dots per inch: 12 pixels, and a monospaced face's line is a little more.
    EXPECT_GE(fWindow.mLineHeight(), 12);
    EXPECT_LE(fWindow.mLineHeight(), 20);
}

// Of many lines those that fit are shown, the last one at the bottom; the shot shows
// ink in the bottom line's band and none above the first shown line.
TEST_F(DebugWindowTest, ShowsTheLastLinesWithTheLastAtTheBottom)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("line " + std::to_string(i) + "\twith a tab and \xE9");
    SetLines(lines);
    fWindow.mChanged();
    ASSERT_TRUE(PumpUntilShown(lines.back()));
    int32_t x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(fWindow.mGetPlace(x, y, width, height));
    const int32_t lineHeight = fWindow.mLineHeight();
    const std::vector<std::string> shown = fWindow.mShownLines();
    ASSERT_EQ(shown.size(), static_cast<size_t>((height - 2) / lineHeight));
    EXPECT_EQ(shown.back(), lines.back());
    EXPECT_EQ(shown.front(), lines[lines.size() - shown.size()]);

    // The server shows what was presented once it has handled it: the shot is read
    // again on later passes until the last line's band has ink.
    nTesting::tScreenshot shot;
    const int32_t bottom = height - 2;
    EXPECT_TRUE(nTesting::PumpWindowsUntil([&] {
        return nTesting::TakeScreenshot(fWindow.mWindowId(), shot) && InkInRows(shot, bottom - lineHeight, bottom) > 20;
    }));
    nTesting::SaveScreenshot(shot, "platform_debug_window");
    ASSERT_EQ(shot.fHeight, height);
    EXPECT_GT(InkInRows(shot, bottom - lineHeight, bottom), 20);
    EXPECT_EQ(InkInRows(shot, bottom, height), 0);
    EXPECT_EQ(InkInRows(shot, 0, bottom - static_cast<int32_t>(shown.size()) * lineHeight), 0);
    EXPECT_EQ(shot.At(0, bottom - 1), 0xFFFFFFu);
}

// A change reported from another thread is drawn by the main thread's pump.
TEST_F(DebugWindowTest, ChangesFromAnotherThreadAreDrawnByThePump)
{
    SetLines({"one"});
    fWindow.mChanged();
    ASSERT_TRUE(PumpUntilShown("one"));
    std::thread writer([this] {
        SetLines({"one", "two"});
        fWindow.mChanged();
    });
    writer.join();
    EXPECT_EQ(fWindow.mShownLines(), std::vector<std::string>{"one"});
    EXPECT_TRUE(PumpUntilShown("two"));
    EXPECT_EQ(fWindow.mShownLines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(DebugWindowTest, CtrlTTogglesAlwaysOnTop)
{
    SetLines({"x"});
    fWindow.mChanged();
    ASSERT_TRUE(PumpUntilShown("x"));
    EXPECT_FALSE(fWindow.mIsAlwaysOnTop());
    nTesting::PushKey(fWindow.mWindowId(), SDLK_t, true, nPlatform::kHeldCtrl);
    nTesting::PushKey(fWindow.mWindowId(), SDLK_t, false, nPlatform::kHeldCtrl);
    EXPECT_TRUE(nTesting::PumpWindowsUntil([this] { return fWindow.mIsAlwaysOnTop(); }));
    // Pushed keys are in the queue at once: draining it handles them.
    nTesting::PushKey(fWindow.mWindowId(), SDLK_t, true);  // without Ctrl: nothing
    Pump();
    EXPECT_TRUE(fWindow.mIsAlwaysOnTop());
    nTesting::PushKey(fWindow.mWindowId(), SDLK_t, true, nPlatform::kHeldCtrl);
    EXPECT_TRUE(nTesting::PumpWindowsUntil([this] { return !fWindow.mIsAlwaysOnTop(); }));
}

constexpr const char* kChildVariable = "QV_DEBUG_WINDOW_CHILD";

}  // namespace

// The child side of the test below, on a display that does not exist; skipped when not
// started by it.
TEST(DebugWindowChild, WithoutADisplayStaysSilentForGood)
{
    if (std::getenv(kChildVariable) == nullptr)
        GTEST_SKIP() << "run by DebugWindowNoDisplay.StaysSilentForGood";
    int snapshots = 0;
    nPlatform::tDebugWindow window([&snapshots](std::vector<std::string>& lines) {
        ++snapshots;
        lines = {"never shown"};
    });
    window.mChanged();
    EXPECT_EQ(window.mState(), nPlatform::tDebugWindow::tState::kOpening);
    window.mServe();
    EXPECT_EQ(window.mState(), nPlatform::tDebugWindow::tState::kFailed);
    window.mChanged();
    window.mServe();
    nPlatform::tWindowEvent event;
    nPlatform::PollWindowEvent(event);
    EXPECT_EQ(window.mState(), nPlatform::tDebugWindow::tState::kFailed);
    EXPECT_EQ(window.mWindowId(), 0u);
    EXPECT_TRUE(window.mShownLines().empty());
    EXPECT_EQ(snapshots, 0);
    std::exit(::testing::Test::HasFailure() ? 3 : 42);
}

TEST(DebugWindowNoDisplay, StaysSilentForGood)
{
    const nPlatform::tChildEnd end =
        nPlatform::RunThisProgramAgain({"--gtest_filter=DebugWindowChild.WithoutADisplayStaysSilentForGood"},
                                       {{kChildVariable, "1"}, {"DISPLAY", ":9999"}, {"SDL_VIDEODRIVER", "x11"}});
    EXPECT_TRUE(end.mExitedWith(42));
}

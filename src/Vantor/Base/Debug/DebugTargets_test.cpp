#include "Vantor/Base/Debug/DebugTargets.h"

#include "platform/DebugWindow.h"
#include "platform/VideoHandlers.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> Lines(const tWinDbg& window)
{
    return std::vector<std::string>(window.mLines().begin(), window.mLines().end());
}

TEST(DebugWindowLines, PiecesOpenAndCloseLines)
{
    tWinDbg window;
    testing::internal::CaptureStderr();
    window.mWrite("ab");
    window.mWrite("c\nd\n");
    window.mWrite("e");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "abc\nd\ne");  // shown through the debugger output
    EXPECT_EQ(Lines(window), (std::vector<std::string>{"abc", "d", "e"}));
    EXPECT_TRUE(window.mLineOpen());
    // No debug window registered (a server, battlesim): no view, the debugger output only.
    EXPECT_EQ(window.mWindow(), nullptr);
}

TEST(DebugWindowLines, KeepsAtMost300LinesDroppingTheOldestFirst)
{
    tWinDbg window;
    testing::internal::CaptureStderr();
    for (int i = 0; i < 300; ++i)
        window.mWrite("line " + std::to_string(i) + "\n");
    ASSERT_EQ(window.mLines().size(), 300u);
    window.mWrite("x\ny\nz");  // three lines
    testing::internal::GetCapturedStderr();
    auto lines = Lines(window);
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines.front(), "line 3");
    EXPECT_EQ(lines[296], "line 299");
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()), (std::vector<std::string>{"x", "y", "z"}));

    // Onto the open line "z": one new line, so one more old line goes.
    testing::internal::CaptureStderr();
    window.mWrite("!\nw\n");
    testing::internal::GetCapturedStderr();
    lines = Lines(window);
    ASSERT_EQ(lines.size(), 300u);
    EXPECT_EQ(lines.front(), "line 4");
    EXPECT_EQ(lines[298], "z!");
    EXPECT_EQ(lines[299], "w");
}

TEST(DebugWindowLines, LinesHoldAtMost511Characters)
{
    tWinDbg window;
    testing::internal::CaptureStderr();
    window.mWrite(std::string(600, 'a'));
    window.mWrite("bbb\n");
    window.mWrite(std::string(520, 'c') + "\n");
    testing::internal::GetCapturedStderr();
    auto lines = Lines(window);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::string(511, 'a'));
    EXPECT_EQ(lines[1], std::string(511, 'c'));
}

// The window target under the display: lines written from two threads all reach the
// kept lines and the window, which the main thread's pump opens and repaints, showing
// the last line at the bottom; at most 300 lines are kept.
class DebugWindowTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText();
        // As a program with a window does at start.
        nPlatform::RegisterVideoHandlers();
    }

    nPlatform::tDebugWindow& Window() { return dynamic_cast<nPlatform::tDebugWindow&>(*fTarget.mWindow()); }

    // Pumps until the window is open and its last repaint showed the last kept line
    // at the bottom.
    bool PumpUntilTheLastLineIsShown()
    {
        nPlatform::tDebugWindow& window = Window();
        const std::string last = Lines(fTarget).back();
        return nTesting::PumpWindowsUntil([&] {
            if (window.mState() != nPlatform::tDebugWindow::tState::kOpen)
                return false;
            const std::vector<std::string> shown = window.mShownLines();
            return !shown.empty() && shown.back() == last;
        });
    }

    void WriteFromTwoThreads(int first, int count)
    {
        auto write = [this, first, count](char name) {
            for (int i = first; i < first + count; ++i)
                fTarget.mWrite(std::string(1, name) + " " + std::to_string(i) + "\n");
        };
        testing::internal::CaptureStderr();
        std::thread a(write, 'a');
        std::thread b(write, 'b');
        a.join();
        b.join();
        testing::internal::GetCapturedStderr();
    }

    static int InkInRows(const nTesting::tScreenshot& shot, int32_t top, int32_t bottom)
    {
        int ink = 0;
        for (int32_t y = std::max(top, 0); y < std::min(bottom, shot.fHeight); ++y)
            for (int32_t x = 0; x < shot.fWidth; ++x)
                ink += (shot.At(x, y) & 0x808080) == 0 ? 1 : 0;
        return ink;
    }

    nTesting::tDisplayLock fDisplayLock;
    tWinDbg fTarget;
};

TEST_F(DebugWindowTarget, LinesFromTwoThreadsAllAppearWithTheLastAtTheBottom)
{
    WriteFromTwoThreads(0, 100);
    auto lines = Lines(fTarget);
    ASSERT_EQ(lines.size(), 200u);
    // Each thread's lines whole and in its own order.
    for (char name : {'a', 'b'}) {
        int next = 0;
        for (const std::string& line : lines) {
            if (line[0] == name) {
                EXPECT_EQ(line, std::string(1, name) + " " + std::to_string(next));
                ++next;
            }
        }
        EXPECT_EQ(next, 100);
    }

    ASSERT_NE(fTarget.mWindow(), nullptr);
    nPlatform::tDebugWindow& window = Window();
    ASSERT_TRUE(PumpUntilTheLastLineIsShown()) << static_cast<int>(window.mState());
    std::vector<std::string> shown = window.mShownLines();
    ASSERT_LE(shown.size(), lines.size());
    EXPECT_EQ(shown, std::vector<std::string>(lines.end() - static_cast<ptrdiff_t>(shown.size()), lines.end()));

    // The server shows what was presented once it has handled it: the shot is read
    // again on later passes until the last line's band has ink.
    nTesting::tScreenshot shot;
    const auto inkAtTheBottom = [&] {
        return nTesting::TakeScreenshot(window.mWindowId(), shot) &&
               InkInRows(shot, shot.fHeight - 2 - window.mLineHeight(), shot.fHeight - 2) > 10;
    };
    EXPECT_TRUE(nTesting::PumpWindowsUntil(inkAtTheBottom));
    nTesting::SaveScreenshot(shot, "vantor_debug_window_target");
    const int32_t bottom = shot.fHeight - 2;
    EXPECT_GT(InkInRows(shot, bottom - window.mLineHeight(), bottom), 10);
    EXPECT_EQ(InkInRows(shot, bottom, shot.fHeight), 0);

    // 200 more: 300 kept, the oldest gone, and the window follows on the next pass.
    WriteFromTwoThreads(100, 100);
    lines = Lines(fTarget);
    ASSERT_EQ(lines.size(), 300u);
    ASSERT_TRUE(PumpUntilTheLastLineIsShown());
    shown = window.mShownLines();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), lines.back());
    EXPECT_EQ(shown, std::vector<std::string>(lines.end() - static_cast<ptrdiff_t>(shown.size()), lines.end()));
}

class MonoText : public ::testing::Test {
protected:
    char At(int row, int column) const { return static_cast<char>(fCells[row * 80 + column] & 0xFF); }
    uint16_t fCells[80 * 25] = {};
};

TEST_F(MonoText, FirstWriteClearsTheScreenAndWritesCharactersKeepingTheAttribute)
{
    tWin32Mono mono(fCells);
    mono.mWrite("Hi\tx\ty");
    EXPECT_TRUE(mono.mIsReady());
    EXPECT_EQ(fCells[0], 0x0700 | 'H');
    EXPECT_EQ(At(0, 4), 'x');  // tab to column 4
    EXPECT_EQ(At(0, 8), 'y');  // from column 5 to 8
    EXPECT_EQ(fCells[3], 0x0720);
    EXPECT_EQ(fCells[80], 0x0720);
    mono.mWrite("\t");  // at column 9: to 12
    EXPECT_EQ(mono.mColumn(), 12);
    mono.mWrite("\t");  // already a multiple of 4: nothing
    EXPECT_EQ(mono.mColumn(), 12);
}

TEST_F(MonoText, WrapsAtColumn80AndScrollsAtRow25)
{
    tWin32Mono mono(fCells);
    mono.mWrite(std::string(80, 'a') + "b");
    EXPECT_EQ(mono.mRow(), 1);
    EXPECT_EQ(At(1, 0), 'b');
    std::string rows;
    for (int i = 2; i < 25; ++i)
        rows += "\n" + std::string(1, static_cast<char>('A' + i));
    mono.mWrite(rows);  // cursor on row 24 now
    EXPECT_EQ(mono.mRow(), 24);
    mono.mWrite("\nlast");
    EXPECT_EQ(mono.mRow(), 24);
    EXPECT_EQ(At(0, 0), 'b');   // row 1 moved up
    EXPECT_EQ(At(23, 0), 'Y');  // 'A' + 24
    EXPECT_EQ(At(24, 0), 'l');
    EXPECT_EQ(fCells[24 * 80 + 4], 0x0720);
}

TEST(MonoTextUnavailable, WithoutTextMemoryTheTargetStaysSilent)
{
    tWin32Mono mono;
    mono.mWrite("nothing\n");
    EXPECT_FALSE(mono.mIsReady());
    EXPECT_EQ(mono.mRow(), 0);
}

TEST(CrLfWriter, NewlinesBecomeCrLfAndPiecesStayUnchanged)
{
    const std::pair<std::string, std::string> cases[] = {
        {"a\nb", "a\r\nb"}, {"\n", "\r\n"}, {"x\r\n", "x\r\r\n"}, {"", ""}, {"\n\nz\n", "\r\n\r\nz\r\n"}};
    for (const auto& [in, out] : cases) {
        std::string got;
        WriteWithCrLf(in, [&](std::string_view piece) { got.append(piece); });
        EXPECT_EQ(got, out) << in;
    }
}

}  // namespace

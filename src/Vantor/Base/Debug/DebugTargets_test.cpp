#include "Vantor/Base/Debug/DebugTargets.h"

#include <gtest/gtest.h>

#include <string>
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

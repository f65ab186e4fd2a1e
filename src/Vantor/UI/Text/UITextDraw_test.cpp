// The text helpers over a real glyph font: the flags' font and alignment are used, and
// a bottom-up surface gets its text the right way up.
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/UIText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace nUITextDrawTest {

namespace {

constexpr uint16_t kInk = 0x7FFF;
constexpr uint32_t kMono8 = 0x10208u;  // face 2, style 1, size 8

class UITextDraw : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        WriteFont("mono8.fnt", nFontTest::MakeFont(kMono8, 32, 126));
        WriteList("mono8.fnt\n");
    }
    static std::vector<int> InkRows(const tSurface& s, int column)
    {
        std::vector<int> rows;
        for (int y = 0; y < s.mGetHeight(); ++y)
            if (s.mRow(y)[column] == kInk)
                rows.push_back(y);
        return rows;
    }
    static std::vector<int> InkColumns(const tSurface& s, int row)
    {
        std::vector<int> columns;
        for (int x = 0; x < s.mGetWidth(); ++x)
            if (s.mRow(row)[x] == kInk)
                columns.push_back(x);
        return columns;
    }
};

}  // namespace

TEST_F(UITextDraw, MeasuresInTheFlagsFont)
{
    EXPECT_EQ(MeasureTextWidth(u"AB", kMono8), 2 * nFontTest::kWidth);
    EXPECT_EQ(MeasureTextHeight(u"AB", kMono8), static_cast<int32_t>(nFontTest::kHeight));
    EXPECT_EQ(MeasureTextWidth(u"AB", 0x10309u), 0);  // no such font: no glyphs
}

TEST_F(UITextDraw, ABottomUpSurfaceGetsItsTextTheRightWayUp)
{
    tSurface surface(0, 0, 20, 12, 40, 0, 1);
    ASSERT_TRUE(DrawTextAt(&surface, 3, 2, kInk, kMono8, u"A", nullptr));
    const std::vector<int> expected{2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(InkRows(surface, 3 + nFontTest::kInkColumn), expected);
}

TEST_F(UITextDraw, ABoxAlignsByTheFlagsAndClipsToTheBox)
{
    tSurface surface(0, 0, 40, 12, 80, 0, 0);
    const tRect16 box = MakeRect16(0, 0, 15, 12);
    ASSERT_TRUE(DrawTextInRect(&surface, &box, kInk, 0x02000000u | kMono8, u"A", nullptr));  // centred
    EXPECT_EQ(InkColumns(surface, 0), (std::vector<int>{5 + nFontTest::kInkColumn}));
    tSurface right(0, 0, 40, 12, 80, 0, 0);
    ASSERT_TRUE(DrawTextInRectOffset(&right, &box, 3, 1, kInk, 0x03000000u | kMono8, u"A", nullptr));
    // Right-aligned in the 12 pixels left of the offset: starts at 3 + 7.
    EXPECT_EQ(InkColumns(right, 1), (std::vector<int>{10 + nFontTest::kInkColumn}));
    EXPECT_TRUE(InkColumns(right, 0).empty());
}

// A text that begins with line feeds (a list of lines each followed by a blank one) still
// steps down a row per line.
TEST_F(UITextDraw, EveryLineOfABoxGoesOnARowOfItsOwn)
{
    const int32_t row = static_cast<int32_t>(nFontTest::kHeight);
    for (const char16_t* text : {u"A\nA\n", u"\nA\n\nA\n\n"}) {
        tSurface surface(0, 0, 20, 6 * row, 40, 0, 0);
        const tRect16 box = MakeRect16(0, 0, 20, static_cast<int16_t>(6 * row));
        ASSERT_TRUE(DrawTextInRect(&surface, &box, kInk, kMono8, text, nullptr));
        const std::vector<int> rows = InkRows(surface, nFontTest::kInkColumn);
        const int first = text[0] == u'\n' ? row : 0;
        const int second = text[0] == u'\n' ? 3 * row : row;
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), first);
        EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [&](int y) { return y >= second && y < second + row; }),
                  std::count_if(rows.begin(), rows.end(), [&](int y) { return y >= first && y < first + row; }));
        EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [&](int y) { return y >= first + row && y < second; }));
    }
}

}  // namespace nUITextDrawTest

// The load screen's text as the program's screen UI draws it.
#include "Vantor/UI/Text/FontTestSupport.h"
#include "app/ShellArchives.h"
#include "states/ScreenUI.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 60;
// White in RGB565 has all 16 bits set.
constexpr uint32_t kWhite = 0xFFFF;

class CentredTextTest : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        UseShellFontSource();
        FontFolder::SetUp();
        // Face 2 (the context's), style 1, size 14.
        WriteFont("mono14.fnt", nFontTest::MakeFont(0x1020Eu, 32, 126));
        WriteList("mono14.fnt\n");
        ASSERT_TRUE(fSurface.mCreated());
    }
    void TearDown() override
    {
        FontFolder::TearDown();
        CloseShellArchives();
    }
    nSurfaceTest::tMemorySurface fSurface{tGLPixFmt(kPixFmtRGB565), kWidth, kHeight};
};

// Collects the rows and outer columns that hold white pixels, then checks the middle of that box
// instead of exact positions.
TEST_F(CentredTextTest, LoadingIsDrawnWhiteAroundTheSurfaceCentre)
{
    ScreenUI().mDrawCentredText(fSurface.mGet(), "Loading", 14, 62);
    std::vector<int> rows;
    // Both bounds start beyond the opposite edge, so the first row with ink replaces them.
    int left = kWidth;
    int right = -1;
    for (int row = 0; row < kHeight; ++row) {
        const std::vector<int> columns = nFontTest::InkColumns(fSurface, kWidth, row, kWhite);
        // Rows without ink are skipped, as front() and back() need a column to return.
        if (columns.empty())
            continue;
        rows.push_back(row);
        left = std::min(left, columns.front());
        right = std::max(right, columns.back());
    }
    ASSERT_FALSE(rows.empty()) << "no white text";
    // Seven glyphs, one ink column each, centred on x 100 and on y 30.
    EXPECT_EQ(nFontTest::InkColumns(fSurface, kWidth, rows.front(), kWhite).size(), 7u);
    // left + right is twice the middle of the ink, so it is compared with the whole width of 200,
    // not with 100. One glyph width of tolerance on the doubled value allows the middle to be off
    // by half a glyph.
    EXPECT_LE(std::abs(left + right - kWidth), nFontTest::kWidth);
    EXPECT_LE(std::abs(rows.front() + rows.back() - kHeight), static_cast<int>(nFontTest::kHeight));
}

}  // namespace

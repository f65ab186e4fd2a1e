/*
 * Runs the glyph renderers on a locked memory surface and compares line breaks, ink columns and
 * reported rectangles with worked positions. The test font's glyphs are 5 wide and 10 high, so
 * wrapped lines start at rows 0, 10 and 20. The last test goes another way: it reads a sample font
 * from its archive, draws a word through a tGLDC, and compares the whole surface with an image
 * built from the glyph bits.
 */
#include "Vantor/UI/Text/GlyphText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"
#include "Vantor/UI/Text/FontTestSupport.h"
#include "Vantor/UI/Text/GLDC.h"
#include "Vantor/UI/Text/UniFont.h"

namespace {

using nFontTest::kInkColumn;
using nFontTest::kWidth;
using nSurfaceTest::tMemorySurface;

// White in 5-5-5 sets fifteen bits; the last test uses a 5-6-5 surface, where white is 0xFFFF.
constexpr uint32_t kInk = 0x7FFF;

class GlyphText : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        WriteFont("mono8.fnt", nFontTest::MakeFont(0x10208u, 32, 126));
        WriteList("mono8.fnt\n");
    }
    void Box(const char16_t* text, int32_t width, int32_t align, tGLRect* bounds)
    {
        // Pitch and bits are fetched while the lock is held, and drawing ends before the unlock.
        // The clip is the whole surface.
        fSurface->mLock();
        DrawGlyphTextBoxW(16, fSurface->mGetPitch(), fSurface->mGetBits(), *fSurface->mGetBounds(), 0, 0, kInk, text,
                          fFont, width, align, bounds, true, -1);
        fSurface->mUnlock();
    }
    std::vector<int> Columns(int row) const { return nFontTest::InkColumns(fSurface, 100, row, kInk); }

    // Constructed before SetUp writes the font file, so the tests count on glyphs being looked up
    // at use.
    tUniFont fFont{2, 1, 8};
    tMemorySurface fSurface{tGLPixFmt(kPixFmtRGB555), 100, 40};
};

TEST_F(GlyphText, ALineEndsAfterTheSecondWordWhenTheThirdDoesNotFit)
{
    const char16_t text[] = u"abc def ghi";
    int32_t chars = 0;
    int32_t lineWidth = 0;
    const char16_t* next = nullptr;
    // 45 pixels hold nine characters, up to the g; the tenth overflows, so the line goes back to
    // the last space. That space belongs to neither line: chars is 7, but the next line starts at
    // 8.
    BreakGlyphLineW(fFont, text, 11, 9 * kWidth, u' ', chars, lineWidth, next);
    EXPECT_EQ(chars, 7);
    EXPECT_EQ(lineWidth, 7 * kWidth);
    EXPECT_EQ(next, text + 8);
    BreakGlyphLineW(fFont, text + 8, 3, 9 * kWidth, u' ', chars, lineWidth, next);
    EXPECT_EQ(chars, 3);
    EXPECT_EQ(next, nullptr);
    BreakGlyphLineW(fFont, u"ab\ncd", 5, 100, u' ', chars, lineWidth, next);
    EXPECT_EQ(chars, 2);
    EXPECT_EQ(lineWidth, 2 * kWidth);
}

TEST_F(GlyphText, JustifySpreadsEveryLineButTheLast)
{
    tGLRect bounds;
    // "ab cd ef" is 40 wide in 50, so its two spaces grow by 5 each and cd starts at 20 instead of
    // 15. bounds still reports 40, the width before spreading.
    Box(u"ab cd ef gh", 10 * kWidth, 3, &bounds);
    EXPECT_EQ(Columns(0), (std::vector<int>{2, 7, 22, 27, 42, 47}));
    EXPECT_EQ(Columns(10), (std::vector<int>{2, 7}));
    EXPECT_EQ(bounds, (tGLRect{0, 0, 8 * kWidth, 20}));
}

TEST_F(GlyphText, CentredAndRightLinesAndACharacterWiderThanTheBoxStillMoveOn)
{
    tGLRect bounds;
    // ab is 10 wide in 50, so it starts at 20 when centred and at 40 when right-aligned.
    Box(u"ab", 10 * kWidth, 1, &bounds);
    EXPECT_EQ(Columns(0), (std::vector<int>{20 + kInkColumn, 25 + kInkColumn}));
    // Both alignments draw on row 0, so ink left from the centred text would spoil the next
    // comparison.
    fSurface->mFillRect(0, nullptr);
    Box(u"ab", 10 * kWidth, 2, &bounds);
    EXPECT_EQ(Columns(0), (std::vector<int>{40 + kInkColumn, 45 + kInkColumn}));
    fSurface->mFillRect(0, nullptr);
    Box(u"abc", 2, 0, &bounds);
    // No glyph fits a width of 2, so each takes its own line and c lands on the third, at row 20.
    EXPECT_EQ(Columns(20), (std::vector<int>{kInkColumn}));
    EXPECT_EQ(bounds, (tGLRect{0, 0, kWidth, 30}));
}

TEST_F(GlyphText, OneLineSkipsGlyphsLeftOfTheClipAndReportsWhatItReached)
{
    const tGLRect clip{6, 0, 100, 40};
    tGLRect drawn;
    fSurface->mLock();
    // A ends at 1 and B at 6, the clip's edge, so both are skipped; C and D cover 6 to 16.
    DrawGlyphStringW(16, fSurface->mGetPitch(), fSurface->mGetBits(), clip, -4, 3, kInk, u"ABCD", fFont, &drawn, true,
                     -1);
    fSurface->mUnlock();
    EXPECT_EQ(Columns(3), (std::vector<int>{8, 13}));
    EXPECT_EQ(drawn, (tGLRect{6, 3, 16, 13}));
    EXPECT_EQ(MeasureText(fFont, "A&&B&C", 6, false, false), 4 * kWidth);
    EXPECT_EQ(MeasureText(fFont, "A&&B&C", 6, false, true), 6 * kWidth);
    EXPECT_EQ(TextLength(u"abc", true), 3);
}

// The sample fonts: "Quorvane" in face 2, size 8 drawn through a context shows exactly the
// glyph bitmaps fontgen rendered.
TEST(SampleFonts, QuorvaneInFaceTwoSizeEightMatchesFontgensGlyphs)
{
    const std::string data = QV_SAMPLE_DATA_DIR;
    SetCRTFileRootForTesting(data);
    ResetFontsArchiveForTesting();
    const std::string fontName = "assets/fonts/mono8.fnt";
    // The newline in the search string keeps the name from matching in the middle of a list line.
    ASSERT_NE(nPlatform::ReadFileText(data + "/" + FontListPath()).find(fontName + "\n"), std::string::npos);
    tZipArchive archive;
    ASSERT_TRUE(archive.mOpen("assets/fonts.zip"));
    tBasicFileZipNamespace::tBasicFileZip file(&archive);
    ASSERT_TRUE(file.mOpenRead(fontName.c_str()));
    std::vector<uint8_t> bytes(file.mSize());
    ASSERT_EQ(file.mRead(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    std::string error;
    const auto font = nFontGen::ReadGlyphFont(bytes, error);
    ASSERT_TRUE(font.has_value()) << error;
    // This is also the key of a new context's font, so the glyphs read here are the ones the
    // context is expected to draw.
    ASSERT_EQ(font->fKey, 0x10208u);

    tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 120, 30);
    tGLDC dc;
    const tGLColor white = tGLColor::FromRGB(255, 255, 255);
    dc.mSetForeColor(nullptr, &white);
    dc.mSetSurface(surface.mGet());
    ASSERT_TRUE(dc.mDrawText(3, 4, "Quorvane", -1, false));

    // Pixels without ink stay zero, because the context is not opaque and leaves the background
    // alone.
    std::vector<uint32_t> expected(120 * 30, 0);
    int x = 3;
    int ink = 0;
    for (char c : std::string("Quorvane")) {
        const nFontGen::tGlyphBits& glyph = font->fGlyphs.at(static_cast<size_t>(c - font->fFirst));
        for (int gy = 0; gy < static_cast<int>(font->fHeight); ++gy) {
            for (int gx = 0; gx < glyph.fWidth; ++gx) {
                if (font->mInk(glyph, gx, gy) && x + gx < 120 && 4 + gy < 30) {
                    // Rows of 120 pixels follow one another, so the first glyph's corner at 3, 4
                    // is index 483.
                    expected[static_cast<size_t>((4 + gy) * 120 + x + gx)] = 0xFFFF;
                    ++ink;
                }
            }
        }
        x += glyph.fWidth;
    }
    // Two blank images would compare equal, so enough ink is required first.
    EXPECT_GT(ink, 40);
    for (int py = 0; py < 30; ++py) {
        for (int px = 0; px < 120; ++px)
            ASSERT_EQ(surface.mPixel(px, py), expected[static_cast<size_t>(py * 120 + px)]) << px << "," << py;
    }
}

}  // namespace

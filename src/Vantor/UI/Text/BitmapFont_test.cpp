/*
 * Checks loading, reference counting, saving, glyph blending and text layout against a small font
 * built in memory. The fixture writes that font to a file, loads it by name and draws with it on a
 * black 100 × 40 surface in 5-5-5 format. Expected positions follow from the font's fixed advance
 * and ink offset, and are compared with the ink read back from the surface or with the bounds
 * DrawText reports. A test that draws more than once clears the surface in between, or old ink
 * would be counted again.
 */
#include "Vantor/UI/Text/BitmapFont.h"

#include "Vantor/UI/Text/FontTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;

constexpr uint16_t kWhite = 0x7FFF;
constexpr int32_t kLine = 10;
constexpr int32_t kAdvance = 6;

// A .bft font for codes 0 to 'z': every printable glyph a 2 × 3 block of full coverage at
// offset (1, 2) advancing 6; 'A' has a 0 × 5 block advancing 4; the space advances 6.
nFontGen::tBitmapFontFile MakeBitmapFont()
{
    nFontGen::tBitmapFontFile font;
    font.fLineHeight = kLine;
    font.fExtraMetric = 7;
    for (int code = 0; code <= 'z'; ++code) {
        nFontGen::tBitmapGlyphRecord glyph;
        glyph.fAdvance = kAdvance;
        // Codes up to and including the space keep only their advance, so a space moves the pen
        // without leaving ink for Pens to find.
        if (code > ' ') {
            glyph.fOffsetX = 1;
            glyph.fOffsetY = 2;
            glyph.fWidth = 2;
            glyph.fHeight = 3;
            // Six bytes match the 2 × 3 size. At coverage 255 the blenders store the colour
            // unmixed, so the ink can be found by comparing with kWhite exactly.
            glyph.fCoverage.assign(6, 255);
        }
        if (code == 'A') {
            glyph.fWidth = 0;
            glyph.fHeight = 5;
            glyph.fCoverage.clear();
            glyph.fAdvance = 4;
        }
        // A glyph's index is its character code, so no code may be skipped.
        font.fGlyphs.push_back(glyph);
    }
    return font;
}

class BitmapFonts : public nFontTest::FontFolder {
protected:
    void SetUp() override
    {
        FontFolder::SetUp();
        nTestFiles::WriteBytes(fTemp / "assets/aafonts/Test8.bft", nFontGen::WriteBitmapFont(MakeBitmapFont()));
        fFont = tBitmapFont::Load("Test8");
        // A fatal failure in SetUp keeps the test body from running, so the tests can use fFont
        // without checking it.
        ASSERT_NE(fFont, nullptr);
    }
    void Draw(const char16_t* text, int32_t wrap, int32_t flags, const tGLRect* clip = nullptr,
              tGLRect* bounds = nullptr, int32_t x = 0, int32_t y = 0)
    {
        // The count of -1 makes the text run to its terminator, and vAlign 0 starts the first line
        // at y unless a prefix in the text changes it.
        tBitmapFont::DrawText(fSurface.mGet(), fFont, wrap, x, y, kWhite, flags, 0, text, -1, clip, bounds, true);
    }
    // The pen x of each glyph drawn on the line starting at top: its ink's first column less 1.
    std::vector<int> Pens(int top) const
    {
        std::vector<int> pens;
        // Glyph ink starts two rows below the line's top and is two columns wide, hence the steps
        // of 2: ink at 1, 2, 7, 8 gives the pens 0 and 6. A glyph cut at the side would upset the
        // pairing.
        const std::vector<int> ink = nFontTest::InkColumns(fSurface, 100, top + 2, kWhite);
        for (size_t i = 0; i < ink.size(); i += 2)
            pens.push_back(ink[i] - 1);
        return pens;
    }

    tBitmapFont* fFont = nullptr;
    tMemorySurface fSurface{tGLPixFmt(kPixFmtRGB555), 100, 40};
};

TEST_F(BitmapFonts, LoadingOneNameTwiceInAnyCaseGivesOneFontCountedTwice)
{
    EXPECT_EQ(tBitmapFont::Load("TEST8"), fFont);
    EXPECT_EQ(static_cast<tBitmapFontEx*>(fFont)->mGetRefCount(), 2u);
    EXPECT_EQ(tBitmapFontEx::ListCount(), 1);
    EXPECT_EQ(tBitmapFont::GetFirstFont(), fFont);
    EXPECT_EQ(tBitmapFont::Find("test8"), fFont);
    char name[256] = {};
    fFont->mGetName(name, sizeof name);
    // The name keeps the spelling of the first load, not the later TEST8.
    EXPECT_STREQ(name, "Test8");
    EXPECT_EQ(fFont->mGetLineHeight(), kLine);
    EXPECT_EQ(fFont->mGetExtraMetric(), 7);
    EXPECT_EQ(fFont->mGetGlyphCount(), 'z' + 1);
    EXPECT_EQ(fFont->mGetGlyph('z' + 1), nullptr);
    // Two loads need two releases: only the one that brings the count to 0 returns true and takes
    // the font off the list. The object itself lives on until the delete below, which is why a
    // third release can still be called.
    EXPECT_FALSE(fFont->mRelease());
    EXPECT_TRUE(fFont->mRelease());
    EXPECT_EQ(tBitmapFont::GetFirstFont(), nullptr);
    EXPECT_EQ(tBitmapFontEx::ListCount(), 0);
    EXPECT_FALSE(fFont->mRelease());
    delete fFont;
    EXPECT_EQ(tBitmapFont::Load("Missing"), nullptr);
    EXPECT_EQ(tBitmapFontEx::LiveCount(), 0);
}

TEST_F(BitmapFonts, AGlyphOfWidthZeroHasNoPixelsButAdvancesThePen)
{
    const tBitmapGlyph* empty = fFont->mGetGlyph('A');
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->fPixels, nullptr);
    EXPECT_EQ(empty->fHeight, 5);
    Draw(u"AB", 100, 0);
    // The A moves the pen by 4 and leaves no ink, so the only pen found is the B's.
    EXPECT_EQ(Pens(0), (std::vector<int>{4}));
    EXPECT_EQ(fFont->mGetTextWidth(u"AB", -1), 4 + kAdvance);
}

TEST_F(BitmapFonts, HalfCoverageOfWhiteOverBlackIs0x4210In555)
{
    const tGLRect clip{0, 0, 4, 4};
    uint16_t pixel = 0;
    const uint8_t coverage = 128;
    // The destination is the glyph's own top left pixel, not the surface's origin, so a single
    // uint16_t is enough for a 1 × 1 glyph at (1, 1).
    BlendGlyph555(clip, kWhite, 1, 1, 8, reinterpret_cast<uint8_t*>(&pixel), 1, 1, &coverage);
    // 31 × 128 ÷ 255 rounds to 16 in each channel, and 16 << 10 | 16 << 5 | 16 is 0x4210. In 5-6-5
    // the green is 63 × 128 ÷ 255, rounded to 32, which gives 0x8410 below.
    EXPECT_EQ(pixel, 0x4210);
    pixel = 0;
    BlendGlyph565(clip, 0xFFFF, 1, 1, 8, reinterpret_cast<uint8_t*>(&pixel), 1, 1, &coverage);
    EXPECT_EQ(pixel, 0x8410);
    pixel = 0x1234;
    const uint8_t none = 0;
    BlendGlyph555(clip, kWhite, 1, 1, 8, reinterpret_cast<uint8_t*>(&pixel), 1, 1, &none);
    EXPECT_EQ(pixel, 0x1234);
}

TEST_F(BitmapFonts, APrefixCentresVerticallyAndAnyOtherOnlyDropsTwoCharacters)
{
    const tGLRect clip{0, 0, 100, 40};
    Draw(u"\\vCB", 100, 0, &clip);
    // The line starts at (40 - 10) ÷ 2 = 15 and the ink two rows lower, at 17.
    EXPECT_EQ(nFontTest::InkRows(fSurface, 40, 1, kWhite), (std::vector<int>{17, 18, 19}));
    fSurface->mFillRect(0, nullptr);
    Draw(u"\\xBB", 100, 0);
    EXPECT_EQ(Pens(0), (std::vector<int>{0, kAdvance}));
    fSurface->mFillRect(0, nullptr);
    Draw(u"\\vb\\xB", 100, 0, &clip);
    // The bottom line starts at 40 - 10 = 30. The second prefix is dropped too and leaves the
    // alignment set by the first.
    EXPECT_EQ(nFontTest::InkRows(fSurface, 40, 1, kWhite), (std::vector<int>{32, 33, 34}));
}

TEST_F(BitmapFonts, Flag0x80KeepsALongTextOnOneLineAndWrappingBreaksAtSpaces)
{
    tGLRect bounds;
    Draw(u"BB BB BB", 10, 0x80, nullptr, &bounds);
    EXPECT_EQ(bounds, (tGLRect{0, 0, 8 * kAdvance, kLine}));
    fSurface->mFillRect(0, nullptr);
    Draw(u"BB BB BB", 2 * kAdvance, 0, nullptr, &bounds);
    // Each BB fills the 12 pixels exactly, and the space at a break adds nothing to the line's
    // width.
    EXPECT_EQ(bounds, (tGLRect{0, 0, 2 * kAdvance, 3 * kLine}));
    EXPECT_EQ(Pens(20), (std::vector<int>{0, kAdvance}));
}

TEST_F(BitmapFonts, AJustifiedParagraphsLastLineIsNotJustified)
{
    Draw(u"B B B B", 5 * kAdvance + 8, 3);
    // B B B is 30 wide in 38, so its two spaces get 4 each: the second B moves from 12 to 16, the
    // third from 24 to 32.
    EXPECT_EQ(Pens(0), (std::vector<int>{0, 2 * kAdvance + 4, 4 * kAdvance + 8}));
    EXPECT_EQ(Pens(kLine), (std::vector<int>{0}));
}

TEST_F(BitmapFonts, AClipLargerThanTheSurfaceIsCutToIt)
{
    const tGLRect clip{-50, -50, 500, 500};
    tGLRect bounds;
    Draw(u"BBBBBBBBBBBBBBBBBBBBBB", 1000, 0x80, &clip, &bounds, -3, 37);
    EXPECT_EQ(bounds, (tGLRect{0, 37, 100, 40}));
    // Column 4 belongs to the second B, whose pen is at 3. Its ink rows would be 39 to 41, but the
    // surface ends after 39.
    EXPECT_EQ(nFontTest::InkRows(fSurface, 40, 4, kWhite), (std::vector<int>{39}));
}

TEST_F(BitmapFonts, NothingIsDrawnOnOtherFormatsOrWithoutSurfaceAndLayoutNeedsAClip)
{
    tMemorySurface other(tGLPixFmt(kPixFmtXRGB8888), 10, 10);
    tBitmapFont::DrawText(other.mGet(), fFont, 100, 0, 0, kWhite, 0, 0, u"BB", -1, nullptr, nullptr, true);
    for (uint8_t byte : other.mBytes())
        EXPECT_EQ(byte, 0);
    tBitmapFont::DrawText(nullptr, fFont, 100, 0, 0, kWhite, 0, 0, u"BB", -1, nullptr, nullptr, true);
    tGLRect bounds{1, 2, 3, 4};
    tBitmapFont::DrawText(nullptr, fFont, 100, 0, 0, kWhite, 0, 0, u"BB", -1, nullptr, &bounds, false);
    // Without a clip the layout returns before writing bounds, so the caller's values stay.
    EXPECT_EQ(bounds, (tGLRect{1, 2, 3, 4}));
    const tGLRect clip{0, 0, 50, 50};
    tBitmapFont::DrawText(nullptr, fFont, 100, 0, 0, kWhite, 0, 0, u"BB", -1, &clip, &bounds, false);
    EXPECT_EQ(bounds, (tGLRect{0, 0, 2 * kAdvance, kLine}));
}

TEST_F(BitmapFonts, SaveThenLoadGivesTheSameFont)
{
    ASSERT_TRUE(fFont->mSave("copy.bft"));
    tBitmapFontEx copy;
    ASSERT_TRUE(copy.mLoad("copy.bft"));
    EXPECT_EQ(copy.mGetNameText(), "copy");
    EXPECT_EQ(nPlatform::ReadFileAsBytes(fTemp / "copy.bft"),
              nPlatform::ReadFileAsBytes(fTemp / "assets/aafonts/Test8.bft"));
    ASSERT_EQ(copy.mGetGlyphCount(), fFont->mGetGlyphCount());
    for (char16_t code = 0; code < copy.mGetGlyphCount(); ++code) {
        const tBitmapGlyph* a = copy.mGetGlyph(code);
        const tBitmapGlyph* b = fFont->mGetGlyph(code);
        EXPECT_EQ(a->fAdvance, b->fAdvance);
        EXPECT_EQ(a->fWidth, b->fWidth);
        EXPECT_EQ(a->fHeight, b->fHeight);
        EXPECT_EQ(a->fOffsetX, b->fOffsetX);
        EXPECT_EQ(a->fOffsetY, b->fOffsetY);
    }
}

TEST(BitmapGlyph, ResizeKeepsTheSharedCornerAndCopiesAreDeep)
{
    tBitmapGlyph glyph;
    ASSERT_TRUE(glyph.mResize(3, 2, false));
    for (int i = 0; i < 6; ++i)
        glyph.fPixels[i] = static_cast<uint8_t>(i + 1);
    ASSERT_TRUE(glyph.mResize(2, 3, true));
    EXPECT_EQ(glyph.fPixels[0], 1);
    EXPECT_EQ(glyph.fPixels[1], 2);
    // Rows 1 2 3 and 4 5 6 become 1 2, 4 5 and 0 0: kept pixels hold their row and column, not
    // their index, and new ones are 0.
    EXPECT_EQ(glyph.fPixels[2], 4);
    EXPECT_EQ(glyph.fPixels[3], 5);
    EXPECT_EQ(glyph.fPixels[4], 0);
    tBitmapGlyph copy = glyph;
    EXPECT_NE(copy.fPixels.get(), glyph.fPixels.get());
    EXPECT_EQ(copy.fPixels[3], 5);
    EXPECT_FALSE(glyph.mResize(-1, 2, true));
    ASSERT_TRUE(glyph.mResize(0, 9, true));
    EXPECT_EQ(glyph.fPixels, nullptr);
}

}  // namespace

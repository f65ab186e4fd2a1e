/*
 * Renders glyphs of an installed DejaVu face and checks properties of the pixels, not exact
 * images. The fixture opens the face at one size for the render tests. The error test starts from
 * an empty rasterizer and goes through the failing calls before it opens a real font.
 */
#include "platform/FontRaster.h"

#include "platform/FontFiles.h"
#include "platform/testing/FolderTestSupport.h"

#include <gtest/gtest.h>

namespace {

class FontRasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running without an open face at a
        // size.
        std::optional<nPlatform::tFontFile> file = nPlatform::FindFontFile("DejaVu Sans Mono");
        ASSERT_TRUE(file) << nPlatform::FontFileErrorText();
        ASSERT_TRUE(fRaster.mOpen(file->fPath)) << nPlatform::FontRasterErrorText();
        ASSERT_TRUE(fRaster.mSetSize(12, 96)) << nPlatform::FontRasterErrorText();
    }

    // Sums the coverage bytes as a measure of how much is drawn; a blank glyph gives 0.
    int Ink(const nPlatform::tRenderedGlyph& glyph)
    {
        int sum = 0;
        for (uint8_t c : glyph.fCoverage)
            sum += c;
        return sum;
    }

    nPlatform::tFontRasterizer fRaster;
};

TEST_F(FontRasterTest, OneBitGlyphsHaveOnlyFullInkAndMonospacedAdvances)
{
    const nPlatform::tFontMetrics metrics = fRaster.mGetMetrics();
    // 12 points at 96 dpi are 16 pixels per em, so more than half an em must lie above the
    // baseline.
    EXPECT_GT(metrics.fAscent, 8);
    EXPECT_GT(metrics.fDescent, 0);
    std::optional<nPlatform::tRenderedGlyph> w = fRaster.mRender(U'W', nPlatform::tGlyphMode::kOneBit);
    std::optional<nPlatform::tRenderedGlyph> i = fRaster.mRender(U'i', nPlatform::tGlyphMode::kOneBit);
    ASSERT_TRUE(w && i);
    // A wide and a narrow letter move the pen equally in a monospaced face.
    EXPECT_EQ(w->fAdvance, i->fAdvance);
    EXPECT_EQ(w->fCoverage.size(), static_cast<size_t>(w->fWidth * w->fRows));
    EXPECT_LE(w->fTop, metrics.fAscent);
    for (uint8_t c : w->fCoverage)
        ASSERT_TRUE(c == 0 || c == 255);
    EXPECT_GT(Ink(*w), 0);
    std::optional<nPlatform::tRenderedGlyph> space = fRaster.mRender(U' ', nPlatform::tGlyphMode::kOneBit);
    ASSERT_TRUE(space);
    EXPECT_EQ(Ink(*space), 0);
    EXPECT_EQ(space->fAdvance, w->fAdvance);
}

TEST_F(FontRasterTest, CoverageGlyphsBlendAndSyntheticBoldAddsInk)
{
    std::optional<nPlatform::tRenderedGlyph> plain = fRaster.mRender(U'O', nPlatform::tGlyphMode::kCoverage);
    ASSERT_TRUE(plain);
    bool grey = false;
    for (uint8_t c : plain->fCoverage)
        grey = grey || (c > 0 && c < 255);
    // Values strictly between 0 and 255 come from anti-aliasing at the curve's edges.
    EXPECT_TRUE(grey);
    fRaster.mSetSynthetic(true, false);
    std::optional<nPlatform::tRenderedGlyph> bold = fRaster.mRender(U'O', nPlatform::tGlyphMode::kCoverage);
    ASSERT_TRUE(bold);
    EXPECT_GT(Ink(*bold), Ink(*plain));
    // The same request gives the same pixels.
    std::optional<nPlatform::tRenderedGlyph> again = fRaster.mRender(U'O', nPlatform::tGlyphMode::kCoverage);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->fCoverage, bold->fCoverage);
    EXPECT_TRUE(fRaster.mHasGlyph(U'A'));
    // A private-use code point, which the face is expected not to map.
    EXPECT_FALSE(fRaster.mHasGlyph(0x10FFFD));
}

TEST(FontRasterErrors, RefusesMissingFilesNonFontsAndBadSizes)
{
    nPlatform::tFontRasterizer raster;
    // No file is open yet, so both the size and the render are refused.
    EXPECT_FALSE(raster.mSetSize(12, 96));
    EXPECT_FALSE(raster.mRender(U'A', nPlatform::tGlyphMode::kOneBit));
    nPlatform::tTestFolder temp;
    temp.Write("bad.ttf", "nothing of a font");
    EXPECT_FALSE(raster.mOpen(temp / "bad.ttf"));
    EXPECT_NE(nPlatform::FontRasterErrorText().find("bad.ttf"), std::string::npos);
    EXPECT_FALSE(raster.mOpen(temp / "missing.ttf"));
    EXPECT_FALSE(raster.mIsOpen());
    std::optional<nPlatform::tFontFile> file = nPlatform::FindFontFile("DejaVu Sans");
    ASSERT_TRUE(file);
    ASSERT_TRUE(raster.mOpen(file->fPath));
    // Zero is below the lowest accepted value of either argument. The valid size afterwards shows
    // that a refusal does not spoil the open face.
    EXPECT_FALSE(raster.mSetSize(0, 96));
    EXPECT_FALSE(raster.mSetSize(12, 0));
    EXPECT_TRUE(raster.mSetSize(8, 96));
}

}  // namespace

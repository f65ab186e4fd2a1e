/*
 * Draws and measures with an installed DejaVu Sans, and checks that a missing font, a missing face
 * and broken UTF-8 are refused.
 */
#include "platform/TextRaster.h"

#include "platform/testing/FontFileTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TextRaster, RendersAndMeasuresALine)
{
    std::string font = nTesting::InstalledFontFile("DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    nPlatform::tTextRaster raster;
    ASSERT_TRUE(raster.Open(font, 24));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(raster.Measure("Paused", width, height));
    // The bounds are loose, about 8 to 20 pixels for each of the six letters, so that small
    // differences in hinting do not matter.
    EXPECT_GT(width, 50);
    EXPECT_LT(width, 120);
    EXPECT_GE(height, 24);
    nPlatform::tCoverage coverage;
    ASSERT_TRUE(raster.Render("Paused", coverage));
    EXPECT_EQ(coverage.fWidth, width);
    int full = 0;
    for (uint8_t value : coverage.fPixels)
        full += value == 255;
    EXPECT_GT(full, 20);
}

TEST(TextRaster, RefusesMissingFontsAndInvalidText)
{
    nPlatform::tTextRaster raster;
    EXPECT_FALSE(raster.Open("/nonexistent/font.ttf", 12));
    EXPECT_NE(nPlatform::TextRasterErrorText().find("/nonexistent/font.ttf"), std::string::npos);
    int32_t width = 0, height = 0;
    // The failed Open left no face, so Measure refuses even valid text.
    EXPECT_FALSE(raster.Measure("x", width, height));
    std::string font = nTesting::InstalledFontFile("DejaVuSans.ttf");
    ASSERT_TRUE(raster.Open(font, 12));
    // C3 announces a second byte that never comes.
    EXPECT_FALSE(raster.Measure("\xC3", width, height));
}

}  // namespace

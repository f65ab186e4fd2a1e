// fontgen's cast fonts read back and drawn by the framework's cast-font reader.
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/UI/Text/CastFont.h"
#include "tools/common/ToolTestSupport.h"
#include "tools/fontgen/FontGen.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace {

// Resets the cast fonts on both sides of a test, so that no font read in one test is still there
// in the next. The reset runs inside the base fixture's own set-up and tear-down.
class ArtFontTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        ResetCastFontsForTesting();
    }
    void TearDown() override
    {
        ResetCastFontsForTesting();
        FileTest::TearDown();
    }
};

// Runs the tool to put fntB.art on disk, lets the framework draw a text with it, and compares the
// result with an image composed here from the glyphs in memory.
TEST_F(ArtFontTest, ACastFontFromTheRecipeDrawsItsGlyphsWhereTheReaderPutsThem)
{
    const std::string recipe = "art fntB.art 1 12 1 32-126\n";
    MakeFile("r.txt", recipe);
    std::ostringstream out;
    ASSERT_EQ(
        nFontGen::Run(
            {At("r.txt"), "--glyphs", At("g"), "--list", At("fonts.txt"), "--bft", At("aa"), "--art", At("prog")}, out),
        0)
        << out.str();
    // Rendering the same recipe again supplies the expected numbers, so the test holds whatever
    // the shapes of the installed face are.
    const nFontGen::tRecipe parsed = nFontGen::ParseRecipe(recipe, "r.txt");
    const nFontGen::tArtFontFile font = nFontGen::RenderArtFont(parsed, parsed.fFonts[0]);

    constexpr uint32_t kFontB = 0x01000100;
    const char* text = "Hg!";
    int32_t advances = 0, widest = 0;
    // The widest advance is taken over all 256 characters, not just those of the text, because the
    // font's maximum is asked for without a text.
    for (int c = 0; c < 256; ++c)
        widest = std::max(widest, font.fGlyphs[static_cast<size_t>(c)].fAdvance);
    for (const char* c = text; *c; ++c)
        advances += font.fGlyphs[static_cast<uint8_t>(*c)].fAdvance;
    EXPECT_EQ(CastTextWidth(text, kFontB), advances);
    EXPECT_EQ(CastFontMaxWidth(kFontB), widest);
    EXPECT_EQ(CastFontLineHeight(kFontB), static_cast<int32_t>(font.fLineSpacing));

    constexpr int kWidth = 64, kHeight = 32, kX = 5, kY = 3;
    std::vector<uint16_t> pixels(kWidth * kHeight, 0);
    tCastTextBlock block;
    block.fX = kX;
    block.fY = kY;
    block.fColour = 0x7FFF;
    block.fWrapWidth = kWidth;
    block.fFontWord = kFontB;
    block.fText = text;
    block.fPixels = pixels.data();
    // The pitch is in bytes: 64 pixels of 16 bits make 128.
    block.fPitch = kWidth * 2;
    block.fHeight = kHeight;
    LayoutCastText(true, block);

    std::vector<uint16_t> expected(kWidth * kHeight, 0);
    int32_t pen = kX;
    int ink = 0;
    for (const char* c = text; *c; ++c) {
        const nFontGen::tArtGlyph& g = font.fGlyphs[static_cast<uint8_t>(*c)];
        for (uint32_t y = 0; y < font.fHeight; ++y)
            for (int32_t x = 0; x < g.fWidth; ++x)
                if (g.fInk[y * static_cast<size_t>(g.fWidth) + static_cast<size_t>(x)] != 0) {
                    // The bearing shifts the ink but not the pen. No ascent is added, since row 0
                    // of a glyph is the top of the line at kY.
                    expected[(kY + y) * kWidth + static_cast<uint32_t>(pen + g.fBearing + x)] = 0x7FFF;
                    ++ink;
                }
        pen += g.fAdvance;
    }
    // Without this, two blank images would compare equal and the test would pass.
    EXPECT_GT(ink, 20) << "the glyphs have ink";
    EXPECT_EQ(pixels, expected);
}

// The folder is optional on the command line, so the failure has to come from the recipe's cast
// font and name the recipe line that asks for it.
TEST_F(ArtFontTest, ARecipeWithCastFontsNeedsTheArtFolder)
{
    MakeFile("r.txt", "art fntA.art 1 8 1 32-126\n");
    EXPECT_EQ(nToolTest::ErrorOf([&] {
                  std::ostringstream out;
                  nFontGen::Run({At("r.txt"), "--glyphs", At("g"), "--list", At("fonts.txt"), "--bft", At("aa")}, out);
              }),
              At("r.txt") + ":1: a cast font needs --art <folder>");
}

}  // namespace

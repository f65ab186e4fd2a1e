/*
 * Draws short strings into a 16-bit pixel buffer with generated fonts and checks the layout by the
 * columns where ink begins. The fixture writes the font files, installs a string table holding the
 * single error text that the loading tests compare, and resets the cast fonts around each test. In
 * a font word the top byte selects the alignment and the second-lowest byte the font file, so
 * 0x01000100 is left-aligned fntB.art. The later tests leave the fixture's buffer aside to check
 * error texts, widths and drawing through a surface.
 */
#include "Vantor/UI/Text/CastFont.h"

#include "Vantor/Base/Debug/DebugPart.h"
#include "Vantor/Base/FileInterface/FileInterfaceTestSupport.h"
#include "Vantor/UI/Scene/UIStringTable.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "Vantor/UI/Surface/Surface.h"
#include "tools/fontgen/ArtFontFile.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCastFontTest {

namespace {

// A glyph drawn for a line at y 0 covers rows 0 to 3, and the next line starts at row 5, so one
// blank row parts the lines.
constexpr uint32_t kHeight = 4;
constexpr uint32_t kAscent = 3;
constexpr uint32_t kLineSpacing = 5;
// Must differ from 0, the value the buffers are cleared to, or ink could not be told from
// background.
constexpr uint16_t kInk = 0x7FFF;

// Letters are solid blocks two columns wide and `advance` apart; a space is 2 wide and
// blank; code 200 is 5 wide, drawn one column right of the pen, advancing 7.
std::vector<uint8_t> MakeFont(int32_t letterAdvance)
{
    nFontGen::tArtFontFile font;
    font.fHeight = kHeight;
    font.fAscent = kAscent;
    font.fLineSpacing = kLineSpacing;
    // Letters advance by more than their two columns of ink, which leaves a blank column between
    // neighbours; Starts needs that gap to see each letter.
    for (int c = 'a'; c <= 'z'; ++c) {
        nFontGen::tArtGlyph& g = font.fGlyphs[static_cast<size_t>(c)];
        g.fAdvance = letterAdvance;
        g.fWidth = 2;
        g.fInk.assign(2 * kHeight, 1);
    }
    // A space gets an advance but no ink, so it moves the pen and draws nothing.
    font.fGlyphs[' '].fAdvance = 2;
    nFontGen::tArtGlyph& wide = font.fGlyphs[200];
    wide.fAdvance = 7;
    wide.fBearing = 1;
    wide.fWidth = 5;
    wide.fInk.assign(5 * kHeight, 1);
    return nFontGen::WriteArtFont(font);
}

class CastFontTest : public nFileInterfaceTest::FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        ResetCastFontsForTesting();
        std::string table;
        // A zero byte before each character turns the ASCII text into 16-bit characters with the
        // high byte first.
        for (char c : std::string("|tX5Error_X5FONT_ReadAssets|tX5Error_X5FONT_ReadAssets\r\n")) {
            table += '\0';
            table += c;
        }
        MakeFile("prog/ux5.txt", table);
        fStrings.mLoad(tString("ux5.txt"), false);
        // The table is a member of the fixture, so TearDown uninstalls it before the fixture is
        // destroyed.
        tUIStringTable::Install(&fStrings);
        // The two fonts differ only in letter advance, 3 against 4, so the start of a second
        // letter tells which file was used.
        Put("fntA.art", MakeFont(3));
        Put("fntB.art", MakeFont(4));
    }
    void TearDown() override
    {
        tUIStringTable::Install(nullptr);
        ResetCastFontsForTesting();
        FileTest::TearDown();
    }
    void Put(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        MakeFile("prog/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // Lays the text out at (0, 0) in a 64 × 40 buffer.
    void Draw(const char* text, uint32_t word, uint32_t wrap)
    {
        // Clears the ink of an earlier Draw, so one test can draw several times.
        fPixels.assign(kWidth * kRows, 0);
        tCastTextBlock block;
        block.fColour = kInk;
        block.fWrapWidth = wrap;
        block.fFontWord = word;
        block.fText = text;
        block.fPixels = fPixels.data();
        // The pitch counts bytes: 64 pixels of two bytes make 128.
        block.fPitch = kWidth * 2;
        block.fHeight = kRows;
        LayoutCastText(true, block);
    }
    // The columns where ink starts (a left edge) on line n.
    std::vector<int> Starts(int line) const
    {
        std::vector<int> starts;
        // Looks only at the top pixel row of the line. That is enough because the test glyphs are
        // solid blocks, whose every row has the same edges.
        const int row = line * static_cast<int>(kLineSpacing);
        for (int x = 0; x < kWidth; ++x)
            if (fPixels[row * kWidth + x] == kInk && (x == 0 || fPixels[row * kWidth + x - 1] != kInk))
                starts.push_back(x);
        return starts;
    }

    static constexpr int kWidth = 64;
    static constexpr int kRows = 40;
    twDebugPart fDebug;  // the trace channel of an unknown alignment prints through it
    std::vector<uint16_t> fPixels;
    tUIStringTable fStrings;
};

// Runs the body and gives the text of the engine error it throws, or "(none)" when it returns
// normally. Only the low byte of each character is kept, which suffices for the ASCII texts
// compared here.
std::string ErrorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const tX5EngineErr& error) {
        std::string out;
        for (int32_t i = 0; i < error.mGetMessage().mLength(); ++i)
            out += static_cast<char>(error.mGetMessage()[i] & 0xFF);
        return out;
    }
    return "(none)";
}

TEST_F(CastFontTest, TheFontNumberPicksTheFileAndTheAlignmentByteLeftAligns)
{
    Draw("ab", 0x01000100, 40);
    EXPECT_EQ(Starts(0), (std::vector<int>{0, 4})) << "fntB.art";
    // Alignment byte 0 is none of the four known ones, and the line still starts at column 0.
    Draw("ab", 0, 40);
    EXPECT_EQ(Starts(0), (std::vector<int>{0, 3})) << "fntA.art";
    EXPECT_EQ(CastTextWidth("ab", 0x01000100), 8);
    EXPECT_EQ(CastTextWidth("ab", 0), 6);
    EXPECT_EQ(CastFontLineHeight(0), 5);
    // The widest advance is that of code 200, not of a letter.
    EXPECT_EQ(CastFontMaxWidth(0), 7);
}

TEST_F(CastFontTest, AWordWiderThanTheWrapWidthBreaksAtTheOverflowingCharacter)
{
    // Three letters take 9 of the 10 pixels and a fourth would need 12; with no blank to break at,
    // the line ends before the fourth.
    Draw("aaaaa", 0x01000000, 10);
    EXPECT_EQ(Starts(0), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ(Starts(1), (std::vector<int>{0, 3}));
}

TEST_F(CastFontTest, AJustifiedLineTakesTheSlackInItsSpaceAndTheLastLineStaysUnjustified)
{
    // "ab cd" is 14 wide; "ab cd " and "efgh" pass 24, so the line breaks after the space.
    Draw("ab cd efgh", 0x04000000, 24);
    // The pen stands at 6 after "ab"; the space adds its own 2 and the slack of 24 - 14 = 10, so
    // "c" starts at 18.
    EXPECT_EQ(Starts(0), (std::vector<int>{0, 3, 18, 21})) << "the 10 pixels go into the space";
    EXPECT_EQ(Starts(1), (std::vector<int>{0, 3, 6, 9}));
}

TEST_F(CastFontTest, AGlyphWiderThanTheWrapWidthStillTakesALineOfItsOwn)
{
    // Each "a" advances 3, more than the width of 1, so every line holds the single character that
    // BreakLine grants it.
    Draw("aa", 0x01000000, 1);
    EXPECT_EQ(Starts(0), (std::vector<int>{0}));
    EXPECT_EQ(Starts(1), (std::vector<int>{0}));
    EXPECT_TRUE(Starts(2).empty()) << "and the text ends";
}

TEST_F(CastFontTest, GlyphsAreCutAtTheBufferEvenWithoutAClip)
{
    fPixels.assign(kWidth * kRows, 0);
    tCastTextBlock block;
    block.fX = kWidth - 1;
    block.fY = kRows - 2;
    block.fColour = kInk;
    block.fWrapWidth = 100;
    block.fFontWord = 0x01000000;
    block.fText = "a";
    block.fPixels = fPixels.data();
    block.fPitch = kWidth * 2;
    block.fHeight = kRows;
    LayoutCastText(true, block);
    // The glyph is 2 by 4 pixels at column 63, row 38: one column and two rows of it lie inside,
    // hence the two inked pixels counted below.
    EXPECT_EQ(fPixels[(kRows - 2) * kWidth + kWidth - 1], kInk);
    // Column 64 of row 38 would be column 0 of row 39 in memory.
    EXPECT_EQ(fPixels[(kRows - 1) * kWidth + 0], 0) << "the column past the row is not written";
    EXPECT_EQ(std::count(fPixels.begin(), fPixels.end(), kInk), 2);
}

TEST_F(CastFontTest, ALineFeedGivesTwoLinesEvenWhenBothWouldFit)
{
    // All four letters need only 12 of the 60 pixels, so the break can come from the line feed
    // alone.
    Draw("ab\ncd", 0x01000000, 60);
    EXPECT_EQ(Starts(0), (std::vector<int>{0, 3}));
    EXPECT_EQ(Starts(1), (std::vector<int>{0, 3}));
}

struct tAlignCase {
    const char* fName;
    uint32_t fAlignment;
    int fFirst;
};

class CastFontAlignment : public CastFontTest, public testing::WithParamInterface<tAlignCase> {};

TEST_P(CastFontAlignment, PlacesTheLineInTheWrapWidth)
{
    // The capture has to exist before Draw, since the question mark is printed during layout.
    tDebugPart::tCaptureText capture;
    // The line leaves 21 - 6 = 15 pixels: right alignment starts at 15, centring at 15 / 2 = 7,
    // rounded down.
    Draw("ab", GetParam().fAlignment << 24, 21);  // "ab" is 6 wide
    EXPECT_EQ(Starts(0).front(), GetParam().fFirst);
    // Compares two truths: a question mark must appear for the alignment above 4 and must be
    // missing for 1 to 4.
    EXPECT_EQ(capture.mText().find('?') != std::string::npos, GetParam().fAlignment > 4) << capture.mText();
}

INSTANTIATE_TEST_SUITE_P(Alignments, CastFontAlignment,
                         testing::Values(tAlignCase{"Left", 1, 0}, tAlignCase{"Centred", 2, 7},
                                         tAlignCase{"Right", 3, 15}, tAlignCase{"JustifiedLastLine", 4, 0},
                                         tAlignCase{"UnknownPrintsAQuestionMark", 9, 0}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(CastFontTest, CodeTwoHundredUsesItsOwnAdvanceAndGlyph)
{
    // The literal is split because a hex escape takes every hex digit that follows, and "a" is
    // one.
    Draw("\xC8"
         "a",
         0x01000000, 60);
    EXPECT_EQ(Starts(0), (std::vector<int>{1, 7})) << "the bearing moves the glyph; the advance the pen";
    EXPECT_EQ(fPixels[5], kInk);
    EXPECT_EQ(fPixels[6], 0) << "five columns wide";
    EXPECT_EQ(CastTextWidth("\xC8", 0), 7);
}

TEST_F(CastFontTest, TheNameTableGivesTheSameWordForEveryName)
{
    EXPECT_EQ(CastFontWordFromName("monaco"), 0x100u);
    EXPECT_EQ(CastFontWordFromName("HELVETICA"), 0x100u);
    EXPECT_EQ(CastFontWordFromName("Courier"), 0x100u);
}

TEST_F(CastFontTest, AMissingFontRaisesReadAssetsAndTheNextUseTriesAgain)
{
    // Font 2 is fntC.art, which SetUp does not write.
    EXPECT_EQ(ErrorOf([] { GetCastFont(0x0200); }), "tX5Error_X5FONT_ReadAssets");
    Put("fntC.art", MakeFont(5));
    // The width of 5 comes from the file just written, so the earlier failure was not remembered.
    EXPECT_EQ(CastTextWidth("a", 0x0200), 5);
    EXPECT_EQ(ErrorOf([] { GetCastFont(0x0B00); }), "tX5Error_X5FONT_ReadAssets") << "no eleventh slot";
}

TEST_F(CastFontTest, AFontFileShorterThanItsBitmapIsRefused)
{
    std::vector<uint8_t> cut = MakeFont(3);
    // One missing byte at the end cuts the bitmap while the tables before it stay whole.
    cut.resize(cut.size() - 1);
    Put("fntD.art", cut);
    EXPECT_EQ(ErrorOf([] { GetCastFont(0x0300); }), "tX5Error_X5FONT_ReadAssets");
    // A hundred bytes end inside the advance table, which begins at offset 32 and has 256 entries.
    Put("fntE.art", std::vector<uint8_t>(100, 0));
    EXPECT_EQ(ErrorOf([] { GetCastFont(0x0400); }), "tX5Error_X5FONT_ReadAssets");
}

TEST_F(CastFontTest, SurfaceTextIsClippedToTheSurfaceAndFollowsABottomUpBuffer)
{
    std::vector<uint16_t> pixels(16 * 8, 0);
    tSurface surface(pixels.data(), 0, 0, 16, 8, 32, 0, 1);
    const tRect16 clip = MakeRect16(0, 0, 4, 8);
    // "a" inks columns 0 and 1 and "b" columns 3 and 4, so a clip ending at 4 cuts "b" in half.
    ASSERT_TRUE(surface.mDrawText(0, 1, kInk, 0x01000000, "abc", &clip));
    // Row 1 of the rectangle is buffer row 6; the clip keeps the first glyph and a column.
    EXPECT_EQ(pixels[6 * 16 + 0], kInk);
    EXPECT_EQ(pixels[6 * 16 + 3], kInk);
    EXPECT_EQ(pixels[6 * 16 + 4], 0) << "clipped";
    EXPECT_EQ(pixels[1 * 16 + 0], 0) << "not drawn top-down";

    const tRect16 empty = MakeRect16(20, 0, 30, 8);
    // The clip starts at column 20 of a surface 16 wide; nothing is left to draw in, which is
    // reported as false.
    EXPECT_FALSE(surface.mDrawText(0, 0, kInk, 0x01000000, "a", &empty));
    const tRect16 box = MakeRect16(2, 2, 16, 8);
    std::fill(pixels.begin(), pixels.end(), 0);
    ASSERT_TRUE(surface.mDrawTextInset(&box, 3, 1, kInk, 0x01000000, "a"));
    // Left 2 + 3 gives column 5; top 2 + 1 gives row 3, stored bottom-up as row 4.
    EXPECT_EQ(pixels[(8 - 1 - 3) * 16 + 5], kInk) << "at (left + dx, top + dy)";
    tSurface none;
    EXPECT_FALSE(none.mDrawTextInRect(nullptr, kInk, 0, "a"));
}

}  // namespace

}  // namespace nCastFontTest

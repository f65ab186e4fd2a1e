/*
 * Checks the blitters pixel by pixel on small images. Each sprite is described as a
 * tUISpriteImage, turned into bytes by WriteUISprite and drawn into a buffer held in a vector,
 * which is then compared with values worked out by hand. Most drawing cases sit in one table run
 * by a single test; blend limits, tinting, hit tests, lines, fills and clipping have their own.
 * Pixels that should stay untouched are compared too, so a stray write also fails.
 */
#include "Vantor/UI/Sprite/SpriteBlit.h"

#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Nonzero in each channel, so a pixel written black differs from one left alone.
constexpr uint16_t kBack = 0x0421;  // 1, 1, 1

// Does not mask its arguments: a channel above 31 would spill into the one above it.
uint16_t Rgb(int r, int g, int b)
{
    return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Rows are stored without gaps, so the pitch is twice the width. At and Row count rows in memory
// order, so after a bottom-up draw the sprite's top row is found at the highest row number.
struct tBuffer {
    int32_t fWidth;
    int32_t fHeight;
    std::vector<uint16_t> fPixels;

    tBuffer(int32_t width, int32_t height, uint16_t fill = kBack)
        : fWidth(width),
          fHeight(height),
          fPixels(size_t(width) * size_t(height), fill)
    {
    }
    uint16_t At(int32_t x, int32_t y) const { return fPixels[size_t(y) * size_t(fWidth) + size_t(x)]; }
    int32_t Pitch() const { return fWidth * 2; }
    std::vector<uint16_t> Row(int32_t y) const
    {
        return std::vector<uint16_t>(fPixels.begin() + long(y) * fWidth, fPixels.begin() + long(y + 1) * fWidth);
    }
};

// The low byte of a colour is its palette index, so an expected 0x1007 can be read as index 7.
std::vector<uint16_t> Palette()
{
    std::vector<uint16_t> palette(256);
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = static_cast<uint16_t>(0x1000 + i);
    return palette;
}

// One entry of rows is one sprite row, and the height follows from their number. A palette is
// added for 8 bits only.
tUISpriteImage RunImage(int16_t bits, int16_t width, std::vector<tUISpriteRow> rows, int16_t opacity = 255)
{
    tUISpriteImage image;
    image.fWidth = width;
    // The height has to be taken before rows is moved from below.
    image.fHeight = static_cast<int16_t>(rows.size());
    image.fBitsPerPixel = bits;
    image.fEncoding = nUISprite::kRunLength;
    image.fOpacity = opacity;
    image.fRows = std::move(rows);
    if (bits == 8)
        image.fPalette = Palette();
    return image;
}

// The default clip is the whole 16 x 4 buffer of the table test, so a case sets only what it is
// about.
struct tDraw {
    int32_t fLeft = 0;
    int32_t fTop = 0;
    tRect16 fClip{0, 0, 16, 4};
    uint32_t fTint = 0;
    bool fTransparency = true;
    bool fBottomUp = false;
};

struct tBlitCase {
    std::string fName;
    tUISpriteImage fImage;
    tDraw fDraw;
    int32_t fRow;                     // the buffer row compared
    std::vector<uint16_t> fExpected;  // its first pixels; the rest stays background
};

// The first three each fill a single channel and D has three different values, so swapped channels
// would show.
const uint16_t A = Rgb(31, 0, 0), B = Rgb(0, 31, 0), C = Rgb(0, 0, 31), D = Rgb(10, 20, 30);
const uint16_t kTint = Rgb(20, 10, 30);

std::vector<tBlitCase> BlitCases()
{
    using R = tUISpriteRun;
    std::vector<tBlitCase> cases;
    // Runs: [A B] literal, 3 x C repeat, [D] literal.
    const tUISpriteRow straddle{R::Literal({A, B}), R::Repeat(3, C), R::Literal({D})};
    {
        tDraw d;
        // At left 2 the row covers A at 2, B at 3, C at 4 to 6 and D at 7. The three cases below
        // change only the clip, so the expected rows are this one with pixels masked off.
        d.fLeft = 2;
        d.fClip = {5, 0, 16, 1};  // inside the repeat run (x 4 to 6)
        cases.push_back({"Runs16ClippedLeftInsideARepeat",
                         RunImage(16, 6, {straddle}),
                         d,
                         0,
                         {kBack, kBack, kBack, kBack, kBack, C, C, D, kBack}});
        d.fClip = {3, 0, 16, 1};  // inside the first literal
        cases.push_back({"Runs16ClippedLeftInsideALiteral",
                         RunImage(16, 6, {straddle}),
                         d,
                         0,
                         {kBack, kBack, kBack, B, C, C, C, D}});
        // The first literal ends at column 4, which leaves it zero pixels to draw. The right cut
        // at 6 drops the last C and all of D.
        d.fClip = {4, 0, 6, 1};  // a run ending exactly at clip left, and a right cut
        cases.push_back({"Runs16ClippedBothSides",
                         RunImage(16, 6, {straddle}),
                         d,
                         0,
                         {kBack, kBack, kBack, kBack, C, C, kBack, kBack}});
    }
    {
        tDraw d;
        // Index 5 lands at column 1, 6 at 2, 7 at 3 to 5 and 8 at 6. Clip left 4 cuts into the
        // repeat run, so two pixels of 7 are left.
        d.fLeft = 1;
        d.fClip = {4, 0, 16, 1};
        const tUISpriteRow indices{R::Literal({5, 6}), R::Repeat(3, 7), R::Literal({8})};
        cases.push_back({"Runs8ClippedLeftKeepsTheRepeatColour",
                         RunImage(8, 6, {indices}),
                         d,
                         0,
                         {kBack, kBack, kBack, kBack, 0x1007, 0x1007, 0x1008, kBack}});
    }
    cases.push_back({"Runs16Opacity0DrawsNothing",
                     RunImage(16, 3, {{R::Literal({A, B}), R::Repeat(1, C)}}, 0),
                     {},
                     0,
                     {kBack, kBack, kBack, kBack}});
    // Blending at 255 would turn the 31 of A and B into 30, so this case fails if full opacity
    // goes through the blend.
    cases.push_back({"Runs16Opacity255IsExact",
                     RunImage(16, 3, {{R::Literal({A, B}), R::Repeat(1, D)}}, 255),
                     {},
                     0,
                     {A, B, D, kBack}});
    {
        // dst (1, 1, 1), colour (31, 0, 20) at 128: 1 * 127 / 256 + 31 * 128 / 256 = 15, 0, 10.
        cases.push_back({"Runs16HalfOpacityBlends",
                         RunImage(16, 1, {{R::Repeat(1, Rgb(31, 0, 20))}}, 128),
                         {},
                         0,
                         {Rgb(15, 0, 10), kBack}});
    }
    {
        // Index 0 in an opaque run is an ordinary colour, unlike in raw transparent sprites; only
        // the run's flag makes pixels transparent. Indices 0 and 255 are also the two ends of the
        // tint table, giving the full tint and black.
        const tUISpriteRow row{R::Repeat(1, 0), R::Transparent(2), R::Repeat(1, 255)};
        cases.push_back({"Runs8TransparentRunLeftAlone", RunImage(8, 4, {row}), {}, 0, {0x1000, kBack, kBack, 0x10FF}});
        tDraw tinted;
        tinted.fTint = kTint;
        tinted.fTransparency = true;
        cases.push_back(
            {"Runs8TintedSkipsTransparentRuns", RunImage(8, 4, {row}), tinted, 0, {kTint, kBack, kBack, 0}});
        tinted.fTransparency = false;
        cases.push_back(
            {"Runs8TintedFillsTransparentRunsWithTheTint", RunImage(8, 4, {row}), tinted, 0, {kTint, kTint, kTint, 0}});
    }
    {
        // Sprite row 0 lands in the buffer's last row.
        tUISpriteImage raw;
        raw.fWidth = 2;
        raw.fHeight = 2;
        raw.fBitsPerPixel = 16;
        raw.fEncoding = nUISprite::kRaw;
        raw.fPixels = {A, B, C, D};
        tDraw d;
        // In a buffer 4 rows high, sprite rows 0 and 1 land in memory rows 3 and 2, each compared
        // by a case of its own.
        d.fBottomUp = true;
        cases.push_back({"Raw16BottomUpRowZeroInTheLastRow", raw, d, 3, {A, B, kBack}});
        cases.push_back({"Raw16BottomUpRowOneAboveIt", raw, d, 2, {C, D, kBack}});
        raw.fEncoding = nUISprite::kRawTransparent;
        // The lowest, a middle and the highest transparent value are covered. The second sprite
        // row is wholly transparent, so buffer row 1 must stay background, which the test checks
        // for rows other than the compared one.
        raw.fPixels = {0x8000, B, 0xC000, 0xFFFF};
        cases.push_back({"Raw16TransparentSkipsHighValues", raw, {}, 0, {kBack, B, kBack}});
    }
    {
        tUISpriteImage raw;
        raw.fWidth = 3;
        raw.fHeight = 1;
        raw.fBitsPerPixel = 8;
        raw.fEncoding = nUISprite::kRaw;
        raw.fPalette = Palette();
        // The same three indices go through four cases, changing encoding, tint and flag. Index 0
        // is the only pixel whose treatment depends on the encoding or the flag.
        raw.fPixels = {0, 1, 2};
        cases.push_back({"Raw8Encoding0DrawsIndex0InPaletteColour0", raw, {}, 0, {0x1000, 0x1001, 0x1002, kBack}});
        raw.fEncoding = nUISprite::kRawTransparent;
        cases.push_back({"Raw8Encoding1LeavesIndex0", raw, {}, 0, {kBack, 0x1001, 0x1002, kBack}});
        tDraw tinted;
        tinted.fTint = kTint;
        tinted.fTransparency = false;
        cases.push_back(
            {"Raw8TintedFillingWritesEntry0", raw, tinted, 0, {kTint, TintEntry(kTint, 1), TintEntry(kTint, 2)}});
        tinted.fTransparency = true;
        cases.push_back(
            {"Raw8TintedRespectingLeavesIndex0", raw, tinted, 0, {kBack, TintEntry(kTint, 1), TintEntry(kTint, 2)}});
    }
    {
        // 32 bits: weights 0, 255, then a transparent weight run; colours (3, 4, 5).
        tUISpriteImage blend;
        blend.fWidth = 3;
        blend.fHeight = 1;
        blend.fBitsPerPixel = 32;
        blend.fEncoding = nUISprite::kRunLength;
        // The colour streams cover two pixels of a three-pixel row, as the transparent weight run
        // uses no colour values. Blue is literal while red and green repeat, so both ways of
        // reading a stream are used. The background's 1 becomes 1 * 255 / 256 = 0, so weight 255
        // also leaves just the stream colour here.
        blend.fStreams.push_back({tUISpriteRow{R::Repeat(2, 3)}, tUISpriteRow{R::Repeat(2, 4)},
                                  tUISpriteRow{R::Literal({5, 5})},
                                  tUISpriteRow{R::Literal({0, 255}), R::Transparent(1)}});
        cases.push_back({"Blend32Weight0IsTheStreamColour", blend, {}, 0, {Rgb(3, 4, 5), Rgb(3, 4, 5), kBack}});
        tDraw clipped;
        clipped.fClip = {1, 0, 16, 1};  // colour values of x 0 are still taken
        cases.push_back({"Blend32ClippedLeftTakesTheSkippedValues", blend, clipped, 0, {kBack, Rgb(3, 4, 5), kBack}});
    }
    return cases;
}

// Draws each case on a fresh buffer and compares the named row, then the others.
TEST(SpriteBlit, DrawsEveryCaseExactly)
{
    for (const tBlitCase& c : BlitCases()) {
        SCOPED_TRACE(c.fName);
        const std::vector<uint8_t> sprite = WriteUISprite(c.fImage);
        // DrawSprite does not check the data as it decodes, so a sprite must be known good first.
        // A failure here ends the whole test, not just the case.
        ASSERT_EQ(CheckSprite(sprite.data(), sprite.size()), tSpriteCheck::kGood);
        tBuffer buffer(16, 4);
        const tRect16& k = c.fDraw.fClip;
        DrawSprite(sprite.data(), c.fDraw.fLeft, c.fDraw.fTop, k.fLeft, k.fTop, k.fRight, k.fBottom,
                   buffer.fPixels.data(), buffer.Pitch(), buffer.fHeight, c.fDraw.fBottomUp, c.fDraw.fTint,
                   c.fDraw.fTransparency);
        std::vector<uint16_t> expected = c.fExpected;
        // Cases list only the leading pixels; filling up to the buffer width makes the comparison
        // cover the columns to the right as well.
        expected.resize(16, kBack);
        EXPECT_EQ(buffer.Row(c.fRow), expected);
        for (int32_t y = 0; y < buffer.fHeight; ++y) {
            // Rows 2 and 3 are left out for bottom-up cases, because the two-row sprite draws into
            // both and each case names just one of them.
            if (y != c.fRow && !(c.fDraw.fBottomUp && y >= 2)) {
                EXPECT_EQ(buffer.Row(y), std::vector<uint16_t>(16, kBack)) << "row " << y;
            }
        }
    }
}

// Even the highest weight loses a little, since 255 / 256 is truncated. Green adds a stream value
// of 1 and so ends where it began, while red and blue each drop by 1.
TEST(SpriteBlit, Weight255KeepsAlmostAllOfTheDestination)
{
    using R = tUISpriteRun;
    tUISpriteImage blend;
    blend.fWidth = 1;
    blend.fHeight = 1;
    blend.fBitsPerPixel = 32;
    blend.fEncoding = nUISprite::kRunLength;
    blend.fStreams.push_back({tUISpriteRow{R::Repeat(1, 0)}, tUISpriteRow{R::Repeat(1, 1)},
                              tUISpriteRow{R::Repeat(1, 0)}, tUISpriteRow{R::Repeat(1, 255)}});
    const std::vector<uint8_t> sprite = WriteUISprite(blend);
    tBuffer buffer(1, 1, Rgb(31, 20, 8));
    DrawSprite(sprite.data(), 0, 0, 0, 0, 1, 1, buffer.fPixels.data(), 2, 1, false, 0, true);
    // 31 * 255 / 256 = 30, 20 * 255 / 256 + 1 = 20, 8 * 255 / 256 = 7.
    EXPECT_EQ(buffer.At(0, 0), Rgb(30, 20, 7));
}

// Both ends must be exact: index 0 keeps the tint despite the float factor, and index 255 is
// black. The middle value shows that the product is truncated, not rounded.
TEST(SpriteBlit, TintTableRunsFromTheTintToBlack)
{
    EXPECT_EQ(TintEntry(kTint, 0), kTint);
    EXPECT_EQ(TintEntry(kTint, 255), 0);
    // 20 * (127 * 0.003921569) = 9.96 -> 9.
    EXPECT_EQ((TintEntry(kTint, 128) >> 10) & 31, 9);
}

// Places x at the borders between runs, where an off-by-one in the running count would pick the
// neighbouring run.
TEST(SpriteBlit, HitTestIsDecidedByTheRunHoldingX)
{
    using R = tUISpriteRun;
    // fX is relative to the hot spot, so with fHotX 2 an fX of 0 asks about column 2.
    struct tHit {
        const char* fName;
        tUISpriteRow fRow;
        int16_t fHotX;
        int32_t fX;
        bool fHit;
    };
    const std::vector<tHit> hits{
        {"FirstRunTransparentAtZero", {R::Transparent(2), R::Literal({A, B})}, 0, 0, false},
        {"FirstRunOpaqueAtZero", {R::Literal({A}), R::Transparent(3)}, 0, 0, true},
        {"FirstPixelOfARunBelongsToIt", {R::Transparent(2), R::Literal({A, B})}, 0, 2, true},
        {"LastPixelOfATransparentRun", {R::Literal({A}), R::Transparent(3)}, 0, 3, false},
        {"HotSpotMovesTheTest", {R::Transparent(2), R::Literal({A, B})}, 2, 0, true},
        {"LeftOfTheSprite", {R::Literal({A, B})}, 0, -1, false},
        {"RightOfTheSprite", {R::Literal({A, B})}, 0, 4, false},
    };
    for (const tHit& h : hits) {
        SCOPED_TRACE(h.fName);
        // The answer depends on the run's control and not on its values, so the same rows serve
        // both depths. The controls differ in size, one byte against two, so each depth decodes
        // its own layout.
        for (int16_t bits : {int16_t{8}, int16_t{16}}) {
            tUISpriteImage image = RunImage(bits, 4, {h.fRow});
            image.fHotX = h.fHotX;
            const std::vector<uint8_t> sprite = WriteUISprite(image);
            ASSERT_TRUE(ValidateSprite(sprite.data(), sprite.size()));
            EXPECT_EQ(SpriteHitTest(sprite.data(), h.fX, 0), h.fHit) << bits << " bits";
        }
    }
}

// The same 0x8000 pixel is missed under the transparent encoding and hit under the plain one,
// which shows that the encoding decides and not the value alone. Column 0 of the blend sprite is
// missed because of its weight run.
TEST(SpriteBlit, HitTestOfRawAndBlendSprites)
{
    using R = tUISpriteRun;
    tUISpriteImage raw;
    raw.fWidth = 2;
    raw.fHeight = 1;
    raw.fBitsPerPixel = 16;
    raw.fEncoding = nUISprite::kRawTransparent;
    raw.fPixels = {0x8000, A};
    std::vector<uint8_t> sprite = WriteUISprite(raw);
    EXPECT_FALSE(SpriteHitTest(sprite.data(), 0, 0));
    EXPECT_TRUE(SpriteHitTest(sprite.data(), 1, 0));
    raw.fEncoding = nUISprite::kRaw;
    sprite = WriteUISprite(raw);
    EXPECT_TRUE(SpriteHitTest(sprite.data(), 0, 0));

    tUISpriteImage blend;
    blend.fWidth = 2;
    blend.fHeight = 1;
    blend.fBitsPerPixel = 32;
    blend.fEncoding = nUISprite::kRunLength;
    // One value in each colour stream is enough, as only the second pixel is opaque.
    blend.fStreams.push_back({tUISpriteRow{R::Repeat(1, 0)}, tUISpriteRow{R::Repeat(1, 0)},
                              tUISpriteRow{R::Repeat(1, 0)}, tUISpriteRow{R::Transparent(1), R::Repeat(1, 9)}});
    sprite = WriteUISprite(blend);
    EXPECT_FALSE(SpriteHitTest(sprite.data(), 0, 0));
    EXPECT_TRUE(SpriteHitTest(sprite.data(), 1, 0));
}

// Compares the pixel set of each line with a list, covering the single point, straight, diagonal,
// swapped and clipped paths.
TEST(SpriteBlit, Lines)
{
    struct tLine {
        const char* fName;
        int32_t fX1, fY1, fX2, fY2;
        std::vector<std::pair<int32_t, int32_t>> fPixels;
    };
    const std::vector<tLine> lines{
        {"APointIsOnePixel", 10, 10, 10, 10, {{10, 10}}},
        {"BothEndsLeftOfTheClipDrawNothing", 0, 1, 1, 6, {}},
        {"VerticalClippedBelow", 3, 12, 3, 30, {{3, 12}, {3, 13}, {3, 14}, {3, 15}}},
        {"HorizontalEitherWay", 5, 2, 2, 2, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {"DiagonalUpwardsIsSwapped", 6, 6, 4, 4, {{4, 4}, {5, 5}, {6, 6}}},
        {"DiagonalClippedOnTheLeft", 0, 0, 4, 4, {{2, 2}, {3, 3}, {4, 4}}},
    };
    // Columns 0 and 1 are outside the clip although inside the buffer, so the left cut is told
    // apart from the buffer's own edge.
    const tRect16 clip{2, 0, 16, 16};
    for (const tLine& l : lines) {
        SCOPED_TRACE(l.fName);
        tBuffer buffer(16, 16, 0);
        DrawLine16(0x7FFF, l.fX1, l.fY1, l.fX2, l.fY2, clip, buffer.fPixels.data(), buffer.Pitch(), 16, false);
        tBuffer expected(16, 16, 0);
        for (const auto& [x, y] : l.fPixels)
            expected.fPixels[size_t(y) * 16 + size_t(x)] = 0x7FFF;
        // Comparing whole buffers catches extra pixels as well as missing ones.
        EXPECT_EQ(buffer.fPixels, expected.fPixels);
    }
}

// Columns 1 and 2 are filled and column 3 is not, as the right edge is exclusive. The second call
// has right below left and must leave the buffer as it was.
TEST(SpriteBlit, FillRectFillsTheGivenRowsAndNothingWhenInverted)
{
    tBuffer buffer(8, 4);
    FillRect16(A, 1, 1, 3, 3, buffer.fPixels.data(), buffer.Pitch(), 4, true);
    // Bottom-up: rows 1 and 2 are buffer rows 2 and 1.
    EXPECT_EQ(buffer.At(1, 1), A);
    EXPECT_EQ(buffer.At(2, 2), A);
    EXPECT_EQ(buffer.At(3, 1), kBack);
    EXPECT_EQ(buffer.At(0, 1), kBack);
    const std::vector<uint16_t> before = buffer.fPixels;
    FillRect16(B, 3, 0, 1, 2, buffer.fPixels.data(), buffer.Pitch(), 4, false);
    EXPECT_EQ(buffer.fPixels, before);
}

}  // namespace

// Green is 0 in both the destination and the stream, so a carry out of blue would be visible there
// instead of being hidden by a green value.
TEST(SpriteBlit, ABlendTooBrightForItsWeightSaturatesItsOwnChannel)
{
    using R = tUISpriteRun;
    tUISpriteImage blend;
    blend.fWidth = 1;
    blend.fHeight = 1;
    blend.fBitsPerPixel = 32;
    blend.fEncoding = nUISprite::kRunLength;
    blend.fStreams.push_back({tUISpriteRow{R::Repeat(1, 31)}, tUISpriteRow{R::Repeat(1, 0)},
                              tUISpriteRow{R::Repeat(1, 31)}, tUISpriteRow{R::Repeat(1, 255)}});
    const std::vector<uint8_t> sprite = WriteUISprite(blend);
    tBuffer buffer(1, 1, Rgb(31, 0, 31));
    DrawSprite(sprite.data(), 0, 0, 0, 0, 1, 1, buffer.fPixels.data(), 2, 1, false, 0, true);
    // 30 + 31 would carry into green and bit 15; each channel stops at 31.
    EXPECT_EQ(buffer.At(0, 0), Rgb(31, 0, 31));
}

// A 3 x 3 sprite at (2, 2) has only a 2 x 2 corner inside the 4 x 4 buffer, while the clip reaches
// far past both.
TEST(SpriteBlit, AClipBeyondTheSpriteOrTheBufferIsCutToThem)
{
    tUISpriteImage raw;
    raw.fWidth = 3;
    raw.fHeight = 3;
    raw.fBitsPerPixel = 16;
    raw.fEncoding = nUISprite::kRaw;
    raw.fPixels.assign(9, A);
    const std::vector<uint8_t> sprite = WriteUISprite(raw);
    // The guard of 8 pixels is two further rows: without the cut at the bottom, the sprite's third
    // row would land in it.
    std::vector<uint16_t> memory(4 * 4 + 8, kBack);  // 4 x 4 buffer and a guard after it
    DrawSprite(sprite.data(), 2, 2, -50, -50, 500, 500, memory.data(), 8, 4, false, 0, true);
    // The first and last pixels of the visible corner are drawn, and the pixel just above the
    // sprite is not.
    EXPECT_EQ(memory[2 * 4 + 2], A);
    EXPECT_EQ(memory[3 * 4 + 3], A);
    EXPECT_EQ(memory[1 * 4 + 2], kBack);
    for (size_t i = 16; i < memory.size(); ++i)
        EXPECT_EQ(memory[i], kBack) << i;
}

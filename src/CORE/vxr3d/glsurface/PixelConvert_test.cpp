/*
 * Checks the pixel conversions, mostly by copying between memory surfaces with mCopyRect. A
 * parameterised test covers every ordered pair of format codes and compares the result with a
 * second calculation made here: Expanded rebuilds the source colour from the channel masks, and
 * NearestEntry searches the palette. Further tests run through the whole 5-5-5 range, pin down
 * single values by hand, and cover missing palettes and formats that must be refused.
 */
#include "CORE/vxr3d/glsurface/PixelConvert.h"

#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"

#include <array>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;

// Code 10 in the table: 3-3-2 in one byte.
tGLPixFmt FormatOfCode(int32_t code)
{
    // The masks are red, green, blue and alpha; the alpha mask 0 means the format has no such
    // channel.
    return code == kPixFmtCustom ? tGLPixFmt(8, 0xE0, 0x1C, 0x03, 0) : tGLPixFmt(code);
}

// Black, white and pure channels test the ends of the range, the mixed values lose low bits in
// narrow formats, and the differing alphas show whether alpha is carried over or replaced.
const std::array<tGLColor, 8> kColours{
    tGLColor::FromRGB(0, 0, 0, 0),
    tGLColor::FromRGB(0xFF, 0xFF, 0xFF, 0xFF),
    tGLColor::FromRGB(0xFF, 0, 0, 0x80),
    tGLColor::FromRGB(0, 0xFF, 0, 0),
    tGLColor::FromRGB(0, 0, 0xFF, 0x40),
    tGLColor::FromRGB(0x12, 0x34, 0x56, 0x78),
    tGLColor::FromRGB(0xFF, 0x80, 0x10, 0xC0),
    tGLColor::FromRGB(0x7F, 0x81, 0x03, 0xFF),
};

// The destination palette: a coarse grey ramp and a few saturated colours, so that the
// nearest entries differ from colour to colour.
std::vector<tGLColor> DestinationPalette()
{
    // Entries 16 to 19 and 24 to 255 keep this grey, so a colour nearest to it ties many times and
    // the lowest index, 16, must win.
    std::vector<tGLColor> palette(256, tGLColor::FromRGB(0x40, 0x40, 0x40));
    for (int i = 0; i < 16; ++i) {
        // Steps of 17 spread 16 levels evenly from 0 to 15 * 17 = 255.
        const auto level = static_cast<uint8_t>(i * 17);
        palette[i] = tGLColor::FromRGB(level, level, level);
    }
    palette[20] = tGLColor::FromRGB(0xF0, 0x10, 0x10);
    palette[21] = tGLColor::FromRGB(0x10, 0xF0, 0x10);
    palette[22] = tGLColor::FromRGB(0x10, 0x10, 0xF0);
    palette[23] = tGLColor::FromRGB(0xF0, 0x80, 0x10);
    return palette;
}

// A separate version of the search in tGLSurface::mMapColor, so that the expectation does not rest
// on the code being tested. The strict comparison keeps the lowest index on a tie.
uint32_t NearestEntry(const std::vector<tGLColor>& palette, const tGLColor& colour)
{
    uint32_t best = 0;
    // Larger than any possible distance, which is at most 3 * 255 * 255 = 195075, so the first
    // entry is always taken.
    int bestDistance = 1 << 30;
    for (uint32_t i = 0; i < palette.size(); ++i) {
        const int b = palette[i].fBlue - colour.fBlue;
        const int g = palette[i].fGreen - colour.fGreen;
        const int r = palette[i].fRed - colour.fRed;
        if (b * b + g * g + r * r < bestDistance) {
            bestDistance = b * b + g * g + r * r;
            best = i;
        }
    }
    return best;
}

// The source colour as the conversions read it: each channel cut to its bits and
// shifted back up with the low bits set; a missing channel (alpha) is full.
tGLColor Expanded(const tGLPixFmt& format, const tGLColor& colour)
{
    // Palette colours lose no bits, but their alpha is replaced by 0xFF, as the conversion does.
    if (format.mIsPalettized())
        return tGLColor{colour.fBlue, colour.fGreen, colour.fRed, 0xFF};
    const auto expand = [](const tGLPixChannel& channel, uint8_t component) {
        if (channel.fMask == 0)
            return uint8_t{0xFF};
        // With a loss of 3, 0x34 is cut to 6, shifted back to 0x30 and filled to 0x37; with a loss
        // of 0 the component is unchanged.
        return static_cast<uint8_t>((component >> channel.fLoss) << channel.fLoss | ((1u << channel.fLoss) - 1));
    };
    return tGLColor{expand(format.mBlue(), colour.fBlue), expand(format.mGreen(), colour.fGreen),
                    expand(format.mRed(), colour.fRed), expand(format.mAlpha(), colour.fAlpha)};
}

struct tPairCase {
    int32_t fFrom;
    int32_t fTo;
};

// Gives googletest a readable form such as "1 to 3" for failure messages.
void PrintTo(const tPairCase& value, std::ostream* out)
{
    *out << value.fFrom << " to " << value.fTo;
}

std::vector<tPairCase> AllPairs()
{
    std::vector<tPairCase> pairs;
    // Equal codes are included, so the plain byte copy is tested along with the conversions.
    for (int32_t from = kPixFmtPal8; from <= kPixFmtCustom; ++from)
        for (int32_t to = kPixFmtPal8; to <= kPixFmtCustom; ++to)
            pairs.push_back({from, to});
    return pairs;
}

class ConvertPair : public ::testing::TestWithParam<tPairCase> {};

TEST_P(ConvertPair, KnownColoursArriveExpandedAndPacked)
{
    const tGLPixFmt from = FormatOfCode(GetParam().fFrom);
    const tGLPixFmt to = FormatOfCode(GetParam().fTo);
    constexpr int kWidth = static_cast<int>(kColours.size());
    // Both surfaces are larger than the copied strip, which leaves a margin to reveal a wrong
    // origin, pitch or width.
    tMemorySurface source(from, kWidth + 3, 3);
    tMemorySurface destination(to, kWidth + 5, 4, 0x5A);
    ASSERT_TRUE(source.mCreated());
    ASSERT_TRUE(destination.mCreated());
    // The filler colour (1, 2, 3) surrounds the test colours at entries 100 to 107, so a wrong
    // index yields a visibly different colour.
    std::vector<tGLColor> sourcePalette(256, tGLColor::FromRGB(1, 2, 3));
    std::copy(kColours.begin(), kColours.end(), sourcePalette.begin() + 100);
    if (from.mIsPalettized()) {
        ASSERT_TRUE(source->mSetPaletteEntries(0, 256, sourcePalette.data()));
    }
    const std::vector<tGLColor> destinationPalette = DestinationPalette();
    if (to.mIsPalettized()) {
        ASSERT_TRUE(destination->mSetPaletteEntries(0, 256, destinationPalette.data()));
    }
    for (int x = 0; x < kWidth; ++x) {
        // Row 2 of the source, from column 3: the copy reads from the origin given.
        source.mSetPixel(x + 3, 2, from.mIsPalettized() ? 100u + x : from.PackPixelRGB(kColours[x]));
        // The row above holds another value, so a copy that starts one row too high is noticed.
        source.mSetPixel(x + 3, 1, 0x33);
    }
    const uint32_t untouched = destination.mPixel(0, 0);

    const tGLRect dst{2, 1, 2 + kWidth, 2};
    ASSERT_TRUE(destination->mCopyRect(&dst, source.mGet(), 3, 2));
    EXPECT_EQ(source->mGetLockCount(), 0);
    EXPECT_EQ(destination->mGetLockCount(), 0);

    for (int x = 0; x < kWidth; ++x) {
        SCOPED_TRACE(x);
        const uint32_t pixel = source.mPixel(x + 3, 2);
        uint32_t expected;
        // The order of these branches mirrors mCopyRect and ConvertPixelRect. Equal formats come
        // first because their pixels travel unchanged: between two palette surfaces index 100
        // stays 100, although the destination's entry 100 is a different colour. The 5-5-5 to
        // 5-6-5 rule must precede the general one, which would set green's low bit.
        if (from == to)
            expected = pixel;
        else if (from.mGetCode() == kPixFmtRGB555 && to.mGetCode() == kPixFmtRGB565)
            expected = (pixel + (pixel & 0x7FE0)) & 0xFFFF;
        else if (to.mIsPalettized())
            expected = NearestEntry(destinationPalette, Expanded(from, kColours[x]));
        else
            expected = to.PackPixelRGB(Expanded(from, kColours[x]));
        EXPECT_EQ(destination.mPixel(x + 2, 1), expected);
    }
    // Everything outside columns 2 to 9 of row 1 must keep its background.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kWidth + 5; ++x)
            if (y != 1 || x < 2 || x >= 2 + kWidth) {
                ASSERT_EQ(destination.mPixel(x, y), untouched) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(Codes, ConvertPair, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<tPairCase>& info) {
                             // Test names may not contain spaces, so the text from PrintTo cannot
                             // be used here; this gives names like From1To3.
                             return "From" + std::to_string(info.param.fFrom) + "To" + std::to_string(info.param.fTo);
                         });

// Every 15-bit value once, 256 × 128 pixels, converted from 5-5-5 into code; each must
// come out as expected of it.
template <class tExpected>
void ConvertAllRgb555Values(int32_t code, tExpected expected)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB555), 256, 128);
    // The low byte of the value selects the column and the high bits the row, so 0x1234 sits at
    // column 0x34, row 0x12.
    for (uint32_t p = 0; p < 32768; ++p)
        source.mSetPixel(static_cast<int>(p % 256), static_cast<int>(p / 256), p);
    tMemorySurface destination(tGLPixFmt(code), 256, 128);
    ASSERT_TRUE(destination->mCopyRect(nullptr, source.mGet(), 0, 0));
    for (uint32_t p = 0; p < 32768; ++p)
        ASSERT_EQ(destination.mPixel(static_cast<int>(p % 256), static_cast<int>(p / 256)), expected(p)) << p;
}

TEST(PixelConvert, Rgb555ToRgb565MovesRedAndGreenUpForEveryValue)
{
    // No mask to 16 bits is needed, as the largest sum is 0xFFDF.
    ConvertAllRgb555Values(kPixFmtRGB565, [](uint32_t p) { return p + (p & 0x7FE0); });
    static_assert(0x7FFF + (0x7FFF & 0x7FE0) == 0xFFDF, "white comes out 0xFFDF");
}

TEST(PixelConvert, Rgb555ToArgb1555SetsTheAlphaBitForEveryValue)
{
    // The missing source alpha reads as 0xFF and packs to a single set bit, 0x8000. Five-bit
    // channels survive being expanded and cut again, so the other 15 bits stay as they were.
    ConvertAllRgb555Values(kPixFmtARGB1555, [](uint32_t p) { return p | 0x8000; });
}

TEST(PixelConvert, Rgb565ToRgb555DropsGreensLowBit)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 3, 1);
    source.mSetPixel(0, 0, 0xFFFF);
    source.mSetPixel(1, 0, 0x07E0);
    source.mSetPixel(2, 0, 0x0020);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB555), 3, 1);
    ASSERT_TRUE(destination->mCopyRect(nullptr, source.mGet(), 0, 0));
    EXPECT_EQ(destination.mPixel(0, 0), 0x7FFFu);
    // Green 63 expands to 0xFF and is cut to 31, which is 0x03E0. In the next pixel green 1
    // expands to 0x07, and dropping three bits leaves 0.
    EXPECT_EQ(destination.mPixel(1, 0), 0x03E0u);
    EXPECT_EQ(destination.mPixel(2, 0), 0x0000u);
}

TEST(PixelConvert, SixteenBitTo24BitFillsTheLowBitsAndWritesBlueFirst)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 2, 1);
    source.mSetPixel(0, 0, 0);
    source.mSetPixel(1, 0, 0xF800 | 0x0020);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB888), 2, 1);
    ASSERT_TRUE(destination->mCopyRect(nullptr, source.mGet(), 0, 0));
    // Black does not stay black: five-bit zeros expand to 0x07 and the six-bit zero to 0x03. The
    // second pixel has red 31, green 1 and blue 0, giving 0xFF, 0x07 and 0x07, stored with blue
    // first.
    const std::vector<uint8_t> expected{0x07, 0x03, 0x07, 0x07, 0x07, 0xFF};
    EXPECT_EQ(std::vector<uint8_t>(destination.mBytes().begin(), destination.mBytes().begin() + 6), expected);
}

// A palette-format surface that has lost its palette.
class tNoPaletteSurf : public tSysMemSurf {
public:
    // mCopyRect asks for the palette through this virtual call, so overriding it is enough to make
    // the palette vanish while format and pixels remain.
    tGLColor* mGetPalette() override { return nullptr; }
};

TEST(PixelConvert, APaletteSideWithoutPaletteFailsAndChangesNothing)
{
    std::vector<uint8_t> indices(16, 7);
    tNoPaletteSurf palette;
    ASSERT_TRUE(palette.mCreate(tGLPixFmt(kPixFmtPal8), 4, 4, 4, indices.data()));
    tMemorySurface rgb(tGLPixFmt(kPixFmtRGB565), 4, 4, 0x5A);

    EXPECT_FALSE(rgb->mCopyRect(nullptr, &palette, 0, 0));
    EXPECT_EQ(rgb.mBytes(), std::vector<uint8_t>(rgb.mBytes().size(), 0x5A));
    // The destination side is refused too, before any lock is taken, so the indices keep their 7.
    EXPECT_FALSE(palette.mCopyRect(nullptr, rgb.mGet(), 0, 0));
    EXPECT_EQ(indices, std::vector<uint8_t>(16, 7));
    EXPECT_EQ(palette.mGetLockCount(), 0);
    EXPECT_EQ(rgb->mGetLockCount(), 0);
    // Between two palette surfaces the indices copy as they are.
    tMemorySurface other(tGLPixFmt(kPixFmtPal8), 4, 4);
    // Equal formats skip the palette check, because copying indices needs no colours.
    EXPECT_TRUE(other->mCopyRect(nullptr, &palette, 0, 0));
    EXPECT_EQ(other.mPixel(3, 3), 7u);
}

TEST(PixelConvert, CustomFormatsOfOneCodeAndDifferentSizesConvertInsteadOfCopyingBytes)
{
    const tGLPixFmt narrow(8, 0xE0, 0x1C, 0x03, 0);
    const tGLPixFmt wide(32, 0xE0, 0x1C, 0x03, 0);
    // The rest of the test depends on this: equality ignores the pixel size, so mCopyRect has to
    // compare sizes separately.
    ASSERT_EQ(narrow, wide);
    tMemorySurface source(narrow, 4, 1, 0xFF);
    tMemorySurface destination(wide, 4, 1);
    // Copied as bytes at the source's size, the four source pixels would fill only the first wide
    // pixel. Converted, each 0xFF expands to white and packs to 0xFF again under the same masks.
    ASSERT_TRUE(destination->mCopyRect(nullptr, source.mGet(), 0, 0));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(destination.mPixel(x, 0), 0xFFu);
}

TEST(PixelConvert, FormatsOutsideTheCodesOrOfOddSizesAreRefused)
{
    // Twelve bits are not a whole number of bytes. The 40-bit format below is one, but exceeds the
    // four bytes a pixel value can hold.
    EXPECT_FALSE(CanConvertPixels(tGLPixFmt(12, 0xF00, 0xF0, 0xF, 0), nullptr, tGLPixFmt(kPixFmtRGB565), nullptr));
    EXPECT_FALSE(CanConvertPixels(tGLPixFmt(kPixFmtNone), nullptr, tGLPixFmt(kPixFmtRGB565), nullptr));
    EXPECT_FALSE(
        CanConvertPixels(tGLPixFmt(kPixFmtRGB565), nullptr, tGLPixFmt(40, 0xFF, 0xFF00, 0xFF0000, 0), nullptr));
    // A valid pair passes with null palettes, since neither side is a palette format.
    EXPECT_TRUE(CanConvertPixels(tGLPixFmt(kPixFmtRGB565), nullptr, tGLPixFmt(kPixFmtARGB8888), nullptr));
}

}  // namespace

/*
 * Exercises the mapping, filling and copying that tGLSurface builds on its virtual operations,
 * using surfaces in plain memory. A test prepares pixels through the fixture, calls one operation
 * through the surface, then reads the pixels back and compares them with values worked out by
 * hand. Refusals are checked by their result and, in several tests, by unchanged bytes or by lock
 * counts back at 0. Conversion between formats is not covered here: the successful copies run
 * between surfaces of equal format.
 */
#include "CORE/vxr3d/glsurface/GLSurface.h"

#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nSurfaceTest::tMemorySurface;

// Entries 7 and 9 tie at distance 0 for the first colour, so the lower index must win; the 0x55
// alpha plays no part. For (12, 201, 30) entry 3 is at distance 1 and entry 7 at 4 + 1 = 5. For
// (1, 1, 1) the many black entries tie at 3, which gives 0.
TEST(GLSurface, MapColorFindsTheNearestLowestPaletteEntry)
{
    tMemorySurface surface(tGLPixFmt(kPixFmtPal8), 4, 4);
    ASSERT_TRUE(surface.mCreated());
    std::vector<tGLColor> palette(256, tGLColor::FromRGB(0, 0, 0));
    palette[7] = palette[9] = tGLColor::FromRGB(10, 200, 30, 0x55);
    palette[3] = tGLColor::FromRGB(12, 200, 30);
    ASSERT_TRUE(surface->mSetPaletteEntries(0, 256, palette.data()));
    EXPECT_EQ(surface->mMapColor(tGLColor::FromRGB(10, 200, 30)), 7u);
    EXPECT_EQ(surface->mMapColor(tGLColor::FromRGB(12, 201, 30)), 3u);
    EXPECT_EQ(surface->mMapColor(tGLColor::FromRGB(1, 1, 1)), 0u);
}

TEST(GLSurface, MapColorPacksRGBAndGivesZeroForTheEmptyFormat)
{
    tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 4, 4);
    // Red 0xFF gives 31 << 11 = 0xF800, green 0x80 gives 32 << 5 = 0x0400 and blue 0x10 gives 2,
    // together 0xFC02.
    EXPECT_EQ(surface->mMapColor(tGLColor::FromRGB(0xFF, 0x80, 0x10)), 0xFC02u);
    tSysMemSurf empty;
    EXPECT_EQ(empty.mMapColor(tGLColor::FromRGB(0xFF, 0xFF, 0xFF)), 0u);
}

// One fill: fPixel is what the caller passes, fStored what a pixel of that format reads back once
// the bits above its size are dropped.
struct tFillCase {
    const char* fName;
    int32_t fCode;
    uint32_t fPixel;
    uint32_t fStored;
};

// googletest finds this by argument lookup and prints the case's name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const tFillCase& value, std::ostream* out)
{
    *out << value.fName;
}

class FillRect : public ::testing::TestWithParam<tFillCase> {};

TEST_P(FillRect, FillsExactlyTheClippedAreaWithTheLowBits)
{
    const tFillCase& c = GetParam();
    // Odd widths and starts: every alignment of a row start and a row end.
    tMemorySurface surface(tGLPixFmt(c.fCode), 37, 9, 0xA5);
    ASSERT_TRUE(surface.mCreated());
    // Read back rather than written as a constant, because the 0xA5 background gives a different
    // value for each pixel size.
    const uint32_t untouched = surface.mPixel(0, 0);
    // The right edge 60 lies past the width of 37, so clipping leaves columns 3 to 36 and rows 2
    // to 6, 34 by 5 pixels.
    const tGLRect rect{3, 2, 60, 7};
    ASSERT_TRUE(surface->mFillRect(c.fPixel, &rect));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(surface.mPixel(x, y), x >= 3 && y >= 2 && y < 7 ? c.fStored : untouched) << x << "," << y;
    EXPECT_EQ(surface->mGetLockCount(), 0);
    ASSERT_TRUE(surface->mFillRect(c.fPixel, nullptr));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(surface.mPixel(x, y), c.fStored);
}

// The EqualBytes cases and Bits8 reach the memset branch of the fill, the others the repeated
// pattern. The high bytes differ on purpose: 0x1234ABAB counts as equal bytes at 16 bits only
// because the test for it masks off 0x1234 first.
INSTANTIATE_TEST_SUITE_P(Sizes, FillRect,
                         ::testing::Values(tFillCase{"Bits8", kPixFmtPal8, 0x12345678, 0x78},
                                           tFillCase{"Bits16", kPixFmtRGB565, 0x12345678, 0x5678},
                                           tFillCase{"Bits24", kPixFmtRGB888, 0x12345678, 0x345678},
                                           tFillCase{"Bits32", kPixFmtARGB8888, 0x12345678, 0x12345678},
                                           tFillCase{"Bits16EqualBytes", kPixFmtRGB565, 0x1234ABAB, 0xABAB},
                                           tFillCase{"Bits24EqualBytes", kPixFmtRGB888, 0x12777777, 0x777777},
                                           tFillCase{"Bits32EqualBytes", kPixFmtARGB8888, 0x77777777, 0x77777777}),
                         [](const ::testing::TestParamInfo<tFillCase>& info) { return std::string(info.param.fName); });

TEST(GLSurface, FillOutsideOrOfAnUnlockableSurfaceFails)
{
    tMemorySurface surface(tGLPixFmt(kPixFmtRGB565), 4, 4);
    // Column 4 is the first one past the width, since right and bottom edges are exclusive, so the
    // clipped area is empty.
    const tGLRect outside{4, 0, 8, 4};
    EXPECT_FALSE(surface->mFillRect(1, &outside));
    const tGLRect inverted{3, 3, 1, 1};
    EXPECT_FALSE(surface->mFillRect(1, &inverted));
    tSysMemSurf empty;
    EXPECT_FALSE(empty.mFillRect(1, nullptr));
    EXPECT_EQ(surface.mBytes(), std::vector<uint8_t>(surface.mBytes().size(), 0));
}

// Clipping leaves destination columns 0 to 19, and the source is still read from (5, 7). Pixel (0,
// 0) therefore receives 7 * 100 + 5 = 705; an origin moved along with the cut would give 715.
TEST(GLSurface, CopyRectCutAtTheLeftKeepsTheSourceOrigin)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 100, 100);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB565), 100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            source.mSetPixel(x, y, static_cast<uint32_t>(y * 100 + x));
    const tGLRect dst{-10, 0, 20, 10};
    ASSERT_TRUE(destination->mCopyRect(&dst, source.mGet(), 5, 7));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(destination.mPixel(x, y), x < 20 && y < 10 ? static_cast<uint32_t>((y + 7) * 100 + x + 5) : 0u)
                << x << "," << y;
    EXPECT_EQ(source->mGetLockCount(), 0);
    EXPECT_EQ(destination->mGetLockCount(), 0);
}

TEST(GLSurface, CopyRectRefusesAnAreaTheSourceCannotSupply)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 10, 10, 0x11);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB565), 20, 20);
    const tGLRect dst{0, 0, 10, 10};
    EXPECT_FALSE(destination->mCopyRect(&dst, nullptr, 0, 0));
    EXPECT_FALSE(destination->mCopyRect(&dst, source.mGet(), -1, 0));
    EXPECT_FALSE(destination->mCopyRect(&dst, source.mGet(), 0, -1));
    EXPECT_FALSE(destination->mCopyRect(&dst, source.mGet(), 1, 0));
    EXPECT_FALSE(destination->mCopyRect(&dst, source.mGet(), 0, 1));
    // The largest int must be refused like any other origin too far right; origin plus width must
    // not wrap round to a small number and pass.
    EXPECT_FALSE(destination->mCopyRect(&dst, source.mGet(), 0x7FFFFFFF, 0));
    const tGLRect outside{20, 0, 30, 10};
    EXPECT_FALSE(destination->mCopyRect(&outside, source.mGet(), 0, 0));
    EXPECT_EQ(destination.mBytes(), std::vector<uint8_t>(destination.mBytes().size(), 0));
    // The same rectangle fits exactly from the origin: 0 + 10 is not greater than the source's 10,
    // so touching the edge is allowed.
    EXPECT_TRUE(destination->mCopyRect(&dst, source.mGet(), 0, 0));
    EXPECT_EQ(destination.mPixel(9, 9), 0x1111u);
    EXPECT_EQ(destination.mPixel(10, 9), 0u);
}

// Six pixels move two columns right over their own source. A plain forward copy would read pixels
// it had just overwritten and give 0, 1, 0, 1, 0, 1, 0, 1.
TEST(GLSurface, CopyWithinOneSurfaceMovesOverlappingRows)
{
    tMemorySurface surface(tGLPixFmt(kPixFmtPal8), 8, 1);
    for (int x = 0; x < 8; ++x)
        surface.mSetPixel(x, 0, static_cast<uint32_t>(x));
    const tGLRect dst{2, 0, 8, 1};
    ASSERT_TRUE(surface->mCopyRect(&dst, surface.mGet(), 0, 0));
    const std::vector<uint8_t> expected{0, 1, 0, 1, 2, 3, 4, 5};
    EXPECT_EQ(std::vector<uint8_t>(surface.mBytes().begin(), surface.mBytes().begin() + 8), expected);
}

TEST(GLSurface, CopyFailsWhenALockFailsAndLeavesNothingLocked)
{
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB565), 4, 4);
    tSysMemSurf empty;
    const tGLRect dst{0, 0, 0, 0};
    EXPECT_FALSE(destination->mCopyRect(&dst, &empty, 0, 0));
    EXPECT_FALSE(destination->mCopyRect(nullptr, &empty, 0, 0));
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 4, 4);
    EXPECT_FALSE(empty.mCopyRect(nullptr, source.mGet(), 0, 0));
    // Whichever check turns the copy down, the source must not be left with an open lock.
    EXPECT_EQ(source->mGetLockCount(), 0);
}

// The values 5, 6 and 7 fit in one byte, so the same pixels and key serve the four sizes. Columns
// 0 and 2 hold the key and must keep the destination's 0xEE background.
TEST(GLSurface, KeyedCopySkipsTheKeyInEverySize)
{
    for (int32_t code : {kPixFmtPal8, kPixFmtRGB565, kPixFmtRGB888, kPixFmtARGB8888}) {
        SCOPED_TRACE(code);
        tMemorySurface source(tGLPixFmt(code), 4, 1);
        tMemorySurface destination(tGLPixFmt(code), 4, 1, 0xEE);
        const uint32_t old = destination.mPixel(0, 0);
        source.mSetPixel(0, 0, 0x05);
        source.mSetPixel(1, 0, 0x06);
        source.mSetPixel(2, 0, 0x05);
        source.mSetPixel(3, 0, 0x07);
        ASSERT_TRUE(destination->mCopyRectKeyed(nullptr, source.mGet(), 0, 0, 0x05));
        EXPECT_EQ(destination.mPixel(0, 0), old);
        EXPECT_EQ(destination.mPixel(1, 0), 0x06u);
        EXPECT_EQ(destination.mPixel(2, 0), old);
        EXPECT_EQ(destination.mPixel(3, 0), 0x07u);
        EXPECT_EQ(destination->mGetLockCount(), 0);
        EXPECT_EQ(source->mGetLockCount(), 0);
    }
}

// The key 0x105 has the low byte 0x05, but a one-byte pixel is compared with the whole key, so
// nothing matches and the pixels are copied.
TEST(GLSurface, KeyedCopyComparesNarrowPixelsWithTheWholeKey)
{
    tMemorySurface source(tGLPixFmt(kPixFmtPal8), 2, 1, 0x05);
    tMemorySurface destination(tGLPixFmt(kPixFmtPal8), 2, 1);
    ASSERT_TRUE(destination->mCopyRectKeyed(nullptr, source.mGet(), 0, 0, 0x105));
    EXPECT_EQ(destination.mPixel(1, 0), 0x05u);
}

TEST(GLSurface, KeyedCopyRefusesDifferentSizesAndSkipsOneSurfacesMemory)
{
    tMemorySurface source(tGLPixFmt(kPixFmtRGB565), 4, 1, 0x11);
    tMemorySurface destination(tGLPixFmt(kPixFmtRGB888), 4, 1);
    EXPECT_FALSE(destination->mCopyRectKeyed(nullptr, source.mGet(), 0, 0, 0));
    EXPECT_EQ(source->mGetLockCount(), 0);
    const tGLRect dst{1, 0, 4, 1};
    source.mSetPixel(0, 0, 0x22);
    // Source and destination share their memory, so the call succeeds without writing. The key 0
    // does not match 0x22, so a copy that did run would put 0x22 into column 1.
    EXPECT_TRUE(source->mCopyRectKeyed(&dst, source.mGet(), 0, 0, 0));
    EXPECT_EQ(source.mPixel(1, 0), 0x1111u);
}

}  // namespace

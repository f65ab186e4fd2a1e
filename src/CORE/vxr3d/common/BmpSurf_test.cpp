/*
 * Checks how an image file on disk appears through a surface: where row 0 starts, which format its
 * depth gives, and who holds the lock. Each test builds a BMP or PCX in memory, describes it to an
 * image and loads that into a surface. Lock counts are compared after each load, since a leaked or
 * missing lock would keep pixels in memory or free them too early. Two tests go on to copy the
 * surface into another format, which exercises bounds, pitch, palette and channel masks together.
 */
#include "CORE/vxr3d/common/BmpSurf.h"

#include "CORE/vxr3d/common/testing/ImageFileTest.h"
#include "CORE/vxr3d/glsurface/testing/MemorySurface.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

using namespace nImageFixtures;

using BmpSurfTest = ImageFileTest;

// What the surface shows: its bounds, format, pitch and pixel address while locked.
struct Shown {
    tGLRect fBounds;
    int32_t fCode;
    int fPitch;
    const uint8_t* fBits;
};

// Copies the values out under the lock, so that two snapshots can be compared after the surface
// has changed or failed to.
Shown ShownBy(tGLSurface& surface)
{
    EXPECT_TRUE(surface.mLock());
    const Shown shown{*surface.mGetBounds(), surface.mGetPixFmt()->mGetCode(), surface.mGetPitch(), surface.mGetBits()};
    surface.mUnlock();
    return shown;
}

TEST_F(BmpSurfTest, BottomUpImageStartsAtItsLastStoredRow)
{
    tBmpSpec spec;
    spec.fWidth = 3;
    spec.fHeight = 4;
    tTexBmp image;
    Describe(image, "up.bmp", BuildBmp(spec));
    tBmpSurf surface(&image);
    EXPECT_TRUE(surface.mOwnsLock());
    EXPECT_EQ(surface.mGetImage(), &image);
    EXPECT_EQ(image.mGetLockCount(), 1);
    const Shown shown = ShownBy(surface);
    EXPECT_EQ(shown.fBounds, (tGLRect{0, 0, 3, 4}));
    EXPECT_EQ(shown.fCode, kPixFmtPal8);
    // Three 8-bit pixels are padded to a 4-byte row, and the sign turns the walk upwards through
    // the file's rows.
    EXPECT_EQ(shown.fPitch, -4);
    EXPECT_EQ(shown.fBits, image.mGetPixels() + 3 * 4);
    // Row 0 of the surface is the last row of the file.
    const tBytes stored = PatternPixels(spec);
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetBits()[0], stored[12]);
    // Surface row 3 is 3 * -4 + 2 = -10 bytes from the start at byte 12, which is stored byte 2.
    EXPECT_EQ(surface.mGetBits()[3 * surface.mGetPitch() + 2], stored[2]);
    surface.mUnlock();
    const tGLColor* palette = surface.mGetPalette();
    ASSERT_NE(palette, nullptr);
    // The three channels differ, so swapped red and blue would show.
    EXPECT_EQ(palette[7], tGLColor::FromRGB(7, 248, 21));
}

TEST_F(BmpSurfTest, TopDownImageHasAPositivePitch)
{
    tBmpSpec spec;
    spec.fWidth = 3;
    // A negative height marks a BMP stored top row first.
    spec.fHeight = -4;
    tTexBmp image;
    Describe(image, "down.bmp", BuildBmp(spec));
    tBmpSurf surface(&image);
    const Shown shown = ShownBy(surface);
    EXPECT_EQ(shown.fPitch, 4);
    EXPECT_EQ(shown.fBits, image.mGetPixels());
}

// One depth and what loading it should give; the code is compared only when the load succeeds.
struct DepthCase {
    uint16_t fBitsPerPixel;
    bool fLoads;
    int32_t fCode;
};

// Lets the test framework print the depth instead of the raw bytes of the struct.
void PrintTo(const DepthCase& c, std::ostream* out)
{
    *out << c.fBitsPerPixel << " bits";
}

class BmpSurfDepthTest : public BmpSurfTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(BmpSurfDepthTest, DepthGivesItsFormatOrIsRefused)
{
    const DepthCase c = GetParam();
    tBmpSpec spec;
    spec.fWidth = 5;
    spec.fBitsPerPixel = c.fBitsPerPixel;
    tTexBmp image;
    Describe(image, "depth.bmp", BuildBmp(spec));
    tBmpSurf surface;
    EXPECT_EQ(surface.mLoad(&image), c.fLoads);
    EXPECT_EQ(image.mGetLockCount(), c.fLoads ? 1 : 0);
    // A refused depth leaves the new surface without a format, because the base surface is
    // described only after the depth is accepted.
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), c.fLoads ? c.fCode : kPixFmtNone);
    EXPECT_EQ(surface.mOwnsLock(), c.fLoads);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpSurfDepthTest,
                         ::testing::Values(DepthCase{1, false, 0}, DepthCase{4, false, 0},
                                           DepthCase{8, true, kPixFmtPal8}, DepthCase{16, true, kPixFmtRGB555},
                                           DepthCase{24, true, kPixFmtRGB888}, DepthCase{32, true, kPixFmtXRGB8888}),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // so there is no space before the number.
                             return "Bits" + std::to_string(info.param.fBitsPerPixel);
                         });

TEST_F(BmpSurfTest, EightBitPcxWithoutPaletteIsNotLoaded)
{
    tPcxSpec spec;
    spec.fData = EncodePcx(tBytes(4, 9));
    // In PCX run-length coding 0xC4 means a run of four, so this adds four more pixels of value 9.
    spec.fData.insert(spec.fData.end(), {0xC4, 9});
    // A PCX palette is recognised by the marker byte before it; zero there makes the image one
    // without a palette.
    spec.fPaletteMarker = 0;
    tTexBmp image;
    Describe(image, "grey.pcx", BuildPcx(spec));
    tBmpSurf surface;
    EXPECT_FALSE(surface.mLoad(&image));
    EXPECT_EQ(image.mGetLockCount(), 0);
    // The refused load gave back the only lock, and the last unlock drops the pixels.
    EXPECT_EQ(image.mGetPixels(), nullptr);
}

TEST_F(BmpSurfTest, ThreePlanePcxShowsAsEightEightEight)
{
    tPcxSpec spec;
    spec.fWidth = 1;
    spec.fHeight = 1;
    spec.fPlanes = 3;
    spec.fWithPalette = false;
    // One byte for each plane in the order red, green, blue; values below 0xC0 stand for
    // themselves and need no run prefix.
    spec.fData = {0x10, 0x20, 0x30};
    tTexBmp image;
    Describe(image, "rgb.pcx", BuildPcx(spec));
    tBmpSurf surface(&image);
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), kPixFmtRGB888);
    nSurfaceTest::tMemorySurface target(tGLPixFmt(kPixFmtRGB565), 1, 1);
    const tGLRect area{0, 0, 1, 1};
    ASSERT_TRUE(target->mCopyRect(&area, &surface, 0, 0));
    // The three values differ, so a wrong channel mask would change the packed pixel.
    EXPECT_EQ(target.mPixel(0, 0), tGLPixFmt(kPixFmtRGB565).PackPixelRGB(tGLColor::FromRGB(0x10, 0x20, 0x30)));
}

TEST_F(BmpSurfTest, LoadedImageConvertsIntoAnotherSurface)
{
    tBmpSpec spec;
    spec.fWidth = 4;
    spec.fHeight = 2;
    spec.fPixels = {0, 1, 2, 3, 4, 5, 6, 7};
    tTexBmp image;
    Describe(image, "convert.bmp", BuildBmp(spec));
    tBmpSurf surface(&image);
    nSurfaceTest::tMemorySurface target(tGLPixFmt(kPixFmtRGB555), 4, 2);
    const tGLRect area{0, 0, 4, 2};
    ASSERT_TRUE(target->mCopyRect(&area, &surface, 0, 0));
    const std::vector<tRGB> ramp = Ramp(256);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Stored bottom row first: surface row 0 holds indices 4 to 7.
            const tRGB c = ramp[static_cast<size_t>((1 - y) * 4 + x)];
            // Each channel keeps its top five bits, so 255 becomes 31; blue sits lowest, then
            // green at bit 5 and red at bit 10.
            const uint32_t expected = (c.fBlue >> 3) | (c.fGreen >> 3) << 5 | (c.fRed >> 3) << 10;
            EXPECT_EQ(target.mPixel(x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(BmpSurfTest, SurfaceKeepsItsImageWhenALoadFails)
{
    tTexBmp shown;
    Describe(shown, "shown.bmp", BuildBmp(tBmpSpec{}));
    tBmpSurf surface(&shown);
    // Taken before the failing loads; every one of them must leave this state untouched.
    const Shown before = ShownBy(surface);

    tBmpSpec fourBit;
    fourBit.fBitsPerPixel = 4;
    tTexBmp refused;
    Describe(refused, "four.bmp", BuildBmp(fourBit));
    EXPECT_FALSE(surface.mLoad(&refused));

    // Never described, so there is nothing to lock and the load returns false.
    tTexBmp never;
    EXPECT_FALSE(surface.mLoad(&never));
    EXPECT_FALSE(surface.mLoad(nullptr));

    // Described while whole, cut before its pixels are read.
    tTexBmp cut;
    tBmpSpec big;
    big.fWidth = 64;
    big.fHeight = 64;
    tBytes bytes = BuildBmp(big);
    Describe(cut, "cut.bmp", bytes);
    // The headers were already read by Describe, so the missing 10 bytes are noticed only when the
    // lock reads the pixels.
    bytes.resize(bytes.size() - 10);
    Write("cut.bmp", bytes);
    const auto error = Caught([&] { surface.mLoad(&cut); });
    ASSERT_TRUE(error);
    // The location pins the failure to the short pixel read, so another error on the way would not
    // pass for it.
    EXPECT_EQ(std::string(error->fLocation), LocationOf(nTexBmpError::kBmpBitsShort.fLine));
    EXPECT_EQ(cut.mGetLockCount(), 0);
    EXPECT_EQ(cut.mGetPixels(), nullptr);

    const Shown after = ShownBy(surface);
    EXPECT_EQ(after.fBounds, before.fBounds);
    EXPECT_EQ(after.fCode, before.fCode);
    EXPECT_EQ(after.fPitch, before.fPitch);
    EXPECT_EQ(after.fBits, before.fBits);
    EXPECT_EQ(surface.mGetImage(), &shown);
    EXPECT_EQ(shown.mGetLockCount(), 1);
    EXPECT_EQ(refused.mGetLockCount(), 0);
}

TEST_F(BmpSurfTest, SurfaceHoldsOneLockOfTheImageItShows)
{
    tTexBmp first;
    tTexBmp second;
    Describe(first, "first.bmp", BuildBmp(tBmpSpec{}));
    Describe(second, "second.bmp", BuildBmp(tBmpSpec{}));
    // On the heap because the last mRelease below destroys the surface, and with it the lock it
    // holds.
    auto* surface = new tBmpSurf(&first);
    EXPECT_EQ(first.mGetLockCount(), 1);
    ASSERT_TRUE(surface->mLoad(&second));
    EXPECT_EQ(first.mGetLockCount(), 0);
    EXPECT_EQ(first.mGetPixels(), nullptr);
    EXPECT_EQ(second.mGetLockCount(), 1);
    // Loading the image already shown takes the new lock before dropping the old one, so the count
    // ends at one again.
    ASSERT_TRUE(surface->mLoad(&second));
    EXPECT_EQ(second.mGetLockCount(), 1);
    EXPECT_EQ(surface->mRelease(), 0);
    EXPECT_EQ(second.mGetLockCount(), 0);
}

}  // namespace

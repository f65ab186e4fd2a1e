/*
 * Checks the guards from both sides: writes kept to the pixels leave them intact, and one changed
 * byte outside is located by mStray and reported by the destructor.
 */
#include "CORE/vxr3d/glsurface/testing/GuardedSurface.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>

namespace nGuardedSurfaceTest {

using nSurfaceTest::tGuardedSurface;

TEST(GuardedSurface, WritesToEveryPixelThroughThePitchKeepTheGuards)
{
    // Five pixels fill 10 bytes, so pitch 10 leaves no guard inside the rows, 14 leaves 4 bytes,
    // and 11 starts row 1 at an odd offset, which suits the bytewise writes below.
    for (const int pitch : {10, 14, 11, 64}) {
        tGuardedSurface surface(5, 3, pitch, 0x1234);
        ASSERT_TRUE(surface.mCreated()) << pitch;
        EXPECT_EQ(surface.mPixel(4, 2), 0x1234);
        ASSERT_TRUE(surface->mLock());
        EXPECT_EQ(surface->mGetPitch(), pitch);
        EXPECT_EQ(surface->mGetPixFmt()->mGetBitsPerPixel(), 16u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                uint8_t* pixel = surface->mGetBits() + y * surface->mGetPitch() + 2 * x;
                pixel[0] = static_cast<uint8_t>(x);
                pixel[1] = static_cast<uint8_t>(y);
            }
        surface->mUnlock();
        EXPECT_TRUE(surface.mCheck()) << pitch;
        // Low byte x = 3 and high byte y = 2 read back as 0x0203.
        EXPECT_EQ(surface.mPixel(3, 2), 0x0203);
    }
}

TEST(GuardedSurface, AStrayWriteFailsTheTestAndSaysWhere)
{
    const struct {
        int fPitch;
        int fOffset;  // from the first pixel
        const char* fWhere;
    } cases[] = {
        {12, -1, "before the first row, 1 bytes ahead"}, {12, 10, "row 0, byte 0 past its pixels"},
        {12, 12 + 11, "row 1, byte 1 past its pixels"},  {12, 36, "after the last row, byte 0"},
        {10, 30 + 5, "after the last row, byte 5"},
    };
    for (const auto& c : cases) {
        // The surface is destroyed inside this block, so the destructor's failure is the one
        // caught. The macro accepts exactly one failure, so the expectations within the block must
        // pass.
        EXPECT_NONFATAL_FAILURE(
            {
                tGuardedSurface surface(5, 3, c.fPitch);
                ASSERT_TRUE(surface->mLock());
                uint8_t* bits = surface->mGetBits();
                bits[c.fOffset] ^= 0xFF;
                surface->mUnlock();
                EXPECT_FALSE(surface.mCheck());
                EXPECT_EQ(surface.mStray(), c.fWhere);
            },
            c.fWhere);
    }
}

}  // namespace nGuardedSurfaceTest

/*
 * Tests tSysMemSurf over small buffers that the tests own: the empty state, the arguments mCreate
 * accepts, nested locks, palette ranges and reference counting. Apart from the last test, the
 * surfaces live on the stack and mRelease is never called on them, since dropping the count to 0
 * would delete them.
 */
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(SysMemSurf, StartsEmptyAndCannotBeLocked)
{
    tSysMemSurf surface;
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), kPixFmtNone);
    EXPECT_EQ(*surface.mGetBounds(), (tGLRect{0, 0, 0, 0}));
    EXPECT_FALSE(surface.mLock());
    EXPECT_FALSE(surface.mUnlock());
    EXPECT_EQ(surface.mGetLockCount(), 0);
    EXPECT_EQ(surface.mGetPalette(), nullptr);
    EXPECT_FALSE(surface.mIsVideoMemory());
    EXPECT_FALSE(surface.mIsLost());
    EXPECT_TRUE(surface.mRestore());
    EXPECT_EQ(surface.mGetNativeSurface(), nullptr);
}

TEST(SysMemSurf, PitchMustHoldARowEitherWay)
{
    std::vector<uint8_t> bytes(101 * 4);
    const tGLPixFmt palette(kPixFmtPal8);
    tSysMemSurf surface;
    // A row of 101 one-byte pixels needs 101 bytes, so a pitch of 100 is one short and the surface
    // stays empty.
    EXPECT_FALSE(surface.mCreate(palette, 101, 2, 100, bytes.data()));
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), kPixFmtNone);
    EXPECT_TRUE(surface.mCreate(palette, 101, 2, 101, bytes.data()));
    // With a negative pitch the bits pointer marks the top row, here the second 101 bytes of the
    // buffer, and the next row lies before it.
    EXPECT_TRUE(surface.mCreate(palette, 101, 2, -101, bytes.data() + 101));
    EXPECT_EQ(*surface.mGetBounds(), (tGLRect{0, 0, 101, 2}));
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetPitch(), -101);
    EXPECT_EQ(surface.mGetBits(), bytes.data() + 101);
    EXPECT_TRUE(surface.mUnlock());
}

TEST(SysMemSurf, UnusableArgumentsAreRefusedAndChangeNothing)
{
    std::vector<uint8_t> bytes(64);
    tSysMemSurf surface;
    ASSERT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, 4, 8, bytes.data()));
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, 4, 8, nullptr));
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 0, 4, 8, bytes.data()));
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, 0, 8, bytes.data()));
    // A negative width makes the computed row size negative, so the pitch test passes and the
    // width test is what refuses it.
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), -4, 4, 8, bytes.data()));
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, -4, 8, bytes.data()));
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtNone), 4, 4, 8, bytes.data()));
    // Six refused calls later, the format and rectangle are still those of the one call that
    // succeeded.
    EXPECT_EQ(surface.mGetPixFmt()->mGetCode(), kPixFmtRGB565);
    EXPECT_EQ(*surface.mGetBounds(), (tGLRect{0, 0, 4, 4}));
}

TEST(SysMemSurf, LocksNestAndPitchAndBitsShowOnlyWhileLocked)
{
    std::vector<uint8_t> bytes(32);
    tSysMemSurf surface;
    ASSERT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtRGB555), 4, 4, 8, bytes.data()));
    EXPECT_EQ(surface.mGetPitch(), 0);
    EXPECT_EQ(surface.mGetBits(), nullptr);
    EXPECT_TRUE(surface.mLock());
    EXPECT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetLockCount(), 2);
    EXPECT_EQ(surface.mGetPitch(), 8);
    EXPECT_EQ(surface.mGetBits(), bytes.data());
    EXPECT_TRUE(surface.mUnlock());
    // One of two locks is still held, so the bits stay visible; the next unlock hides them.
    EXPECT_EQ(surface.mGetBits(), bytes.data());
    EXPECT_TRUE(surface.mUnlock());
    EXPECT_FALSE(surface.mUnlock());
    EXPECT_EQ(surface.mGetBits(), nullptr);
    EXPECT_EQ(surface.mGetLockCount(), 0);
}

TEST(SysMemSurf, PaletteEntriesStayInsideThe256)
{
    std::vector<uint8_t> bytes(16);
    std::array<tGLColor, 256> colours{};
    for (int i = 0; i < 256; ++i)
        colours[i] = tGLColor::FromRGB(static_cast<uint8_t>(i), 1, 2, 3);
    tSysMemSurf surface;
    // No mCreate has run yet, so there is no palette to write to.
    EXPECT_FALSE(surface.mSetPaletteEntries(0, 1, colours.data()));
    // The count of 1000 is cut to 256, the size of the array, so the copy does not read past its
    // end.
    ASSERT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtPal8), 4, 4, 4, bytes.data(), colours.data(), 1000));
    ASSERT_NE(surface.mGetPalette(), nullptr);
    EXPECT_EQ(surface.mGetPalette()[255], colours[255]);
    // 200 + 56 = 256 just fits and ends at the last entry; 57 entries would pass it by one.
    EXPECT_TRUE(surface.mSetPaletteEntries(200, 56, colours.data()));
    EXPECT_EQ(surface.mGetPalette()[200], colours[0]);
    EXPECT_EQ(surface.mGetPalette()[255], colours[55]);
    EXPECT_FALSE(surface.mSetPaletteEntries(200, 57, colours.data()));
    // In 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass the range test; the 64-bit sum does not.
    EXPECT_FALSE(surface.mSetPaletteEntries(0xFFFFFFFF, 2, colours.data()));
    std::array<tGLColor, 256> out{};
    EXPECT_TRUE(surface.mGetPaletteEntries(200, 56, out.data()));
    EXPECT_EQ(out[55], colours[55]);
    EXPECT_FALSE(surface.mGetPaletteEntries(200, 57, out.data()));
    EXPECT_FALSE(surface.mGetPaletteEntries(0, 1, nullptr));
    // Another format drops the palette; back to the palette format it starts again.
    ASSERT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtRGB555), 2, 4, 4, bytes.data()));
    EXPECT_EQ(surface.mGetPalette(), nullptr);
    ASSERT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtPal8), 4, 4, 4, bytes.data()));
    ASSERT_NE(surface.mGetPalette(), nullptr);
    // Entry 255 held a colour before the format changed, so finding the default here shows that
    // the palette was made anew.
    EXPECT_EQ(surface.mGetPalette()[255], tGLColor{});
}

TEST(SysMemSurf, TheLastReleaseDestroysAndAZeroCountStays)
{
    // Allocated with new because the last mRelease deletes the object. The count starts at 1 for
    // the creator, so one mAddRef makes 2.
    auto* surface = new tSysMemSurf;
    EXPECT_EQ(surface->mAddRef(), 2);
    EXPECT_EQ(surface->mRelease(), 1);
    EXPECT_EQ(surface->mRelease(), 0);  // destroyed here; the sanitizer sees a leak otherwise
}

}  // namespace

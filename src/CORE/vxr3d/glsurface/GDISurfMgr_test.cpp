/*
 * Tests the section-backed manager by opening it on a fixture window, filling the back surface and
 * reading the window's pixels back. SetUp takes a reference to the process's manager and TearDown
 * gives it up, so a test that needs a back surface has to open one itself. Fills are written as
 * RGB555 and read back as 0xRRGGBB: 0x7C00, full red, comes back as 0xFF0000.
 */
#include "CORE/vxr3d/glsurface/GDISurfMgr.h"

#include "CORE/vxr3d/glsurface/SystemPalette.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"

#include <gtest/gtest.h>

namespace {

class GDISurfMgrTest : public SurfaceWindowFixture {
protected:
    void SetUp() override { fManager = GetGDISurfMgr(); }
    void TearDown() override { fManager->mReleaseToNull(); }
    tGDISurfMgr* fManager = nullptr;
};

TEST_F(GDISurfMgrTest, FullScreenIsNotOffered)
{
    OpenWindow(64, 48);
    EXPECT_FALSE(fManager->mOpenFullScreen(16, 64, 48, &fWindow, nullptr, 1));
    EXPECT_EQ(fManager->mGetError(), kSurfMgrNotSupported);
}

// One depth with the result expected of it. fCode is compared only when the open succeeds, so the
// failing cases leave it 0.
struct tDepthCase {
    int fBits;
    int fError;
    int fCode;
};
// GoogleTest finds this overload by argument type and prints a failing case with it instead of
// dumping its bytes.
void PrintTo(const tDepthCase& c, std::ostream* os)
{
    *os << c.fBits << " bits";
}

class GDIBackSurfaceDepth : public GDISurfMgrTest, public testing::WithParamInterface<tDepthCase> {};

TEST_P(GDIBackSurfaceDepth, MakesTheFormatOfItsDepthOrFails)
{
    OpenWindow(32, 24);
    bool opened = fManager->mOpenWindowed(GetParam().fBits, 32, 24, &fWindow, nullptr);
    EXPECT_EQ(opened, GetParam().fError == kSurfMgrOK);
    EXPECT_EQ(fManager->mGetError(), GetParam().fError);
    if (opened)
        EXPECT_EQ(fManager->mGetBackSurface()->mGetPixFmt()->mGetCode(), GetParam().fCode);
    else
        EXPECT_EQ(fManager->mGetBackSurface(), nullptr);
}

// The depth is the storage size of a pixel: RGB555 uses 15 bits for colour but is asked for as 16,
// and 15 is refused.
INSTANTIATE_TEST_SUITE_P(
    Depths, GDIBackSurfaceDepth,
    testing::Values(tDepthCase{8, kSurfMgrOK, kPixFmtPal8}, tDepthCase{16, kSurfMgrOK, kPixFmtRGB555},
                    tDepthCase{24, kSurfMgrOK, kPixFmtRGB888}, tDepthCase{32, kSurfMgrOK, kPixFmtXRGB8888},
                    tDepthCase{15, kSurfMgrDepthNotSupported, 0}, tDepthCase{12, kSurfMgrDepthNotSupported, 0},
                    tDepthCase{64, kSurfMgrDepthNotSupported, 0}),
    [](const testing::TestParamInfo<tDepthCase>& info) { return "Bits" + std::to_string(info.param.fBits); });

TEST_F(GDISurfMgrTest, NotAWindowIsError12)
{
    // The null handle is turned down before any surface is made, so no window has to be opened
    // here.
    EXPECT_FALSE(fManager->mOpenWindowed(16, 32, 24, nullptr, nullptr));
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
}

TEST_F(GDISurfMgrTest, APalettizedSectionStartsWithTheSystemPalette)
{
    OpenWindow(32, 24);
    ASSERT_TRUE(fManager->mOpenWindowed(8, 32, 24, &fWindow, nullptr));
    tGLSurface* back = fManager->mGetBackSurface();
    ASSERT_NE(back->mGetPalette(), nullptr);
    tGLColor entries[kGLPaletteSize];
    ASSERT_TRUE(back->mGetPaletteEntries(0, kGLPaletteSize, entries));
    // The mask drops the alpha byte, so only red, green and blue have to agree.
    for (int i = 0; i < kGLPaletteSize; ++i)
        EXPECT_EQ(entries[i].mARGB() & 0xFFFFFF, SystemPalette()[i].mARGB() & 0xFFFFFF) << i;
}

TEST_F(GDISurfMgrTest, SectionsNeedTheirDepthsFormatAndASize)
{
    tGLPixFmt rgb565(kPixFmtRGB565);
    tGLPixFmt rgb555(kPixFmtRGB555);
    EXPECT_EQ(fManager->mCreateSurface(&rgb565, 8, 8, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrCannotCreate);
    EXPECT_EQ(fManager->mCreateSurface(&rgb555, 0, 8, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrWidthZero);
    EXPECT_EQ(fManager->mCreateSurface(&rgb555, 8, 0, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrHeightZero);
    tGLSurface* surface = fManager->mCreateSurface(&rgb555, 8, 8, true);
    ASSERT_NE(surface, nullptr);
    EXPECT_NE(surface->mGetNativeSurface(), nullptr);
    // A surface made directly through mCreateSurface is not the manager's back surface, so mClose
    // would not release it; the caller must.
    surface->mRelease();
}

TEST_F(GDISurfMgrTest, PresentingALockedBackSurfaceFailsAndCopiesNothing)
{
    OpenWindow(64, 48);
    ASSERT_TRUE(fManager->mOpenWindowed(16, 64, 48, &fWindow, nullptr));
    tGLSurface* back = fManager->mGetBackSurface();
    Fill16(back, 0x7C00, 0x7C00, 64);
    // Green in the frame and red in the back surface show where a pixel came from: it must stay
    // green while the lock is held and turn red after the unlock.
    fWindow.FillFrame(0x00FF00);
    ASSERT_TRUE(back->mLock());
    EXPECT_FALSE(fManager->mSwapBuffers(true));
    tGLRect all{0, 0, 64, 48};
    EXPECT_FALSE(fManager->mCopyToFront(&all, &all, nullptr, 0));
    EXPECT_EQ(fWindow.FramePixel(10, 10), 0x00FF00u);
    back->mUnlock();
    EXPECT_TRUE(fManager->mSwapBuffers(true));
    EXPECT_EQ(fWindow.FramePixel(10, 10), 0xFF0000u);
}

TEST_F(GDISurfMgrTest, CopyingASmallSourceIntoALargerAreaStretchesIt)
{
    OpenWindow(640, 480);
    ASSERT_TRUE(fManager->mOpenWindowed(16, 320, 240, &fWindow, nullptr));
    // Red on the left 160 columns, blue on the right.
    Fill16(fManager->mGetBackSurface(), 0x7C00, 0x001F, 160);
    tGLRect source{0, 0, 320, 240};
    // Twice the source in both directions, so source column 160, the first blue one, lands on
    // column 320 and 319 is the last red one.
    tGLRect destination{0, 0, 640, 480};
    ASSERT_TRUE(fManager->mCopyToFront(&destination, &source, nullptr, 0));
    nTesting::tScreenshot shot = Shot("gdi_stretch_320x240_to_640x480");
    ASSERT_EQ(shot.fWidth, 640);
    EXPECT_EQ(shot.At(0, 0), 0xFF0000u);
    EXPECT_EQ(shot.At(319, 479), 0xFF0000u);
    EXPECT_EQ(shot.At(320, 0), 0x0000FFu);
    EXPECT_EQ(shot.At(639, 479), 0x0000FFu);
}

TEST_F(GDISurfMgrTest, EqualSizesCopyOneToOne)
{
    OpenWindow(64, 48);
    ASSERT_TRUE(fManager->mOpenWindowed(16, 32, 24, &fWindow, nullptr));
    Fill16(fManager->mGetBackSurface(), 0x03E0, 0x03E0, 32);
    fWindow.FillFrame(0);
    tGLRect source{0, 0, 32, 24};
    // 32 by 24 like the source, so nothing is stretched: columns 16 to 47 and rows 12 to 35 turn
    // green, while (15,12) and (48,36), just outside, keep the black of the frame.
    tGLRect destination{16, 12, 48, 36};
    ASSERT_TRUE(fManager->mCopyToFront(&destination, &source, nullptr, 0));
    nTesting::tScreenshot shot = Shot("gdi_copy_one_to_one");
    EXPECT_EQ(shot.At(15, 12), 0x000000u);
    EXPECT_EQ(shot.At(16, 12), 0x00FF00u);
    EXPECT_EQ(shot.At(47, 35), 0x00FF00u);
    EXPECT_EQ(shot.At(48, 36), 0x000000u);
}

TEST_F(GDISurfMgrTest, SwapWithoutABackSurfaceIsError3)
{
    // SetUp fetches the manager but opens nothing, so there is no back surface to present.
    EXPECT_FALSE(fManager->mSwapBuffers(true));
    EXPECT_EQ(fManager->mGetError(), kSurfMgrNotOpen);
}

}  // namespace

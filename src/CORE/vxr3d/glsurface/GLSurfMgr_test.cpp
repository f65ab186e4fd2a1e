/*
 * Exercises the surface manager base through a minimal concrete manager, then the owned surface it
 * creates. The fixture makes a fresh manager for each test and counts destructions in a variable
 * that outlives it. The manager tests follow the reference count and the error code after each
 * refused surface; the surface tests follow row padding and the life of the pixel buffer.
 */
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"

#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The base's own behaviour under a manager that opens nothing; it counts its
// destructions instead of freeing a singleton.
class tTestSurfMgr : public tGLSurfMgr {
public:
    explicit tTestSurfMgr(int& destroyed) : fDestroyed(destroyed) {}
    void mDestroy() override
    {
        // Counts first, because the base's mDestroy deletes this object and its members with it.
        ++fDestroyed;
        tGLSurfMgr::mDestroy();
    }
    bool mEnumDispModes(tDispModeCallback, void*) override { return false; }
    bool mOpenFullScreen(int, int, int, tGLWindowHandle, tGLWindowHandle, int) override { return false; }
    bool mOpenModeWindow(int, int, int, int, int, tGLWindowHandle, tGLWindowHandle) override { return false; }
    bool mOpenWindowed(int, int, int, tGLWindowHandle, tGLWindowHandle) override { return false; }
    tGLSurface* mGetFrontSurface() override { return nullptr; }
    tGLSurface* mGetBackSurface() override { return nullptr; }
    bool mSwapBuffers(bool) override { return false; }
    bool mReserved13() override { return true; }
    bool mCopyToFront(const tGLRect*, const tGLRect*, tGLSurface*, int) override { return false; }
    bool mReserved15() override { return true; }

private:
    int& fDestroyed;
};

class SurfMgr : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The destructor is protected, so mDestroy is the way to free the manager. A test that has
        // already destroyed it must leave fManager null, or it would be destroyed twice.
        if (fManager != nullptr)
            fManager->mDestroy();
    }
    int fDestroyed = 0;
    // Declared after fDestroyed because the manager binds a reference to that counter when it is
    // built.
    tGLSurfMgr* fManager = new tTestSurfMgr(fDestroyed);
};

TEST_F(SurfMgr, AFreshManagerIsNotOpen)
{
    EXPECT_EQ(fManager->mGetError(), kSurfMgrNotOpen);
}

TEST_F(SurfMgr, AReleaseAtZeroStaysZeroAndDestroysNothing)
{
    EXPECT_EQ(fManager->mRelease(), 0);
    EXPECT_EQ(fManager->mRelease(), 0);
    EXPECT_EQ(fDestroyed, 0);
    // The count was put back to 0 after each extra release, so the next reference is the first and
    // not one lost to a negative count.
    EXPECT_EQ(fManager->mAddRef(), 1);
}

TEST_F(SurfMgr, TheLastReleaseDestroysAndReleaseToNullGivesNull)
{
    EXPECT_EQ(fManager->mAddRef(), 1);
    EXPECT_EQ(fManager->mAddRef(), 2);
    EXPECT_EQ(fManager->mRelease(), 1);
    EXPECT_EQ(fDestroyed, 0);
    // Drops the last reference; storing the null result keeps TearDown away from the freed
    // manager.
    fManager = fManager->mReleaseToNull();
    EXPECT_EQ(fManager, nullptr);
    EXPECT_EQ(fDestroyed, 1);
}

TEST_F(SurfMgr, CreateSurfaceRefusesWhatItCannotMake)
{
    const tGLPixFmt format(kPixFmtRGB565);
    EXPECT_EQ(fManager->mCreateSurface(&format, 4, 4, true), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrNotSupported);
    EXPECT_EQ(fManager->mCreateSurface(&format, 0, 4, false), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    EXPECT_EQ(fManager->mCreateSurface(&format, 4, 0, false), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    EXPECT_EQ(fManager->mCreateSurface(&format, -4, 4, false), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    const tGLPixFmt none(kPixFmtNone);
    EXPECT_EQ(fManager->mCreateSurface(&none, 4, 4, false), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    EXPECT_EQ(fManager->mCreateSurface(nullptr, 4, 4, false), nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrInvalidArgument);
    // Rows that do not fit a pitch cannot be allocated.
    EXPECT_EQ(fManager->mCreateSurface(&format, 0x7FFFFFFF, 1, false), nullptr);
    // At 16 bits this width needs almost 4 GiB per row, more than an int pitch can hold. RowPitch
    // returns 0 and the surface has no buffer, so the arguments count as valid and the error is
    // the one for missing pixels.
    EXPECT_EQ(fManager->mGetError(), kSurfMgrPlatformFailed);
}

TEST_F(SurfMgr, CreateSurfaceGivesAnOwnedPaddedZeroedSurface)
{
    const tGLPixFmt palette(kPixFmtPal8);
    tGLSurface* surface = fManager->mCreateSurface(&palette, 3, 2, false);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(fManager->mGetError(), kSurfMgrOK);
    EXPECT_EQ(*surface->mGetBounds(), (tGLRect{0, 0, 3, 2}));
    EXPECT_TRUE(surface->mGetPixFmt()->mIsPalettized());
    EXPECT_NE(surface->mGetPalette(), nullptr);
    ASSERT_TRUE(surface->mLock());
    // Three 8-bit pixels are padded to 4 bytes. Two such rows take 8 bytes, so byte 7 below is the
    // last padding byte, which shows that the zeroing covers more than visible pixels.
    EXPECT_EQ(surface->mGetPitch(), 4);
    EXPECT_EQ(surface->mGetBits()[7], 0);
    surface->mUnlock();
    // The caller holds the only reference, so this brings the count to 0.
    EXPECT_EQ(surface->mRelease(), 0);
}

struct tPitchCase {
    int32_t fCode;
    int fWidth;
    int fPitch;
};

void PrintTo(const tPitchCase& value, std::ostream* out)
{
    *out << "code " << value.fCode << " width " << value.fWidth;
}

class SurfMgrSurfPitch : public ::testing::TestWithParam<tPitchCase> {};

TEST_P(SurfMgrSurfPitch, RowsArePaddedTo32Bits)
{
    const tPitchCase& c = GetParam();
    tGLSurfMgrSurf surface{tGLPixFmt(c.fCode), c.fWidth, 1};
    ASSERT_NE(surface.mOwnedBits(), nullptr);
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetPitch(), c.fPitch);
    surface.mUnlock();
}

// Widths lie on and just off a 32-bit boundary: 5 pixels of 8 bits go from 5 to 8 bytes, 3 of 24
// bits from 9 to 12, and 4 of 8 bits need no padding.
INSTANTIATE_TEST_SUITE_P(Sizes, SurfMgrSurfPitch,
                         ::testing::Values(tPitchCase{kPixFmtPal8, 3, 4}, tPitchCase{kPixFmtPal8, 4, 4},
                                           tPitchCase{kPixFmtPal8, 5, 8}, tPitchCase{kPixFmtRGB565, 3, 8},
                                           tPitchCase{kPixFmtRGB888, 3, 12}, tPitchCase{kPixFmtRGB888, 5, 16},
                                           tPitchCase{kPixFmtARGB8888, 3, 12}),
                         [](const ::testing::TestParamInfo<tPitchCase>& info) {
                             // Code and width together make the name unique, as GoogleTest
                             // requires within a suite.
                             return "Code" + std::to_string(info.param.fCode) + "Width" +
                                    std::to_string(info.param.fWidth);
                         });

TEST(SurfMgrSurf, AnUnusableFormatOrSizeLeavesItEmpty)
{
    tGLSurfMgrSurf none{tGLPixFmt(kPixFmtNone), 4, 4};
    EXPECT_EQ(none.mOwnedBits(), nullptr);
    EXPECT_FALSE(none.mLock());
    tGLSurfMgrSurf flat{tGLPixFmt(kPixFmtRGB565), 4, 0};
    EXPECT_EQ(flat.mOwnedBits(), nullptr);
}

TEST(SurfMgrSurf, PointingElsewhereFreesTheOwnedBuffer)
{
    tGLSurfMgrSurf surface{tGLPixFmt(kPixFmtRGB565), 4, 4};
    ASSERT_NE(surface.mOwnedBits(), nullptr);
    // Four rows of 8 bytes, exactly what 4 × 4 pixels of 16 bits need. The first attempt below
    // gives a pitch of 4, too short for a row of 8 bytes, and is refused.
    std::vector<uint8_t> other(32);
    // A refused description keeps the buffer it still points at.
    EXPECT_FALSE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, 4, 4, other.data()));
    EXPECT_NE(surface.mOwnedBits(), nullptr);
    EXPECT_TRUE(surface.mCreate(tGLPixFmt(kPixFmtRGB565), 4, 4, 8, other.data()));
    EXPECT_EQ(surface.mOwnedBits(), nullptr);
    ASSERT_TRUE(surface.mLock());
    EXPECT_EQ(surface.mGetBits(), other.data());
    surface.mUnlock();
}

}  // namespace

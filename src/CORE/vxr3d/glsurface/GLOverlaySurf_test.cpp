/*
 * Checks which overlay pixels count as covered after each kind of write, and which rows are then
 * shown and sent. Results are read pixel by pixel and also from the raw planes the composite uses.
 * Fills, copies and blends set coverage at once, whereas a sprite draws through a lock and its
 * pixels count only after mTakeRows. The row test takes rows several times from one overlay, so
 * each of its steps depends on the ones before.
 */
#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"

#include "CORE/vxr3d/glsurface/GLSprite.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(GLOverlaySurf, PlainWritesCoverWhatTheyWrite)
{
    tGLOverlaySurf overlay(32, 16);
    EXPECT_EQ(overlay.mCoverage(5, 5), 0);
    // Right and bottom are exclusive, so the fill covers columns 2 to 5 of rows 3 and 4: (5, 4) is
    // its last pixel and (6, 4) lies just outside.
    tGLRect fill{2, 3, 6, 5};
    ASSERT_TRUE(overlay.mFillRect(0x1234, &fill));
    EXPECT_EQ(overlay.mCoverage(2, 3), 255);
    EXPECT_EQ(overlay.mCoverage(5, 4), 255);
    EXPECT_EQ(overlay.mCoverage(6, 4), 0);
    // A 5-5-5 source arrives as its 5-6-5 conversion.
    tGLSurfMgrSurf ui(tGLPixFmt(kPixFmtRGB555), 4, 4);
    ASSERT_TRUE(ui.mFillRect(0x7C00, nullptr));  // 5-5-5 red
    tGLRect to{20, 0, 24, 4};
    ASSERT_TRUE(overlay.mCopyRect(&to, &ui, 0, 0));
    EXPECT_EQ(overlay.mPixel(21, 1), 0xF800);
    EXPECT_EQ(overlay.mCoverage(23, 3), 255);
    EXPECT_EQ(overlay.mCoverage(19, 3), 0);
}

TEST(GLOverlaySurf, KeyedCopiesAndSpritesCoverOnlyThePixelsTheyChange)
{
    tGLOverlaySurf overlay(16, 4);
    tGLSurfMgrSurf source(tGLPixFmt(kPixFmtRGB565), 2, 1);
    ASSERT_TRUE(source.mLock());
    reinterpret_cast<uint16_t*>(source.mGetBits())[0] = 0x0000;  // black: drawn
    reinterpret_cast<uint16_t*>(source.mGetBits())[1] = 0xFFFF;  // the key
    source.mUnlock();
    tGLRect to{0, 0, 2, 1};
    ASSERT_TRUE(overlay.mCopyRectKeyed(&to, &source, 0, 0, 0xFFFF));
    EXPECT_EQ(overlay.mCoverage(0, 0), 255);
    EXPECT_EQ(overlay.mCoverage(1, 0), 0);

    // Sprites read 16-bit sources as 5-5-5 widened to 8-8-8, and take the key so.
    tGLSurfMgrSurf ui(tGLPixFmt(kPixFmtRGB555), 2, 1);
    ASSERT_TRUE(ui.mLock());
    reinterpret_cast<uint16_t*>(ui.mGetBits())[0] = 0x0000;
    reinterpret_cast<uint16_t*>(ui.mGetBits())[1] = 0x7FFF;
    ui.mUnlock();
    tGLSprite sprite;
    // The source pixel 0x7FFF has 31 in each channel, and 31 << 3 is 0xF8, so it equals the key
    // 0xF8F8F8 and is not drawn.
    ASSERT_TRUE(sprite.mCreate(overlay.mGetPixFmt(), &ui, true, 0xF8F8F8));
    ASSERT_TRUE(sprite.mDraw(&overlay, nullptr, 8, 2));
    // The black sprite pixel gets its coverage in this call: 0x0000 took the place of kClearPixel
    // and differs from it.
    ASSERT_TRUE(overlay.mTakeRows());
    EXPECT_EQ(overlay.mCoverage(8, 2), 255);
    EXPECT_EQ(overlay.mCoverage(9, 2), 0);
    // The planes the composite reads: opaque black, then nothing.
    const uint16_t* pixels = overlay.mPixels();
    ASSERT_NE(pixels, nullptr);
    // The pitch is in bytes and a pixel takes two, so half the pitch steps one row. Coverage has
    // one byte a pixel and steps by the width, 16.
    EXPECT_EQ(pixels[2 * overlay.mPixelPitch() / 2 + 8], 0x0000);
    EXPECT_EQ(overlay.mCoverageBits()[2 * 16 + 8], 255);
    EXPECT_EQ(overlay.mCoverageBits()[2 * 16 + 9], 0);
}

TEST(GLOverlaySurf, BlendingStoresTheWeightWhereUncoveredAndBlendsWhereCovered)
{
    tGLOverlaySurf overlay(8, 2);
    overlay.mBlendPixel(1, 0, 0xF800, 128);
    EXPECT_EQ(overlay.mCoverage(1, 0), 128);
    EXPECT_EQ(overlay.mPixel(1, 0), 0xF800);
    tGLRect fill{3, 0, 4, 1};
    // The black fill makes (3, 0) covered, so the next blend mixes with it; at weight 255 nothing
    // of the black remains.
    ASSERT_TRUE(overlay.mFillRect(0x0000, &fill));
    overlay.mBlendPixel(3, 0, 0xFFFF, 255);
    EXPECT_EQ(overlay.mPixel(3, 0), 0xFFFF);
    EXPECT_EQ(overlay.mCoverage(3, 0), 255);
    overlay.mBlendPixel(-1, 0, 0xFFFF, 255);  // outside: nothing
}

// Rows flagged (one byte a row) as a list of row numbers.
std::vector<int> Flagged(const uint8_t* rows, int height)
{
    std::vector<int> flagged;
    for (int y = 0; y < height; ++y)
        if (rows[y])
            flagged.push_back(y);
    return flagged;
}

TEST(GLOverlaySurf, RowsHoldingPixelsAreShownAndSentOnlyWhenTheyChanged)
{
    tGLOverlaySurf overlay(8, 10);
    EXPECT_FALSE(overlay.mTakeRows());
    EXPECT_FALSE(overlay.mHasContent());
    tGLRect fill{0, 4, 8, 6};
    ASSERT_TRUE(overlay.mFillRect(0xFFFF, &fill));
    tGLRect dot{2, 8, 3, 9};
    // A single pixel is enough to flag row 8.
    ASSERT_TRUE(overlay.mFillRect(0xF800, &dot));
    ASSERT_TRUE(overlay.mTakeRows());
    EXPECT_EQ(Flagged(overlay.mRowsToSend(), 10), (std::vector<int>{4, 5, 8}));
    EXPECT_EQ(Flagged(overlay.mRowsShown(), 10), (std::vector<int>{4, 5, 8}));
    EXPECT_EQ(overlay.mPixels()[4 * overlay.mPixelPitch() / 2], 0xFFFF);
    EXPECT_EQ(overlay.mCoverageBits()[4 * 8], 255);
    // Unchanged: still shown, nothing to send.
    ASSERT_TRUE(overlay.mTakeRows());
    EXPECT_TRUE(Flagged(overlay.mRowsToSend(), 10).empty());
    EXPECT_EQ(Flagged(overlay.mRowsShown(), 10), (std::vector<int>{4, 5, 8}));
    // A new frame with pixels in row 5 only: rows 4 and 8 are neither shown nor sent.
    overlay.mClearFrame();
    // Row 5 was filled across its whole width in the last frame. Only column 6 is written now, so
    // (0, 5) must have lost its coverage in mClearFrame.
    tGLRect row5{6, 5, 7, 6};
    ASSERT_TRUE(overlay.mFillRect(0x001F, &row5));
    ASSERT_TRUE(overlay.mTakeRows());
    EXPECT_EQ(Flagged(overlay.mRowsToSend(), 10), (std::vector<int>{5}));
    EXPECT_EQ(Flagged(overlay.mRowsShown(), 10), (std::vector<int>{5}));
    EXPECT_EQ(overlay.mCoverage(0, 5), 0);
    EXPECT_EQ(overlay.mCoverage(6, 5), 255);
    overlay.mClearFrame();
    EXPECT_FALSE(overlay.mTakeRows());
    EXPECT_FALSE(overlay.mHasContent());
    EXPECT_EQ(overlay.mCoverage(6, 5), 0);
}

}  // namespace

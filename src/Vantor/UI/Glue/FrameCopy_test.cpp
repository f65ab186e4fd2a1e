/*
 * Fills a 256 by 128 frame so that each pixel holds its own index, copies parts of it onto targets
 * of several formats, and compares the results with values worked out from the position alone. A
 * pixel at (x, y) starts as y * 256 + x, so a shifted row or column shows up as a wrong number.
 * The frame and the surface targets are locked just for direct access to their bits and are
 * unlocked again before the copy functions get them.
 */
#include "Vantor/UI/Glue/FrameCopy.h"

#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "Vantor/UI/Glue/RectList.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kWidth = 256;
constexpr int kHeight = 128;  // every 5-5-5 value once

// The pitch counts bytes, so the row is found on the byte pointer before the cast to 16-bit
// pixels. The surface has to stay locked while the reference is in use.
uint16_t& At(tGLSurface& surface, int x, int y)
{
    return reinterpret_cast<uint16_t*>(surface.mGetBits() + y * surface.mGetPitch())[x];
}

class FrameCopyTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fFrame.mLock());
        // The last pixel gets 127 * 256 + 255 = 0x7FFF, so bit 15 is clear throughout the frame.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                At(fFrame, x, y) = static_cast<uint16_t>(y * kWidth + x);
        fFrame.mUnlock();
    }

    tGLSurfMgrSurf fFrame{tGLPixFmt(kPixFmtRGB555), kWidth, kHeight};
};

TEST_F(FrameCopyTest, A565TargetGetsEveryValueWithRedAndGreenMovedUp)
{
    tGLSurfMgrSurf target(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight);
    CopyFrameAreas(fFrame, target, {MakeRect16(0, 0, kWidth, kHeight)});
    ASSERT_TRUE(target.mLock());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const auto p = static_cast<uint16_t>(y * kWidth + x);
            // Adding the red and green bits to themselves moves them up by one and leaves blue in
            // place: 0x03E0, full green, becomes 0x07C0.
            ASSERT_EQ(At(target, x, y), static_cast<uint16_t>(p + (p & 0x7FE0))) << p;
        }
    }
    // 0x7FFF + 0x7FE0 = 0xFFDF: the lowest green bit stays 0, so white falls one green step short
    // of 0xFFFF.
    EXPECT_EQ(At(target, 255, 127), 0xFFDF) << "white";
    target.mUnlock();
}

struct tFormatCase {
    const char* fName;
    int32_t fCode;
};

class SixteenBitTargets : public FrameCopyTest, public testing::WithParamInterface<tFormatCase> {};

TEST_P(SixteenBitTargets, TakeTheRowsUnchangedInsideTheAreaOnly)
{
    tGLSurfMgrSurf target(tGLPixFmt(GetParam().fCode), kWidth, kHeight);
    CopyFrameAreas(fFrame, target, {MakeRect16(3, 2, 40, 9)});
    ASSERT_TRUE(target.mLock());
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inside = x >= 3 && x < 40 && y >= 2 && y < 9;
            // The right and bottom edges are exclusive. Pixel (3, 2) must hold 2 * 256 + 3 = 515,
            // and pixels outside must still have the 0 that the test expects of a new surface.
            ASSERT_EQ(At(target, x, y), inside ? y * kWidth + x : 0) << x << "," << y;
        }
    }
    target.mUnlock();
}

INSTANTIATE_TEST_SUITE_P(Formats, SixteenBitTargets,
                         testing::Values(tFormatCase{"RGB555", kPixFmtRGB555},
                                         tFormatCase{"ARGB1555", kPixFmtARGB1555}),
                         [](const auto& info) { return std::string(info.param.fName); });

class OtherTargets : public FrameCopyTest, public testing::WithParamInterface<tFormatCase> {};

TEST_P(OtherTargets, ReceiveNothing)
{
    tGLSurfMgrSurf target(tGLPixFmt(GetParam().fCode), 16, 16);
    ASSERT_TRUE(target.mLock());
    // Whole rows are filled and compared, including any padding after the 16 pixels, so a stray
    // write there is noticed too.
    const auto bytes = static_cast<size_t>(target.mGetPitch()) * 16;
    std::memset(target.mGetBits(), 0xAB, bytes);
    const std::string before(reinterpret_cast<const char*>(target.mGetBits()), bytes);
    target.mUnlock();
    EXPECT_FALSE(CanCopyFrameTo(target));
    CopyFrameAreas(fFrame, target, {MakeRect16(0, 0, 16, 16)});
    tQBoxRectListEx rects;
    rects.mAdd(tGLRect{0, 0, 16, 16});
    CopyFrameRects(fFrame, target, rects);
    ASSERT_TRUE(target.mLock());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(target.mGetBits()), bytes), before);
    target.mUnlock();
}

INSTANTIATE_TEST_SUITE_P(Formats, OtherTargets,
                         testing::Values(tFormatCase{"ARGB4444", kPixFmtARGB4444},
                                         tFormatCase{"XRGB8888", kPixFmtXRGB8888}),
                         [](const auto& info) { return std::string(info.param.fName); });

TEST_F(FrameCopyTest, AreasAreCutToTheTargetAndTheFrame)
{
    tGLSurfMgrSurf target(tGLPixFmt(kPixFmtRGB555), 300, 20);
    CopyFrameAreas(fFrame, target, {MakeRect16(-5, -5, 400, 400)});
    ASSERT_TRUE(target.mLock());
    EXPECT_EQ(At(target, 0, 0), 0);
    // The area passes the target on every side. Cut to both surfaces it is 256 by 20, so the last
    // copied pixel holds 19 * 256 + 255 = 5119.
    EXPECT_EQ(At(target, 255, 19), 19 * kWidth + 255);
    EXPECT_EQ(At(target, 256, 0), 0) << "beyond the frame";
    target.mUnlock();
}

TEST_F(FrameCopyTest, AnOverlayIsCoveredOverEveryCopiedRectangleAndNowhereElse)
{
    tGLOverlaySurf overlay(64, 32);
    // The test counts on coverage 0 everywhere after this, so that a 255 can come only from the
    // copy.
    overlay.mClearFrame();
    tQBoxRectListEx rects;
    rects.mAdd(tGLRect{2, 3, 10, 8});
    rects.mAdd(tGLRect{40, 20, 44, 22});
    CopyFrameRects(fFrame, overlay, rects);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const bool inside = (x >= 2 && x < 10 && y >= 3 && y < 8) || (x >= 40 && x < 44 && y >= 20 && y < 22);
            ASSERT_EQ(overlay.mCoverage(x, y), inside ? 255 : 0) << x << "," << y;
            if (inside) {
                const auto p = static_cast<uint16_t>(y * kWidth + x);
                // Pixel (2, 3) starts as 0x0302 and must arrive as 0x0302 + 0x0300 = 0x0602.
                ASSERT_EQ(overlay.mPixel(x, y), static_cast<uint16_t>(p + (p & 0x7FE0)));
            }
        }
    }
}

}  // namespace

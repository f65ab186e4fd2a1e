/*
 * Checks the drawing helpers of the overlay: colour packing, rectangle arithmetic, fills, frames,
 * brackets, the health bar and the haze. Most tests draw on a small locked surface with guarded
 * memory, then count pixels of one value and ask the surface whether anything was written outside
 * it. Rectangles that are partly or wholly off the surface, or near the limits of 32 bits, must be
 * clipped rather than written. Apart from the haze, which carries its phase from one call to the
 * next, the helpers take everything they need as arguments.
 */
#include "battle/screen/OverlayPixels.h"

#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/testing/GuardedSurface.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace nOverlayPixelsTest {

using namespace tState_Namespace_Tactical;
using nSurfaceTest::tGuardedSurface;

// A locked guarded 5-6-5 surface.
struct tLocked {
    // Each row has 6 bytes beyond its pixels, so a helper that steps by the width instead of the
    // real row length would draw in the wrong place.
    tLocked(int width, int height) : fSurface(width, height, 2 * width + 6)
    {
        EXPECT_TRUE(fSurface.mCreated());
        EXPECT_TRUE(fSurface->mLock());
    }
    ~tLocked() { fSurface->mUnlock(); }
    // Takes the size from the surface, so the same count serves every size used here.
    int Count(uint16_t value)
    {
        int n = 0;
        for (int y = 0; y < fSurface->mGetBounds()->fBottom; ++y)
            for (int x = 0; x < fSurface->mGetBounds()->fRight; ++x)
                n += fSurface.mPixel(x, y) == value;
        return n;
    }
    tGuardedSurface fSurface;
};

TEST(OverlayPixels, PackingAndRectangles)
{
    EXPECT_EQ(PackColor(tGLPixFmt(kPixFmtRGB565), tGLColor{255, 255, 255, 255}), 0xFFFFu);
    // A default pixel format has no place for any channel, so even white packs to 0.
    EXPECT_EQ(PackColor(tGLPixFmt(), tGLColor{255, 255, 255, 255}), 0u);
    EXPECT_EQ(PackColor(tGLPixFmt(kPixFmtRGB565), tGLColor{0, 0, 255, 255}), 0xF800u);

    tGLRect r{10, 10, 20, 20};
    UnionRect32(r, tGLRect{30, 5, 30, 5});
    EXPECT_EQ(r, (tGLRect{10, 5, 30, 20})) << "an empty rectangle still widens";
    tGLRect out;
    // Rectangles that do not meet give an empty result.
    IntersectRect(tGLRect{0, 0, 10, 10}, tGLRect{20, 20, 30, 30}, out);
    EXPECT_TRUE(out.mIsEmpty());
    tGLRect moved{0, 0, 4, 4};
    InflateRect32(moved, 1, 2);
    EXPECT_EQ(moved, (tGLRect{-1, -2, 5, 6}));
    DeflateRect32(moved, 1, 2);
    OffsetRect32(moved, 3, -1);
    EXPECT_EQ(moved, (tGLRect{3, -1, 7, 3}));
    EXPECT_EQ(AbsInt(-7), 7);
    // The smallest 32-bit number has no positive counterpart, so the result is held at the largest
    // one instead of overflowing.
    EXPECT_EQ(AbsInt(INT32_MIN), INT32_MAX);
}

TEST(OverlayPixels, RectanglesAreKeptInTheViewport)
{
    struct tCase {
        tGLRect fViewport, fIn, fOut;
    };
    // In the third row a 100 by 100 rectangle cannot fit a 40 by 20 viewport: its right edge is
    // set to 140 and its bottom to 70, which leaves the left at 40 and the top at -30. The size is
    // never changed, only the position.
    const tCase kCases[] = {
        {{0, 0, 640, 480}, {785, 530, 805, 540}, {620, 470, 640, 480}},  // flush right and bottom
        {{0, 0, 640, 480}, {-21, -12, 22, 13}, {0, 0, 43, 25}},
        {{100, 50, 140, 70}, {0, 0, 100, 100}, {40, -30, 140, 70}},  // larger: right and bottom win
        {{0, 0, 640, 480}, {10, 10, 20, 20}, {10, 10, 20, 20}},
    };
    for (const tCase& c : kCases) {
        tGLRect r = c.fIn;
        KeepRectInViewport(c.fViewport, r);
        EXPECT_EQ(r, c.fOut) << c.fIn.fLeft << "," << c.fIn.fTop;
    }
}

TEST(OverlayPixels, FillsAndFramesStayOnTheSurface)
{
    tLocked s(40, 30);
    FillRect16(*s.fSurface.mGet(), 0x1234, tGLRect{-10, -10, 5, 5});
    // Only columns and rows 0 to 4 are on the surface, which makes 5 by 5 pixels.
    EXPECT_EQ(s.Count(0x1234), 25);
    FrameRect16(*s.fSurface.mGet(), 0x0F0F, tGLRect{30, 20, 60, 60});
    // The right and bottom edges lie off the surface. What is left is 10 pixels of the top row and
    // 10 of the left column, which share the corner. A clipped frame must not draw a false edge at
    // the surface's border.
    EXPECT_EQ(s.Count(0x0F0F), 10 + 10 - 1);
    FrameRect16(*s.fSurface.mGet(), 0x00FF, tGLRect{10, 10, 14, 13});
    // The frame is 4 wide and 3 high: two full rows and two side pixels between them. Right and
    // bottom are exclusive, so the last pixel is (13, 12).
    EXPECT_EQ(s.Count(0x00FF), 4 + 4 + 2);
    EXPECT_EQ(s.fSurface.mPixel(13, 12), 0x00FF);
    EXPECT_EQ(s.fSurface.mPixel(11, 11), 0);
    // The traffic bars' fixed places beyond a small surface, extreme rectangles.
    FrameRect16(*s.fSurface.mGet(), 0x7777, tGLRect{796, 32, 798, 600});
    // The width of this rectangle does not fit in 32 bits, so it has to be clipped before any
    // subtraction; its bottom is still far above row 0.
    FillRect16(*s.fSurface.mGet(), 0x7777, tGLRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MIN + 5});
    EXPECT_EQ(s.Count(0x7777), 0);
    EXPECT_TRUE(s.fSurface.mCheck()) << s.fSurface.mStray();
}

// The GL view's overlay cannot see its clear pixel written through a lock: that colour
// moves one green step there (and only there), so the rectangle shows.
TEST(OverlayPixels, OnTheGLOverlayItsClearPixelMovesOneGreenStep)
{
    const uint16_t clear = tGLOverlaySurf::kClearPixel;
    tGLOverlaySurf overlay(40, 30);
    ASSERT_TRUE(overlay.mLock());
    overlay.mClearFrame();
    FillRect16(overlay, clear, tGLRect{2, 3, 6, 5});
    FrameRect16(overlay, 0x1234, tGLRect{10, 10, 14, 13});
    ASSERT_TRUE(overlay.mUnlock());
    // The rows are taken over after unlocking, and only then are pixels and coverage read back.
    ASSERT_TRUE(overlay.mTakeRows());
    for (const auto& [x, y] : {std::pair{2, 3}, std::pair{5, 4}}) {
        // Green begins at bit 5, so one green step is 0x0020. Coverage of 255 shows that the pixel
        // counts as drawn.
        EXPECT_EQ(overlay.mPixel(x, y), clear + 0x0020) << x << "," << y;
        EXPECT_EQ(overlay.mCoverage(x, y), 255) << x << "," << y;
        EXPECT_EQ(overlay.mRowsShown()[y], 1) << y;
    }
    EXPECT_EQ(overlay.mPixel(10, 10), 0x1234);
    EXPECT_EQ(overlay.mCoverage(7, 4), 0);
    // Any other 16-bit surface takes the colour as it is.
    tLocked s(8, 8);
    FillRect16(*s.fSurface.mGet(), clear, tGLRect{0, 0, 2, 2});
    EXPECT_EQ(s.Count(clear), 4);
}

TEST(OverlayPixels, OtherFormatsAndUnlockedSurfacesGetNothing)
{
    tSysMemSurf wide;
    std::vector<uint8_t> bytes(16 * 16 * 4, 0);
    ASSERT_TRUE(wide.mCreate(tGLPixFmt(kPixFmtXRGB8888), 16, 16, 64, bytes.data()));
    ASSERT_TRUE(wide.mLock());
    FillRect16(wide, 0xFFFF, tGLRect{0, 0, 16, 16});
    DrawBracket(wide, 0xFFFF, tGLRect{0, 0, 16, 16});
    // The bytes start at zero and must all still be zero, since the helpers leave a 32-bit surface
    // alone.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(bytes.size()));
    wide.mUnlock();
    tGuardedSurface unlocked(8, 8, 16);
    FillRect16(*unlocked.mGet(), 0xFFFF, tGLRect{0, 0, 8, 8});
    EXPECT_EQ(unlocked.mPixel(0, 0), 0);
}

TEST(OverlayPixels, BracketsMarkTheFourCorners)
{
    tLocked s(60, 60);
    // 50 x 50 inset by 5: the corners of (15, 15)-(55, 55) with strokes of 10.
    DrawBracket(*s.fSurface.mGet(), 0xFFFF, tGLRect{10, 10, 60, 60});
    for (auto [x, y] : {std::pair{15, 15}, {24, 15}, {54, 15}, {45, 54}, {15, 16}, {15, 24}, {54, 54}, {54, 46}})
        EXPECT_EQ(s.fSurface.mPixel(x, y), 0xFFFF) << x << "," << y;
    // (25, 15) and (15, 25) are the first pixels past the top left strokes, and (44, 54) is the
    // last one before the bottom right stroke, so a stroke one pixel too long fails here.
    for (auto [x, y] : {std::pair{25, 15}, {30, 30}, {15, 25}, {44, 54}})
        EXPECT_EQ(s.fSurface.mPixel(x, y), 0) << x << "," << y;
    EXPECT_EQ(s.Count(0xFFFF), 4 * 10 + 4 * 9) << "strokes of 10 along the rows, 9 more pixels down each column";
}

TEST(OverlayPixels, NoisyStrokesAtTheEdgesStayOnTheSurface)
{
    int32_t turn = 0;
    // Gives a repeatable spread of values from 0 to n - 1 for a positive n. The counter runs on
    // across all rectangles, so strokes meet different offsets, and the unsigned arithmetic keeps
    // the result from going negative.
    const auto impulse = [&](int32_t n) {
        return static_cast<int32_t>(static_cast<uint32_t>(turn++) * 7u % static_cast<uint32_t>(n));
    };
    // The last rectangle is as wide as 32 bits allow: from -1073741824 to 1073741823 is exactly
    // INT32_MAX, so any addition to the width would overflow.
    for (const tGLRect r : {tGLRect{-5, -5, 20, 20}, tGLRect{0, 0, 32, 24}, tGLRect{20, 10, 40, 40},
                            tGLRect{INT32_MIN / 2, 0, INT32_MAX / 2, 24}}) {
        tLocked s(32, 24);
        DrawNoisyBracket(*s.fSurface.mGet(), 0xFFFF, r, 12, impulse);
        DrawNoisyBracket(*s.fSurface.mGet(), 0xFFFF, r, 0, impulse);
        DrawBracket(*s.fSurface.mGet(), 0xFFFF, r);
        EXPECT_TRUE(s.fSurface.mCheck()) << s.fSurface.mStray();
    }
}

TEST(OverlayPixels, TheHealthBarFillsInProportion)
{
    struct tCase {
        float fFraction;
        int fFull;
    };
    // (10, 10)-(50, 14): inside 38 wide, 2 rows.
    for (const tCase& c : {tCase{1.0f, 38 * 2}, tCase{0.5f, 19 * 2}, tCase{0.0f, 0}, tCase{NAN, 0}, tCase{7.0f, 38 * 2},
                           tCase{-1.0f, 0}}) {
        tLocked s(64, 20);
        DrawHealthBar(*s.fSurface.mGet(), tGLRect{10, 10, 50, 14}, tGLColor{0, 255, 0, 255}, c.fFraction);
        EXPECT_EQ(s.Count(0x07E0), c.fFull) << c.fFraction;
        // The frame's count is the same for every fraction: two rows of 40 and two side pixels on
        // each of the two rows between.
        EXPECT_EQ(s.Count(0x03E0), 2 * 40 + 2 * 2) << "the frame in half the colour";
    }
}

TEST(OverlayPixels, TheHazeIsWhiteAtTheHorizonAndItsPhaseCarriesOver)
{
    tLocked s(300, 281);
    tNebulaHaze haze;
    haze.Draw(*s.fSurface.mGet(), 5);
    // Row 0 fills two pixels of three, row 1 one; an odd row count leaves the phase set.
    EXPECT_TRUE(haze.GetPhase());
    const uint16_t white = 0xFFFF, blue = 0x001F;
    // On this first frame even rows light columns 1 and 2 of each three and odd rows column 0.
    // That is why row 5 is lit at 0 and row 4 at 1.
    EXPECT_EQ(s.fSurface.mPixel(0, 5), white);
    EXPECT_EQ(s.fSurface.mPixel(1, 5), 0);
    EXPECT_EQ(s.fSurface.mPixel(1, 4), white) << "254 packs to full 5-6-5 channels";
    EXPECT_EQ(s.fSurface.mPixel(0, 4), 0);
    // Row 261 is 256 rows below the horizon at 5; there the white has faded to the low five bits
    // alone.
    EXPECT_EQ(s.fSurface.mPixel(3, 261), blue);
    EXPECT_EQ(s.fSurface.mPixel(1, 262), blue);
    EXPECT_EQ(s.fSurface.mPixel(2, 262), blue);
    EXPECT_EQ(s.fSurface.mPixel(0, 262), 0);
    // The next frame starts in the other phase.
    tLocked next(300, 2);
    // The phase left set by the first surface makes row 0 start with the one-pixel pattern, so
    // column 0 is lit and column 1 is not. A fresh haze would light them the other way round.
    haze.Draw(*next.fSurface.mGet(), 0);
    EXPECT_EQ(next.fSurface.mPixel(0, 0), white);
    EXPECT_EQ(next.fSurface.mPixel(1, 0), 0);
    EXPECT_TRUE(s.fSurface.mCheck() && next.fSurface.mCheck());
}

}  // namespace nOverlayPixelsTest

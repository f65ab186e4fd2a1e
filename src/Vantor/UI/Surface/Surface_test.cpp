/*
 * Checks the drawing primitives by painting into small surfaces and reading single pixels back.
 * Each test builds its own surface, so none depends on what another drew. Sprites are encoded in
 * memory by a helper, and pixels are read through the surface's row lookup, which hides the row
 * order; the bottom-up test looks at the raw buffer instead. Counting the pixels of one colour
 * shows that nothing was painted beyond the expected area.
 */
#include "Vantor/UI/Surface/Surface.h"

#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "platform/GlobalMemory.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// Differs from 0, the value the tests expect in pixels nothing has drawn on.
constexpr uint16_t kInk = 0x7C00;

// Returns the encoded sprite by value; the tests keep it in a local because mDrawSprite is handed
// only a pointer to its bytes.
std::vector<uint8_t> Square(int16_t size, uint16_t colour)
{
    tUISpriteImage image;
    image.fWidth = size;
    image.fHeight = size;
    image.fBitsPerPixel = 16;
    image.fEncoding = nUISprite::kRaw;
    image.fPixels.assign(size_t(size) * size_t(size), colour);
    return WriteUISprite(image);
}

// Pixel (x, y) of the rectangle, whatever the row order.
uint16_t At(const tSurface& s, int32_t x, int32_t y)
{
    return s.mRow(y)[x];
}

// Walks the rectangle's width and height, so padding that a wider pitch adds to a row is not
// counted.
int32_t Count(const tSurface& s, uint16_t colour)
{
    int32_t n = 0;
    for (int32_t y = 0; y < s.mGetHeight(); ++y)
        for (int32_t x = 0; x < s.mGetWidth(); ++x)
            n += At(s, x, y) == colour ? 1 : 0;
    return n;
}

}  // namespace

TEST(Surface, ASpriteOutsideTheClipIsNotDrawnAndOnePartlyInsideIsClipped)
{
    tSurface surface(0, 0, 20, 20, 40, 0, 0);
    const std::vector<uint8_t> sprite = Square(4, kInk);
    const tRect16 clip = MakeRect16(5, 5, 10, 10);
    EXPECT_FALSE(surface.mDrawSprite(sprite.data(), 0, 0, &clip, 0, 1));
    // The clip's right edge is exclusive: its last column is 9 and the sprite starts at 10.
    EXPECT_FALSE(surface.mDrawSprite(sprite.data(), 10, 5, &clip, 0, 1));  // touching only
    EXPECT_EQ(Count(surface, kInk), 0);
    // The sprite covers x 3..6 and y 8..11, the clip x 5..9 and y 5..9, which leaves two columns
    // and two rows.
    EXPECT_TRUE(surface.mDrawSprite(sprite.data(), 3, 8, &clip, 0, 1));
    EXPECT_EQ(Count(surface, kInk), 4);  // x 5..6, y 8..9
    EXPECT_EQ(At(surface, 5, 8), kInk);
    EXPECT_EQ(At(surface, 6, 9), kInk);
    EXPECT_FALSE(surface.mDrawSprite(sprite.data(), 30, 30, nullptr, 0, 1));
}

TEST(Surface, TheOriginIsTakenOffSpriteCoordinates)
{
    tSurface surface(100, 50, 10, 10, 20, 0, 0);
    surface.mSetOrigin(100, 50);
    const std::vector<uint8_t> sprite = Square(2, kInk);
    EXPECT_TRUE(surface.mDrawSprite(sprite.data(), 100, 50, nullptr, 0, 1));
    EXPECT_EQ(At(surface, 0, 0), kInk);
    EXPECT_EQ(At(surface, 1, 1), kInk);
    EXPECT_EQ(Count(surface, kInk), 4);
    // A clip in screen coordinates moves with it.
    const tRect16 clip = MakeRect16(105, 55, 106, 56);
    // Less the origin, the sprite covers 4..5 both ways and the clip is the single pixel (5, 5),
    // so the count rises by just one.
    EXPECT_TRUE(surface.mDrawSprite(sprite.data(), 104, 54, &clip, 0, 1));
    EXPECT_EQ(Count(surface, kInk), 5);
    EXPECT_EQ(At(surface, 5, 5), kInk);
}

TEST(Surface, AFrameOfThickness3DrawsThreeAdjacentLinesPerSide)
{
    tSurface surface(0, 0, 20, 20, 40, 0, 0);
    const tRect16 area = MakeRect16(2, 2, 12, 12);
    // The lines start on the area's edge coordinates and grow right and down, so the right and
    // bottom ones lie outside the fill, at 12..14, and 15 stays untouched.
    ASSERT_TRUE(surface.mFillRect(0x0001, &area, 1, 3, kInk));
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(At(surface, 6, 2 + i), kInk) << "top " << i;
        EXPECT_EQ(At(surface, 6, 12 + i), kInk) << "bottom " << i;
        EXPECT_EQ(At(surface, 2 + i, 6), kInk) << "left " << i;
        EXPECT_EQ(At(surface, 12 + i, 6), kInk) << "right " << i;
    }
    EXPECT_EQ(At(surface, 6, 5), 0x0001);
    EXPECT_EQ(At(surface, 5, 6), 0x0001);
    EXPECT_EQ(At(surface, 6, 15), 0);
    EXPECT_EQ(At(surface, 15, 6), 0);
}

TEST(Surface, AFramedFillCutByTheClipDrawsNothingOutsideIt)
{
    tSurface surface(0, 0, 20, 20, 40, 0, 0);
    const tRect16 area = MakeRect16(0, 0, 10, 10);
    const tRect16 clip = MakeRect16(0, 0, 6, 20);
    // The frame follows the area and not the clipped part: its right line belongs at x 8..9,
    // beyond the clip's last column 5, so it is not seen here.
    ASSERT_TRUE(surface.mFillFramed(0x0001, &area, &clip, 1, 2, kInk));
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 6; x < 20; ++x)
            ASSERT_EQ(At(surface, x, y), 0) << x << "," << y;
    EXPECT_EQ(At(surface, 0, 5), kInk);  // left line
    EXPECT_EQ(At(surface, 1, 5), kInk);
    EXPECT_EQ(At(surface, 3, 0), kInk);  // top line
    EXPECT_EQ(At(surface, 3, 8), kInk);  // bottom line at bottom - thickness
    EXPECT_EQ(At(surface, 3, 4), 0x0001);
    // Without the clip the right line stands at right - thickness.
    ASSERT_TRUE(surface.mFillFramed(0x0001, &area, nullptr, 1, 2, kInk));
    EXPECT_EQ(At(surface, 8, 4), kInk);
    EXPECT_EQ(At(surface, 9, 4), kInk);
    EXPECT_EQ(At(surface, 7, 4), 0x0001);
}

TEST(Surface, ABottomUpSurfaceStoresRowZeroInTheLastBufferRow)
{
    // A pitch of 8 bytes is 4 pixels, so rectangle row y starts at index (9 - y) * 4: row 0 at 36,
    // row 1 at 32, row 9 at 0.
    std::vector<uint16_t> buffer(4 * 10, 0);
    tSurface surface(buffer.data(), 0, 0, 4, 10, 8, 0, 1);
    const tRect16 row0 = MakeRect16(0, 0, 4, 1);
    ASSERT_TRUE(surface.mFillRect(kInk, &row0, 0, 0, 0));
    EXPECT_EQ(buffer[9 * 4], kInk);
    EXPECT_EQ(buffer[0], 0);
    const std::vector<uint8_t> sprite = Square(1, 0x0042);
    ASSERT_TRUE(surface.mDrawSprite(sprite.data(), 2, 1, nullptr, 0, 1));
    EXPECT_EQ(buffer[8 * 4 + 2], 0x0042);
    ASSERT_TRUE(surface.mDrawLine(0x0007, 0, 9, 3, 9, 1, nullptr));
    EXPECT_EQ(buffer[1], 0x0007);
}

TEST(Surface, DrawingWithoutPixelsOrOutsideDoesNothing)
{
    tSurface empty;
    const std::vector<uint8_t> sprite = Square(2, kInk);
    EXPECT_FALSE(empty.mDrawSprite(sprite.data(), 0, 0, nullptr, 0, 1));
    EXPECT_FALSE(empty.mFillRect(kInk, nullptr, 0, 0, 0));
    EXPECT_FALSE(empty.mDrawLine(kInk, 0, 0, 5, 5, 1, nullptr));
    EXPECT_THROW(empty.mDraw(nullptr), tX5EngineErr);
    tSurface surface(0, 0, 4, 4, 8, 0, 0);
    const tRect16 outside = MakeRect16(10, 10, 20, 20);
    EXPECT_FALSE(surface.mFillRect(kInk, &outside, 0, 0, 0));
    // The line lies wholly on the surface, so it is the clip alone that empties the drawing.
    EXPECT_FALSE(surface.mDrawLine(kInk, 0, 0, 3, 3, 1, &outside));
    EXPECT_EQ(Count(surface, kInk), 0);
}

TEST(Surface, AFailedAllocationThrowsTheAllocError)
{
    nPlatform::FailNextGlobalAllocations(1);
    try {
        tSurface surface(0, 0, 8, 8, 16, 0, 0);
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "no error";
    } catch (const tX5EngineErr& error) {
        EXPECT_EQ(error.mGetCode(), 1);
        EXPECT_TRUE(error.mGetMessage() == "???");  // no string table yet
    }
    // Clears a failure that was not used up, so that it cannot hit an allocation in a later test.
    nPlatform::FailNextGlobalAllocations(0);
}

TEST(Surface, APitchNarrowerThanTheRowIsWidened)
{
    // Eight 16-bit pixels need 16 bytes a row, but only 4 are asked for. With rows that
    // overlapped, the fill could not be trusted to show 8 * 4 = 32 separate pixels.
    tSurface surface(0, 0, 8, 4, 4, 0, 0);
    EXPECT_EQ(surface.mGetPitch(), 16u);
    ASSERT_TRUE(surface.mFillRect(kInk, nullptr, 0, 0, 0));
    EXPECT_EQ(Count(surface, kInk), 32);
}

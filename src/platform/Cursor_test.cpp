/*
 * Follows a cursor through setting, replacing and resetting on a real display, and checks that a
 * missing or empty image is refused.
 */
#include "platform/Cursor.h"

#include "platform/Window.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(ColourCursor, AnImageBecomesThePointerUntilReset)
{
    // Without an X display SDL's stand-in video drivers have windows but no cursors.
    if (std::getenv("DISPLAY") == nullptr || !nPlatform::WindowSystemAvailable())
        GTEST_SKIP() << "no display";
    nPlatform::tColourCursor cursor;
    // These 128 pixels serve both images: the second, 8 × 8, reads the first 64. Its hot spot lies
    // outside the image and must be moved to the edge, not refused.
    std::vector<uint32_t> pixels(16 * 8, 0xFFFF0000u);
    pixels[0] = 0;  // transparent
    ASSERT_TRUE(cursor.Set(pixels.data(), 16, 8, 3, 4)) << nPlatform::CursorErrorText();
    EXPECT_TRUE(cursor.IsSet());
    EXPECT_TRUE(cursor.IsCurrent());
    // A second image replaces the first.
    ASSERT_TRUE(cursor.Set(pixels.data(), 8, 8, 100, -5)) << nPlatform::CursorErrorText();
    EXPECT_TRUE(cursor.IsCurrent());
    cursor.Reset();
    EXPECT_FALSE(cursor.IsSet());
    EXPECT_FALSE(cursor.IsCurrent());
}

TEST(ColourCursor, NoImageIsRefused)
{
    nPlatform::tColourCursor cursor;
    uint32_t pixel = 0;
    // Both calls fail before SDL video is started, so this test needs no display.
    EXPECT_FALSE(cursor.Set(nullptr, 1, 1, 0, 0));
    EXPECT_FALSE(cursor.Set(&pixel, 0, 1, 0, 0));
    EXPECT_FALSE(cursor.IsSet());
    EXPECT_FALSE(nPlatform::CursorErrorText().empty());
}

}  // namespace

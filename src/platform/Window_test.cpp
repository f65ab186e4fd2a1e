#include "platform/Window.h"

#include <gtest/gtest.h>

#include <SDL2/SDL_keycode.h>

#include <vector>

#include "platform/testing/ScreenshotTestSupport.h"

namespace {

TEST(KeyNameOf, SpecialKeysLettersAndCharacters)
{
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_PAGEUP).fSpecial, nPlatform::tSpecialKey::kPageUp);
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_F10).fSpecial, nPlatform::tSpecialKey::kF10);
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_RSHIFT).fSpecial, nPlatform::tSpecialKey::kShift);
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_KP_DIVIDE).fSpecial, nPlatform::tSpecialKey::kKeypadDivide);
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_a).fCharacter, U'A');
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_1).fCharacter, U'1');
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_RETURN).fCharacter, U'\r');
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_F13).fSpecial, nPlatform::tSpecialKey::kNone);
    EXPECT_EQ(nPlatform::KeyNameOf(SDLK_F13).fCharacter, 0u);
    EXPECT_EQ(static_cast<int>(nPlatform::tSpecialKey::kKeypadDivide), 299 - 256);
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText();
        nPlatform::tWindowSpec spec;
        spec.fTitle = "Window test";
        spec.fX = nTesting::kShotX;
        spec.fY = nTesting::kShotY;
        spec.fWidth = 64;
        spec.fHeight = 48;
        ASSERT_TRUE(fWindow.Create(spec)) << nPlatform::WindowErrorText();
        ASSERT_TRUE(fWindow.Show());
        nTesting::SettleWindows();
    }
    nTesting::tDisplayLock fDisplayLock;
    nPlatform::tWindow fWindow;
};

TEST_F(WindowTest, PresentsA555SurfaceAndStretchesIt)
{
    // 2 x 2 pixels: red, green / blue, white, stretched over the whole client area.
    std::vector<uint16_t> pixels = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    nPlatform::tPixelSource source{pixels.data(), 4, 2, 2, nPlatform::tPixelLayout::kRgb555, nullptr};
    ASSERT_TRUE(fWindow.CopyToFrame(source, {0, 0, 2, 2}, {0, 0, 64, 48}));
    ASSERT_TRUE(fWindow.Present()) << nPlatform::WindowErrorText();
    nTesting::tScreenshot shot;
    ASSERT_TRUE(nTesting::TakeScreenshot(fWindow.Id(), shot));
    nTesting::SaveScreenshot(shot, "platform_window_stretch");
    ASSERT_EQ(shot.fWidth, 64);
    ASSERT_EQ(shot.fHeight, 48);
    EXPECT_EQ(shot.At(0, 0), 0xFF0000u);
    EXPECT_EQ(shot.At(31, 23), 0xFF0000u);
    EXPECT_EQ(shot.At(32, 0), 0x00FF00u);
    EXPECT_EQ(shot.At(0, 24), 0x0000FFu);
    EXPECT_EQ(shot.At(63, 47), 0xFFFFFFu);
}

TEST_F(WindowTest, RefusesASourceRectangleOutsideThePixels)
{
    std::vector<uint16_t> pixels(4, 0);
    nPlatform::tPixelSource source{pixels.data(), 4, 2, 2, nPlatform::tPixelLayout::kRgb555, nullptr};
    EXPECT_FALSE(fWindow.CopyToFrame(source, {0, 0, 3, 2}, {0, 0, 64, 48}));
    EXPECT_FALSE(fWindow.CopyToFrame(source, {1, 1, 1, 2}, {0, 0, 64, 48}));
}

TEST_F(WindowTest, IsNotResizableByTheUserAndTheFrameCanBeToggled)
{
    EXPECT_FALSE(fWindow.IsUserResizable());
    EXPECT_TRUE(fWindow.SetBordered(false));
    EXPECT_TRUE(fWindow.SetBordered(true));
    EXPECT_TRUE(fWindow.SetClientSize(80, 60));
    int32_t width = 0, height = 0;
    ASSERT_TRUE(fWindow.GetClientSize(width, height));
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 60);
    EXPECT_FALSE(fWindow.SetClientSize(0, 60));
}

TEST(ResizableWindow, CanBeSizedByTheUserAndKeepsItsClientSize)
{
    ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText();
    nTesting::tDisplayLock displayLock;
    nPlatform::tWindowSpec spec;
    spec.fTitle = "Resizable window test";
    spec.fWidth = 136;
    spec.fHeight = 76;
    spec.fResizable = true;
    nPlatform::tWindow window;
    ASSERT_TRUE(window.Create(spec)) << nPlatform::WindowErrorText();
    EXPECT_TRUE(window.IsUserResizable());
    int32_t width = 0, height = 0;
    ASSERT_TRUE(window.GetClientSize(width, height));
    EXPECT_EQ(width, 136);
    EXPECT_EQ(height, 76);
    EXPECT_TRUE(window.SetResizable(false));
    EXPECT_FALSE(window.IsUserResizable());
    EXPECT_TRUE(window.SetResizable(true));
    EXPECT_TRUE(window.IsUserResizable());
    nPlatform::tWindow closed;
    EXPECT_FALSE(closed.SetResizable(true));
}

}  // namespace

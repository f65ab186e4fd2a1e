#include "platform/Window.h"

#include "platform/VideoDisplays.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <SDL2/SDL_keycode.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// Each layout: a 3 x 2 source whose pixel (x, y) holds colour kColours[y * 3 + x],
// written in that layout.
constexpr uint32_t kColours[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFFFF00};

struct tLayoutCase {
    const char* fName;
    nPlatform::tPixelLayout fLayout;
    int32_t fBytes;
};

class CopyToFrameTest : public WindowTest, public testing::WithParamInterface<tLayoutCase> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        const tLayoutCase& c = GetParam();
        fPitch = 3 * c.fBytes + 2;  // rows padded: the pitch, not the width, steps rows
        fPixels.assign(static_cast<size_t>(fPitch) * 2, 0xAB);
        for (int i = 0; i < 4; ++i) {
            fPalette.push_back(static_cast<uint8_t>(kColours[i] & 0xFF));
            fPalette.push_back(static_cast<uint8_t>(kColours[i] >> 8 & 0xFF));
            fPalette.push_back(static_cast<uint8_t>(kColours[i] >> 16));
            fPalette.push_back(0);
        }
        fPalette.resize(1024, 0);
        for (int i = 0; i < 6; ++i) {
            const uint32_t rgb = kColours[i];
            const uint32_t r = rgb >> 16, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
            uint8_t* at = &fPixels[static_cast<size_t>(i / 3 * fPitch + i % 3 * c.fBytes)];
            switch (c.fLayout) {
            case nPlatform::tPixelLayout::kRgb555:
                Put16(at, (r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
                break;
            case nPlatform::tPixelLayout::kRgb565:
                Put16(at, (r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
                break;
            case nPlatform::tPixelLayout::kRgb24:
            case nPlatform::tPixelLayout::kXrgb32:
                at[0] = static_cast<uint8_t>(b);
                at[1] = static_cast<uint8_t>(g);
                at[2] = static_cast<uint8_t>(r);
                break;
            case nPlatform::tPixelLayout::kIndexed8:
                // Entries 0 to 3 hold the first four colours; black and yellow get their own.
                at[0] = static_cast<uint8_t>(i < 4 ? i : 10 + i);
                break;
            }
        }
        fPalette[4 * 14 + 0] = fPalette[4 * 14 + 1] = fPalette[4 * 14 + 2] = 0;
        fPalette[4 * 15 + 0] = 0x00;
        fPalette[4 * 15 + 1] = fPalette[4 * 15 + 2] = 0xFF;
    }
    static void Put16(uint8_t* at, uint32_t value)
    {
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
    }
    nPlatform::tPixelSource Source() const
    {
        return {fPixels.data(), fPitch, 3, 2, GetParam().fLayout, fPalette.data()};
    }

    std::vector<uint8_t> fPixels;
    std::vector<uint8_t> fPalette;
    int32_t fPitch = 0;
};

TEST_P(CopyToFrameTest, CopiesAtTheSameSizeClippedToTheFrame)
{
    fWindow.FillFrame(0x123456);
    // Columns 1 and 2 of both rows, placed so that the last frame column takes column 1.
    ASSERT_TRUE(fWindow.CopyToFrame(Source(), {1, 0, 3, 2}, {63, 10, 65, 12}));
    EXPECT_EQ(fWindow.FramePixel(63, 10), kColours[1]);
    EXPECT_EQ(fWindow.FramePixel(63, 11), kColours[4]);
    EXPECT_EQ(fWindow.FramePixel(62, 10), 0x123456u);
    EXPECT_EQ(fWindow.FramePixel(63, 12), 0x123456u);
    // The whole source at the top left, partly above the frame.
    ASSERT_TRUE(fWindow.CopyToFrame(Source(), {0, 0, 3, 2}, {0, -1, 3, 1}));
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(fWindow.FramePixel(x, 0), kColours[3 + x]) << x;
    EXPECT_EQ(fWindow.FramePixel(3, 0), 0x123456u);
}

TEST_P(CopyToFrameTest, StretchesByTheNearestPixel)
{
    fWindow.FillFrame(0x123456);
    // 3 x 2 onto 6 x 6 at (10, 20): each source pixel 2 wide and 3 high.
    ASSERT_TRUE(fWindow.CopyToFrame(Source(), {0, 0, 3, 2}, {10, 20, 16, 26}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(fWindow.FramePixel(10 + x, 20 + y), kColours[y / 3 * 3 + x / 2]) << x << ", " << y;
    EXPECT_EQ(fWindow.FramePixel(16, 20), 0x123456u);
    // Shrinking keeps every other column.
    ASSERT_TRUE(fWindow.CopyToFrame(Source(), {0, 0, 2, 1}, {30, 0, 31, 1}));
    EXPECT_EQ(fWindow.FramePixel(30, 0), kColours[0]);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CopyToFrameTest,
                         testing::Values(tLayoutCase{"Rgb555", nPlatform::tPixelLayout::kRgb555, 2},
                                         tLayoutCase{"Rgb565", nPlatform::tPixelLayout::kRgb565, 2},
                                         tLayoutCase{"Rgb24", nPlatform::tPixelLayout::kRgb24, 3},
                                         tLayoutCase{"Xrgb32", nPlatform::tPixelLayout::kXrgb32, 4},
                                         tLayoutCase{"Indexed8", nPlatform::tPixelLayout::kIndexed8, 1}),
                         [](const testing::TestParamInfo<tLayoutCase>& info) { return std::string(info.param.fName); });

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

// Real presses of the X server: a second press 30 pixels from the first is a press of
// its own, however quick; one at the same point is a double click.
TEST_F(WindowTest, OnlyAPressNearTheLastIsADoubleClick)
{
    nTesting::tFakeInput input;
    ASSERT_TRUE(input.mAvailable()) << "the X server has no XTEST";
    const uint64_t window = nTesting::FindWindowByTitle("Window test");
    ASSERT_NE(window, 0u);
    // A first click away from the points below, then the events so far are dropped.
    ASSERT_TRUE(input.mClick(window, 60, 44));
    nTesting::SettleWindows();
    for (nPlatform::tWindowEvent event; nPlatform::PollWindowEvent(event);) {}
    ASSERT_TRUE(input.mClick(window, 5, 20));
    ASSERT_TRUE(input.mClick(window, 35, 20));
    ASSERT_TRUE(input.mClick(window, 35, 20));
    std::vector<nPlatform::tMouseAction> presses;
    for (int pass = 0; pass < 200 && presses.size() < 3; ++pass) {
        nTesting::SettleWindows();
        nPlatform::tWindowEvent event;
        while (nPlatform::PollWindowEvent(event))
            if (event.fKind == nPlatform::tWindowEventKind::kMouse && event.fButton == nPlatform::tMouseButton::kLeft &&
                event.fAction != nPlatform::tMouseAction::kUp)
                presses.push_back(event.fAction);
    }
    EXPECT_EQ(presses,
              (std::vector<nPlatform::tMouseAction>{nPlatform::tMouseAction::kDown, nPlatform::tMouseAction::kDown,
                                                    nPlatform::tMouseAction::kDoubleClick}));
}

// A click that comes with the window's focus is the window's, as any other: the window
// system hands the focus and the press over in one batch when the user clicks a window
// that has just appeared (or a window manager focuses the window clicked).
TEST(ShownWindow, TakesTheClickThatComesWithItsFocus)
{
    ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText();
    nTesting::tDisplayLock lock;
    nTesting::tFakeInput input;
    ASSERT_TRUE(input.mAvailable()) << "the X server has no XTEST";
    nPlatform::tWindowSpec spec;
    spec.fTitle = "Focus click test";
    spec.fX = nTesting::kShotX;
    spec.fY = nTesting::kShotY;
    spec.fWidth = 64;
    spec.fHeight = 48;
    nPlatform::tWindow window;
    ASSERT_TRUE(window.Create(spec)) << nPlatform::WindowErrorText();
    // Shown (which gives it the focus on a display without a window manager) and clicked
    // before any of its events is read: the focus and the press arrive together.
    ASSERT_TRUE(window.Show());
    ASSERT_TRUE(input.mClick(nTesting::X11WindowOf(window.Id()), 20, 20));
    std::vector<nPlatform::tMouseAction> actions;
    for (int pass = 0; pass < 200 && actions.size() < 2; ++pass) {
        nTesting::SettleWindows();
        for (nPlatform::tWindowEvent event; nPlatform::PollWindowEvent(event);)
            if (event.fKind == nPlatform::tWindowEventKind::kMouse && event.fButton == nPlatform::tMouseButton::kLeft)
                actions.push_back(event.fAction);
    }
    EXPECT_EQ(actions,
              (std::vector<nPlatform::tMouseAction>{nPlatform::tMouseAction::kDown, nPlatform::tMouseAction::kUp}));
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

// Each display the window system lists (two with a server of two screens): the window
// goes to the middle of its usable area, as the X server has the window; a window
// larger than the area goes to its top-left corner.
TEST_F(WindowTest, IsPlacedInTheMiddleOfEachDisplayAndLargerAtItsCorner)
{
    const std::vector<nPlatform::tVideoDisplay> displays = nPlatform::ListVideoDisplays();
    ASSERT_FALSE(displays.empty());
    const uint64_t window = nTesting::FindWindowByTitle("Window test");
    ASSERT_NE(window, 0u);
    for (const nPlatform::tVideoDisplay& display : displays) {
        SCOPED_TRACE(display.fName + " " + std::to_string(display.fIndex));
        ASSERT_GT(display.fWidth, 64);
        ASSERT_GT(display.fHeight, 48);
        for (const auto& [width, height] : {std::pair{64, 48}, {display.fWidth + 10, display.fHeight + 10}}) {
            ASSERT_TRUE(fWindow.SetClientSize(width, height));
            ASSERT_TRUE(fWindow.PlaceOnDisplay(display.fIndex)) << nPlatform::WindowErrorText();
            const int32_t x = display.fX + std::max((display.fWidth - width) / 2, 0);
            const int32_t y = display.fY + std::max((display.fHeight - height) / 2, 0);
            int32_t placedX = -1, placedY = -1, shownX = -1, shownY = -1;
            ASSERT_TRUE(fWindow.GetPosition(placedX, placedY));
            EXPECT_EQ(placedX, x);
            EXPECT_EQ(placedY, y);
            nTesting::SettleWindows();
            ASSERT_TRUE(nTesting::ForeignWindowPosition(window, shownX, shownY));
            EXPECT_EQ(shownX, x);
            EXPECT_EQ(shownY, y);
        }
    }
    // No such display: false, and the window stays.
    int32_t x = -1, y = -1, afterX = -1, afterY = -1;
    ASSERT_TRUE(fWindow.GetPosition(x, y));
    EXPECT_FALSE(fWindow.PlaceOnDisplay(static_cast<int32_t>(displays.size())));
    EXPECT_FALSE(fWindow.PlaceOnDisplay(-1));
    ASSERT_TRUE(fWindow.GetPosition(afterX, afterY));
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    nPlatform::tWindow closed;
    EXPECT_FALSE(closed.PlaceOnDisplay(0));
    EXPECT_EQ(closed.DisplayIndex(), -1);
}

}  // namespace

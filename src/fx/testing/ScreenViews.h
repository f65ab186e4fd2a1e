#pragma once
// Test support: the two screens a model is drawn on for real, the software view on a
// memory surface and the GL view in a window under the virtual display, each read back
// (the window from the X server) and saved as a PNG under the build folder.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "CORE/vxr3d/view3d/testing/GoldenScene.h"
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "fx/CurrentView3D.h"
#include "fx/TexMgrBmpTable.h"
#include "fx/testing/VisualState.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nFxTest {

enum class tViewKind { kSoftware, kGL };

inline const char* ViewName(tViewKind kind)
{
    return kind == tViewKind::kSoftware ? "Software" : "GL";
}

// A view opened on its screen and a way to read back what it showed.
class tScreen {
public:
    virtual ~tScreen() = default;
    virtual tView3DExt* mView() = 0;
    // Begins a frame on the colour and depth cleared to the view's clear colour and far.
    virtual void mStartFrame() = 0;
    // The frame as a person would see it, saved as a PNG under that name.
    virtual nTesting::tScreenshot mCapture(const std::string& name) = 0;
};

class tMemoryScreen : public tScreen {
public:
    tMemoryScreen(int32_t width, int32_t height) : fWidth(width), fHeight(height), fView(width, height, true) {}
    bool mOpened() const { return fView.mOpened(); }
    tView3DExt* mView() override { return &*fView; }
    // The software view clears what its frame has locked (its begin answers false).
    void mStartFrame() override
    {
        fView->mBeginFrame();
        EXPECT_TRUE(fView->mClear(true, true));
    }
    nTesting::tScreenshot mCapture(const std::string& name) override
    {
        nTesting::tScreenshot shot;
        shot.fWidth = fWidth;
        shot.fHeight = fHeight;
        for (int32_t y = 0; y < fHeight; ++y)
            for (int32_t x = 0; x < fWidth; ++x)
                shot.fPixels.push_back(nSWViewTest::Expand555(fView.mManager().mPixel(x, y)));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }

private:
    int32_t fWidth;
    int32_t fHeight;
    nSWViewTest::tSoftwareViewOnMemory fView;
};

class tWindowScreen : public tScreen {
public:
    explicit tWindowScreen(nPlatform::tWindow& window) : fWindow(window)
    {
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        if (fView == nullptr)
            return;
        fView->mSetDevice(0);
        fOpened = fView->mOpenWindowed(&fWindow, nullptr, nullptr, true);
    }
    ~tWindowScreen() override
    {
        if (fView != nullptr)
            fView->mRelease();
    }
    bool mOpened() const { return fOpened; }
    tView3DExt* mView() override { return fView; }
    // The GL view clears outside a scene only.
    void mStartFrame() override
    {
        EXPECT_TRUE(fView->mClear(true, true));
        EXPECT_TRUE(fView->mBeginFrame());
    }
    nTesting::tScreenshot mCapture(const std::string& name) override
    {
        nTesting::SettleWindows();
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(fWindow.Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }

private:
    nPlatform::tWindow& fWindow;
    tD3DViewMgr* fView = nullptr;
    bool fOpened = false;
};

struct tRGB {
    int fRed, fGreen, fBlue;
};

inline tRGB Channels(uint32_t pixel)
{
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)};
}

// Palette entry index of an 8-bit BMP of the data tree's assets/textures (its palette
// follows the 54 bytes of the two headers, blue, green, red and a spare byte an entry);
// (-1, -1, -1) with a failure when the file is shorter.
inline tRGB PaletteColour(const std::string& dataDir, const std::string& texture, int32_t index)
{
    const std::vector<uint8_t> bytes = nPlatform::ReadFileAsBytes(dataDir + "/assets/textures/" + texture + ".bmp");
    const std::size_t at = 54 + 4 * static_cast<std::size_t>(index);
    EXPECT_LT(at + 2, bytes.size()) << texture;
    if (at + 2 >= bytes.size())
        return {-1, -1, -1};
    return {bytes[at + 2], bytes[at + 1], bytes[at]};
}

// Within a step of 5-bit quantisation (and the GL view's filtering) per channel.
inline ::testing::AssertionResult Near(uint32_t pixel, tRGB expected, const std::string& where)
{
    const tRGB got = Channels(pixel);
    if (std::abs(got.fRed - expected.fRed) <= 16 && std::abs(got.fGreen - expected.fGreen) <= 16 &&
        std::abs(got.fBlue - expected.fBlue) <= 16)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << where << ": got (" << got.fRed << ", " << got.fGreen << ", " << got.fBlue
                                         << "), expected (" << expected.fRed << ", " << expected.fGreen << ", "
                                         << expected.fBlue << ")";
}

// A fixture over either screen: OpenScreen makes the visuals' state fresh, opens the
// screen of the parameter's kind and makes its view current, with a 45-degree
// perspective, the camera at the origin and no lighting.
class ScreenFixture : public SurfaceWindowFixture, public ::testing::WithParamInterface<tViewKind> {
protected:
    void OpenScreen(int32_t width, int32_t height)
    {
        tSWView3D::ResetForTesting();
        ResetVisualState();
        ASSERT_TRUE(tTexMgrBmpTable::GameTable().mInit());
        if (GetParam() == tViewKind::kSoftware) {
            auto screen = std::make_unique<tMemoryScreen>(width, height);
            ASSERT_TRUE(screen->mOpened());
            fScreen = std::move(screen);
        } else {
            OpenWindow(width, height);
            auto screen = std::make_unique<tWindowScreen>(fWindow);
            ASSERT_TRUE(screen->mOpened()) << nPlatform::GLDeviceErrorText();
            fScreen = std::move(screen);
        }
        fView = fScreen->mView();
        // The textures loaded from here on go to this view.
        SetCurrentView3D(fView);
        fView->mSetPerspective(45.0f, 1.0f, 100.0f);
        const tMatrix4 identity(1);
        fView->mSetCameraMatrix(&identity);
        fView->mSetLighting(false);
    }
    // Back to a fresh state, the screen closed.
    void CloseScreen()
    {
        ResetVisualState();
        fScreen.reset();
        tSWView3D::ResetForTesting();
    }

    std::unique_ptr<tScreen> fScreen;
    tView3DExt* fView = nullptr;
};

}  // namespace nFxTest

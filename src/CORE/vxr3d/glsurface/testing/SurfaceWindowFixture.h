#pragma once
// For tests: a shown platform window of a given client size to present surfaces into,
// and helpers to fill a surface and to read the window back from the X server.
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

class SurfaceWindowFixture : public testing::Test {
protected:
    void OpenWindow(int width, int height)
    {
        ASSERT_TRUE(nPlatform::WindowSystemAvailable()) << nPlatform::WindowErrorText();
        nPlatform::tWindowSpec spec;
        spec.fTitle = "Surface test";
        spec.fX = nTesting::kShotX;
        spec.fY = nTesting::kShotY;
        spec.fWidth = width;
        spec.fHeight = height;
        ASSERT_TRUE(fWindow.Create(spec)) << nPlatform::WindowErrorText();
        ASSERT_TRUE(fWindow.Show());
        nTesting::SettleWindows();
    }

    // Fills a 16-bit surface: left half one value, right half another, split at x.
    static void Fill16(tGLSurface* surface, uint16_t left, uint16_t right, int splitX)
    {
        ASSERT_TRUE(surface->mLock());
        const tGLRect* bounds = surface->mGetBounds();
        for (int y = 0; y < bounds->mHeight(); ++y) {
            auto* row = reinterpret_cast<uint16_t*>(surface->mGetBits() + y * surface->mGetPitch());
            for (int x = 0; x < bounds->mWidth(); ++x)
                row[x] = x < splitX ? left : right;
        }
        surface->mUnlock();
    }

    nTesting::tScreenshot Shot(const std::string& name)
    {
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(fWindow.Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }

    nTesting::tDisplayLock fDisplayLock;
    nPlatform::tWindow fWindow;
};

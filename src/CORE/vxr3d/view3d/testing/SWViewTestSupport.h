#pragma once
// Test support for the software view: a view on a memory surface with a pixel-exact
// projection (vertex (x, y, z) lands on pixel (x, y) with w = 1), culling off, and
// helpers to draw immediate primitives in one frame and to read pixels and depths back.
// tProbeView lets a test force the reverse flag of slot 97 and give the records the
// front end hands the rasteriser a depth (w != 1).
#include "CORE/vxr3d/view3d/SWView3D.h"
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CORE/vxr3d/view3d/testing/PalImage.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace nSWViewTest {

class tProbeView : public tSWView3D {
public:
    std::optional<bool> fForceReverse;
    // When set, every record handed to the rasteriser gets this w, its screen position
    // unchanged (rhw = 1 / w).
    std::optional<float> fDepthW;
    std::vector<bool> fReverseSeen;

    bool mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse) override
    {
        fReverseSeen.push_back(reverse);
        for (int32_t i = 0; i < count; ++i)
            mAtDepth(mGetVertex(mGetIndex(i)));
        return tSWView3D::mDrawClippedPolygon(count, texture1, texture0, fForceReverse.value_or(reverse));
    }
    bool mDrawClippedLine(uint32_t texture) override
    {
        mAtDepth(mGetVertex(mGetIndex(0)));
        mAtDepth(mGetVertex(mGetIndex(1)));
        return tSWView3D::mDrawClippedLine(texture);
    }
    bool mDrawPoints(uint32_t texture, int32_t count) override
    {
        for (int32_t i = 0; i < count; ++i)
            mAtDepth(mGetVertex(static_cast<uint32_t>(i)));
        return tSWView3D::mDrawPoints(texture, count);
    }

private:
    void mAtDepth(tViewVertex& v) const
    {
        if (!fDepthW || (v.fFlags & tViewVertex::kScreen))
            return;
        v.fX *= *fDepthW;
        v.fY *= *fDepthW;
        v.fZ *= *fDepthW;
        v.fW *= *fDepthW;
        if (v.fFlags & tViewVertex::kRHW)
            v.fRHW = 1.0f / v.fW;
    }
};

class SWViewFixture : public ::testing::Test {
protected:
    static constexpr int32_t kSize = 64;

    void SetUp() override { tSWView3D::ResetForTesting(); }
    void TearDown() override
    {
        fView.mClose();
        SetSurfaceManagerOverrideForTesting(nullptr);
        tSWView3D::ResetForTesting();
    }

    // Opens the probe view on the memory manager (kSize square unless given).
    void Open(bool depth, int32_t width = kSize, int32_t height = kSize)
    {
        SetSurfaceManagerOverrideForTesting(&fManager);
        ASSERT_TRUE(fView.mOpenFullScreen(nullptr, nullptr, width, height, nullptr, depth));
        SetSurfaceManagerOverrideForTesting(nullptr);
        fView.mSetPixelOrtho(-1.0f, 1.0f);
        const tMatrix4 identity(1);
        fView.mSetObjectMatrix(&identity);
        fView.mSetCullMode(0);
    }

    void Begin() { fView.mBeginFrame(); }
    void End() { fView.mEndFrame(); }

    struct tPoint {
        float fX, fY;
        float fU = 0, fV = 0;
        float fRed = 1, fGreen = 1, fBlue = 1;
    };
    // One immediate primitive of kind through the points (z = 0), inside the open frame.
    void Draw(int32_t kind, const std::vector<tPoint>& points)
    {
        ASSERT_TRUE(fView.mBegin(kind));
        for (const tPoint& p : points) {
            fView.mColor(p.fRed, p.fGreen, p.fBlue);
            fView.mTexCoord(p.fU, p.fV);
            fView.mVertex(p.fX, p.fY, 0.0f);
        }
        fView.mEnd();
    }
    // Clears colour and depth to the clear colour and 0, then draws in one frame.
    void Frame(const std::function<void()>& draw)
    {
        Begin();
        fView.mClear(true, true);
        draw();
        End();
    }

    uint16_t Pixel(int x, int y) { return fManager.mPixel(x, y); }
    uint16_t Depth(int x, int y) const { return fView.mGetDepth()[y * fView.mGetDepthWidth() + x]; }
    // The pixels of the back surface that differ from background.
    int CountNot(uint16_t background)
    {
        int n = 0;
        for (int y = 0; y < SurfaceHeight(); ++y)
            for (int x = 0; x < SurfaceWidth(); ++x)
                n += Pixel(x, y) != background ? 1 : 0;
        return n;
    }
    int SurfaceWidth() { return static_cast<int>(fManager.mGetBackSurface()->mGetBounds()->mWidth()); }
    int SurfaceHeight() { return static_cast<int>(fManager.mGetBackSurface()->mGetBounds()->mHeight()); }

    tMemorySurfMgr fManager;
    tProbeView fView;
};

}  // namespace nSWViewTest

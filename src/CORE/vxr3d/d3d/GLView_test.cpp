// The hardware view on the real GL device (Mesa under the virtual display): pixels as
// a person would see them, read back from the window system.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/glsurface/testing/SurfaceWindowFixture.h"
#include "platform/GLDevice.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

class GLScreenTest : public SurfaceWindowFixture {
protected:
    void SetUp() override
    {
        OpenWindow(kWidth, kHeight);
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        ASSERT_NE(fView, nullptr) << "no OpenGL 2.1";
        fView->mSetDevice(0);
        ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true)) << nPlatform::GLDeviceErrorText();
        // Vertices are given as (x·w, y·w, w): they land on pixel (x, y) with that w.
        const float hw = kWidth / 2.0f, hh = kHeight / 2.0f;
        const float elements[16] = {1 / hw, 0, -1, 0, 0, -1 / hh, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0};
        const tMatrix4 projection(elements);
        fView->mSetProjectionMatrix(&projection);
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);
        fView->mSetCullMode(0);
        fView->mSetLighting(false);
    }
    void TearDown() override
    {
        if (fView)
            fView->mRelease();
    }
    void Vertex(float x, float y, float w) { fView->mVertex(x * w, y * w, w); }
    // A texture whose left half is red and right half white (5-6-5), as handle 1.
    void LoadHalves()
    {
        tGLSurfMgrSurf source(tGLPixFmt(kPixFmtRGB565), 8, 2);
        ASSERT_TRUE(source.mLock());
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                reinterpret_cast<uint16_t*>(source.mGetBits() + y * source.mGetPitch())[x] = x < 4 ? 0xF800 : 0xFFFF;
        source.mUnlock();
        ASSERT_TRUE(fView->mLoadTexture(1, &source, false, false));
    }

public:
    // A rectangle seen in perspective: from x 20 to 140, its right edge four times as
    // far as its left (so 20 pixels high where the left is 80).
    void PerspectiveQuad()
    {
        fView->mBindTexture(1);
        fView->mColor(1, 1, 1);
        ASSERT_TRUE(fView->mBegin(9));
        if (fLit)
            fView->mNormal(0, 0, -1);  // after the begin, which resets the light
        fView->mTexCoord(0, 0);
        Vertex(20, 20, 1);
        fView->mTexCoord(1, 0);
        Vertex(140, 20, 4);
        fView->mTexCoord(1, 1);
        Vertex(140, 40, 4);
        fView->mTexCoord(0, 1);
        Vertex(20, 100, 1);
        ASSERT_TRUE(fView->mEnd());
    }

protected:
    void Frame(void (GLScreenTest::*draw)())
    {
        ASSERT_TRUE(fView->mSetClearColorRGB(fClear));
        ASSERT_TRUE(fView->mClear(true, true));
        ASSERT_TRUE(fView->mBeginFrame());
        (this->*draw)();
        ASSERT_TRUE(fView->mEndFrame());
        ASSERT_TRUE(fView->mPresent());
        nTesting::SettleWindows();
    }

public:
    void ColouredTriangle()
    {
        ASSERT_TRUE(fView->mBegin(9));
        fView->mColor(1, 0, 0);
        Vertex(20, 20, 1);
        fView->mColor(0, 0, 1);
        Vertex(20, 100, 1);
        fView->mColor(0, 1, 0);
        Vertex(140, 20, 1);
        ASSERT_TRUE(fView->mEnd());
    }
    // A square at depth z (-1 near to 1 far, w = 1).
    void Square(float left, float z, float red, float green)
    {
        const float hw = kWidth / 2.0f, hh = kHeight / 2.0f;
        const float elements[16] = {1 / hw, 0, -1, 0, 0, -1 / hh, 1, 0, 0, 0, 0, z, 0, 0, 1, 0};
        const tMatrix4 projection(elements);
        fView->mSetProjectionMatrix(&projection);
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);  // the object-to-screen matrix takes the projection
        fView->mColor(red, green, 0);
        ASSERT_TRUE(fView->mBegin(9));
        Vertex(left, 30, 1);
        Vertex(left, 90, 1);
        Vertex(left + 80, 90, 1);
        Vertex(left + 80, 30, 1);
        ASSERT_TRUE(fView->mEnd());
    }
    void NearRedThenFarGreen()
    {
        fView->mBindTexture(0);
        Square(30, -0.5f, 1, 0);
        Square(60, 0.5f, 0, 1);
    }
    void NoScene() {}
    void LitQuad()
    {
        fLit = true;
        PerspectiveQuad();
        fLit = false;
    }

protected:
    tD3DViewMgr* fView = nullptr;
    uint32_t fClear = 0x0000FF;
    bool fLit = false;
};

TEST_F(GLScreenTest, APerspectiveQuadShowsItsTexelsWherePerspectiveCorrectMappingPutsThem)
{
    LoadHalves();
    Frame(&GLScreenTest::PerspectiveQuad);
    nTesting::tScreenshot shot = Shot("glview_perspective");
    // At 70 % across, u = 0.37 in perspective (0.7 if it were affine): still red.
    EXPECT_EQ(shot.At(104, 25), 0xFF0000u);
    // At 90 % across, u = 0.69: white.
    EXPECT_EQ(shot.At(128, 25), 0xFFFFFFu);
    EXPECT_EQ(shot.At(60, 25), 0xFF0000u);
    EXPECT_EQ(shot.At(5, 5), 0x0000FFu);
}

TEST_F(GLScreenTest, AFlatShadedTriangleHasItsFirstVertexsColour)
{
    fView->mSetShadeMode(3);
    fClear = 0;
    Frame(&GLScreenTest::ColouredTriangle);
    nTesting::tScreenshot shot = Shot("glview_flat");
    EXPECT_EQ(shot.At(50, 50), 0xFF0000u);
    EXPECT_EQ(shot.At(90, 30), 0xFF0000u);
    EXPECT_EQ(shot.At(150, 110), 0u);
}

// A 5-5-5 UI colour that shows whether it went through the 5-6-5 overlay: green 31
// becomes 62 of 63, 251 on the screen (255 straight from 5-5-5).
constexpr uint16_t kUIGreen555 = 0x03E0;
constexpr uint32_t kUIGreenOnScreen = 0x00FB00;

void DrawUI(tGLSurface* overlay, void*)
{
    tGLSurfMgrSurf ui(tGLPixFmt(kPixFmtRGB555), 50, 50);
    ui.mFillRect(kUIGreen555, nullptr);
    tGLRect to{100, 10, 150, 60};
    overlay->mCopyRect(&to, &ui, 0, 0);
}

TEST_F(GLScreenTest, TheUIShowsOverTheSceneAndTheNextFrameHasNoStaleUIPixels)
{
    LoadHalves();
    fView->mSetLighting(true);
    tViewLight light{};
    light.fType = 0;
    light.fDirection = tVector3(0, 0, 1);
    light.fColor = tVector3(1, 1, 1);
    light.fRange = 1;
    fView->mSetLight(0, &light);
    fView->mSetLightOn(0, true);
    const tMatrix4 identity(1);
    fView->mSetObjectMatrix(&identity);  // takes the light into object space
    fView->mSetEndFrameHook(&DrawUI, nullptr);
    Frame(&GLScreenTest::LitQuad);
    nTesting::tScreenshot shot = Shot("glview_ui_over_3d");
    EXPECT_EQ(shot.At(120, 30), kUIGreenOnScreen);
    EXPECT_EQ(shot.At(101, 11), kUIGreenOnScreen);
    const uint32_t scene = shot.At(40, 80);
    EXPECT_NE(scene, kUIGreenOnScreen);
    EXPECT_NE(scene, 0x0000FFu);
    EXPECT_EQ(shot.At(150, 110), 0x0000FFu);
    EXPECT_EQ(shot.At(145, 55), kUIGreenOnScreen);

    fView->mSetEndFrameHook(nullptr, nullptr);
    Frame(&GLScreenTest::LitQuad);
    nTesting::tScreenshot next = Shot("glview_next_frame");
    // Where the UI was: the quad, and the clear colour below it.
    EXPECT_NE(next.At(120, 30), kUIGreenOnScreen);
    EXPECT_NE(next.At(120, 30), 0x0000FFu);
    EXPECT_EQ(next.At(145, 55), 0x0000FFu);
    EXPECT_EQ(next.At(40, 80), scene);
}

// Rows 0 to 19 wholly covered by the UI green; the UI square of DrawUI below them (its
// rows partly covered); and one pixel of half weight in a row of its own.
void DrawBandSquareAndHalfPixel(tGLSurface* overlay, void* view)
{
    tGLSurfMgrSurf band(tGLPixFmt(kPixFmtRGB555), kWidth, 20);
    band.mFillRect(kUIGreen555, nullptr);
    tGLRect to{0, 0, kWidth, 20};
    overlay->mCopyRect(&to, &band, 0, 0);
    DrawUI(overlay, nullptr);
    static_cast<tD3DViewMgr*>(view)->mOverlay()->mBlendPixel(30, 90, 0x07E0, 128);
}

TEST_F(GLScreenTest, WhollyCoveredRowsShowTheUIAsBlendedRowsDoAndTheOthersStillBlend)
{
    fView->mSetEndFrameHook(&DrawBandSquareAndHalfPixel, fView);
    Frame(&GLScreenTest::NoScene);
    nTesting::tScreenshot shot = Shot("glview_covered_rows");
    for (const int x : {0, 1, 80, kWidth - 1})
        for (const int y : {0, 9, 19})
            EXPECT_EQ(shot.At(x, y), kUIGreenOnScreen) << x << ", " << y;
    // The square's rows: the UI inside, the scene beside it, as in the blended rows.
    EXPECT_EQ(shot.At(100, 20), kUIGreenOnScreen);
    EXPECT_EQ(shot.At(99, 20), 0x0000FFu);
    EXPECT_EQ(shot.At(0, 30), 0x0000FFu);
    EXPECT_EQ(shot.At(kWidth - 1, 59), 0x0000FFu);
    EXPECT_EQ(shot.At(120, 60), 0x0000FFu);
    // Half green over the blue scene; its neighbours the scene.
    const uint32_t half = shot.At(30, 90);
    EXPECT_NEAR(static_cast<int>((half >> 8) & 0xFF), 0x80, 3) << std::hex << half;
    EXPECT_NEAR(static_cast<int>(half & 0xFF), 0x7F, 3) << std::hex << half;
    EXPECT_EQ((half >> 16) & 0xFF, 0u) << std::hex << half;
    EXPECT_EQ(shot.At(31, 90), 0x0000FFu);
}

// The 2D overlay's far corner of a window grown to twice its size.
void DrawUIAtTheGrownCorner(tGLSurface* overlay, void*)
{
    tGLSurfMgrSurf ui(tGLPixFmt(kPixFmtRGB555), 40, 30);
    ui.mFillRect(kUIGreen555, nullptr);
    tGLRect to{2 * kWidth - 50, 2 * kHeight - 40, 2 * kWidth - 10, 2 * kHeight - 10};
    overlay->mCopyRect(&to, &ui, 0, 0);
}

TEST_F(GLScreenTest, AGrownWindowGetsAFrameAndAnOverlayOfItsNewSizeAndKeepsTheTextures)
{
    LoadHalves();
    ASSERT_TRUE(fWindow.SetClientSize(2 * kWidth, 2 * kHeight));
    nTesting::SettleWindows();
    ASSERT_TRUE(fView->mResizeFrame(2 * kWidth, 2 * kHeight)) << nPlatform::GLDeviceErrorText();
    EXPECT_EQ(fView->mFrame()->mRenderWidth(), 2u * kWidth);
    EXPECT_EQ(fView->mOverlay()->mWidth(), 2 * kWidth);
    EXPECT_EQ(fView->mOverlay()->mHeight(), 2 * kHeight);
    int32_t width = 0, height = 0;
    fView->mGetViewport(&width, &height, nullptr, nullptr);
    EXPECT_EQ(width, 2 * kWidth);
    EXPECT_EQ(height, 2 * kHeight);
    EXPECT_NE(fView->mGetTexture(1), nullptr);
    fView->mSetEndFrameHook(&DrawUIAtTheGrownCorner, nullptr);
    // Mesa's software rasteriser takes the drawable's new size at a swap: the frame
    // after the first is the one a person sees from then on.
    Frame(&GLScreenTest::PerspectiveQuad);
    Frame(&GLScreenTest::PerspectiveQuad);
    nTesting::tScreenshot shot = Shot("glview_grown");
    ASSERT_EQ(shot.fWidth, 2 * kWidth);
    // The clear reaches the new corners, the UI lies where it was put, unscaled.
    EXPECT_EQ(shot.At(2 * kWidth - 5, 5), 0x0000FFu);
    EXPECT_EQ(shot.At(5, 2 * kHeight - 5), 0x0000FFu);
    EXPECT_EQ(shot.At(2 * kWidth - 30, 2 * kHeight - 25), kUIGreenOnScreen);
    EXPECT_EQ(shot.At(2 * kWidth - 55, 2 * kHeight - 25), 0x0000FFu);
    EXPECT_EQ(shot.At(2 * kWidth - 5, 2 * kHeight - 5), 0x0000FFu);
    // The texture is still there: the quad's left half red.
    EXPECT_EQ(shot.At(60, 25), 0xFF0000u);
}

TEST_F(GLScreenTest, WhileOpenTheWindowCannotBeSizedAndTheScreenSaverIsHeldOff)
{
    nPlatform::tGLDevice& device = nPlatform::SystemGLDevice();
    fView->mClose();
    ASSERT_TRUE(fWindow.SetResizable(true));
    device.SetScreenSaverAllowed(true);
    ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, true)) << nPlatform::GLDeviceErrorText();
    EXPECT_FALSE(fWindow.IsUserResizable());
    EXPECT_FALSE(device.IsScreenSaverAllowed());
    fView->mClose();
    EXPECT_TRUE(fWindow.IsUserResizable());
    EXPECT_TRUE(device.IsScreenSaverAllowed());
}

TEST_F(GLScreenTest, TheNearHalfOfTheClipVolumeIsDrawnAndDepthTested)
{
    EXPECT_GT(fView->mFrame()->mDepthBits(), 0u);
    EXPECT_EQ(tD3DViewMgr::DepthFuncCache(), nPlatform::kCompareLessEqual);
    Frame(&GLScreenTest::NearRedThenFarGreen);
    nTesting::tScreenshot shot = Shot("glview_depth");
    EXPECT_EQ(shot.At(60, 60), 0xFF0000u);
    EXPECT_EQ(shot.At(130, 60), 0x00FF00u);  // the far square alone
}

// Opened without a depth buffer (the settings' "ZBuffer=0") the view draws in painter's
// order whatever depth states are asked for: the far square drawn last covers the near
// one, frame after frame, though the context may have depth bits nobody clears.
TEST_F(GLScreenTest, WithoutADepthBufferTheSquareDrawnLastCoversTheOther)
{
    fView->mClose();
    ASSERT_TRUE(fView->mOpenWindowed(&fWindow, nullptr, nullptr, false)) << nPlatform::GLDeviceErrorText();
    EXPECT_EQ(fView->mGetCaps() & 1u, 0u);
    fView->mSetCullMode(0);
    fView->mSetLighting(false);
    fView->mSetDepthBuffer(true);
    fView->mSetDepthWrite(true);
    fView->mSetDepthTest(true);
    for (const char* name : {"glview_no_depth", "glview_no_depth_again"}) {
        Frame(&GLScreenTest::NearRedThenFarGreen);
        nTesting::tScreenshot shot = Shot(name);
        EXPECT_EQ(shot.At(40, 60), 0xFF0000u) << name;
        EXPECT_EQ(shot.At(100, 60), 0x00FF00u) << name;  // over the near square
        EXPECT_EQ(shot.At(130, 60), 0x00FF00u) << name;
    }
}

}  // namespace

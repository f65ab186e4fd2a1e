// A cast screen over a lit, textured 3D scene on the GL view, in a real window under
// the virtual display: the glue blits the cast's sprite into the view's 2D overlay from
// the end-of-frame hook, and the window is read back before, with and after the UI.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/CastWriter.h"
#include "Vantor/UI/Glue/GlueTestSupport.h"
#include "Vantor/UI/Glue/X5Glue.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Stage/Stage.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"
#include "platform/testing/ScreenshotTestSupport.h"

#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

// Green 31 of 31 in 5-5-5 arrives through the 5-6-5 overlay as 62 of 63: 251, not 255.
constexpr uint16_t kGreen555 = 0x03E0;
constexpr uint32_t kGreenOnScreen = 0x00FB00;
constexpr uint32_t kClear = 0x000040;

constexpr int kSpriteX = 60, kSpriteY = 40, kSpriteSize = 40;
// The scene's quad and its texture: 4 × 4 checker cells of red and white.
constexpr int kQuadLeft = 10, kQuadTop = 10, kQuadRight = 150, kQuadBottom = 110;
constexpr int kCells = 4, kCellTexels = 2;

void CastPath(char* buffer)
{
    std::snprintf(buffer, kDefaultCastPathSize, "screen.x5");
}

void BlitHook(tGLSurface* overlay, void* glue)
{
    static_cast<tVantorX5Glue*>(glue)->mBlit(overlay);
}

class GlueOver3DTest : public nGlueTest::GlueScreenTest {
protected:
    void SetUp() override
    {
        GlueScreenTest::SetUp();
        SetCurrentUIStage(&fStage);
        SetDefaultCastPathSource(&CastPath);
        tUISpriteImage image;
        image.fWidth = kSpriteSize;
        image.fHeight = kSpriteSize;
        image.fPixels.assign(kSpriteSize * kSpriteSize, kGreen555);
        tCastWriter writer;
        auto asset = std::make_unique<tBmpAsset>(1, 1);
        asset->fName = "panel";
        writer.mAddItem(std::move(asset), WriteUISprite(image));
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        MakeFile("prog/screen.x5", std::string(bytes.begin(), bytes.end()));
    }
    void TearDown() override
    {
        SetCurrentUIStage(nullptr);
        // A fresh cast manager while the cookie part still runs (see GlueWindow_test).
        gCastMgr.~tCastMgr();
        new (&gCastMgr) tCastMgr();
        GlueScreenTest::TearDown();
    }

    void OpenView()
    {
        fView = static_cast<tD3DViewMgr*>(CreateDirect3DView());
        ASSERT_NE(fView, nullptr) << "no OpenGL 2.1";
        fView->mSetDevice(0);
        ASSERT_TRUE(fView->mOpenWindowed(tApplication::GetMainWindow(), nullptr, nullptr, true))
            << nPlatform::GLDeviceErrorText();
        // Vertex (x·w, y·w, w) lands on pixel (x, y).
        const float hw = fApp.fWidth / 2.0f, hh = fApp.fHeight / 2.0f;
        const float elements[16] = {1 / hw, 0, -1, 0, 0, -1 / hh, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1, 0};
        const tMatrix4 projection(elements);
        fView->mSetProjectionMatrix(&projection);
        fView->mSetCullMode(0);

        tGLSurfMgrSurf checker(tGLPixFmt(kPixFmtRGB565), kCells * kCellTexels, kCells * kCellTexels);
        ASSERT_TRUE(checker.mLock());
        for (int y = 0; y < kCells * kCellTexels; ++y)
            for (int x = 0; x < kCells * kCellTexels; ++x)
                reinterpret_cast<uint16_t*>(checker.mGetBits() + y * checker.mGetPitch())[x] =
                    ((x / kCellTexels + y / kCellTexels) % 2) ? 0xFFFF : 0xF800;
        checker.mUnlock();
        ASSERT_TRUE(fView->mLoadTexture(1, &checker, false, false));

        fView->mSetLighting(true);
        tViewLight light{};
        light.fType = 0;
        light.fDirection = tVector3(0, 0, 1);
        light.fColor = tVector3(0.5f, 0.5f, 0.5f);
        light.fRange = 1;
        fView->mSetLight(0, &light);
        fView->mSetLightOn(0, true);
        // The object matrix takes the light into object space, so it comes after it.
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);
    }
    void DrawScene()
    {
        fView->mBindTexture(1);
        fView->mColor(1, 1, 1);
        ASSERT_TRUE(fView->mBegin(9));
        fView->mNormal(0, 0, -1);  // after the begin, which resets the light
        fView->mTexCoord(0, 0);
        fView->mVertex(kQuadLeft, kQuadTop, 1);
        fView->mTexCoord(1, 0);
        fView->mVertex(kQuadRight, kQuadTop, 1);
        fView->mTexCoord(1, 1);
        fView->mVertex(kQuadRight, kQuadBottom, 1);
        fView->mTexCoord(0, 1);
        fView->mVertex(kQuadLeft, kQuadBottom, 1);
        ASSERT_TRUE(fView->mEnd());
    }
    nTesting::tScreenshot Frame(const char* name)
    {
        EXPECT_TRUE(fView->mSetClearColorRGB(kClear));
        EXPECT_TRUE(fView->mClear(true, true));
        EXPECT_TRUE(fView->mBeginFrame());
        DrawScene();
        EXPECT_TRUE(fView->mEndFrame());
        EXPECT_TRUE(fView->mPresent());
        nTesting::SettleWindows();
        nTesting::tScreenshot shot;
        EXPECT_TRUE(nTesting::TakeScreenshot(tApplication::GetMainWindow()->Id(), shot));
        nTesting::SaveScreenshot(shot, name);
        return shot;
    }
    static bool InSprite(int x, int y)
    {
        return x >= kSpriteX && x < kSpriteX + kSpriteSize && y >= kSpriteY && y < kSpriteY + kSpriteSize;
    }

    tStageBase fStage;
    tVantorX5Glue fGlue;
    tD3DViewMgr* fView = nullptr;
    tObjBase fPanel;
};

TEST_F(GlueOver3DTest, TheCastScreenShowsWhereItDrewTheSceneElsewhereAndNothingStaleAfter)
{
    nTesting::tScreenshot scene, withUI, after;
    RunSteps({[&] {
        ASSERT_TRUE(fGlue.mInit(&fApp, tApplication::GetMainWindow(), 0, 1));
        OpenView();
        const uint32_t id = FindRegisteredObject(tString("panel"));
        ASSERT_NE(id, 0u);
        fPanel.mSetSprite(gCastMgr.mLockSprite(id), false);
        fPanel.mMoveTo(kSpriteX, kSpriteY);
        fStage.mAddChild(&fPanel);

        scene = Frame("glue_over_3d_scene");
        fView->mSetEndFrameHook(&BlitHook, &fGlue);
        withUI = Frame("glue_over_3d_screen");
        fView->mSetEndFrameHook(nullptr, nullptr);
        after = Frame("glue_over_3d_next_frame");

        fView->mRelease();
        fStage.mRemoveChild(&fPanel, false);
        gCastMgr.mUnlockSprite(id);
        fGlue.mShutdown();
        gCastMgr.mClose();
    }});

    // The scene alone: the checker's red and white cells lit by a half-bright light
    // (cell centres), over the clear colour. A texture's row 0 holds the source's last
    // row, so the top-left cell is the source's bottom-left one: white.
    constexpr int kCellWidth = (kQuadRight - kQuadLeft) / kCells, kCellHeight = (kQuadBottom - kQuadTop) / kCells;
    const uint32_t white = scene.At(kQuadLeft + kCellWidth / 2, kQuadTop + kCellHeight / 2);
    const uint32_t red = scene.At(kQuadLeft + kCellWidth * 3 / 2, kQuadTop + kCellHeight / 2);
    EXPECT_EQ(red & 0x00FFFF, 0u) << std::hex << red;
    EXPECT_NEAR(static_cast<int>(red >> 16), 0x80, 2) << std::hex << red;
    EXPECT_NEAR(static_cast<int>(white & 0xFF), 0x80, 2) << std::hex << white;
    EXPECT_EQ(white >> 8 & 0xFF, white & 0xFF);
    EXPECT_EQ(white >> 16, white & 0xFF);
    EXPECT_EQ(scene.At(3, 3), kClear);

    int ui = 0, stale = 0, changed = 0;
    for (int y = 0; y < fApp.fHeight; y += 3)
        for (int x = 0; x < fApp.fWidth; x += 3) {
            if (InSprite(x, y))
                ui += withUI.At(x, y) == kGreenOnScreen ? 0 : 1;
            else
                changed += withUI.At(x, y) == scene.At(x, y) ? 0 : 1;
            stale += after.At(x, y) == scene.At(x, y) ? 0 : 1;
        }
    EXPECT_EQ(ui, 0) << "UI pixels not in the 5-6-5 green";
    EXPECT_EQ(changed, 0) << "3D pixels outside the UI changed";
    EXPECT_EQ(stale, 0) << "pixels of the next frame differ from the scene alone";
    EXPECT_EQ(withUI.At(kSpriteX + kSpriteSize - 1, kSpriteY + kSpriteSize - 1), kGreenOnScreen);
    EXPECT_EQ(withUI.At(kSpriteX - 1, kSpriteY), scene.At(kSpriteX - 1, kSpriteY));
    EXPECT_EQ(withUI.At(kSpriteX + kSpriteSize, kSpriteY + kSpriteSize),
              scene.At(kSpriteX + kSpriteSize, kSpriteY + kSpriteSize));
}

}  // namespace

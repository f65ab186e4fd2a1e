// The battle screen's 3D pass at 800 x 600 on the software view (on a memory surface) and
// on the GL view (in a window of the display, read back from the window system): the
// stars, the grid in its colour around the look point, two ships drawn inside their
// screen boxes, and the pause sign at the viewport's centre when paused. The frames are
// saved as PNGs under the build folder's "screens" folder.
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/view3d/testing/PalImage.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/testing/ScreenViews.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nRenderPassViewsTest {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint32_t kPauseTexture = 7;
constexpr uint16_t kPauseBlue = 0x001F;  // 5-6-5
constexpr uint8_t kPaletteBlue = 3;

// A ship drawn as a red cube of its radius at its transform.
class tCubeShip : public nEntityTest::tProbeBody {
public:
    tCubeShip(int32_t id, const tVector3& at) : tProbeBody(id, true)
    {
        SetPosition(at);
        SetRadius(15.0f);
        AddProperty(kPropertyDrawn);
    }
    void Draw(tView3D* view) override
    {
        static constexpr int8_t kFaces[6][4][3] = {
            {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},     {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
            {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
            {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}};
        view->mSetObjectMatrix(&GetTransform(false));
        view->mBindTexture(0);
        view->mColor(0.9f, 0.2f, 0.1f);
        const float r = GetRadius() * 0.7f;
        for (const auto& face : kFaces) {
            view->mBegin(7);
            for (const auto& v : face)
                view->mVertex(r * v[0], r * v[1], r * v[2]);
            view->mEnd();
        }
    }
};

class tViewServices : public nRenderKit::tKitRenderServices {
public:
    using tKitRenderServices::tKitRenderServices;
    tView3D* mView() override { return fDrawView; }
    tView3D* fDrawView = nullptr;
};

// Frames of the pass on a screen's view, read back as 0x00RRGGBB pixels.
class tPassFrames {
public:
    explicit tPassFrames(nFxTest::tScreen& screen) : fScreen(screen) { ResetPublishedFrame(); }

    // The world, the camera, the pause sign's texture and the layout on the view.
    void Prepare(tView3D& view)
    {
        fView = &view;
        tEntityShip* own = fWorld.AddShip(nShipTest::tFlightWorld::kLocalID, {0, 0, 0});
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(own->fID));
        fWorld.fManager.AddEntity(new tCubeShip(2001, {-60, 20, 0}));
        fWorld.fManager.AddEntity(new tCubeShip(2002, {70, -30, 0}));
        fServices.fDrawView = &view;
        // Looking down at the battle plane from 250 above and 250 behind.
        fServices.fCamera.fView.mRotateXRad(-0.785398f);
        fServices.fCamera.fView.mTranslateLocal(0.0f, 250.0f, -250.0f);
        fServices.fCamera.fEye = tVector3(0.0f, -250.0f, 250.0f);
        fServices.fPauseTexture = kPauseTexture;
        // The effect texture in the pause sign's colour (its texture coordinates are
        // pinned on the recording view).
        tGLSurfMgrSurf texture(tGLPixFmt(kPixFmtRGB565), 256, 256);
        ASSERT_TRUE(texture.mLock());
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                reinterpret_cast<uint16_t*>(texture.mGetBits() + y * texture.mGetPitch())[x] = kPauseBlue;
        texture.mUnlock();
        // The software view takes a palettised source.
        nSWViewTest::tPalImage palettised(256, 256, kPaletteBlue);
        ASSERT_TRUE(view.mLoadTexture(kPauseTexture, &texture, false, false) ||
                    view.mLoadTexture(kPauseTexture, palettised.mGet(), true, true));
        fPass.fFullArea = {0, 0, kWidth, kHeight};
        ASSERT_TRUE(fPass.SetViewRect(fPass.fFullArea));
        fPass.fStars.Build(500.0f, 1000);
        fPass.fGrid.SetColor(0.2f, 0.8f, 0.2f);
    }

    // The application's order: the set-up, then the scene.
    nTesting::tScreenshot Frame(const std::string& name)
    {
        fPass.PrepareView(fView);
        fView->mBeginFrame();
        fPass.Render3D(fView, fInputs);
        fView->mEndFrame();
        EXPECT_TRUE(fView->mPresent());
        return fScreen.mCapture(name);
    }

    // A world point in window pixels through the published matrices.
    static bool Window(const tVector3& world, int32_t& x, int32_t& y)
    {
        float q[4];
        PublishedFrame().fScreenView.mTransformPoint4(q, &world);
        if (!(q[3] > 1e-6f))
            return false;
        x = static_cast<int32_t>(std::lround(q[0] / q[3]));
        y = static_cast<int32_t>(std::lround(q[1] / q[3]));
        return true;
    }

    nShipTest::tFlightWorld fWorld;
    nRenderKit::tPassView fLogs;
    tViewServices fServices{fLogs, fWorld.fManager};
    tTacticalRenderPass fPass;
    tRenderInputs fInputs{1, true, false, false, {}, {}};
    nFxTest::tScreen& fScreen;
    tView3D* fView = nullptr;
};

class RenderPassGLView : public SurfaceWindowFixture {
protected:
    void SetUp() override
    {
        OpenWindow(kWidth, kHeight);
        fScreen = std::make_unique<nFxTest::tWindowScreen>(fWindow);
        ASSERT_TRUE(fScreen->mOpened()) << nPlatform::GLDeviceErrorText();
        fFrames = std::make_unique<tPassFrames>(*fScreen);
        fFrames->Prepare(*fScreen->mView());
    }
    void TearDown() override
    {
        fFrames.reset();
        fScreen.reset();
    }
    std::unique_ptr<nFxTest::tWindowScreen> fScreen;
    std::unique_ptr<tPassFrames> fFrames;
};

class RenderPassSoftwareView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fScreen.mOpened());
        fFrames.Prepare(*fScreen.mView());
    }
    nFxTest::tMemoryScreen fScreen{kWidth, kHeight};
    tPassFrames fFrames{fScreen};
};

bool IsBlack(uint32_t rgb)
{
    return rgb == 0;
}
bool IsGrey(uint32_t rgb)
{
    return ((rgb >> 16) & 255) == ((rgb >> 8) & 255) && ((rgb >> 8) & 255) == (rgb & 255);
}

void ExpectBattleView(tPassFrames& frames, const std::string& name)
{
    tTacticalRenderPass& pass = frames.fPass;
    const nTesting::tScreenshot shot = frames.Frame(name);
    // Both ships drawn inside their screen boxes, in a colour neither black nor grey.
    int32_t shipBoxes = 0;
    for (const tScreenRectEntry& box : pass.fLists.fScreenRects) {
        if (box.fEntityId != 2001 && box.fEntityId != 2002)
            continue;
        ++shipBoxes;
        int32_t coloured = 0;
        for (int32_t y = box.fTop; y < box.fBottom; ++y)
            for (int32_t x = box.fLeft; x < box.fRight; ++x)
                coloured += !IsBlack(shot.At(x, y)) && !IsGrey(shot.At(x, y)) && ((shot.At(x, y) >> 16) & 255) > 128;
        EXPECT_GT(coloured, 20) << box.fEntityId;
    }
    EXPECT_EQ(shipBoxes, 2);
    // The grid's colour where two of its lines cross near the look point.
    int32_t gridHits = 0;
    for (const tVector3& point : {tVector3(0, 0, 0), tVector3(-100, 100, 0)}) {
        int32_t x = 0, y = 0;
        ASSERT_TRUE(tPassFrames::Window(point, x, y));
        bool found = false;
        for (int32_t dy = -1; dy <= 1 && !found; ++dy)
            for (int32_t dx = -1; dx <= 1 && !found; ++dx) {
                const uint32_t rgb = shot.At(x + dx, y + dy);
                found = ((rgb >> 8) & 255) > 2 * ((rgb >> 16) & 255) && ((rgb >> 8) & 255) > 100;
            }
        gridHits += found ? 1 : 0;
    }
    EXPECT_EQ(gridHits, 2);
    // Isolated grey star pixels away from the ships and the grid: at least half of the
    // stars whose direction lies in the view (about 3 in 100 of the sphere for a view
    // of 30 degrees).
    tMatrix4 starCamera = frames.fServices.fCamera.fView;
    float* e = starCamera.mGetElements();
    for (const int32_t i : {3, 7, 11})
        e[i] *= tTacticalStarField::kParallax;
    tMatrix4 starScreen(0);
    PublishedFrame().fScreen.mSetProduct(&starScreen, &starCamera);
    int32_t inView = 0;
    for (int32_t i = 0; i < pass.fStars.Count(); ++i) {
        float q[4];
        starScreen.mTransformPoint4(q, &pass.fStars.Positions()[i]);
        const float x = q[0] / q[3], y = q[1] / q[3];
        inView += q[3] > 1.0f && x >= 1 && x < kWidth - 1 && y >= 1 && y < kHeight - 1 ? 1 : 0;
    }
    int32_t stars = 0;
    for (int32_t y = 1; y + 1 < kHeight; ++y)
        for (int32_t x = 1; x + 1 < kWidth; ++x) {
            const uint32_t rgb = shot.At(x, y);
            if (IsBlack(rgb) || !IsGrey(rgb))
                continue;
            bool alone = true;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    alone = alone && ((dx == 0 && dy == 0) || IsBlack(shot.At(x + dx, y + dy)));
            stars += alone ? 1 : 0;
        }
    EXPECT_GT(inView, 10);
    EXPECT_GE(2 * stars, inView) << stars << " of " << inView;
}

void ExpectPauseSign(tPassFrames& frames, const std::string& prefix)
{
    frames.fServices.fPaused = true;
    const nTesting::tScreenshot paused = frames.Frame(prefix + "battle-paused");
    frames.fServices.fPaused = false;
    const nTesting::tScreenshot resumed = frames.Frame(prefix + "battle-resumed");
    const auto blue = [](uint32_t rgb) { return (rgb & 255) > 200 && ((rgb >> 16) & 255) < 60; };
    EXPECT_TRUE(blue(paused.At(kWidth / 2, kHeight / 2))) << std::hex << paused.At(kWidth / 2, kHeight / 2);
    EXPECT_FALSE(blue(resumed.At(kWidth / 2, kHeight / 2))) << std::hex << resumed.At(kWidth / 2, kHeight / 2);
}

// The 3D view narrowed right of the panels and above the bottom elements: the window
// outside it goes back to the clear colour each frame, not the pixels earlier frames (here
// two frames whose 2D layer covered the whole window in white) left there.
void ExpectTheWindowOutsideTheViewCleared(tPassFrames& frames, const std::string& name)
{
    tView3D& view = *frames.fView;
    view.mSetEndFrameHook(
        [](tGLSurface* surface, void*) {
            if (surface != nullptr)
                surface->mFillRect(0xFFFF, nullptr);
        },
        nullptr);
    frames.Frame(name + "-before");
    frames.Frame(name + "-before");
    view.mSetEndFrameHook(nullptr, nullptr);
    ASSERT_TRUE(frames.fPass.SetViewRect({200, 0, kWidth, 560}));
    const nTesting::tScreenshot shot = frames.Frame(name);
    int32_t left = 0, below = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            if (IsBlack(shot.At(x, y)))
                continue;
            if (x < 200)
                ++left;
            else if (y >= 560)
                ++below;
        }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(below, 0);
    // The view itself shows the battle: the grid near the look point.
    int32_t x = 0, y = 0;
    ASSERT_TRUE(tPassFrames::Window(tVector3(0, 0, 0), x, y));
    EXPECT_TRUE(x >= 200 && y < 560) << x << " " << y;
}

TEST_F(RenderPassSoftwareView, ShowsStarsGridAndBothShips)
{
    ExpectBattleView(fFrames, "battle-view");
}

TEST_F(RenderPassSoftwareView, ShowsThePauseSignOnlyWhilePaused)
{
    ExpectPauseSign(fFrames, "");
}

TEST_F(RenderPassGLView, ShowsStarsGridAndBothShips)
{
    ExpectBattleView(*fFrames, "gl-battle-view");
}

TEST_F(RenderPassGLView, ShowsThePauseSignOnlyWhilePaused)
{
    ExpectPauseSign(*fFrames, "gl-");
}

TEST_F(RenderPassSoftwareView, ClearsTheWindowOutsideAShorterView)
{
    ExpectTheWindowOutsideTheViewCleared(fFrames, "battle-short-view");
}

TEST_F(RenderPassGLView, ClearsTheWindowOutsideAShorterView)
{
    ExpectTheWindowOutsideTheViewCleared(*fFrames, "gl-battle-short-view");
}

}  // namespace nRenderPassViewsTest

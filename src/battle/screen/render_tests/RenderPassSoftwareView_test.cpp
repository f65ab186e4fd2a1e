// The battle screen's 3D pass on the software view at 800 x 600 on a memory surface: the
// stars, the grid in its colour around the look point, two ships drawn inside their
// screen boxes, and the pause sign's texels at the viewport's centre when paused. The
// frames are saved as PNGs under the build folder's "screens" folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CORE/vxr3d/view3d/testing/PalImage.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"
#include "platform/testing/ScreenshotTestSupport.h"

namespace nRenderPassSoftwareViewTest {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr uint32_t kPauseTexture = 7;
constexpr uint8_t kPauseCell = 3;  // blue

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

class tSoftwareServices : public nRenderKit::tKitRenderServices {
public:
    using tKitRenderServices::tKitRenderServices;
    tView3D* mView() override { return fDrawView; }
    tView3D* fDrawView = nullptr;
};

uint32_t Rgb(uint16_t pixel)
{
    const auto channel = [&](int shift) { return static_cast<uint32_t>(((pixel >> shift) & 31) * 255 / 31); };
    return channel(10) << 16 | channel(5) << 8 | channel(0);
}

class RenderPassSoftwareView : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetPublishedFrame();
        ASSERT_TRUE(fSoftware.mOpened());
        tEntityShip* own = fWorld.AddShip(nShipTest::tFlightWorld::kLocalID, {0, 0, 0});
        ASSERT_TRUE(fWorld.fManager.SetPlayersShip(own->fID));
        fWorld.fManager.AddEntity(new tCubeShip(2001, {-60, 20, 0}));
        fWorld.fManager.AddEntity(new tCubeShip(2002, {70, -30, 0}));
        fServices.fDrawView = &*fSoftware;
        // Looking down at the battle plane from 250 above and 250 behind.
        fServices.fCamera.fView.mRotateXRad(-0.785398f);
        fServices.fCamera.fView.mTranslateLocal(0.0f, 250.0f, -250.0f);
        fServices.fCamera.fEye = tVector3(0.0f, -250.0f, 250.0f);
        fServices.fPauseTexture = kPauseTexture;
        ASSERT_TRUE(fSoftware->mLoadTexture(kPauseTexture, fPause.mGet(), true, true));
        fPass.fFullArea = {0, 0, kWidth, kHeight};
        ASSERT_TRUE(fPass.SetViewRect(fPass.fFullArea));
        fPass.fStars.Build(500.0f, 1000);
        fPass.fGrid.SetColor(0.2f, 0.8f, 0.2f);
    }

    nTesting::tScreenshot Frame(const std::string& name)
    {
        tSWView3D& view = *fSoftware;
        view.mBeginFrame();
        fPass.PrepareView(&view);
        fPass.Render3D(&view, fInputs);
        view.mEndFrame();
        nTesting::tScreenshot shot;
        shot.fWidth = kWidth;
        shot.fHeight = kHeight;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                shot.fPixels.push_back(Rgb(fSoftware.mManager().mPixel(x, y)));
        EXPECT_FALSE(nTesting::SaveScreenshot(shot, name).empty());
        return shot;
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
    nSWViewTest::tSoftwareViewOnMemory fSoftware{kWidth, kHeight, true};
    // The effect texture in the pause sign's colour (its texture coordinates are pinned
    // on the recording view).
    nSWViewTest::tPalImage fPause{256, 256, kPauseCell};
    nRenderKit::tPassView fLogs;
    tSoftwareServices fServices{fLogs, fWorld.fManager};
    tTacticalRenderPass fPass;
    tRenderInputs fInputs{1, true, false, false, {}, {}};
};

bool IsBlack(uint32_t rgb)
{
    return rgb == 0;
}
bool IsGrey(uint32_t rgb)
{
    return ((rgb >> 16) & 255) == ((rgb >> 8) & 255) && ((rgb >> 8) & 255) == (rgb & 255);
}

TEST_F(RenderPassSoftwareView, TheBattleViewShowsStarsGridAndBothShips)
{
    const nTesting::tScreenshot shot = Frame("battle-view");
    // Both ships drawn inside their screen boxes, in a colour neither black nor grey.
    int32_t shipBoxes = 0;
    for (const tScreenRectEntry& box : fPass.fLists.fScreenRects) {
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
        ASSERT_TRUE(Window(point, x, y));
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
    tMatrix4 starCamera = fServices.fCamera.fView;
    float* e = starCamera.mGetElements();
    for (const int32_t i : {3, 7, 11})
        e[i] *= tTacticalStarField::kParallax;
    tMatrix4 starScreen(0);
    PublishedFrame().fScreen.mSetProduct(&starScreen, &starCamera);
    int32_t inView = 0;
    for (int32_t i = 0; i < fPass.fStars.Count(); ++i) {
        float q[4];
        starScreen.mTransformPoint4(q, &fPass.fStars.Positions()[i]);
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

TEST_F(RenderPassSoftwareView, ThePauseSignStandsAtTheCentreOnlyWhilePaused)
{
    fServices.fPaused = true;
    const nTesting::tScreenshot paused = Frame("battle-paused");
    fServices.fPaused = false;
    const nTesting::tScreenshot resumed = Frame("battle-resumed");
    const auto blue = [](uint32_t rgb) { return (rgb & 255) > 200 && ((rgb >> 16) & 255) < 60; };
    EXPECT_TRUE(blue(paused.At(kWidth / 2, kHeight / 2))) << std::hex << paused.At(kWidth / 2, kHeight / 2);
    EXPECT_FALSE(blue(resumed.At(kWidth / 2, kHeight / 2))) << std::hex << resumed.At(kWidth / 2, kHeight / 2);
}

}  // namespace nRenderPassSoftwareViewTest

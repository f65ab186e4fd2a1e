// The head-up display on the software view (on a memory surface) and on the GL view (in a
// window of the display, read back from the window system): each facing of a ship's shield
// ring in the effect texture's band row of its level, and each of the sixteen reticles
// locked onto a target at the window's centre over sheets of coloured columns, with
// nothing far from it; for the empires whose drawing draws no random numbers, the quads
// the recording view logs show their sheet's colours where they lie. The frames are
// saved as PNGs under the build folder's "screens" folder.
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"
#include "CORE/vxr3d/view3d/testing/PalImage.h"
#include "battle/screen/Hud3D.h"
#include "battle/screen/render_tests/RedicleTestKit.h"
#include "battle/screen/testing/HudKit.h"
#include "battle/screen/testing/RenderKit.h"
#include "entity/testing/FlightTestSupport.h"
#include "fx/testing/ScreenViews.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nHudViewsTest {

using namespace tState_Namespace_Tactical;
using nFxTest::tRGB;

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr uint32_t kFx1 = 9;
constexpr uint32_t kSheet = 10;

// Every sheet name answers the one white sheet.
class tWhiteSheets : public tVQXTexMgr {
public:
    int32_t mRelease(uint32_t) override { return 0; }
    uint32_t mLoad(const char*, uint8_t, uint8_t, uint32_t) override { return kSheet; }
    void mUpload(uint32_t) override {}
    bool mIsPending(uint32_t) override { return false; }
};

// The effect texture with the shield-band rows' columns in red, green, blue and white.
void LoadBandRows(tView3DExt& view, uint32_t handle)
{
    constexpr uint16_t kColours565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    tGLSurfMgrSurf texture(tGLPixFmt(kPixFmtRGB565), 256, 256);
    ASSERT_TRUE(texture.mLock());
    nSWViewTest::tPalImage palettised(256, 256, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            reinterpret_cast<uint16_t*>(texture.mGetBits() + y * texture.mGetPitch())[x] = kColours565[x / 64];
            palettised.mSet(x, y, static_cast<uint8_t>(1 + x / 64));
        }
    texture.mUnlock();
    ASSERT_TRUE(view.mLoadTexture(handle, &texture, false, false) ||
                view.mLoadTexture(handle, palettised.mGet(), true, true));
}

// The reticles' sheet: columns of 24 texels in red, green, blue and white in turn, the
// same whichever way up the view takes the rows.
constexpr int32_t kColumn = 24;
int32_t BlockOf(int32_t x, int32_t)
{
    return (x / kColumn) % 4;
}
constexpr uint16_t kBlocks565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
constexpr tRGB kBlockColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

void LoadBlocks(tView3DExt& view, uint32_t handle)
{
    tGLSurfMgrSurf texture(tGLPixFmt(kPixFmtRGB565), 256, 256);
    ASSERT_TRUE(texture.mLock());
    nSWViewTest::tPalImage palettised(256, 256, 0);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            reinterpret_cast<uint16_t*>(texture.mGetBits() + y * texture.mGetPitch())[x] = kBlocks565[BlockOf(x, y)];
            palettised.mSet(x, y, static_cast<uint8_t>(1 + BlockOf(x, y)));
        }
    texture.mUnlock();
    ASSERT_TRUE(view.mLoadTexture(handle, &texture, false, false) ||
                view.mLoadTexture(handle, palettised.mGet(), true, true));
}

// A quad of the recorded calls (the camera the identity): its window box, the texel under its middle (-1 when
// untextured) and its first vertex's colour.
struct tQuad {
    float fLeft, fTop, fRight, fBottom;
    float fU, fV;
    bool fTextured, fOneColour;
    std::array<float, 3> fColour;
};

std::vector<tQuad> QuadsOf(const std::vector<tViewCall>& calls)
{
    std::vector<tQuad> quads;
    bool textured = false, inQuad = false;
    std::array<float, 3> colour{1, 1, 1};
    std::array<float, 2> uv{0, 0};
    std::vector<std::array<float, 2>> points, coords;
    std::vector<std::array<float, 3>> colours;
    tMatrix4 model(1);
    for (const tViewCall& call : calls) {
        if (call.fName == "object") {
            float elements[16];
            for (size_t k = 0; k < 16; ++k)
                elements[k] = call.fValues[k];
            model = tMatrix4(elements);
        } else if (call.fName == "bind") {
            textured = call.fValues[0] != 0.0f;
        } else if (call.fName == "color") {
            colour = {call.fValues[0], call.fValues[1], call.fValues[2]};
        } else if (call.fName == "texcoord") {
            uv = {call.fValues[0], call.fValues[1]};
        } else if (call.fName == "begin") {
            inQuad = call.fValues[0] == 7.0f;
            points.clear();
            coords.clear();
            colours.clear();
        } else if (call.fName == "vertex" && inQuad) {
            const tVector3 local(call.fValues[0], call.fValues[1], call.fValues[2]);
            tVector3 window{0, 0, 0};
            model.mTransformPointTo(&window, &local);
            points.push_back({window.fX, window.fY});
            coords.push_back(uv);
            colours.push_back(colour);
            if (points.size() == 4) {
                tQuad q{points[0][0], points[0][1], points[0][0], points[0][1], 0, 0, textured, true, colours[0]};
                for (size_t k = 0; k < 4; ++k) {
                    q.fLeft = std::min(q.fLeft, points[k][0]);
                    q.fRight = std::max(q.fRight, points[k][0]);
                    q.fTop = std::min(q.fTop, points[k][1]);
                    q.fBottom = std::max(q.fBottom, points[k][1]);
                    q.fU += coords[k][0] / 4.0f;
                    q.fV += coords[k][1] / 4.0f;
                    q.fOneColour = q.fOneColour && colours[k] == colours[0];
                }
                quads.push_back(q);
                points.clear();
                coords.clear();
                colours.clear();
            }
        } else if (call.fName == "end") {
            inQuad = false;
        }
    }
    return quads;
}

bool IsBlack(uint32_t rgb)
{
    return (rgb & 0xF0F0F0) == 0;
}

class HudViews : public nFxTest::ScreenFixture {
protected:
    void SetUp() override
    {
        OpenScreen(kWidth, kHeight);
        if (HasFatalFailure())
            return;
        LoadBandRows(*fView, kFx1);
        LoadBlocks(*fView, kSheet);
        fServices.fHudTexture = kFx1;
    }
    void TearDown() override { CloseScreen(); }
    std::string Name(const std::string& what) const
    {
        return what + (GetParam() == nFxTest::tViewKind::kGL ? "" : "-software");
    }

    // The reticle's calls at the same clocks on the recording view (the empires whose
    // drawing draws no random numbers): each textured quad of one colour at least 6
    // pixels wide and high whose middle no later quad's box covers shows there the
    // sheet's block under its middle texel (away from the blocks' edges) in the quad's
    // colour.
    int32_t ExpectQuadColours(const nTesting::tScreenshot& shot, tTargetRedicle& redicle, tEntity& target)
    {
        tCallRecordingView3D recorder;
        recorder.mOpen(kWidth, kHeight);
        recorder.mForgetCalls();
        redicle.Draw(&target, &recorder, 0);
        const std::vector<tQuad> quads = QuadsOf(recorder.fCalls);
        int32_t checked = 0;
        for (size_t i = 0; i < quads.size(); ++i) {
            const tQuad& q = quads[i];
            const float cx = (q.fLeft + q.fRight) / 2.0f, cy = (q.fTop + q.fBottom) / 2.0f;
            // The sheets repeat.
            const float tx = std::fmod(q.fU * 256.0f + 2560.0f, 256.0f),
                        ty = std::fmod(q.fV * 256.0f + 2560.0f, 256.0f);
            const float inColumn = std::fmod(tx, static_cast<float>(kColumn));
            const bool edge = inColumn < 3.0f || inColumn > kColumn - 3.0f;
            if (!q.fTextured || !q.fOneColour || q.fRight - q.fLeft < 6.0f || q.fBottom - q.fTop < 6.0f || edge ||
                tx < 0.0f || tx >= 256.0f || ty < 0.0f || ty >= 256.0f)
                continue;
            bool covered = false;
            for (size_t j = i + 1; j < quads.size() && !covered; ++j)
                covered = cx >= quads[j].fLeft - 1 && cx <= quads[j].fRight + 1 && cy >= quads[j].fTop - 1 &&
                          cy <= quads[j].fBottom + 1;
            if (covered)
                continue;
            const tRGB block = kBlockColours[BlockOf(static_cast<int32_t>(tx), static_cast<int32_t>(ty))];
            const auto channel = [](int value, float scale) {
                return static_cast<int>(std::lround(std::clamp(static_cast<float>(value) * scale, 0.0f, 255.0f)));
            };
            const tRGB expected{channel(block.fRed, q.fColour[0]), channel(block.fGreen, q.fColour[1]),
                                channel(block.fBlue, q.fColour[2])};
            const auto x = static_cast<int32_t>(std::floor(cx)), y = static_cast<int32_t>(std::floor(cy));
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                continue;
            EXPECT_TRUE(nFxTest::Near(shot.At(x, y), expected, "quad " + std::to_string(i)));
            ++checked;
        }
        return checked;
    }

    nShipTest::tFlightWorld fWorld;
    nRenderKit::tPassView fLogs;
    nRenderKit::tKitRenderServices fServices{fLogs, fWorld.fManager};
};

TEST_P(HudViews, EachFacingOfTheShieldRingShowsTheBandRowOfItsLevel)
{
    tEntityShip* ship = fWorld.AddShip(nShipTest::tFlightWorld::kLocalID, {0, 0, 0});
    ship->SetRadius(40.0f);
    ship->SetHeading(700);
    ship->SetIntelligenceLevel(0);
    // Full intensity in rows 2, 3, 1 and 0 (blue, white, green, red).
    nHudKit::LevelShieldsOf(*ship).fLevels = {3, 5, 8, 9, 3, 5};
    const tRGB rowColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    const int32_t facingRows[6] = {2, 3, 1, 0, 2, 3};
    // Looking straight down at the ship from 200 above.
    fView->mSetPerspective(45.0f, 1.0f, 1000.0f);
    tMatrix4 camera(1);
    camera.mTranslateLocal(0.0f, 0.0f, -200.0f);
    fView->mSetCameraMatrix(&camera);
    fView->mSetCullMode(0);
    fView->mSetShadeMode(5);
    tMyHud3D hud;
    // The ring's model matrix, as the display sets it.
    nRenderKit::tPassView recorder;
    recorder.mOpen(kWidth, kHeight);
    recorder.mSetCameraMatrix(&camera);
    recorder.mForgetCalls();
    hud.DrawShields(*ship, &recorder);
    ASSERT_EQ(recorder.mCallsNamed("object").size(), 1u);
    const std::vector<float> elements = recorder.mCallsNamed("object")[0].fValues;
    float ring[16];
    for (int32_t i = 0; i < 16; ++i)
        ring[i] = elements[static_cast<size_t>(i)];
    fScreen->mStartFrame();
    hud.DrawShields(*ship, fView);
    fView->mEndFrame();
    EXPECT_TRUE(fView->mPresent());
    const nTesting::tScreenshot shot = fScreen->mCapture(Name("shield-rings"));
    // 200 away the ship is near (s = 20): the inner band runs from 0.9 r to 1.0 r between
    // the facing's corners. Its middle, through the ring's matrix onto the window.
    const tMatrix4 model(ring);
    fView->mSetObjectMatrix(&model);
    const auto corner = [](int32_t k) {
        const float angle = static_cast<float>(k % 6) * 1365.0f * 2.0f * 3.14159265f / 8192.0f;
        return tVector3(std::sin(angle), std::cos(angle), 0.0f) * (0.95f * 40.0f);
    };
    for (int32_t i = 0; i < 6; ++i) {
        const tVector3 middle = (corner(i) + corner(i + 1)) * 0.5f;
        float q[4];
        fView->mGetObjectToScreen().mTransformPoint4(q, &middle);
        const auto x = static_cast<int32_t>(std::floor(q[0] / q[3]));
        const auto y = static_cast<int32_t>(std::floor(q[1] / q[3]));
        EXPECT_TRUE(nFxTest::Near(shot.At(x, y), rowColours[facingRows[i]], "facing " + std::to_string(i)));
    }
    EXPECT_TRUE(IsBlack(shot.At(kWidth / 2, kHeight / 2))) << "the ring's middle stays clear";
}

TEST_P(HudViews, EachReticleLocksOntoTheTargetAtTheWindowsCentre)
{
    nRedicleTest::ResetRedicleUnits();
    ResetHudInterference();
    nRedicleTest::tRedicleClocks clocks;
    SetRedicleServices(&clocks);
    tWhiteSheets sheets;
    tVQXTexMgr* kept = gVQXTexMgr;
    gVQXTexMgr = &sheets;
    // A 100-pixel focal length about the window's centre; the target 100 ahead, radius 40.
    constexpr float kCentreX = kWidth / 2.0f, kCentreY = kHeight / 2.0f;
    const float screen[16] = {100, 0, -kCentreX, 0, 0, -100, -kCentreY, 0, 0, 0, 0, 1, 0, 0, -1, 0};
    tPublishedFrame published;
    published.fScreen = tMatrix4(screen);
    published.fPreviousDrawTime = 1.9f;
    SetPublishedFrameForTesting(published);
    nEntityTest::tProbeBody target(7);
    target.SetPosition({0.0f, 0.0f, -100.0f});
    target.SetRadius(40.0f);
    static const char* const kEmpires[8] = {"vehlani", "draketh", "sevrani", "pardaxi",
                                            "vessori", "ruvash",  "qeh",     "tovashi"};
    int32_t checkedQuads = 0;
    for (int32_t race = 0; race < 8; ++race)
        for (bool outlined : {false, true}) {
            const std::string name = std::string("reticle-") + kEmpires[race] + (outlined ? "-outlined" : "-plain");
            SCOPED_TRACE(name);
            tTargetRedicle& redicle = RedicleOfRace(race, outlined);
            // Locked at 100 s, drawn 0.6 s later: every zoom and swing has settled.
            clocks.fSeconds = 100.0;
            fScreen->mStartFrame();
            fView->mSetOrtho(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), -1.0f, 1.0f);
            fView->mSetCullMode(0);
            fView->mSetShadeMode(3);
            redicle.Draw(&target, fView, 0);
            fView->mEndFrame();
            fScreen->mStartFrame();
            clocks.fSeconds = 100.6;
            fView->mSetOrtho(0.0f, 0.0f, static_cast<float>(kWidth), static_cast<float>(kHeight), -1.0f, 1.0f);
            redicle.Draw(&target, fView, 0);
            fView->mEndFrame();
            EXPECT_TRUE(fView->mPresent());
            const nTesting::tScreenshot shot = fScreen->mCapture(Name(name));
            if (race != 0 && race != 1)
                checkedQuads += ExpectQuadColours(shot, redicle, target);
            int32_t near = 0;
            for (int32_t y = 20; y < kHeight - 20; ++y)
                for (int32_t x = 60; x < kWidth - 60; ++x)
                    near += IsBlack(shot.At(x, y)) ? 0 : 1;
            EXPECT_GT(near, 40);
            for (int32_t y : {0, 1, kHeight - 2, kHeight - 1})
                for (int32_t x : {0, 1, kWidth - 2, kWidth - 1})
                    EXPECT_TRUE(IsBlack(shot.At(x, y))) << x << ", " << y;
        }
    EXPECT_GT(checkedQuads, 20);
    gVQXTexMgr = kept;
    SetRedicleServices(nullptr);
    ResetPublishedFrame();
}

INSTANTIATE_TEST_SUITE_P(Views, HudViews, ::testing::Values(nFxTest::tViewKind::kSoftware, nFxTest::tViewKind::kGL),
                         [](const auto& info) { return std::string(nFxTest::ViewName(info.param)); });

}  // namespace nHudViewsTest

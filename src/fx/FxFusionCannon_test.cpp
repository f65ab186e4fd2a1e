// The fusion cannon shot on the call view: the tongue's growth, fading and frames, the
// muzzle flash, and the placements that collapse or draw nothing.
#include "fx/FxFusionCannon.h"

#include "fx/testing/FxEffectFixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nFxFusionCannonTest {

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Holds one shot of 2.5 seconds created at clock time 10. With the default target 10 units away
// the full tongue is 10 + 20 = 30 units long, and its growth ends after 0.125 seconds.
class FxFusionCannonTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // A recognisable handle in the slot the cannon binds, so that each recorded vertex can be
        // traced to this texture.
        tFxSystem::fTextures[6] = 66;
        // The clock must be set before Create, because the constructor takes the start time from
        // it.
        fClock.Set(10.0);
        fShot.reset(tFx_FusionCannon::Create(2.5f));
    }
    // The effect goes before the effect system deletes what is left.
    void TearDown() override
    {
        fShot.reset();
        nFxTest::FxEffectTest::TearDown();
    }
    // The shot from (1, 2, 3) to (11, 2, 3) drawn at that many seconds of its life.
    void DrawAt(double seconds, const tVector3& to = {11, 2, 3})
    {
        fShot->Setup({1, 2, 3}, to, 0.5f);
        // The clock is set afresh from the creation time, so the argument is the shot's age
        // however often it is drawn.
        fClock.Set(10.0 + seconds);
        nFxTest::ExpectDrawRestores(*fShot, fView);
    }
    // Expects the muzzle flash of frame g as the last four vertices, white, ±5 about the
    // firing point in camera space with (u start, v start) at its bottom left.
    void ExpectFlash(int32_t g)
    {
        // Six tongue vertices come first, then the flash's four; the loop below reads from index 6
        // and relies on this.
        ASSERT_EQ(fView.fVertices.size(), 10u);
        tVector3 p(1, 2, 3);
        tFxSystem::fCameraMatrix.mTransformPoint(&p);
        // The flash cells lie four to a row in the lower half of the texture: g = 3 gives u 192 to
        // 255 and v 127 to 64, g = 4 starts the next row at v 63.
        const int32_t c = g % 4, r = g / 4;
        const float us = static_cast<float>(64 * c) / 256.0f, vs = static_cast<float>(127 - 64 * r) / 256.0f;
        const float ue = static_cast<float>(64 * c + 63) / 256.0f, ve = static_cast<float>(64 - 64 * r) / 256.0f;
        const std::vector<std::array<float, 4>> corners{
            {us, vs, -5, -5}, {ue, vs, 5, -5}, {ue, ve, 5, 5}, {us, ve, -5, 5}};
        for (size_t i = 0; i < corners.size(); ++i) {
            const tVertex& v = fView.fVertices[6 + i];
            EXPECT_EQ(v.fU, corners[i][0]) << i;
            EXPECT_EQ(v.fV, corners[i][1]) << i;
            EXPECT_EQ(v.fAt, tVector3(p.fX + corners[i][2], p.fY + corners[i][3], p.fZ)) << i;
            EXPECT_EQ(v.fColour, tVector3(1, 1, 1)) << i;
            EXPECT_EQ(v.fTexture, 66u) << i;
        }
    }

    std::unique_ptr<tFx_FusionCannon> fShot;
};

// The age of the shot, the tongue length expected then in world units, and the grey level of its
// vertices.
struct tGrowthCase {
    double fSeconds;
    float fLength;
    float fColour;
};

class FusionGrowth : public FxFusionCannonTest, public testing::WithParamInterface<tGrowthCase> {};

TEST_P(FusionGrowth, TheTongueShootsOutOverTheFirstTwentiethThenShrinksAndDims)
{
    DrawAt(GetParam().fSeconds);
    // One triangle batch for the tongue, then one quad for the flash.
    EXPECT_EQ(fView.fPrimitives, (std::vector<int32_t>{4, 7}));
    ASSERT_EQ(fView.fVertices.size(), 10u);
    // Vertices 0 and 3 are the tips of the two triangles, which share one point.
    for (const size_t tip : {0u, 3u}) {
        // The tolerance covers the short hold at full length: at 1.3125 seconds f is 0.525 and the
        // length 0.5005 of 30, so 15.016 rather than 15.
        EXPECT_NEAR(fView.fVertices[tip].fAt.fX, 1.0f + GetParam().fLength, 0.02f) << tip;
        EXPECT_EQ(fView.fVertices[tip].fAt.fY, 2.0f);
        EXPECT_EQ(fView.fVertices[tip].fAt.fZ, 3.0f);
    }
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_NEAR(fView.fVertices[i].fColour.fX, GetParam().fColour, 2e-3f) << i;
        EXPECT_EQ(fView.fVertices[i].fColour.fX, fView.fVertices[i].fColour.fZ) << i;
        EXPECT_EQ(fView.fVertices[i].fTexture, 66u);
    }
}

// With a duration of 2.5, 0.0625 seconds is f = 0.025, halfway through the growth; 0.126 is f =
// 0.0504, inside the hold at full length; 4.0 lies past the end and must look the same as 2.5.
INSTANTIATE_TEST_SUITE_P(Life, FusionGrowth,
                         testing::Values(tGrowthCase{0.0625, 15.0f, 1.0f}, tGrowthCase{0.125, 30.0f, 1.0f},
                                         tGrowthCase{0.126, 30.0f, 1.0f}, tGrowthCase{1.3125, 15.0f, 0.25f},
                                         tGrowthCase{2.5, 0.0f, 0.0f}, tGrowthCase{4.0, 0.0f, 0.0f}));

TEST_F(FxFusionCannonTest, TheTwoTrianglesCrossOnTheShotWithTheTongueFrameAndTheFlashFollowsIt)
{
    // 4 × 10.1796875 = 40.71875: tongue frame 11, flash frame 3.
    DrawAt(0.1796875);
    EXPECT_EQ(tFx_FusionCannon::TongueFrame(tFxSystem::fNow), 11);
    float length = 0, brightness = 0;
    tFx_FusionCannon::Growth(0.1796875f / 2.5f, length, brightness);
    // At f = 0.071875 the tongue is already shrinking, so the tip tests a partial length.
    EXPECT_LT(length, 1.0f);
    const float tip = 1.0f + 30.0f * length;
    // Frame 11 is column 3, row 1 of cells 32 by 64: u from 96 and v from 255 - 64 = 191.
    const float us = 96 / 256.0f, vs = 191 / 256.0f, ue = 127 / 256.0f, ve = 128 / 256.0f, um = (us + ue) / 2;
    const std::vector<std::array<float, 5>> tongue{{um, vs, tip, 2, 3}, {us, ve, 1, 0, 3}, {ue, ve, 1, 4, 3},
                                                   {um, vs, tip, 2, 3}, {us, ve, 1, 2, 1}, {ue, ve, 1, 2, 5}};
    ASSERT_EQ(fView.fVertices.size(), 10u);
    for (size_t i = 0; i < tongue.size(); ++i) {
        const tVertex& v = fView.fVertices[i];
        EXPECT_EQ(v.fU, tongue[i][0]) << i;
        EXPECT_EQ(v.fV, tongue[i][1]) << i;
        EXPECT_NEAR(v.fAt.fX, tongue[i][2], 1e-4f) << i;
        EXPECT_NEAR(v.fAt.fY, tongue[i][3], 1e-4f) << i;
        EXPECT_NEAR(v.fAt.fZ, tongue[i][4], 1e-4f) << i;
    }
    ExpectFlash(3);
    std::vector<std::string> settings;
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "additive" || call.fName == "shade" || call.fName == "cull")
            settings.push_back(call.fName + std::to_string(static_cast<int32_t>(call.fArgs[0])));
    // The first three are set when drawing starts, the last three put back when the settings go
    // out of scope.
    EXPECT_EQ(settings, (std::vector<std::string>{"additive1", "cull0", "shade3", "additive0", "cull2", "shade4"}));
}

TEST_F(FxFusionCannonTest, AfterItsDurationOnlyTheWhiteFlashShows)
{
    DrawAt(3.0);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fView.fVertices.at(i).fColour, tVector3(0, 0, 0)) << i;
    }
    // At length 0 the tip falls back onto the firing point.
    EXPECT_EQ(fView.fVertices[0].fAt, tVector3(1, 2, 3));
    ExpectFlash(tFx_FusionCannon::TongueFrame(tFxSystem::fNow) % 8);
}

TEST_F(FxFusionCannonTest, EqualPointsDrawNothingAtAllNotEvenTheFlash)
{
    // No Setup has been made yet, so this draw covers the shot that is not started; the second one
    // is started and stops on its equal points alone.
    fView.mForgetCalls();
    fShot->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
    fShot->Setup({4, 4, 4}, {4, 4, 4}, 0.0f);
    fClock.Set(10.1);
    fShot->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
}

TEST_F(FxFusionCannonTest, AShotAlongZCollapsesItsTrianglesToALineWithoutNaNAndKeepsTheFlash)
{
    // The direction is parallel to the up vector, so both side vectors are zero and the base
    // corners fall on the firing point.
    DrawAt(0.125, {1, 2, 13});
    ASSERT_EQ(fView.fVertices.size(), 10u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(fView.fVertices[i].fAt.fX, 1.0f) << i;
        EXPECT_EQ(fView.fVertices[i].fAt.fY, 2.0f) << i;
        EXPECT_FALSE(std::isnan(fView.fVertices[i].fAt.fZ)) << i;
    }
    EXPECT_NEAR(fView.fVertices[0].fAt.fZ, 3.0f + 30.0f, 1e-4f);
    // 4 × 10.125 = 40.5 gives tongue frame 8, and 8 mod 8 is flash frame 0.
    ExpectFlash(0);
}

}  // namespace

}  // namespace nFxFusionCannonTest

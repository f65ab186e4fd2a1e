// The drone effect on the call view: sampling its trail on the effect clock, the colour
// rows, the trail's fade after Stop, its widths, coinciding samples, and the model.
#include "fx/FxDrone.h"

#include "fx/FxGameCreators.h"
#include "fx/testing/FxEffectFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

constexpr const char* kMissileText =
    "model 1.5\nhysteresis 10\ndistances 0 0 0 0 0\nmaterial m flags 2 colour 9 9 9 255\nlod\nbox m 1 1 3\n";

class FxDroneTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::fTextures[0] = 70;
        fClock.Set(10.0);
    }
    // A drone set up at the point with the velocity and updated once.
    tFx_Drone& Launch(const tVector3& at, const tVector3& velocity = {1, 0, 0}, int32_t variant = 1)
    {
        tFx_Drone* drone = tFx_Drone::Create(variant);
        EXPECT_NE(drone, nullptr);
        drone->Setup(at, velocity, 0.0f);
        drone->Update();
        return *drone;
    }
    // The trail's vertices: those drawn before the glow (the glow's are the last four when attached).
    std::vector<tVertex> Trail(bool attached) const
    {
        std::vector<tVertex> trail = fView.fVertices;
        if (attached)
            trail.resize(trail.size() >= 4 ? trail.size() - 4 : 0);
        return trail;
    }
};

TEST_F(FxDroneTest, AFrameATenthOfASecondLaterStoresThreeSamplesOfThePosition)
{
    tFx_Drone& drone = Launch({1, 2, 3});
    EXPECT_EQ(drone.TrailIndex(), 0);
    EXPECT_EQ(drone.LastSampleTime(), tFxSystem::fNow);
    const float start = tFxSystem::fNow;
    drone.Setup({5, 0, 0}, {1, 0, 0}, 0.0f);
    fClock.Set(10.1);
    drone.Update();
    EXPECT_EQ(drone.TrailIndex(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(drone.Sample(i), tVector3(5, 0, 0)) << i;
    EXPECT_EQ(drone.Sample(3), tVector3(1, 2, 3));
    EXPECT_FLOAT_EQ(drone.LastSampleTime(), start + 3 * tFx_Drone::kSampleStep);
    // The bounding sphere holds every sample.
    EXPECT_GE(drone.GetRadius() + 1e-4f, (drone.Position() - tVector3(5, 0, 0)).mLength());
    EXPECT_GE(drone.GetRadius() + 1e-4f, (drone.Position() - tVector3(1, 2, 3)).mLength());
}

TEST_F(FxDroneTest, TheVariantsMapToTheirColourRows)
{
    const std::vector<std::pair<int32_t, int32_t>> rows{{0, 0}, {1, 2}, {2, 1}, {3, 4},
                                                        {4, 1}, {5, 3}, {6, 1}, {-1, 1}};
    for (const auto& [variant, row] : rows) {
        EXPECT_EQ(tFx_Drone::RowOf(variant), row) << variant;
        tFx_Drone* drone = tFx_Drone::Create(variant);
        ASSERT_NE(drone, nullptr);
        EXPECT_EQ(drone->Row(), row) << variant;
    }
}

TEST_F(FxDroneTest, AfterStopTheTrailFadesAndIsOffFromItsFadeTimeWhenTheDroneLeavesTheList)
{
    tFx_Drone& drone = Launch({0, 0, 0});
    const float last = drone.LastSampleTime();
    drone.Stop();
    EXPECT_FALSE(drone.IsActive());
    fClock.Set(static_cast<double>(last) + 0.48);
    drone.Update();
    EXPECT_NEAR(drone.TrailFade(), 0.5f, 1e-4f);
    EXPECT_TRUE(drone.TrailOn());
    EXPECT_FALSE(drone.IsFinished());
    fClock.Set(static_cast<double>(last) + 0.96);
    drone.Update();
    EXPECT_FALSE(drone.TrailOn());
    EXPECT_TRUE(drone.IsFinished());
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxDroneTest, TheTrailIsFullWidthToSegment52AndNarrowsToTheDrone)
{
    for (int32_t i = 0; i <= 52; ++i)
        EXPECT_EQ(tFx_Drone::WidthAt(i), 0.4f) << i;
    EXPECT_NEAR(tFx_Drone::WidthAt(53), 1.001f * 0.4f, 1e-6f);
    EXPECT_NEAR(tFx_Drone::WidthAt(62), 0.0404f, 1e-6f);
    // A drone flying along x: each segment's first vertex sits its width above the old end.
    tFx_Drone& drone = Launch({0, 0, 0});
    for (int32_t s = 1; s <= 64; ++s) {
        drone.Setup({static_cast<float>(s), 0, 0}, {1, 0, 0}, 0.0f);
        fClock.Set(10.0 + 0.03 * s + 0.001);
        drone.Update();
    }
    nFxTest::ExpectDrawRestores(drone, fView);
    const std::vector<tVertex> trail = Trail(true);
    ASSERT_EQ(trail.size(), 63u * 16u);
    const tVertex& lastTop = trail[62 * 16 + 3];
    EXPECT_NEAR(lastTop.fAt.fZ, 0.0404f, 1e-6f);
    EXPECT_NEAR(trail[52 * 16 + 3].fAt.fZ, 0.4f, 1e-6f);
    // Brightness runs from dark at the old end to 63/64 at the drone.
    EXPECT_EQ(trail[0].fColour, tVector3(0, 0, 0));
    EXPECT_NEAR(lastTop.fColour.fX, 63.0f / 64.0f, 1e-6f);
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fTexture, 70u);
}

TEST_F(FxDroneTest, CoincidingSamplesDrawNoSegmentAndTheWidthCarries)
{
    // A drone standing still: the ring holds one position, nothing of the trail is drawn.
    tFx_Drone& still = Launch({4, 4, 4});
    fClock.Set(10.5);
    still.Update();
    nFxTest::ExpectDrawRestores(still, fView);
    EXPECT_EQ(fView.fVertices.size(), 4u);
    for (const tVertex& v : fView.fVertices)
        EXPECT_FALSE(std::isnan(v.fAt.fX) || std::isnan(v.fU));
    still.Finish();
    // Moving only over the last two samples: the segment into the taper keeps the width of
    // the last drawn one at its old end.
    tFx_Drone& drone = Launch({0, 0, 0});
    fClock.Set(10.0 + 0.03 * 62 + 0.001);
    drone.Update();
    drone.Setup({0, 1, 0}, {0, 1, 0}, 0.0f);
    fClock.Set(10.0 + 0.03 * 63 + 0.001);
    drone.Update();
    drone.Setup({0, 2, 0}, {0, 1, 0}, 0.0f);
    fClock.Set(10.0 + 0.03 * 64 + 0.001);
    drone.Update();
    fView.mForgetCalls();
    drone.DrawTrail(fView);
    ASSERT_EQ(fView.fVertices.size(), 32u);
    // Segment 61 (full width 0.4 carried from the start) then 62 (from 0.4 to 0.0404).
    EXPECT_NEAR(fView.fVertices[0].fAt.fZ, 0.4f, 1e-6f);
    EXPECT_NEAR(fView.fVertices[3].fAt.fZ, tFx_Drone::WidthAt(61), 1e-6f);
    EXPECT_NEAR(fView.fVertices[16].fAt.fZ, tFx_Drone::WidthAt(61), 1e-6f);
    EXPECT_NEAR(fView.fVertices[19].fAt.fZ, 0.0404f, 1e-6f);
}

TEST_F(FxDroneTest, EachRowDrawsItsGlowAndTrailRectangles)
{
    double now = 10.0;
    for (int32_t variant : {0, 2, 1, 5, 3}) {
        fClock.Set(now);
        tFx_Drone& drone = Launch({0, 0, 0}, {1, 0, 0}, variant);
        drone.Setup({3, 0, 0}, {1, 0, 0}, 0.0f);
        now += 0.04;
        fClock.Set(now);
        drone.Update();
        nFxTest::ExpectDrawRestores(drone, fView);
        const tFx_Drone::tRow& row = tFx_Drone::kRows[static_cast<size_t>(drone.Row())];
        ASSERT_EQ(fView.fVertices.size(), 20u) << variant;
        const float um = (row.fTrail.fU0 + row.fTrail.fU1) / 2;
        const std::vector<float> us{row.fTrail.fU0, um, um, row.fTrail.fU0, um, row.fTrail.fU1, row.fTrail.fU1, um};
        for (size_t i = 0; i < us.size(); ++i)
            EXPECT_EQ(fView.fVertices[i].fU, us[i]) << variant << " " << i;
        // The sample at the drone (brightness 63/64) against the one before (62/64).
        EXPECT_NEAR(fView.fVertices[2].fV, row.fTrail.fV0 + (row.fTrail.fV1 - row.fTrail.fV0) * 63.0f / 64.0f, 1e-6f);
        const nFxSprite::tCell& g = row.fGlow;
        tVector3 p(3, 0, 0);
        tFxSystem::fCameraMatrix.mTransformPoint(&p);
        const std::vector<std::array<float, 4>> glow{{g.fU0, g.fV0, -0.5f, 0.5f},
                                                     {g.fU1, g.fV0, 0.5f, 0.5f},
                                                     {g.fU1, g.fV1, 0.5f, -0.5f},
                                                     {g.fU0, g.fV1, -0.5f, -0.5f}};
        for (size_t i = 0; i < 4; ++i) {
            const tVertex& v = fView.fVertices[16 + i];
            EXPECT_EQ(v.fU, glow[i][0]);
            EXPECT_EQ(v.fV, glow[i][1]);
            EXPECT_EQ(v.fAt, tVector3(p.fX + glow[i][2], p.fY + glow[i][3], p.fZ));
            EXPECT_EQ(v.fColour, tVector3(1, 1, 1));
        }
        drone.Finish();
        tFxSystem::DrawEffects(fView);
    }
    EXPECT_EQ(tFx_Drone::kRows[4].fGlow.fU0, 192.0f / 256.0f);
    EXPECT_EQ(tFx_Drone::kRows[4].fGlow.fV1, 64.0f / 256.0f);
    EXPECT_EQ(tFx_Drone::kRows[3].fTrail.fU1, 87.0f / 256.0f);
}

TEST_F(FxDroneTest, TheFirstUpdateBeforeAnySetupSamplesNothing)
{
    tFx_Drone* drone = tFx_Drone::Create(1);
    ASSERT_NE(drone, nullptr);
    fClock.Set(10.5);
    drone->Update();
    EXPECT_EQ(drone->TrailIndex(), -1);
    nFxTest::ExpectDrawRestores(*drone, fView);
    EXPECT_TRUE(fView.fVertices.empty());
    // The first Update after it started fills the ring with the drone's position only.
    drone->Setup({7, 8, 9}, {0, 0, 0}, 0.0f);
    drone->Update();
    EXPECT_EQ(drone->TrailIndex(), 0);
    for (int32_t i = 0; i < tFx_Drone::kSamples; ++i)
        EXPECT_EQ(drone->Sample(i), tVector3(7, 8, 9));
    EXPECT_EQ(drone->Position(), tVector3(7, 8, 9));
}

TEST_F(FxDroneTest, WithoutTheModelTheGlowAndTrailStillDrawAndWithItTheModelDrawsBeforeThePassDepthAgain)
{
    tFx_Drone& bare = Launch({0, 0, 0}, {0, 0, 1});
    EXPECT_FALSE(bare.HasModel());
    bare.Setup({0, 0, 2}, {0, 0, 1}, 0.0f);
    fClock.Set(10.04);
    bare.Update();
    nFxTest::ExpectDrawRestores(bare, fView);
    // Along z the trail's side offset collapses to zero; nothing is NaN.
    EXPECT_EQ(fView.fVertices.size(), 20u);
    for (const tVertex& v : fView.fVertices)
        EXPECT_FALSE(std::isnan(v.fAt.fX) || std::isnan(v.fAt.fY) || std::isnan(v.fAt.fZ));
    EXPECT_EQ(fView.Count("depthtest"), 1);
    bare.Finish();
    tFxSystem::DrawEffects(fView);

    Write(tFx_Drone::kModelName, nFxTest::CompileModel(kMissileText));
    tFx_Drone& drone = Launch({0, 0, 0}, {0, 1, 0});
    ASSERT_TRUE(drone.HasModel());
    nFxTest::ExpectDrawRestores(drone, fView);
    // The model set depth and face state of its own; the pass's depth state follows it.
    EXPECT_GT(fView.Count("front"), 2);
    EXPECT_EQ(fView.Count("hint"), 2);
    float lastTest = -1, lastWrite = -1;
    for (const nFxTest::tFxCall& call : fView.fCalls) {
        if (call.fName == "depthtest")
            lastTest = call.fArgs.at(0);
        if (call.fName == "depthwrite")
            lastWrite = call.fArgs.at(0);
    }
    EXPECT_EQ(lastTest, 1.0f);
    EXPECT_EQ(lastWrite, 0.0f);
    EXPECT_EQ(fView.fVertices.size(), 4u);
    tFxSystem::Cleanup();
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

}  // namespace

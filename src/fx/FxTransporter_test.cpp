// The transporter beam on the call view: its sparkles' local draws, their brightness
// wave and fading, the arc and equal points.
#include "fx/FxTransporter.h"

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/testing/FxEffectFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Makes a beam of 2.5 s at clock 10 from a freshly reset generator, so that its particles are the
// same in each test. DrawAt turns a fraction of the duration into a clock time; Centre and World
// take a recorded vertex back to a sparkle's place in the world.
class FxTransporterTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        fClock.Set(10.0);
        ResetRandomUnitFloat();
        fBeam.reset(tFx_Transporter::Create(2.5f));
    }
    // The effect goes before the effect system deletes what is left.
    void TearDown() override
    {
        fBeam.reset();
        nFxTest::FxEffectTest::TearDown();
    }
    // Drawn at the fraction t of its duration, the camera the identity.
    void DrawAt(double t, const tVector3& target = {100, 0, 0}, float scale = 0.0f)
    {
        fBeam->Setup({0, 0, 0}, target, scale);
        fClock.Set(10.0 + 2.5 * t);
        nFxTest::ExpectDrawRestores(*fBeam, fView);
    }
    // The centre vertex of sparkle i (twelve vertices a sparkle), back in world space.
    const tVertex& Centre(size_t i) const { return fView.fVertices.at(12 * i); }
    // Undoes the camera transform that DrawParticle applied, so that positions can be compared
    // with the source, target and offsets.
    tVector3 World(const tVertex& v) const
    {
        tVector3 p = v.fAt;
        tFxSystem::fCameraMatrix.mInverseTransformPoint(&p);
        return p;
    }

    std::unique_ptr<tFx_Transporter> fBeam;
};

// Replays the generator to predict each particle. Draw 601, at index 600, must be the next value
// after construction, which proves that exactly 100 times 6 were taken.
TEST_F(FxTransporterTest, ConstructionTakesExactlySixHundredLocalDrawsInOrder)
{
    ResetRandomUnitFloat();
    std::vector<float> draws;
    for (int32_t i = 0; i < 601; ++i)
        draws.push_back(RandomUnitFloat());
    ResetRandomUnitFloat();
    std::unique_ptr<tFx_Transporter> beam(tFx_Transporter::Create(2.5f));
    EXPECT_EQ(RandomUnitFloat(), draws[600]);
    for (int32_t i = 0; i < tFx_Transporter::kParticles; ++i) {
        const tFx_Transporter::tParticle& p = beam->Particle(i);
        const float* d = &draws[static_cast<size_t>(6 * i)];
        EXPECT_EQ(p.fOffset, tVector3(2 * d[0] - 1, 2 * d[1] - 1, 2 * d[2] - 1)) << i;
        EXPECT_EQ(p.fColour, tVector3(1 - 0.75f * d[3], 1 - 0.75f * d[4], 1 - 0.75f * d[5])) << i;
    }
}

// The fade factor is t up to half time and 1 - t after it, so it is 0 at both ends. The sparkles
// are still issued at t = 1, because only a fraction above 1 stops the drawing.
TEST_F(FxTransporterTest, AtTheStartAndTheEndEverySparkleIsBlack)
{
    for (const double t : {0.0, 1.0}) {
        DrawAt(t);
        ASSERT_EQ(fView.fPrimitives.size(), 100u) << t;
        ASSERT_EQ(fView.fVertices.size(), 1200u) << t;
        for (const tVertex& v : fView.fVertices)
            EXPECT_EQ(v.fColour, tVector3(0, 0, 0)) << t;
    }
}

TEST_F(FxTransporterTest, AtHalfTimeSparkleFiftyIsTheBrightestAtItsColourTimesThreeQuarters)
{
    DrawAt(0.5);
    ASSERT_EQ(fView.fVertices.size(), 1200u);
    // Samples both sides of the peak, including the first and last sparkles. The expected weight
    // repeats the formula in DrawParticle with k = 50.
    for (const size_t i : {0u, 25u, 50u, 75u, 99u}) {
        const float k = 50.0f, index = static_cast<float>(i);
        const float w = index <= k ? index / (k + 0.001f) : 1.0f - (index - k) / ((100.0f - k) + 0.001f);
        const tVector3 c = fBeam->Particle(static_cast<int32_t>(i)).fColour * (0.5f * w);
        const tVertex& centre = Centre(i);
        EXPECT_NEAR(centre.fColour.fX, std::min(c.fX * 1.5f, 1.0f), 1e-5f) << i;
        EXPECT_NEAR(centre.fColour.fY, std::min(c.fY * 1.5f, 1.0f), 1e-5f) << i;
        EXPECT_NEAR(centre.fColour.fZ, std::min(c.fZ * 1.5f, 1.0f), 1e-5f) << i;
        EXPECT_NEAR(fView.fVertices[12 * i + 1].fColour.fX, c.fX * 0.5f, 1e-5f) << i;
    }
    const tVector3 colour = fBeam->Particle(50).fColour;
    // The peak weight is 50/50.001, slightly under 1, so the colour misses three quarters by up to
    // about 0.000015. That is why the tolerance is wider here than in the loop above.
    EXPECT_NEAR(Centre(50).fColour.fX, colour.fX * 0.75f, 1e-4f);
    EXPECT_NEAR(Centre(50).fColour.fZ, colour.fZ * 0.75f, 1e-4f);
    // Four triangles about the centre, tips a quarter unit out.
    const tVector3 p = Centre(50).fAt;
    const std::vector<tVector3> tips{{p.fX - 0.25f, p.fY, p.fZ}, {p.fX, p.fY - 0.25f, p.fZ}, {p.fX + 0.25f, p.fY, p.fZ},
                                     {p.fX, p.fY - 0.25f, p.fZ}, {p.fX - 0.25f, p.fY, p.fZ}, {p.fX, p.fY + 0.25f, p.fZ},
                                     {p.fX + 0.25f, p.fY, p.fZ}, {p.fX, p.fY + 0.25f, p.fZ}};
    // Sparkle 50 starts at vertex 600, twelve vertices for each one before it. The tips follow the
    // loops in DrawParticle: low y first, and low x before high x within it.
    for (size_t t = 0; t < 4; ++t) {
        EXPECT_EQ(fView.fVertices[600 + 3 * t].fAt, p) << t;
        EXPECT_EQ(fView.fVertices[600 + 3 * t + 1].fAt, tips[2 * t]) << t;
        EXPECT_EQ(fView.fVertices[600 + 3 * t + 2].fAt, tips[2 * t + 1]) << t;
    }
}

// Sparkle 50 is halfway along the 100 unit path, where the sine is 1, so it shows the full lift of
// 1 + scale/10. Sparkle 0 has a sine of 0 and must stay at its bare offset whatever the scale.
TEST_F(FxTransporterTest, TheStreamArcsUpwardAndAScaleOfTenDoublesTheArc)
{
    for (const float scale : {0.0f, 10.0f}) {
        DrawAt(0.5, {100, 0, 0}, scale);
        const tVector3 at = World(Centre(50));
        const tVector3 expected =
            tVector3(50, 0, 0) + fBeam->Particle(50).fOffset + tVector3(0, 0, scale == 0 ? 1.0f : 2.0f);
        EXPECT_NEAR(at.fX, expected.fX, 1e-3f) << scale;
        EXPECT_NEAR(at.fY, expected.fY, 1e-3f) << scale;
        EXPECT_NEAR(at.fZ, expected.fZ, 1e-3f) << scale;
        const tVector3 first = World(Centre(0));
        EXPECT_NEAR(first.fZ, fBeam->Particle(0).fOffset.fZ, 1e-3f) << scale;
    }
}

// With no length to follow, the sparkles keep their offsets and the arc alone separates them, so
// sparkle 50 still rises by 1. The radius comes from the floor of 1 here, and from half the length
// of 50 for the 30, 40 offset.
TEST_F(FxTransporterTest, EqualPointsGiveRadiusOneAndASmallRisingCloud)
{
    fView.mForgetCalls();
    fBeam->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
    DrawAt(0.5, {0, 0, 0});
    EXPECT_EQ(fBeam->Radius(), 1.0f);
    EXPECT_TRUE(fBeam->Culls());
    const tVector3 at = World(Centre(50));
    EXPECT_NEAR(at.fZ, fBeam->Particle(50).fOffset.fZ + 1.0f, 1e-3f);
    fBeam->Setup({0, 0, 0}, {30, 40, 0}, 0.0f);
    EXPECT_EQ(fBeam->Radius(), 25.0f);
    EXPECT_EQ(fBeam->Position(), tVector3(15, 20, 0));
}

TEST_F(FxTransporterTest, PastItsDurationItDrawsNothingUntilFinished)
{
    DrawAt(1.2);
    EXPECT_EQ(fView.Count("begin"), 0);
    // Running out of time only stops the drawing; the effect does not mark itself finished.
    EXPECT_FALSE(fBeam->IsFinished());
    // A duration of 0 drawn at the moment of creation makes the fraction 0/0, which fails the t <=
    // 1 comparison and so draws nothing.
    std::unique_ptr<tFx_Transporter> instant(tFx_Transporter::Create(0.0f));
    instant->Setup({0, 0, 0}, {1, 0, 0}, 0.0f);
    nFxTest::ExpectDrawRestores(*instant, fView);
    EXPECT_EQ(fView.Count("begin"), 0);
}

}  // namespace

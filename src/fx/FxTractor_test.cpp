// The tractor beam on the call view: its spike, its sliding rings and equal points.
#include "fx/FxTractor.h"

#include "fx/testing/FxEffectFixture.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Creates the beam with the clock at 10, so that the age given to DrawAt is the beam's own age.
// Texture slot 1 holds 11, which lets the tests tell ring vertices from the spike's, drawn with
// texture 0.
class FxTractorTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::fTextures[1] = 11;
        // The clock must be set before Create, because the constructor reads its birth time from
        // it.
        fClock.Set(10.0);
        fBeam.reset(tFx_Tractor::Create());
    }
    // The effect goes before the effect system deletes what is left.
    void TearDown() override
    {
        fBeam.reset();
        nFxTest::FxEffectTest::TearDown();
    }
    void DrawAt(double age)
    {
        // The ends lie 24 apart along y, which makes the ring spacing a round 2 units. The
        // recorded vertices still run along z, since they are given in the beam's own frame.
        fBeam->Setup({0, 0, 0}, {0, 24, 0}, 1.0f);
        fClock.Set(10.0 + age);
        nFxTest::ExpectDrawRestores(*fBeam, fView);
    }

    std::unique_ptr<tFx_Tractor> fBeam;
};

TEST_F(FxTractorTest, TheSpikeIsFiveQuadsBlueAtTheSourceAndBlackAtTheTargetDrawnCullingUntextured)
{
    DrawAt(0.0);
    // The spike's five quads share one begin and each of the twelve rings has its own, hence 13
    // primitives.
    ASSERT_EQ(fView.fPrimitives.size(), 13u);
    ASSERT_EQ(fView.fVertices.size(), 20u + 12u * 4u);
    const tVector3 blue(0.3f, 0.36f, 0.98f), black(0, 0, 0);
    const float n = 0.025f, f = 0.25f, L = 24.0f;
    const std::vector<std::pair<tVector3, tVector3>> spike{
        {{n, -n, 0}, blue},   {{-n, -n, 0}, blue}, {{-f, -f, L}, black}, {{f, -f, L}, black}, {{-n, n, 0}, blue},
        {{n, n, 0}, blue},    {{f, f, L}, black},  {{-f, f, L}, black},  {{n, n, 0}, blue},   {{n, -n, 0}, blue},
        {{f, -f, L}, black},  {{f, f, L}, black},  {{-n, -n, 0}, blue},  {{-n, n, 0}, blue},  {{-f, f, L}, black},
        {{-f, -f, L}, black}, {{-n, -n, 0}, blue}, {{n, -n, 0}, blue},   {{n, n, 0}, blue},   {{-n, n, 0}, blue}};
    for (size_t i = 0; i < spike.size(); ++i) {
        EXPECT_EQ(fView.fVertices[i].fAt, spike[i].first) << i;
        EXPECT_EQ(fView.fVertices[i].fColour, spike[i].second) << i;
        EXPECT_EQ(fView.fVertices[i].fTexture, 0u) << i;
    }
    std::vector<std::string> settings;
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "cull" || call.fName == "hint" || call.fName == "additive" || call.fName == "shade")
            settings.push_back(call.fName + std::to_string(static_cast<int32_t>(call.fArgs[0])));
    // The first four calls come from the sprite settings being made, cull1 precedes the spike,
    // cull0 precedes the rings, and the last four undo the settings at the end of their block.
    EXPECT_EQ(settings, (std::vector<std::string>{"additive1", "cull0", "shade5", "hint1", "cull1", "cull0", "hint0",
                                                  "additive0", "cull2", "shade4"}));
}

// An age and the ring shift expected at it, which is the fraction of age times 2.5: 0.3 gives
// 0.75, while 0.5 gives 1.25 and so wraps to 0.25.
struct tRingCase {
    double fAge;
    float fPhase;  // in spacings
};

class TractorRings : public FxTractorTest, public testing::WithParamInterface<tRingCase> {};

// Recomputes every ring from the formulas in Draw. At age 0.2, for example, ring 1 has half width
// 0.175 and centre z 2 + 1 = 3, with edges at 3.1 and 2.9 and brightness 1 - 3/24 = 0.875.
TEST_P(TractorRings, TwelveRingsGrowAlongTheBeamDimmingAndAdvanceOneSpacingEveryFourTenthsOfASecond)
{
    DrawAt(GetParam().fAge);
    ASSERT_EQ(fView.fVertices.size(), 20u + 12u * 4u);
    const float L = 24.0f, spacing = 2.0f;
    for (int32_t i = 0; i < 12; ++i) {
        const float w = 0.9f * static_cast<float>(i) / 12.0f + 0.1f;
        const float z = L * static_cast<float>(i) / 12.0f + GetParam().fPhase * spacing;
        const float t = i % 2 == 0 ? -0.1f : 0.1f;
        // The spike's 20 vertices come first, then four for each ring.
        const tVertex* q = &fView.fVertices[20 + 4 * static_cast<size_t>(i)];
        const std::vector<std::array<float, 5>> corners{
            {192, 191, -w, -w, z + t}, {255, 191, w, -w, z + t}, {255, 128, w, w, z - t}, {192, 128, -w, w, z - t}};
        for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(q[k].fU, corners[k][0] / 256.0f) << i;
            EXPECT_EQ(q[k].fV, corners[k][1] / 256.0f) << i;
            EXPECT_NEAR(q[k].fAt.fX, corners[k][2], 1e-5f) << i;
            EXPECT_NEAR(q[k].fAt.fY, corners[k][3], 1e-5f) << i;
            EXPECT_NEAR(q[k].fAt.fZ, corners[k][4], 1e-4f) << i;
            EXPECT_NEAR(q[k].fColour.fX, 1.0f - z / L, 1e-5f) << i;
            EXPECT_EQ(q[k].fTexture, 11u) << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Age, TractorRings,
                         testing::Values(tRingCase{0.0, 0.0f}, tRingCase{0.2, 0.5f}, tRingCase{0.3, 0.75f},
                                         tRingCase{0.5, 0.25f}));

TEST_F(FxTractorTest, EqualPointsGiveRadiusZeroAndDrawNothing)
{
    // Before Setup the effect is not started, so Draw must return without touching the view at
    // all.
    fView.mForgetCalls();
    fBeam->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
    fBeam->Setup({2, 2, 2}, {2, 2, 2}, 1.0f);
    EXPECT_EQ(fBeam->Radius(), 0.0f);
    nFxTest::ExpectDrawRestores(*fBeam, fView);
    EXPECT_EQ(fView.Count("begin"), 0);
    // A 6, 8 offset is 10 long, so the radius is 5 and the position is the midpoint.
    fBeam->Setup({0, 0, 0}, {6, 8, 0}, 1.0f);
    EXPECT_EQ(fBeam->Radius(), 5.0f);
    EXPECT_EQ(fBeam->Position(), tVector3(3, 4, 0));
    EXPECT_TRUE(fBeam->Culls());
}

}  // namespace

// The beam and bolt effects on the call view: their lengths, colours, texture cells,
// frames and the degenerate placements that draw nothing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/FxBeam.h"
#include "fx/FxGameCreators.h"
#include "fx/FxLumenar.h"
#include "fx/testing/FxEffectFixture.h"

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

class FxBeamTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        tFxSystem::fTextures[1] = 91;
    }
    // One draw with the calls forgotten first.
    void Draw(tFx_Base& effect)
    {
        fView.mForgetCalls();
        effect.Draw(fView);
    }
};

std::unique_ptr<tFx_Lumenar> Lumenar(const tVector3& colour = {1, 0, 0})
{
    return std::unique_ptr<tFx_Lumenar>(tFx_Lumenar::Create(colour));
}

struct tGrowthCase {
    float fProgress;
    float fLength;
};

class LumenarGrowth : public FxBeamTest, public testing::WithParamInterface<tGrowthCase> {};

TEST_P(LumenarGrowth, TheBeamGrowsToFullLengthOverItsFirstSixthAndAHalf)
{
    auto beam = Lumenar();
    beam->Setup({0, 0, 0}, {10, 0, 0}, GetParam().fProgress);
    Draw(*beam);
    ASSERT_EQ(fView.fVertices.size(), 8u);
    for (size_t q = 0; q < 2; ++q) {
        EXPECT_EQ(fView.fVertices[4 * q].fAt.fX, 0.0f);
        EXPECT_EQ(fView.fVertices[4 * q + 1].fAt.fX, 0.0f);
        EXPECT_NEAR(fView.fVertices[4 * q + 2].fAt.fX, GetParam().fLength, 1e-5f);
        EXPECT_NEAR(fView.fVertices[4 * q + 3].fAt.fX, GetParam().fLength, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, LumenarGrowth,
                         testing::Values(tGrowthCase{0.0f, 0.0f}, tGrowthCase{0.0825f, 1.25f},
                                         tGrowthCase{0.165f, 10.0f}, tGrowthCase{0.5f, 10.0f},
                                         tGrowthCase{1.0f, 10.0f}));

TEST_F(FxBeamTest, TheLumenarQuadsCrossOnTheBeamWithTheCellOfFx1AndFadeTowardTheFiringPoint)
{
    auto beam = Lumenar({0.61f, 0.01f, 0.74f});
    beam->Setup({0, 0, 0}, {10, 0, 0}, 0.25f);
    Draw(*beam);
    EXPECT_EQ(fView.fPrimitives, std::vector<int32_t>{7});
    ASSERT_EQ(fView.fVertices.size(), 8u);
    const float f = beam->Flicker();
    EXPECT_GE(f, 0.6f);
    EXPECT_LE(f, 1.0f);
    const tVector3 far = tVector3(0.61f, 0.01f, 0.74f) * (0.75f * f);
    const tVector3 near(std::max(far.fX - 0.5f, 0.0f), 0.0f, std::max(far.fZ - 0.5f, 0.0f));
    const float u = 160.0f / 255.0f, v = 64.0f / 255.0f, h = 0.15f;
    const std::vector<tVertex> expected{{{0, h, 0}, u, v, near, 91},
                                        {{0, -h, 0}, u + 0.125f, v, near, 91},
                                        {{10, -h, 0}, u + 0.125f, v + 0.25f, far, 91},
                                        {{10, h, 0}, u, v + 0.25f, far, 91},
                                        {{0, 0, h}, u, v, near, 91},
                                        {{0, 0, -h}, u + 0.125f, v, near, 91},
                                        {{10, 0, -h}, u + 0.125f, v + 0.25f, far, 91},
                                        {{10, 0, h}, u, v + 0.25f, far, 91}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const tVertex& got = fView.fVertices[i];
        EXPECT_EQ(got.fAt, expected[i].fAt) << i;
        EXPECT_EQ(got.fU, expected[i].fU) << i;
        EXPECT_EQ(got.fV, expected[i].fV) << i;
        EXPECT_EQ(got.fTexture, 91u) << i;
        EXPECT_NEAR(got.fColour.fX, expected[i].fColour.fX, 1e-6f) << i;
        EXPECT_NEAR(got.fColour.fY, expected[i].fColour.fY, 1e-6f) << i;
        EXPECT_NEAR(got.fColour.fZ, expected[i].fColour.fZ, 1e-6f) << i;
    }
}

TEST_F(FxBeamTest, TheLumenarObjectMatrixRunsAlongTheBeamFromTheFiringPointAndSpinsWithProgress)
{
    auto beam = Lumenar();
    // 1/256 of the shot: a spin of 1024 units, an eighth of a turn.
    beam->Setup({1, 2, 3}, {1, 12, 3}, 1.0f / 256.0f);
    Draw(*beam);
    tMatrix4 expected = nFxBeam::BeamMatrix({1, 2, 3}, {0, 1, 0});
    expected.mRotateX(1024);
    ASSERT_NE(fView.mGetObjectMatrix(), nullptr);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetObjectMatrix(), expected));
    tVector3 near = fView.fVertices.at(0).fAt;
    fView.mGetObjectMatrix()->mTransformPoint(&near);
    EXPECT_NEAR(near.fX, 1.0f + 0.15f * -0.70710678f, 1e-5f);
    EXPECT_NEAR(near.fY, 2.0f, 1e-5f);
    EXPECT_NEAR(near.fZ, 3.0f + 0.15f * 0.70710678f, 1e-5f);
    EXPECT_EQ(nFxBeam::EngineAngle(0.5f * 8192.0f * 32.0f), 0);
    EXPECT_EQ(nFxBeam::EngineAngle(0.99f * 8192.0f * 32.0f), static_cast<int16_t>(-2621));
}

TEST_F(FxBeamTest, AtTheEndOfTheShotBothEndsOfTheLumenarAreBlack)
{
    auto beam = Lumenar({1, 1, 1});
    beam->Setup({0, 0, 0}, {0, 10, 0}, 1.0f);
    Draw(*beam);
    ASSERT_EQ(fView.fVertices.size(), 8u);
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fColour, tVector3(0, 0, 0));
}

TEST_F(FxBeamTest, TheLumenarFlickerStaysBetweenSixTenthsAndOneAndTakesOneLocalDrawAFrame)
{
    auto beam = Lumenar();
    beam->Setup({0, 0, 0}, {10, 0, 0}, 0.3f);
    float low = 1.0f, high = 0.0f;
    for (int32_t frame = 0; frame < 1000; ++frame) {
        Draw(*beam);
        low = std::min(low, beam->Flicker());
        high = std::max(high, beam->Flicker());
    }
    EXPECT_GE(low, 0.6f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, 0.7f);
    ResetRandomUnitFloat();
    const float before = beam->Flicker();
    Draw(*beam);
    ResetRandomUnitFloat();
    const float r = RandomUnitFloat();
    EXPECT_FLOAT_EQ(beam->Flicker(), std::clamp(before + (1.0f - 2.0f * r) * 0.2f, 0.6f, 1.0f));
}

TEST_F(FxBeamTest, ALumenarBetweenEqualPointsOrNotSetUpDrawsNothingAndKeepsItsFlicker)
{
    auto beam = Lumenar();
    Draw(*beam);
    EXPECT_TRUE(fView.fCalls.empty());
    beam->Setup({4, 4, 4}, {4, 4, 4}, 0.5f);
    ResetRandomUnitFloat();
    Draw(*beam);
    EXPECT_TRUE(fView.fCalls.empty());
    EXPECT_EQ(beam->Flicker(), 1.0f);
    ResetRandomUnitFloat();
    const float first = RandomUnitFloat();
    ResetRandomUnitFloat();
    EXPECT_EQ(RandomUnitFloat(), first);
}

TEST_F(FxBeamTest, TheLumenarTakesFx1OnlyOnAHardwareView)
{
    auto beam = Lumenar();
    beam->Setup({0, 0, 0}, {10, 0, 0}, 0.5f);
    fView.fCaps = 14;
    Draw(*beam);
    ASSERT_FALSE(fView.fVertices.empty());
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fTexture, 0u);
    fView.fCaps = 63;
    Draw(*beam);
    ASSERT_FALSE(fView.fVertices.empty());
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fTexture, 91u);
}

TEST_F(FxBeamTest, ALumenarAlongUpCollapsesToLinesWithoutNaN)
{
    for (const float z : {10.0f, -10.0f}) {
        auto beam = Lumenar();
        beam->Setup({0, 0, 0}, {0, 0, z}, 0.5f);
        Draw(*beam);
        ASSERT_EQ(fView.fVertices.size(), 8u);
        for (const tVertex& v : fView.fVertices) {
            tVector3 p = v.fAt;
            fView.mGetObjectMatrix()->mTransformPoint(&p);
            EXPECT_EQ(p.fX, 0.0f);
            EXPECT_EQ(p.fY, 0.0f);
            EXPECT_FALSE(std::isnan(p.fZ));
        }
    }
}

TEST_F(FxBeamTest, TheGameCreatorsMakeTheLumenarWithItsColourAndItsOwnerFinishesIt)
{
    tFxGameCreators creators;
    tFx_Base* beam = creators.Lumenar({0.88f, 0.55f, 0.0f});
    ASSERT_NE(dynamic_cast<tFx_Lumenar*>(beam), nullptr);
    EXPECT_FALSE(beam->IsStarted());
    beam->Setup({0, 0, 0}, {10, 0, 0}, 0.5f);
    Draw(*beam);
    ASSERT_FALSE(fView.fVertices.empty());
    const tVector3 far = fView.fVertices[2].fColour;
    EXPECT_NEAR(far.fY / far.fX, 0.55f / 0.88f, 1e-5f);
    EXPECT_EQ(far.fZ, 0.0f);
    beam->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

}  // namespace

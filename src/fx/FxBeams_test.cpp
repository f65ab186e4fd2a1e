// The beam and bolt effects on the call view: their lengths, colours, texture cells,
// frames and the degenerate placements that draw nothing.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/FxBeam.h"
#include "fx/FxDisruptor.h"
#include "fx/FxDisruptorMuzzleFlash.h"
#include "fx/FxGameCreators.h"
#include "fx/FxLumenar.h"
#include "fx/FxVortane.h"
#include "fx/testing/FxEffectFixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Base of the beam and bolt tests. Effects draw on a recording view, and the helpers compare its
// vertices either in the effect's own frame or, through fObjects, in camera space.
class FxBeamTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // A made-up handle in slot 1, so a vertex that carries 91 shows which texture slot the
        // effect bound.
        tFxSystem::fTextures[1] = 91;
    }
    // The vertex in camera space: through its object matrix and the camera matrix.
    tVector3 CameraSpace(const tVertex& v) const
    {
        tVector3 p = v.fAt;
        // The matrix is found by the vertex's position in the array, so v must be a reference into
        // fView.fVertices and not a copy, and the last draw must have gone through DrawChecked.
        fObjects.at(&v - fView.fVertices.data()).mTransformPoint(&p);
        return p;
    }
    // One draw with the restore contract checked, noting the object and camera matrix
    // each vertex was given under.
    void DrawChecked(tFx_Base& effect)
    {
        nFxTest::ExpectDrawRestores(effect, fView);
        fObjects.clear();
        // The starting values cover vertices sent before the first matrix call. After that the
        // replay keeps whichever camera and object matrix was set last.
        tMatrix4 camera = tFxSystem::fCameraMatrix, object{1};
        size_t n = 0;
        for (const nFxTest::tFxCall& call : fView.fCalls) {
            if (call.fName == "camera" || call.fName == "object") {
                float m[16];
                for (int32_t i = 0; i < 16; ++i)
                    m[i] = call.fArgs[static_cast<size_t>(i)];
                (call.fName == "camera" ? camera : object) = tMatrix4(m);
            } else if (call.fName == "vertex") {
                tMatrix4 both{1};
                // Camera times object, so a point passes through the object matrix first and the
                // camera second.
                camera.mSetProduct(&both, &object);
                fObjects.push_back(both);
                ++n;
            }
        }
        // CameraSpace relies on one noted matrix for each vertex, so a mismatch ends the helper
        // here.
        ASSERT_EQ(n, fView.fVertices.size());
    }
    // Expects the first 16 vertices to be a bolt's two crossed strips in its own frame (x
    // side, y up, z along the flight) over the cell (start u, start v, end u, end v), white,
    // with the texture.
    void ExpectStrips(float us, float vs, float ue, float ve, float w, float l, uint32_t texture)
    {
        // The middle line is worked out just as DrawBolt does it, because the comparisons below
        // are exact.
        const float vm = (vs + ve) / 2;
        // Each row is u, v, x, y, z. The first eight rows spread the strip along x and the last
        // eight along y, with the middle line on the axis in both.
        const std::vector<std::array<float, 5>> strips{
            {us, ve, -w, 0, -l}, {us, vm, 0, 0, -l}, {ue, vm, 0, 0, l}, {ue, ve, -w, 0, l},
            {us, vm, 0, 0, -l},  {us, vs, w, 0, -l}, {ue, vs, w, 0, l}, {ue, vm, 0, 0, l},
            {us, ve, 0, -w, -l}, {us, vm, 0, 0, -l}, {ue, vm, 0, 0, l}, {ue, ve, 0, -w, l},
            {us, vm, 0, 0, -l},  {us, vs, 0, w, -l}, {ue, vs, 0, w, l}, {ue, vm, 0, 0, l}};
        ASSERT_GE(fView.fVertices.size(), strips.size());
        for (size_t i = 0; i < strips.size(); ++i) {
            const tVertex& v = fView.fVertices[i];
            EXPECT_EQ(v.fU, strips[i][0]) << i;
            EXPECT_EQ(v.fV, strips[i][1]) << i;
            EXPECT_EQ(v.fAt, tVector3(strips[i][2], strips[i][3], strips[i][4])) << i;
            EXPECT_EQ(v.fColour, tVector3(1, 1, 1)) << i;
            EXPECT_EQ(v.fTexture, texture) << i;
        }
    }
    std::vector<tMatrix4> fObjects;
    // One draw with the calls forgotten first.
    void Draw(tFx_Base& effect)
    {
        // Leaves fObjects as it was, so CameraSpace must not be used on vertices from this draw.
        fView.mForgetCalls();
        effect.Draw(fView);
    }
};

std::unique_ptr<tFx_Lumenar> Lumenar(const tVector3& colour = {1, 0, 0})
{
    // The test owns this beam. Tests that check the effect list hold plain pointers instead and
    // let a DrawEffects pass take the effect off the list.
    return std::unique_ptr<tFx_Lumenar>(tFx_Lumenar::Create(colour));
}

// A progress value and the length expected of a ten-unit beam at that point.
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
    // In each quad the first two vertices sit at the firing point and stay at x = 0; the last two
    // carry the growing end.
    for (size_t q = 0; q < 2; ++q) {
        EXPECT_EQ(fView.fVertices[4 * q].fAt.fX, 0.0f);
        EXPECT_EQ(fView.fVertices[4 * q + 1].fAt.fX, 0.0f);
        EXPECT_NEAR(fView.fVertices[4 * q + 2].fAt.fX, GetParam().fLength, 1e-5f);
        EXPECT_NEAR(fView.fVertices[4 * q + 3].fAt.fX, GetParam().fLength, 1e-5f);
    }
}

// Half of 0.165 gives 1.25 of 10 units, an eighth of the length, which is the cube of one half.
// From 0.165 onwards the beam stays at full length.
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
    // Read after the draw, because drawing changes the flicker and the colours use the new value.
    const float f = beam->Flicker();
    EXPECT_GE(f, 0.6f);
    EXPECT_LE(f, 1.0f);
    // At progress 0.25 three quarters of the colour remain, scaled by the flicker.
    const tVector3 far = tVector3(0.61f, 0.01f, 0.74f) * (0.75f * f);
    // The near end is the far colour less 0.5, stopped at 0. With a flicker of 1 red falls from
    // 0.4575 to 0 and blue from 0.555 to 0.055. Green starts at no more than 0.0075, so it is
    // written as 0.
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
    // The spin comes after the beam's own placement, so it turns the quads about the beam's length
    // and leaves its direction alone.
    expected.mRotateX(1024);
    ASSERT_NE(fView.mGetObjectMatrix(), nullptr);
    EXPECT_TRUE(nFxTest::SameMatrix(*fView.mGetObjectMatrix(), expected));
    tVector3 near = fView.fVertices.at(0).fAt;
    fView.mGetObjectMatrix()->mTransformPoint(&near);
    // The vertex starts at 0.15 along the frame's second axis, which is (-1, 0, 0) for a beam
    // along y. An eighth of a turn shares that offset equally between -x and +z.
    EXPECT_NEAR(near.fX, 1.0f + 0.15f * -0.70710678f, 1e-5f);
    EXPECT_NEAR(near.fY, 2.0f, 1e-5f);
    EXPECT_NEAR(near.fZ, 3.0f + 0.15f * 0.70710678f, 1e-5f);
    // Half the shot is 131072 units, two full ranges of 16 bits, so the angle wraps to 0.
    EXPECT_EQ(nFxBeam::EngineAngle(0.5f * 8192.0f * 32.0f), 0);
    // Here the product is about 259522.56, which rounds to 259523 and wraps to -2621.
    EXPECT_EQ(nFxBeam::EngineAngle(0.99f * 8192.0f * 32.0f), static_cast<int16_t>(-2621));
}

TEST_F(FxBeamTest, AtTheEndOfTheShotBothEndsOfTheLumenarAreBlack)
{
    auto beam = Lumenar({1, 1, 1});
    // White at progress 1 leaves nothing at the far end, and the near end cannot fall below 0, so
    // all eight vertices must be exactly black.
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
    // Many frames let the flicker wander. The limits must hold throughout, and the check against
    // 0.7 shows that it really moves down from its starting 1.
    for (int32_t frame = 0; frame < 1000; ++frame) {
        Draw(*beam);
        low = std::min(low, beam->Flicker());
        high = std::max(high, beam->Flicker());
    }
    EXPECT_GE(low, 0.6f);
    EXPECT_LE(high, 1.0f);
    EXPECT_LT(low, 0.7f);
    // Restarting the generator makes the next draw's random number repeatable, so after a second
    // restart the test can read the same number and work out the step itself.
    ResetRandomUnitFloat();
    const float before = beam->Flicker();
    Draw(*beam);
    ResetRandomUnitFloat();
    const float r = RandomUnitFloat();
    // The step is at most 0.2 either way: r = 0.25 adds 0.1 and r = 0.75 takes 0.1 off, before the
    // limits are applied.
    EXPECT_FLOAT_EQ(beam->Flicker(), std::clamp(before + (1.0f - 2.0f * r) * 0.2f, 0.6f, 1.0f));
}

TEST_F(FxBeamTest, ALumenarBetweenEqualPointsOrNotSetUpDrawsNothingAndKeepsItsFlicker)
{
    auto beam = Lumenar();
    // Drawn before Setup, the beam must not even touch the view's matrices, which is why the whole
    // call list is checked and not only the vertices.
    Draw(*beam);
    EXPECT_TRUE(fView.fCalls.empty());
    beam->Setup({4, 4, 4}, {4, 4, 4}, 0.5f);
    ResetRandomUnitFloat();
    Draw(*beam);
    EXPECT_TRUE(fView.fCalls.empty());
    // The flicker is still at its starting value, so neither draw that showed nothing has moved
    // it.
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
    // The beam must draw its vertices under both capability values; only the bound texture may
    // differ, 0 here and 91 below.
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
    // Up crossed with a direction along z is zero, so the frame loses its second axis, while the
    // first and third both lie on z. Both signs are tried, and each vertex must land on the z axis
    // with a real number for its height.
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
    // Flicker and fading scale all the channels alike, so the ratio of green to red identifies the
    // colour without knowing the flicker.
    EXPECT_NEAR(far.fY / far.fX, 0.55f / 0.88f, 1e-5f);
    EXPECT_EQ(far.fZ, 0.0f);
    // Finish only marks the beam; the next DrawEffects pass takes it off the list.
    beam->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

// A float, so that 127 / k128 is a fraction; two integers would divide to 0.
constexpr float k128 = 128.0f;

class FxDisruptorTest : public FxBeamTest {
protected:
    void SetUp() override
    {
        FxBeamTest::SetUp();
        // The file is put in place before a test creates an effect, so the tests can expect a
        // texture handle other than 0.
        WriteTexture("disruptor-burst.bmp");
    }
};

TEST_F(FxDisruptorTest, NeitherDisruptorEffectDrawsBeforeSetup)
{
    std::unique_ptr<tFx_Base> bolt(tFx_Disruptor::Create());
    std::unique_ptr<tFx_Base> flash(tFx_DisruptorMuzzleFlash::Create(0.25f));
    Draw(*bolt);
    EXPECT_TRUE(fView.fCalls.empty());
    Draw(*flash);
    EXPECT_TRUE(fView.fCalls.empty());
    // The radii are already known at creation, before any Setup.
    EXPECT_EQ(bolt->GetRadius(), 0.225f);
    EXPECT_EQ(flash->GetRadius(), 1.5f);
}

TEST_F(FxDisruptorTest, TheBoltIsTwoCrossedStripsAlongItsFlightWithAGlowAtItsFrontEnd)
{
    std::unique_ptr<tFx_Base> bolt(tFx_Disruptor::Create());
    // The second argument is a velocity and not an end point. Its length of 10 must not stretch
    // the bolt, so the frame below uses the unit direction (1, 0, 0).
    bolt->Setup({1, 2, 3}, {10, 0, 0}, 0.0f);
    DrawChecked(*bolt);
    EXPECT_EQ(fView.fPrimitives, (std::vector<int32_t>{7, 7}));
    // Sixteen vertices for the two crossed strips, then four for the glow, which is why the glow
    // is read from index 16.
    ASSERT_EQ(fView.fVertices.size(), 20u);
    const uint32_t texture = fView.fVertices[0].fTexture;
    EXPECT_NE(texture, 0u);
    const float w = 0.225f, l = 7.5f;
    ExpectStrips(0, 127 / k128, 127 / k128, 96 / k128, w, l, texture);
    // The frame: side (0, 1, 0), up (0, 0, -1), along (1, 0, 0) from the head.
    tVector3 tip = fView.fVertices[5].fAt;
    // Vertex 5 is the back corner at +w on the first strip: 7.5 behind the head in x and 0.225 to
    // the side in y.
    tMatrix4 frame = nFxBeam::BoltMatrix({1, 2, 3}, {1, 0, 0});
    frame.mTransformPoint(&tip);
    EXPECT_EQ(tip, tVector3(1 - l, 2 + w, 3));
    // Vertex 13 is the matching corner of the second strip. The frame's up axis points to -z, so
    // its offset lowers z.
    const tVector3 side = CameraSpace(fView.fVertices[13]);
    tVector3 expected(1 - l, 2, 3 - w);
    tFxSystem::fCameraMatrix.mTransformPoint(&expected);
    EXPECT_NEAR(side.fX, expected.fX, 1e-4f);
    EXPECT_NEAR(side.fY, expected.fY, 1e-4f);
    EXPECT_NEAR(side.fZ, expected.fZ, 1e-4f);
    // The glow, in camera space about head + 3.75 × direction.
    tVector3 glow(1 + 3.75f, 2, 3);
    tFxSystem::fCameraMatrix.mTransformPoint(&glow);
    const float g = 0.225f;
    const std::vector<std::array<float, 4>> corners{
        {0, 95 / k128, -g, -g}, {127 / k128, 95 / k128, g, -g}, {127 / k128, 64 / k128, g, g}, {0, 64 / k128, -g, g}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const tVertex& v = fView.fVertices[16 + i];
        EXPECT_EQ(v.fU, corners[i][0]) << i;
        EXPECT_EQ(v.fV, corners[i][1]) << i;
        EXPECT_EQ(v.fAt, tVector3(glow.fX + corners[i][2], glow.fY + corners[i][3], glow.fZ)) << i;
        // Identity for camera and object together means the glow's corners were handed over
        // already in camera space.
        EXPECT_TRUE(nFxTest::SameMatrix(fObjects[16 + i], tMatrix4{1})) << i;
    }
    EXPECT_EQ(fView.fCalls[0].fName, "camera");
}

TEST_F(FxDisruptorTest, TheBoltTurns256TimesOverItsFlightAndItsSettingsAreAdditiveShadeFiveNoCulling)
{
    std::unique_ptr<tFx_Base> bolt(tFx_Disruptor::Create());
    // 1/2048 of the flight: 1024 units, an eighth of a turn.
    bolt->Setup({0, 0, 0}, {0, 3, 0}, 1.0f / 2048.0f);
    DrawChecked(*bolt);
    tMatrix4 expected = nFxBeam::BoltMatrix({0, 0, 0}, {0, 1, 0});
    // A whole flight is 256 × 8192 = 2097152 units, and 1/2048 of that is 1024. A bolt runs along
    // z, so it turns about z where the lumenar turns about x.
    expected.mRotateZ(1024);
    bool found = false;
    for (const nFxTest::tFxCall& call : fView.fCalls) {
        // Only the first object matrix belongs to the strips; later ones serve the glow and the
        // restoring.
        if (call.fName != "object" || found)
            continue;
        found = true;
        for (int32_t i = 0; i < 16; ++i)
            EXPECT_EQ(call.fArgs[static_cast<size_t>(i)], expected.mGetElement(i / 4, i % 4)) << i;
    }
    EXPECT_TRUE(found);
    std::vector<std::string> settings;
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "additive" || call.fName == "shade" || call.fName == "cull")
            settings.push_back(call.fName + std::to_string(static_cast<int32_t>(call.fArgs[0])));
    // The first three entries are the settings for the effect, and the last three put the view
    // back in the same order.
    EXPECT_EQ(settings, (std::vector<std::string>{"additive1", "cull0", "shade5", "additive0", "cull2", "shade4"}));
}

TEST_F(FxDisruptorTest, ABoltWithoutVelocityCollapsesOntoItsHeadAndDrawsItsGlowThere)
{
    std::unique_ptr<tFx_Base> bolt(tFx_Disruptor::Create());
    // A zero velocity makes all three axes zero, so every strip vertex falls on the head and the
    // glow's offset ahead of it vanishes too.
    bolt->Setup({4, -2, 1}, {0, 0, 0}, 0.5f);
    DrawChecked(*bolt);
    ASSERT_EQ(fView.fVertices.size(), 20u);
    tVector3 head(4, -2, 1);
    tFxSystem::fCameraMatrix.mTransformPoint(&head);
    for (size_t i = 0; i < 16; ++i) {
        const tVector3 p = CameraSpace(fView.fVertices[i]);
        EXPECT_NEAR(p.fX, head.fX, 1e-4f) << i;
        EXPECT_NEAR(p.fY, head.fY, 1e-4f) << i;
        EXPECT_NEAR(p.fZ, head.fZ, 1e-4f) << i;
    }
    EXPECT_EQ(fView.fVertices[16].fAt, tVector3(head.fX - 0.225f, head.fY - 0.225f, head.fZ));
    // Straight up the z axis the frame collapses too, without NaN.
    bolt->Setup({0, 0, 0}, {0, 0, 5}, 0.5f);
    // Along z only the side and up axes vanish, so the strips become a line; the division by a
    // zero length must not reach the vertices.
    DrawChecked(*bolt);
    for (const tVertex& v : fView.fVertices)
        EXPECT_FALSE(std::isnan(CameraSpace(v).fX));
}

TEST_F(FxDisruptorTest, AStoppedBoltNeverDrawsAgainAndLeavesTheList)
{
    tFx_Base* bolt = tFx_Disruptor::Create();
    bolt->Setup({0, 0, 0}, {1, 0, 0}, 0.1f);
    Draw(*bolt);
    EXPECT_FALSE(fView.fVertices.empty());
    EXPECT_TRUE(bolt->IsActive());
    bolt->Stop();
    EXPECT_FALSE(bolt->IsActive());
    Draw(*bolt);
    EXPECT_TRUE(fView.fCalls.empty());
    // Stop is final: a later Setup must not start the bolt again, so an owner that wants another
    // shot needs a new effect.
    bolt->Setup({0, 0, 0}, {1, 0, 0}, 0.2f);
    Draw(*bolt);
    EXPECT_TRUE(fView.fCalls.empty());
    EXPECT_TRUE(bolt->IsFinished());
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

// Seconds since the flash was set up, and the frame due at that time.
struct tFlashCase {
    double fClock;
    int32_t fFrame;  // -1 for none
};

class DisruptorFlash : public FxDisruptorTest, public testing::WithParamInterface<tFlashCase> {};

TEST_P(DisruptorFlash, TheFlashPlaysItsEightFramesOnceOverItsDuration)
{
    // Starting at 2.0 rather than 0 shows that the flash counts from its own start and not from
    // the clock's zero.
    fClock.Set(2.0);
    std::unique_ptr<tFx_DisruptorMuzzleFlash> flash(tFx_DisruptorMuzzleFlash::Create(0.25f));
    flash->Setup({0, 3, -1}, {0, 3, -1}, 0.5f);
    fClock.Set(2.0 + GetParam().fClock);
    EXPECT_EQ(flash->Frame(), GetParam().fFrame);
    EXPECT_EQ(flash->IsActive(), GetParam().fFrame >= 0);
    DrawChecked(*flash);
    // An expired flash may still make setting calls, so the test asks only that no primitive is
    // begun.
    if (GetParam().fFrame < 0) {
        EXPECT_TRUE(fView.fVertices.empty());
        EXPECT_EQ(fView.Count("begin"), 0);
        return;
    }
    ASSERT_EQ(fView.fVertices.size(), 4u);
    const int32_t c = GetParam().fFrame % 4, r = GetParam().fFrame / 4;
    // The eight frames lie four to a row. Frame 6 is column 2, row 1: u from 64/128 to 95/128 and
    // v from 31/128 down to 0.
    const float ua = static_cast<float>(32 * c) / k128, va = static_cast<float>(63 - 32 * r) / k128;
    const float ub = static_cast<float>(32 * c + 31) / k128, vb = static_cast<float>(32 - 32 * r) / k128;
    tVector3 p(0, 3, -1);
    tFxSystem::fCameraMatrix.mTransformPoint(&p);
    const float h = 1.5f;
    const std::vector<std::array<float, 4>> corners{{ua, va, -h, -h}, {ub, va, h, -h}, {ub, vb, h, h}, {ua, vb, -h, h}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const tVertex& v = fView.fVertices[i];
        EXPECT_EQ(v.fU, corners[i][0]) << i;
        EXPECT_EQ(v.fV, corners[i][1]) << i;
        EXPECT_EQ(v.fAt, tVector3(p.fX + corners[i][2], p.fY + corners[i][3], p.fZ)) << i;
        EXPECT_EQ(v.fColour, tVector3(1, 1, 1)) << i;
        EXPECT_NE(v.fTexture, 0u) << i;
        EXPECT_TRUE(nFxTest::SameMatrix(fObjects[i], tMatrix4{1})) << i;
    }
}

// Eight frames in 0.25 seconds are 32 a second: 0.1 gives 3.2, so frame 3, and 0.249 gives 7.97,
// so frame 7. At exactly 0.25 the flash is over.
INSTANTIATE_TEST_SUITE_P(Clock, DisruptorFlash,
                         testing::Values(tFlashCase{0.0, 0}, tFlashCase{0.1, 3}, tFlashCase{0.2, 6},
                                         tFlashCase{0.249, 7}, tFlashCase{0.25, -1}, tFlashCase{3.0, -1}));

TEST_F(FxDisruptorTest, AFlashOfNoDurationDrawsNothingAndAStoppedFlashLeavesTheList)
{
    fClock.Set(1.0);
    tFx_Base* flash = tFx_DisruptorMuzzleFlash::Create(0.0f);
    flash->Setup({0, 0, 0}, {0, 0, 0}, 0.0f);
    Draw(*flash);
    // A duration of zero leaves no time in which a frame could show, so the flash is over as soon
    // as it is set up.
    EXPECT_EQ(fView.Count("begin"), 0);
    EXPECT_FALSE(flash->IsActive());
    tFx_Base* shown = tFx_DisruptorMuzzleFlash::Create(0.25f);
    shown->Setup({0, 0, 0}, {0, 0, 0}, 0.0f);
    shown->Stop();
    Draw(*shown);
    EXPECT_TRUE(fView.fCalls.empty());
    flash->Stop();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

TEST_F(FxDisruptorTest, ThousandsOfBoltsAndFlashesStoppedByTheirOwnersAllLeaveAfterOnePassAsDoesAFinishedBeam)
{
    tFxGameCreators creators;
    std::vector<tFx_Base*> owned;
    for (int32_t i = 0; i < 1000; ++i) {
        owned.push_back(creators.Disruptor());
        owned.push_back(creators.DisruptorMuzzleFlash(0.25f));
        owned.push_back(creators.Vortane());
    }
    tFx_Base* beam = creators.Lumenar({1, 1, 1});
    // Three effects in each of 1000 rounds, and the beam.
    EXPECT_EQ(tFxSystem::LiveCount(), 3001);
    for (size_t i = 0; i < owned.size(); ++i) {
        const float x = static_cast<float>(i);
        owned[i]->Setup({x, 0, 0}, {x, 1, 0}, 0.5f);
        owned[i]->Update();
    }
    beam->Setup({0, 0, 0}, {5, 0, 0}, 0.5f);
    // A pass with nothing stopped must keep them all, so the empty list after the second pass is
    // the work of Stop and Finish.
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 3001);
    for (tFx_Base* effect : owned)
        effect->Stop();
    beam->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

// A clock reading and the frame of the repeating animation expected then.
struct tVortaneFrameCase {
    double fClock;
    int32_t fFrame;
};

class VortaneFrames : public FxBeamTest, public testing::WithParamInterface<tVortaneFrameCase> {};

TEST_P(VortaneFrames, TheVortaneBoltRunsEightFramesOfFx4EveryQuarterSecondOnItsStripsAndGlow)
{
    // Slot 4 gets its own made-up handle, which ExpectStrips then looks for on the strips.
    tFxSystem::fTextures[4] = 44;
    fClock.Set(GetParam().fClock);
    EXPECT_EQ(tFx_Vortane::FrameAt(tFxSystem::fNow), GetParam().fFrame);
    std::unique_ptr<tFx_Base> bolt(tFx_Vortane::Create());
    EXPECT_EQ(bolt->GetRadius(), 0.5f);
    bolt->Setup({2, 0, 1}, {0, 4, 0}, 0.7f);
    EXPECT_EQ(bolt->Position(), tVector3(2, 0, 1));
    DrawChecked(*bolt);
    EXPECT_EQ(fView.fPrimitives, (std::vector<int32_t>{7, 7}));
    ASSERT_EQ(fView.fVertices.size(), 20u);
    const int32_t c = GetParam().fFrame % 4, r = GetParam().fFrame / 4;
    // Cells are 64 texels wide and 32 high, four to a row. Frame 7 is column 3, row 1: u from
    // 192/256 to 255/256 and v from 31/256 down to 0.
    const float us = static_cast<float>(64 * c) / 256.0f, vs = static_cast<float>(63 - 32 * r) / 256.0f;
    const float ue = static_cast<float>(64 * c + 63) / 256.0f, ve = static_cast<float>(32 - 32 * r) / 256.0f;
    ExpectStrips(us, vs, ue, ve, 0.5f, 2.0f, 44u);
    // The bolt's frame runs along its direction from its centre.
    const tVector3 front = CameraSpace(fView.fVertices[2]);
    // Vertex 2 is the middle of the front end, the half length of 2 ahead of the centre (2, 0, 1)
    // along y. The direction's length of 4 plays no part.
    tVector3 expected(2, 2, 1);
    tFxSystem::fCameraMatrix.mTransformPoint(&expected);
    EXPECT_NEAR(front.fX, expected.fX, 1e-4f);
    EXPECT_NEAR(front.fY, expected.fY, 1e-4f);
    EXPECT_NEAR(front.fZ, expected.fZ, 1e-4f);
    // The glow, one unit ahead of the centre.
    tVector3 glow(2, 1, 1);
    tFxSystem::fCameraMatrix.mTransformPoint(&glow);
    const float g = 0.5f;
    const std::vector<std::array<float, 4>> corners{{224 / 256.0f, 95 / 256.0f, -g, -g},
                                                    {255 / 256.0f, 95 / 256.0f, g, -g},
                                                    {255 / 256.0f, 64 / 256.0f, g, g},
                                                    {224 / 256.0f, 64 / 256.0f, -g, g}};
    for (size_t i = 0; i < corners.size(); ++i) {
        const tVertex& v = fView.fVertices[16 + i];
        EXPECT_EQ(v.fU, corners[i][0]) << i;
        EXPECT_EQ(v.fV, corners[i][1]) << i;
        EXPECT_EQ(v.fAt, tVector3(glow.fX + corners[i][2], glow.fY + corners[i][3], glow.fZ)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Clock, VortaneFrames,
                         testing::Values(tVortaneFrameCase{0.0, 0}, tVortaneFrameCase{0.125, 4},
                                         tVortaneFrameCase{0.22, 7}, tVortaneFrameCase{0.25, 0},
                                         tVortaneFrameCase{1.03125, 1}));

TEST_F(FxBeamTest, AVortaneBoltUpTheZAxisCollapsesToALineAndAStoppedOneNeverDrawsAndLeaves)
{
    tFx_Base* bolt = tFx_Vortane::Create();
    Draw(*bolt);
    EXPECT_TRUE(fView.fCalls.empty());
    bolt->Setup({0, 0, 0}, {0, 0, 1}, 0.0f);
    DrawChecked(*bolt);
    ASSERT_EQ(fView.fVertices.size(), 20u);
    for (size_t i = 0; i < 16; ++i) {
        const tVector3 p = CameraSpace(fView.fVertices[i]);
        // With the side and up axes zero, only the vertex's z survives, so each one must match the
        // point at that height on the z axis.
        tVector3 on(0, 0, fView.fVertices[i].fAt.fZ);
        tFxSystem::fCameraMatrix.mTransformPoint(&on);
        EXPECT_NEAR(p.fX, on.fX, 1e-4f) << i;
        EXPECT_NEAR(p.fY, on.fY, 1e-4f) << i;
        EXPECT_NEAR(p.fZ, on.fZ, 1e-4f) << i;
    }
    // The strips and the glow are still begun as usual; the collapse lies in the matrix and not in
    // skipped drawing.
    EXPECT_EQ(fView.fPrimitives.size(), 2u);
    bolt->Stop();
    // Setting up a stopped bolt must not bring it back, as with the disruptor's bolt.
    bolt->Setup({0, 0, 0}, {1, 0, 0}, 0.0f);
    Draw(*bolt);
    EXPECT_TRUE(fView.fCalls.empty());
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

}  // namespace

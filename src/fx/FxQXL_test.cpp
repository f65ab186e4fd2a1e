// The QXL wave and pulse on the call view: the wave's box, brightness, narrow form and
// strips; the pulse's front on game time, its hit frames and its ends; and equal points.
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "fx/FxBeam.h"
#include "fx/FxQXLPulse.h"
#include "fx/FxQXLWave.h"
#include "fx/testing/FxEffectFixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

// Sets up what both effects need: their three textures, a game time the test can move by hand, and
// an effect clock at 10 s. Tests set fGameSeconds or fClock, draw on the call view and then read
// the recorded calls.
class FxQXLTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // The textures are written before a test creates an effect, since the constructors acquire
        // them.
        WriteTexture("qxl-beam.bmp");
        WriteTexture("qxl-wave.bmp");
        WriteTexture("qxl-wave-hit.bmp");
        // The function reads the member through this, so assigning fGameSeconds moves the game
        // time at once.
        tFxSystem::SetGameTime([this] { return fGameSeconds; });
        fClock.Set(10.0);
    }
    void TearDown() override
    {
        // The function holds a pointer to this fixture, so it is removed before the fixture is
        // destroyed.
        tFxSystem::SetGameTime({});
        nFxTest::FxEffectTest::TearDown();
    }
    // The object matrix of the first vertex, as set before it.
    tMatrix4 FirstObject() const
    {
        tMatrix4 object{1};
        for (const nFxTest::tFxCall& call : fView.fCalls) {
            if (call.fName == "vertex")
                break;
            if (call.fName == "object") {
                float m[16];
                for (int32_t i = 0; i < 16; ++i)
                    m[i] = call.fArgs[static_cast<size_t>(i)];
                // A later object call replaces an earlier one, so the matrix in force at the first
                // vertex is returned, or the identity if none was set.
                object = tMatrix4(m);
            }
        }
        return object;
    }
    // The arguments of the calls of that name.
    std::vector<float> Args(const std::string& name) const
    {
        std::vector<float> args;
        for (const nFxTest::tFxCall& call : fView.fCalls)
            if (call.fName == name)
                args.push_back(call.fArgs[0]);
        // Holds the first argument of each matching call, in call order, which is enough for calls
        // that set a single value.
        return args;
    }

    // An effect created before a test changes this has 100 s as its starting time.
    double fGameSeconds = 100.0;
};

std::unique_ptr<tFx_QXLWave> Wave()
{
    return std::unique_ptr<tFx_QXLWave>(tFx_QXLWave::Create());
}

// The signed value given to Setup, the brightness expected before the flicker, and whether the
// form is narrow.
struct tPhaseCase {
    float fValue;
    float fBase;
    bool fNarrow;
};

class QXLWavePhase : public FxQXLTest, public testing::WithParamInterface<tPhaseCase> {};

// Checks the whole path from the signed value to the vertices: the phase and form after Setup,
// then the brightness, colours, first side, view settings and object matrix after one draw.
TEST_P(QXLWavePhase, TheWaveSwellsAndFadesWithItsPhaseAndFlickersOnTheLocalGenerator)
{
    auto wave = Wave();
    wave->Setup({0, 0, 0}, {0, 20, 0}, GetParam().fValue);
    EXPECT_EQ(wave->Narrow(), GetParam().fNarrow);
    EXPECT_EQ(wave->Phase(), std::fabs(GetParam().fValue));
    // The generator is reset, read once and reset again, so r is the very number that Draw will
    // use for its flicker.
    ResetRandomUnitFloat();
    const float r = RandomUnitFloat();
    ResetRandomUnitFloat();
    nFxTest::ExpectDrawRestores(*wave, fView);
    EXPECT_FLOAT_EQ(wave->Brightness(), GetParam().fBase * (r / 2 + 1));
    // Four sides of four corners; a second draw or a closed end would change the count.
    ASSERT_EQ(fView.fVertices.size(), 16u);
    for (const tVertex& v : fView.fVertices)
        EXPECT_EQ(v.fColour, tVector3(wave->Brightness(), wave->Brightness(), wave->Brightness()));
    const float s = GetParam().fNarrow ? 0.15f : 0.85f;
    // Side one: corners 1, 0 at the firing point, 4, 5 at the target.
    const std::vector<tVector3> side{
        {0.25f, -0.03125f, 0}, {-0.25f, -0.03125f, 0}, {-s, -0.125f * s, 20}, {s, -0.125f * s, 20}};
    for (size_t i = 0; i < side.size(); ++i)
        EXPECT_EQ(fView.fVertices[i].fAt, side[i]) << i;
    // The middle value is DrawBeam's own cull mode; the other two are set by the helpers round it.
    EXPECT_EQ(Args("cull"), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(Args("hint"), (std::vector<float>{1, 0}));
    // The line runs from the origin along y, so the matrix must be the bolt matrix at the start
    // point with the unit direction (0, 1, 0).
    EXPECT_TRUE(nFxTest::SameMatrix(FirstObject(), nFxBeam::BoltMatrix({0, 0, 0}, {0, 1, 0})));
}

// Phases 0 and 1 are the dark ends and 0.5 the peak. The value 0 also shows that zero counts as
// wide, and -0.3 covers the narrow form.
INSTANTIATE_TEST_SUITE_P(Phase, QXLWavePhase,
                         testing::Values(tPhaseCase{0.0f, 0.0f, false}, tPhaseCase{1.0f, 0.0f, false},
                                         tPhaseCase{0.5f, 0.5f, false}, tPhaseCase{0.25f, 0.25f, false},
                                         tPhaseCase{-0.3f, 0.3f, true}));

// At phase 0.5 the base is 0.5 and the flicker's factor runs from 1 to 1.5, which gives the bounds
// 0.5 and 0.75.
TEST_F(FxQXLTest, TheWaveIsBrightestAtHalfPhaseWithinAHalfAndThreeQuarters)
{
    auto wave = Wave();
    wave->Setup({0, 0, 0}, {5, 0, 0}, 0.5f);
    float low = 1, high = 0;
    for (int32_t frame = 0; frame < 200; ++frame) {
        // Drops the previous frame's calls so the record doesn't grow over 200 draws.
        fView.mForgetCalls();
        wave->Draw(fView);
        low = std::min(low, wave->Brightness());
        high = std::max(high, wave->Brightness());
    }
    EXPECT_GE(low, 0.5f);
    EXPECT_LE(high, 0.75f);
    // Guards against a constant brightness, which would pass both bounds. The widest spread
    // possible is 0.25.
    EXPECT_GT(high - low, 0.1f);
}

// A reading of the effect clock in seconds and the strip expected at it.
struct tStripCase {
    double fClock;
    int32_t fStrip;
};

class QXLWaveStrips : public FxQXLTest, public testing::WithParamInterface<tStripCase> {};

// Checks the strip number alone and then the texture coordinates that a draw at the same clock
// sends.
TEST_P(QXLWaveStrips, TheFourStripsRunBackwardsSixteenFramesASecond)
{
    fClock.Set(GetParam().fClock);
    EXPECT_EQ(tFx_QXLWave::BeamFrame(tFxSystem::fNow), GetParam().fStrip);
    auto wave = Wave();
    wave->Setup({0, 0, 0}, {5, 0, 0}, 0.5f);
    nFxTest::ExpectDrawRestores(*wave, fView);
    ASSERT_EQ(fView.fVertices.size(), 16u);
    const float ua = static_cast<float>(4 + 64 * GetParam().fStrip) / 256.0f;
    const float ub = static_cast<float>(59 + 64 * GetParam().fStrip) / 256.0f;
    const std::vector<std::array<float, 2>> corners{{ua, 255 / 256.0f}, {ub, 255 / 256.0f}, {ub, 0}, {ua, 0}};
    // The four sides share the same strip, so the coordinates repeat after four vertices.
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(fView.fVertices[i].fU, corners[i % 4][0]) << i;
        EXPECT_EQ(fView.fVertices[i].fV, corners[i % 4][1]) << i;
        EXPECT_NE(fView.fVertices[i].fTexture, 0u) << i;
    }
}

// At 0.2 s the loop is 0.8 done, which is 3.2 strips and so strip 0; at 0.25 s it wraps to 3. At
// 10.1 s the loop is 0.4 done, 1.6 strips, so strip 2.
INSTANTIATE_TEST_SUITE_P(Clock, QXLWaveStrips,
                         testing::Values(tStripCase{0.0, 3}, tStripCase{0.0625, 2}, tStripCase{0.125, 1},
                                         tStripCase{0.2, 0}, tStripCase{0.25, 3}, tStripCase{10.1, 2}));

// Covers three states in turn: not started, started with equal points, and started with a real
// line.
TEST_F(FxQXLTest, EqualPointsDrawNeitherWaveNorPulseAndTheSphereLiesOnTheLine)
{
    auto wave = Wave();
    std::unique_ptr<tFx_QXLPulse> pulse(tFx_QXLPulse::Create());
    EXPECT_TRUE(wave->Culls());
    EXPECT_TRUE(pulse->Culls());
    fView.mForgetCalls();
    wave->Draw(fView);
    pulse->Draw(fView);
    // Before Setup, Draw must return without a single call on the view. With equal points it may
    // still set and restore state, so the later checks look just for the absence of a begin.
    EXPECT_TRUE(fView.fCalls.empty());
    wave->Setup({3, 3, 3}, {3, 3, 3}, 0.5f);
    pulse->Setup({3, 3, 3}, {3, 3, 3}, 1.0f);
    nFxTest::ExpectDrawRestores(*wave, fView);
    EXPECT_EQ(fView.Count("begin"), 0);
    nFxTest::ExpectDrawRestores(*pulse, fView);
    EXPECT_EQ(fView.Count("begin"), 0);
    wave->Setup({0, 0, 0}, {10, 0, 0}, 0.5f);
    // The line is 10 long (6, 8, 10), so the sphere has a radius of 5 about (0, -3, 4).
    pulse->Setup({0, 0, 0}, {0, -6, 8}, 1.0f);
    EXPECT_EQ(wave->Position(), tVector3(5, 0, 0));
    EXPECT_EQ(wave->Radius(), 5.0f);
    EXPECT_EQ(pulse->Position(), tVector3(0, -3, 4));
    EXPECT_EQ(pulse->Radius(), 5.0f);
}

// Works the grid out again from its formula. The offsets are multiples of 1/16 and so exact in a
// float, which allows plain equality; the root gets a tolerance.
TEST_F(FxQXLTest, TheFrontGridIsADomeFlatOnItsBorder)
{
    const auto& grid = tFx_QXLPulse::Grid();
    for (int32_t j = 0; j < 8; ++j)
        for (int32_t i = 0; i < 8; ++i) {
            const tFx_QXLPulse::tGridPoint& p = grid[static_cast<size_t>(8 * j + i)];
            const float a = (static_cast<float>(i) - 3.5f) * 0.125f, b = (static_cast<float>(j) - 3.5f) * 0.125f;
            EXPECT_EQ(p.fX, a);
            EXPECT_EQ(p.fY, b);
            EXPECT_EQ(p.fU, a * 1.125f);
            EXPECT_EQ(p.fV, b);
            const bool border = i == 0 || j == 0 || i == 7 || j == 7;
            EXPECT_FLOAT_EQ(p.fZ, border ? 0.0f : std::sqrt(1.0f - (a * a + b * b) * 5.0f)) << i << " " << j;
        }
}

// A game time and what the front should look like at it, for a pulse created at 100 s.
struct tFrontCase {
    double fGameSeconds;
    float fFront;  // the front's distance along the line
    bool fHit;
    int32_t fFrame;  // the hit frame, -1 for the wave's own
};

class QXLPulseFront : public FxQXLTest, public testing::WithParamInterface<tFrontCase> {};

// Follows the front along a line of 10 at chosen game times and checks its first vertex and the
// textures bound.
TEST_P(QXLPulseFront, TheFrontTravelsOnGameTimeReachesTheTargetAndPlaysTheHitFrames)
{
    std::unique_ptr<tFx_QXLPulse> pulse(tFx_QXLPulse::Create());
    // With a travel time of 1.15 the 15% overshoot cancels out, so the front covers 10 units a
    // second and reaches the target after exactly one.
    pulse->Setup({0, 0, 0}, {10, 0, 0}, 1.15f);
    // Moved after Create, so the time elapsed is this value less 100.
    fGameSeconds = GetParam().fGameSeconds;
    nFxTest::ExpectDrawRestores(*pulse, fView);
    // 49 quads of four vertices, then the ends' two quads.
    ASSERT_EQ(fView.fPrimitives.size(), 50u);
    ASSERT_EQ(fView.fVertices.size(), 49u * 4u + 8u);
    const std::vector<float> textures = Args("texture");
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_NE(textures[0], 0.0f);
    // The first texture is the front's and the second the ends', which is the wave in both cases.
    // The two differ just when the front has switched to the hit texture.
    if (GetParam().fHit)
        EXPECT_NE(textures[0], textures[1]);
    else
        EXPECT_EQ(textures[0], textures[1]);
    const int32_t frame = GetParam().fFrame >= 0 ? GetParam().fFrame : tFx_QXLPulse::WaveFrame(tFxSystem::fNow);
    const nFxSprite::tCell c = nFxSprite::AtlasCell(frame, 4, 64, 64);
    // At f = 5 the scale g is 2, so the first vertex is at x = -1.75 and y = -1.09375. It lies on
    // the flat border, so its z is f itself.
    const float f = GetParam().fFront, g = 4.0f * f / 10.0f;
    // Grid point (0, 0), the first corner of the first quad.
    const tVertex& first = fView.fVertices[0];
    EXPECT_NEAR(first.fAt.fX, -0.4375f * g * 2.0f, 1e-4f);
    EXPECT_NEAR(first.fAt.fY, -0.4375f * g * 1.25f, 1e-4f);
    EXPECT_NEAR(first.fAt.fZ, f, 1e-4f);
    EXPECT_FLOAT_EQ(first.fU, -0.4375f * 1.125f * (c.fU1 - c.fU0) + (c.fU0 + c.fU1) / 2);
    EXPECT_FLOAT_EQ(first.fV, -0.4375f * (c.fV1 - c.fV0) + (c.fV0 + c.fV1) / 2);
    EXPECT_EQ(first.fColour, tVector3(1, 1, 1));
}

// The cases sit on both sides of the arrival at 101 s. At 101.02 the overshoot is 0.2, which is
// hit frame 2; at 101.15 the count reaches the end and is capped at 15, and 105 shows that frame
// held.
INSTANTIATE_TEST_SUITE_P(GameTime, QXLPulseFront,
                         testing::Values(tFrontCase{100.5, 5.0f, false, -1}, tFrontCase{100.98, 9.8f, false, -1},
                                         tFrontCase{101.02, 10.0f, true, 2}, tFrontCase{101.15, 10.0f, true, 15},
                                         tFrontCase{105.0, 10.0f, true, 15}));

// Checks the eight vertices that follow the front's 196, the large quad at the target before the
// small one at the firing point.
TEST_F(FxQXLTest, ThePulseEndsGlowAtBothEndsInTheBrightnessOverALocalDraw)
{
    std::unique_ptr<tFx_QXLPulse> pulse(tFx_QXLPulse::Create());
    pulse->Setup({0, 0, 0}, {0, 0, -12}, 0.4f);
    fGameSeconds = 100.1;
    ResetRandomUnitFloat();
    const float r = RandomUnitFloat();
    ResetRandomUnitFloat();
    nFxTest::ExpectDrawRestores(*pulse, fView);
    // A travel value of 0.4 gives 0.5 - |0.5 - 0.4| = 0.4.
    EXPECT_FLOAT_EQ(pulse->Brightness(), 0.4f);
    ASSERT_EQ(fView.fVertices.size(), 49u * 4u + 8u);
    const nFxSprite::tCell c = nFxSprite::AtlasCell(tFx_QXLPulse::WaveFrame(tFxSystem::fNow), 4, 64, 64);
    const std::vector<std::array<float, 5>> ends{{c.fU0, c.fV0, -2, -0.5f, 12},     {c.fU1, c.fV0, 2, -0.5f, 12},
                                                 {c.fU1, c.fV1, 2, 0.5f, 12},       {c.fU0, c.fV1, -2, 0.5f, 12},
                                                 {c.fU0, c.fV0, -0.5f, -0.125f, 0}, {c.fU1, c.fV0, 0.5f, -0.125f, 0},
                                                 {c.fU1, c.fV1, 0.5f, 0.125f, 0},   {c.fU0, c.fV1, -0.5f, 0.125f, 0}};
    const float colour = 0.4f / (2 * r + 2);
    for (size_t i = 0; i < ends.size(); ++i) {
        const tVertex& v = fView.fVertices[49 * 4 + i];
        EXPECT_EQ(v.fU, ends[i][0]) << i;
        EXPECT_EQ(v.fV, ends[i][1]) << i;
        EXPECT_EQ(v.fAt, tVector3(ends[i][2], ends[i][3], ends[i][4])) << i;
        EXPECT_FLOAT_EQ(v.fColour.fX, colour) << i;
    }
    // One local draw a frame.
    ResetRandomUnitFloat();
    // Skips the number the draw will use and keeps the one after it. If Draw took none or more
    // than one, the generator would not stand at next afterwards.
    RandomUnitFloat();
    const float next = RandomUnitFloat();
    ResetRandomUnitFloat();
    nFxTest::ExpectDrawRestores(*pulse, fView);
    EXPECT_EQ(RandomUnitFloat(), next);
}

// With no game time function set, GameTime gives the effect clock, so the pulse is created at 10
// s.
TEST_F(FxQXLTest, WithoutAGameTimeThePulseFollowsTheEffectClock)
{
    tFxSystem::SetGameTime({});
    EXPECT_EQ(tFxSystem::GameTime(), static_cast<double>(tFxSystem::fNow));
    std::unique_ptr<tFx_QXLPulse> pulse(tFx_QXLPulse::Create());
    pulse->Setup({0, 0, 0}, {10, 0, 0}, 1.15f);
    // Half a second on the effect clock puts the front 5 units along the line, as it would on game
    // time.
    fClock.Set(10.5);
    nFxTest::ExpectDrawRestores(*pulse, fView);
    ASSERT_FALSE(fView.fVertices.empty());
    EXPECT_NEAR(fView.fVertices[0].fAt.fZ, 5.0f, 1e-4f);
}

}  // namespace

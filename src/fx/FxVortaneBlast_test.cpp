// The Vortane blast on the call view: its opening flash, the ring of twelve bolts that
// sweeps the long way round the struck ship, the closing flash, and a ship that is gone.
#include "fx/FxVortaneBlast.h"

#include "fx/FxGameCreators.h"
#include "fx/testing/FxEffectFixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using nFxTest::tFxCallView;
using tVertex = tFxCallView::tVertex;

constexpr float kPi = tFx_VortaneBlast::kPi;
constexpr int32_t kShip = 7;

// A ship of radius 5 whose impact point lies at (5, 0, 0), while it lives.
struct tFixedShip {
    // Lookup's function keeps a pointer to this struct, so clearing the flag also makes the ship
    // vanish for a blast that already exists. The struct must therefore stay in place and outlive
    // such a blast.
    bool fAlive = true;
    // Goes up before the ship is checked, so refused questions count too.
    int32_t fAsked = 0;
    tFxShipLookup Lookup()
    {
        return [this](int32_t id, const tVector3& local, float& radius, tVector3& world) {
            ++fAsked;
            if (!fAlive || id != kShip)
                return false;
            EXPECT_EQ(local, tVector3(0, 5, 0));
            radius = 5.0f;
            // Differs from the local point (0, 5, 0), so a closing flash drawn at the
            // untransformed impact point would fail the test.
            world = {5, 0, 0};
            return true;
        };
    }
};

class FxVortaneBlastTest : public nFxTest::FxEffectTest {
protected:
    void SetUp() override
    {
        nFxTest::FxEffectTest::SetUp();
        // ExpectFlash looks for 44 on every vertex it checks, so the slot must be filled before a
        // flash is drawn.
        tFxSystem::fTextures[4] = 44;
        fClock.Set(10.0);
    }
    std::unique_ptr<tFx_VortaneBlast> Blast(float extra = 0.0f)
    {
        // The duration of 2.5 is repeated in DrawAt's clock arithmetic; the two must change
        // together.
        return std::unique_ptr<tFx_VortaneBlast>(
            tFx_VortaneBlast::Create(2.5f, kShip, fShip.Lookup(), {0, 5, 0}, extra));
    }
    // The blast from (-20, 0, 0) on a ship at the origin, drawn at the fraction f of its
    // duration with the restore contract checked.
    void DrawAt(tFx_VortaneBlast& blast, double f)
    {
        // Setup runs before the clock is moved, so that the next line decides how much time has
        // passed; a fraction of 0.1 puts the clock at 10.25.
        blast.Setup({-20, 0, 0}, {0, 0, 0}, 0.5f);
        fClock.Set(10.0 + 2.5 * f);
        nFxTest::ExpectDrawRestores(blast, fView);
    }
    // Expects the first four vertices to be a flash of that frame and half size about the
    // world point, in camera space.
    void ExpectFlash(const tVector3& at, int32_t frame, float h)
    {
        // On failure this leaves only the helper, which keeps the loop below from reading past the
        // recorded vertices; the calling test runs on.
        ASSERT_GE(fView.fVertices.size(), 4u);
        tVector3 p = at;
        // The point is transformed first and the half sizes are added afterwards, so the expected
        // quad is square to the camera whatever the camera's rotation.
        tFxSystem::fCameraMatrix.mTransformPoint(&p);
        // Four cells to a row, with v falling as the row rises. Frame 4 is column 0, row 1: u runs
        // from 0 to 63/256 and v from 191/256 to 128/256.
        const int32_t c = frame % 4, r = frame / 4;
        const float us = static_cast<float>(64 * c) / 256.0f, vs = static_cast<float>(255 - 64 * r) / 256.0f;
        const float ue = static_cast<float>(64 * c + 63) / 256.0f, ve = static_cast<float>(192 - 64 * r) / 256.0f;
        const std::vector<std::array<float, 4>> corners{
            {us, vs, -h, -h}, {ue, vs, h, -h}, {ue, ve, h, h}, {us, ve, -h, h}};
        for (size_t i = 0; i < corners.size(); ++i) {
            const tVertex& v = fView.fVertices[i];
            EXPECT_EQ(v.fU, corners[i][0]) << i;
            EXPECT_EQ(v.fV, corners[i][1]) << i;
            EXPECT_NEAR(v.fAt.fX, p.fX + corners[i][2], 1e-4f) << i;
            EXPECT_NEAR(v.fAt.fY, p.fY + corners[i][3], 1e-4f) << i;
            EXPECT_NEAR(v.fAt.fZ, p.fZ, 1e-4f) << i;
            EXPECT_EQ(v.fColour, tVector3(1, 1, 1)) << i;
            EXPECT_EQ(v.fTexture, 44u) << i;
        }
    }
    // Where each bolt of the ring was drawn: the translations of the bolts' object matrices.
    std::vector<tVector3> BoltCentres() const
    {
        std::vector<tVector3> centres;
        // The translation sits in arguments 3, 7 and 11. A matrix without translation and with
        // ones at 0 and 5 is taken for the identity and skipped, so a bolt lying exactly at the
        // origin could go uncounted.
        for (const nFxTest::tFxCall& call : fView.fCalls)
            if (call.fName == "object" && !(call.fArgs[3] == 0 && call.fArgs[7] == 0 && call.fArgs[11] == 0 &&
                                            call.fArgs[0] == 1 && call.fArgs[5] == 1))
                centres.emplace_back(call.fArgs[3], call.fArgs[7], call.fArgs[11]);
        return centres;
    }

    tFixedShip fShip;
};

struct tPhaseCase {
    double fFraction;
    bool fOpening;
    bool fRing;
    int32_t fClosingFrame;  // -1 for none
    // Read only when fClosingFrame is 0 or more.
    float fClosingHalfSize;
};

class VortaneBlastPhases : public FxVortaneBlastTest, public testing::WithParamInterface<tPhaseCase> {};

TEST_P(VortaneBlastPhases, OpensWithAFlashSweepsItsRingAndClosesWithALargerFlashThatHolds)
{
    auto blast = Blast();
    DrawAt(*blast, GetParam().fFraction);
    const int32_t flashes = (GetParam().fOpening ? 1 : 0) + (GetParam().fClosingFrame >= 0 ? 1 : 0);
    // A flash costs one begin and a bolt two: 1 + 24 = 25 at a fraction of 0.1, and 1 at 0.9.
    EXPECT_EQ(fView.Count("begin"), flashes + (GetParam().fRing ? 2 * tFx_VortaneBlast::kRingBolts : 0));
    EXPECT_EQ(BoltCentres().size(), GetParam().fRing ? 12u : 0u);
    if (GetParam().fOpening) {
        // The opening flash has its own parameter, running from 0 to 1 over the first quarter. A
        // fraction of 0.1 gives 0.4, hence frame 4 (4.4 cut down) and half size 0.4 * 1.5 * 5 = 3.
        const float s = static_cast<float>(GetParam().fFraction) * 4.0f;
        ExpectFlash({-20, 0, 0}, static_cast<int32_t>(s * 11.0f), s * 1.5f * 5.0f);
    }
    // ExpectFlash reads the first four vertices, which works here because no case pairs the
    // closing flash with the opening one or the ring.
    if (GetParam().fClosingFrame >= 0)
        ExpectFlash({5, 0, 0}, GetParam().fClosingFrame, GetParam().fClosingHalfSize);
    std::vector<float> hints;
    for (const nFxTest::tFxCall& call : fView.fCalls)
        if (call.fName == "hint")
            hints.push_back(call.fArgs[0]);
    // Whatever the phase, one draw gives exactly one hint of 1 and then one of 0.
    EXPECT_EQ(hints, (std::vector<float>{1, 0}));
}

// At 0.25 the opening flash is already over. The closing one runs its parameter over the last
// quarter: 0.9 gives 0.6, so frame 6 and 0.6 of the full half size 12.5, which is 7.5. The case at
// 3.0 repeats the values of 1.0, as the last frame holds.
INSTANTIATE_TEST_SUITE_P(Fraction, VortaneBlastPhases,
                         testing::Values(tPhaseCase{0.1, true, true, -1, 0}, tPhaseCase{0.25, false, true, -1, 0},
                                         tPhaseCase{0.375, false, true, -1, 0}, tPhaseCase{0.9, false, false, 6, 7.5f},
                                         tPhaseCase{1.0, false, false, 10, 12.5f},
                                         tPhaseCase{3.0, false, false, 10, 12.5f}));

TEST_F(FxVortaneBlastTest, TheOpeningFlashAtATenthShowsFrameFourAtHalfSizeThree)
{
    auto blast = Blast();
    DrawAt(*blast, 0.1);
    ExpectFlash({-20, 0, 0}, 4, 3.0f);
    EXPECT_EQ(tFx_VortaneBlast::FlashFrame(0.4f), 4);
    // Eleven times 1.0 would be frame 11, so this pins the cap at 10; the next line pins the floor
    // for a negative parameter.
    EXPECT_EQ(tFx_VortaneBlast::FlashFrame(1.0f), 10);
    EXPECT_EQ(tFx_VortaneBlast::FlashFrame(-0.5f), 0);
}

TEST_F(FxVortaneBlastTest, HalfwayThroughTheSweepTheRingIsCentredOnTheShipWithTheBlastRadius)
{
    auto blast = Blast(2.0f);
    EXPECT_EQ(blast->BlastRadius(), 7.0f);
    // Half of the ring's three quarters is 0.375, where the ring is at its full radius of 5 + 2 =
    // 7 and crosses the ship's centre.
    DrawAt(*blast, 0.375);
    const std::vector<tVector3> centres = BoltCentres();
    ASSERT_EQ(centres.size(), 12u);
    tVector3 mean(0, 0, 0);
    for (const tVector3& c : centres) {
        EXPECT_NEAR(c.mLength(), 7.0f, 1e-4f);
        mean = mean + c * (1.0f / 12.0f);
    }
    EXPECT_NEAR(mean.mLength(), 0.0f, 1e-4f);
    // Every bolt points along the ring frame's negative x axis, and the ring lies across it.
    const float a = tFx_VortaneBlast::SweepAngle(tFx_VortaneBlast::Heading({-20, 0, 0}),
                                                 tFx_VortaneBlast::Heading({5, 0, 0}) + kPi, 0.5f);
    // With these points both angles passed to SweepAngle come to π, so the ring's axis lies along
    // x and the dot product asks for every bolt's x to be near 0.
    for (const tVector3& c : centres)
        EXPECT_NEAR(c.fX * std::cos(a) + c.fY * std::sin(a), 0.0f, 1e-4f);
}

TEST_F(FxVortaneBlastTest, TheSweepGoesTheLongWayRound)
{
    const float deg = kPi / 180.0f;
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(10 * deg, 20 * deg, 0.0f), 10 * deg, 1e-5f);
    // The short way is +10 degrees, so the long way is -350 and ends at -340, with its middle at
    // 10 - 175 = -165.
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(10 * deg, 20 * deg, 1.0f), -340 * deg, 1e-5f);
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(10 * deg, 20 * deg, 0.5f), -165 * deg, 1e-5f);
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(20 * deg, 10 * deg, 1.0f), 370 * deg, 1e-5f);
    // A difference of 190 degrees is already the long way and is kept as it is.
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(10 * deg, 200 * deg, 1.0f), 200 * deg, 1e-5f);
    // Angles beyond a turn or below zero come into the first turn.
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(-350 * deg, 740 * deg, 0.0f), 10 * deg, 1e-4f);
    EXPECT_NEAR(tFx_VortaneBlast::SweepAngle(-350 * deg, 740 * deg, 1.0f), -340 * deg, 1e-4f);
}

TEST_F(FxVortaneBlastTest, AHeadingStraightAlongYIsAQuarterTurnEitherWay)
{
    // An x of exactly 0 gives +π/2 even when y is negative, while a tiny negative x gives about
    // -π/2, so the heading jumps by half a turn between the two.
    EXPECT_EQ(tFx_VortaneBlast::Heading({0, -3, 0}), kPi / 2.0f);
    EXPECT_EQ(tFx_VortaneBlast::Heading({0, 3, 0}), kPi / 2.0f);
    EXPECT_NEAR(tFx_VortaneBlast::Heading({-0.0001f, -3, 0}), -kPi / 2.0f, 1e-3f);
    EXPECT_NEAR(tFx_VortaneBlast::Heading({1, 1, 0}), kPi / 4.0f, 1e-6f);
}

TEST_F(FxVortaneBlastTest, ABlastWhoseShipIsGoneShowsItsOpeningFlashOnly)
{
    auto blast = Blast();
    // The ship vanishes after the blast was created, so the radius of 5 is already taken and the
    // flash keeps its half size of 3.
    fShip.fAlive = false;
    DrawAt(*blast, 0.1);
    EXPECT_EQ(fView.Count("begin"), 1);
    ExpectFlash({-20, 0, 0}, 4, 3.0f);
    for (const double f : {0.375, 0.9, 2.0}) {
        DrawAt(*blast, f);
        EXPECT_EQ(fView.Count("begin"), 0) << f;
    }
}

TEST_F(FxVortaneBlastTest, TheSphereSpansSourceToCentreButNeverLessThanTheBlastRadius)
{
    auto blast = Blast();
    EXPECT_EQ(blast->BlastRadius(), 5.0f);
    blast->Setup({-20, 0, 0}, {0, 0, 0}, 0.0f);
    EXPECT_EQ(blast->GetRadius(), 20.0f);
    // The source is only 1 from the centre, so the blast radius of 5 wins.
    blast->Setup({1, 0, 0}, {0, 0, 0}, 0.0f);
    EXPECT_EQ(blast->GetRadius(), 5.0f);
    // Gone before creation this time, so the fallback applies: 10 + 30 = 40.
    fShip.fAlive = false;
    auto lost = Blast(30.0f);
    EXPECT_EQ(lost->BlastRadius(), 40.0f);
    // An empty lookup must act like a ship that is gone, both here in creation and in the draw
    // below, which shows the opening flash alone.
    std::unique_ptr<tFx_VortaneBlast> none(tFx_VortaneBlast::Create(2.5f, kShip, {}, {0, 0, 0}, 0.0f));
    EXPECT_EQ(none->BlastRadius(), 10.0f);
    none->Setup({0, 0, 0}, {0, 0, 0}, 0.5f);
    fClock.Set(10.1);
    nFxTest::ExpectDrawRestores(*none, fView);
    EXPECT_EQ(fView.Count("begin"), 1);
}

TEST_F(FxVortaneBlastTest, NothingIsDrawnBeforeSetupOrOnceStoppedAndTheOwnerFinishesIt)
{
    tFxGameCreators creators;
    tFx_Base* blast = creators.VortaneBlast(2.5f, kShip, fShip.Lookup(), {0, 5, 0}, 0.0f);
    ASSERT_NE(dynamic_cast<tFx_VortaneBlast*>(blast), nullptr);
    fView.mForgetCalls();
    blast->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
    blast->Setup({-20, 0, 0}, {0, 0, 0}, 0.0f);
    EXPECT_TRUE(blast->IsActive());
    blast->Stop();
    EXPECT_FALSE(blast->IsActive());
    // Taken before the draw to show that a stopped blast does not even ask for its ship.
    const int32_t asked = fShip.fAsked;
    blast->Draw(fView);
    EXPECT_TRUE(fView.fCalls.empty());
    EXPECT_EQ(fShip.fAsked, asked);
    tFxSystem::DrawEffects(fView);
    // Stopping alone leaves the effect in the system; it goes in the DrawEffects pass that follows
    // Finish.
    EXPECT_EQ(tFxSystem::LiveCount(), 1);
    blast->Finish();
    tFxSystem::DrawEffects(fView);
    EXPECT_EQ(tFxSystem::LiveCount(), 0);
}

}  // namespace

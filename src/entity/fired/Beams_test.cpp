// The tractor beam's turn of what it holds, and the transporter beam's flash.
#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/fired/TractorBeam.h"
#include "entity/fired/Transporter.h"
#include "entity/testing/RecordedRuns.h"
#include "entity/testing/WeaponTestSupport.h"
#include "network/msg/NetMsgId.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using nWeaponTest::tWeaponWorld;

constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kHeld = 1300;

// The held body stands 30 and 40 units off the ship in the plane, so its distance is a round 50,
// and its height of 7 shows whether a turn disturbs the third axis.
struct tBeamWorld : tWeaponWorld {
    tBeamWorld()
    {
        AddWeaponShip(kShip);
        fHeld = new nEntityTest::tProbeBody(kHeld, false, 3);
        fHeld->SetPosition({30, 40, 7});
        EXPECT_TRUE(fManager.AddEntity(fHeld));
    }
    tEntity_Tractor* Tractor()
    {
        auto* beam = tEntity_Tractor::Allocate(fManager, kShip, kHeld);
        beam->fID = 1400;
        EXPECT_TRUE(fManager.AddEntity(beam));
        return beam;
    }
    // The held entity's angle about the ship, 0 to 8191.
    int32_t HeldAngle() const { return Angle16FromXY(fHeld->GetPosition().fX, fHeld->GetPosition().fY) & kAngleMask; }
    nEntityTest::tProbeBody* fHeld;
};

struct tTurnCase {
    const char* fName;
    int32_t fMode;
    int32_t fWord;
    bool fWithEffect;
    int32_t fTurn;  // units per 0.01 s frame after the first
};

class TractorTurn : public testing::TestWithParam<tTurnCase> {};

TEST_P(TractorTurn, TurnsTheHeldEntityAboutTheShipKeepingRadiusAndHeight)
{
    const tTurnCase& c = GetParam();
    tBeamWorld world;
    // Refusing the effect leaves the beam with nothing to draw; the turn must come out the same,
    // since moving the held entity may not depend on what a machine shows.
    if (!c.fWithEffect)
        world.fFx.fRefused = {"Tractor"};
    world.Systems(kShip).fTractorMode = c.fMode;
    world.Systems(kShip).fTractorStateWord = c.fWord;
    tEntity_Tractor* beam = world.Tractor();
    EXPECT_EQ(beam->GetBirthTime(), 0.0);
    EXPECT_EQ(beam->GetScale(), 0.0f);
    const int32_t start = world.HeldAngle();
    // The first step only starts the turn clock, so the angle must still be the starting one. The
    // two steps after it do the turning.
    world.Step(0.01f);
    EXPECT_EQ(world.HeldAngle(), start);
    world.Step(0.01f);
    world.Step(0.01f);
    // Mode 0 ends 40 units past the start and mode 2 ends 40 units before it. The mask wraps the
    // sum into the range HeldAngle answers in, and one unit of slack covers reading the angle back
    // from a rounded position.
    const int32_t turned = (start + 2 * c.fTurn + kAngleTurn) & kAngleMask;
    EXPECT_NEAR(world.HeldAngle(), turned, 1);
    const tVector3& at = world.fHeld->GetPosition();
    EXPECT_NEAR(std::sqrt(at.fX * at.fX + at.fY * at.fY), 50.0f, 0.01f);
    EXPECT_EQ(at.fZ, 7.0f);
}

// Only modes 0 and 2 with a zero state word turn, in opposite directions; mode 1 and a state word
// of 3 leave the entity where it is. A 0.01 s frame gives 0.01 * 2048 + 0.501 = 20.981, cut to 20
// units.
INSTANTIATE_TEST_SUITE_P(Modes, TractorTurn,
                         testing::Values(tTurnCase{"Mode0", 0, 0, true, 20},
                                         tTurnCase{"Mode0NoEffect", 0, 0, false, 20},
                                         tTurnCase{"Mode2", 2, 0, true, -20}, tTurnCase{"Mode1Holds", 1, 0, true, 0},
                                         tTurnCase{"StateWordHolds", 0, 3, true, 0}),
                         [](const testing::TestParamInfo<tTurnCase>& info) { return std::string(info.param.fName); });

// Starting on the x axis puts the entity at angle 0, so after one turning frame its place can be
// compared exactly with the table's cosine and sine of 20 units, with no tolerance.
TEST(TractorBeam, TheTurnStepsExactly)
{
    tBeamWorld world;
    world.Systems(kShip).fTractorMode = 0;
    world.fHeld->SetPosition({50, 0, 0});
    world.Tractor();
    world.Step(0.01f);
    world.Step(0.01f);
    const int16_t a = 20;
    EXPECT_EQ(world.fHeld->GetPosition(), tVector3(CosTable(a) * 50.0f, SinTable(a) * 50.0f, 0.0f));
    // The turn also has to leave the place before it in fLastPos.
    EXPECT_EQ(world.fHeld->fLastPos, tVector3(50, 0, 0));
}

// Time is gathered over short frames instead of being lost. The second frame is 0.002 s after the
// clock started and turns nothing, the third reaches 0.004 s and turns 8 units (8.693 cut), and
// the fourth is again only 0.002 s after that turn, so the angle stays at 8.
TEST(TractorBeam, FramesCloserThanTheMinimumTurnOnce)
{
    tBeamWorld world;
    world.Systems(kShip).fTractorMode = 0;
    world.fHeld->SetPosition({50, 0, 0});
    tEntity_Tractor* beam = world.Tractor();
    world.Step(0.002f);
    world.Step(0.002f);
    EXPECT_EQ(world.HeldAngle(), 0);
    world.Step(0.002f);
    // The first frame only starts the clock: 0.004 s have passed since.
    EXPECT_EQ(world.HeldAngle(), static_cast<int32_t>(0.004 * 2048 + 0.501));
    EXPECT_DOUBLE_EQ(beam->GetLastTurnTime(), world.fGameSeconds);
    world.Step(0.002f);
    EXPECT_EQ(world.HeldAngle(), 8);
}

// Each end of the beam is removed in a world of its own, so that the loss of either one alone is
// shown to end it.
TEST(TractorBeam, EndsInTheFrameItsShipOrTheHeldEntityGoes)
{
    for (const int32_t gone : {kShip, kHeld}) {
        SCOPED_TRACE(gone);
        tBeamWorld world;
        world.Tractor();
        world.Step(0.01f);
        world.fManager.GetEntity(gone)->Destroy();
        // A ship ends where its kill message runs, before the next step.
        nShipTest::RunRecorded(world.fSent, world.fManager, tNetMsgId::kKillEntity);
        world.Step(0.01f);
        EXPECT_EQ(world.fManager.GetEntity(1400), nullptr);
    }
}

// One step places the effect once and does not yet turn the held entity, so the far end is still
// its starting position.
TEST(TractorBeam, DrawsFromTheShipToTheHeldEntity)
{
    tBeamWorld world;
    world.Tractor();
    world.Step(0.01f);
    const auto& placed = world.fFx.Last("Tractor")->fPlaced;
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].fFrom, tVector3(0, 0, 0));
    EXPECT_EQ(placed[0].fTo, tVector3(30, 40, 7));
    EXPECT_EQ(world.fFx.Last("Tractor")->fRuns, 1);
}

// The steps pass a frame time of 0 and move only the real clock, so the beam's age can come from
// nothing else.
TEST(Transporter, LastsTwoAndAHalfSecondsOfRealTimeAndKeepsItsLastEnd)
{
    tBeamWorld world;
    auto* beam = tEntity_Transporter::Allocate(world.fManager, kShip, kHeld);
    beam->fID = 1401;
    ASSERT_TRUE(world.fManager.AddEntity(beam));
    EXPECT_TRUE(beam->IsClassification(kEntityBlastOrBeam));
    ASSERT_EQ(world.fFx.fMade.size(), 1u);
    EXPECT_EQ(world.fFx.fMade[0].fValue, 2.5f);
    world.fRealMicros += 1.0e6;
    world.fManager.RunSimulationStep(0.0f);
    world.fManager.RemoveEntity(kHeld);
    world.fRealMicros += 1.0e6;
    world.fManager.RunSimulationStep(0.0f);
    // Two steps have run but only the first placed the effect, at 1.0 / 2.5 = 0.4 of its life.
    // Once the held entity is gone nothing new is placed, which leaves the drawn end where it last
    // was.
    const auto& placed = world.fFx.Last("Transporter")->fPlaced;
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].fTo, tVector3(30, 40, 7));
    EXPECT_FLOAT_EQ(placed[0].fPhase, 0.4f);
    // Real time now stands at 2.49 s, just short of the end; the last 0.01 s brings it to 2.5 s
    // and removes the beam.
    world.fRealMicros += 0.49e6;
    world.fManager.RunSimulationStep(0.0f);
    ASSERT_NE(world.fManager.GetEntity(1401), nullptr);
    world.fRealMicros += 0.01e6;
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(world.fManager.GetEntity(1401), nullptr);
}

// A beam made with a point in place of an entity id has no entity to follow, so the far end is the
// given point itself.
TEST(Transporter, ToAPointEndsThere)
{
    tBeamWorld world;
    auto* beam = tEntity_Transporter::Allocate(world.fManager, kShip, tVector3{9, 8, 7});
    beam->fID = 1401;
    ASSERT_TRUE(world.fManager.AddEntity(beam));
    EXPECT_FALSE(beam->EndsOnEntity());
    world.fRealMicros += 0.5e6;
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(world.fFx.Last("Transporter")->fPlaced.back().fTo, tVector3(9, 8, 7));
}

}  // namespace

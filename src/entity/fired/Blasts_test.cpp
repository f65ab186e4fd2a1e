// The shockwave and the anti-drone, mine and Vortane blasts: their looks, clocks,
// the anti-drone hit and the Vortane glow's place.
#include "entity/core/SpatialGrid.h"
#include "entity/core/WorldHash.h"
#include "entity/fired/ADDBlast.h"
#include "entity/fired/MineBlast.h"
#include "entity/fired/Shockwave.h"
#include "entity/fired/VortaneBlast.h"
#include "entity/testing/WeaponTestSupport.h"
#include "fx/present/FxBase.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>
#include <vector>

namespace {

using nShipTest::tRecordingNet;
using nWeaponTest::tWeaponWorld;

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kRemote = nShipTest::tFlightWorld::kRemoteID;

struct tLookCase {
    float fDraw;
    const char* fEffect;
};

class ShockwaveLook : public testing::TestWithParam<tLookCase> {};

// The draw is queued before the shockwave is built, because the constructor already uses it to
// choose the effect. The shockwave is never handed to the manager here; the choice alone is
// checked.
TEST_P(ShockwaveLook, LocalDrawPicksTheEffect)
{
    tWeaponWorld world;
    world.fLocalDraws = {GetParam().fDraw};
    tEntity_Shockwave shockwave(world.fManager);
    ASSERT_EQ(world.fFx.fMade.size(), 1u);
    EXPECT_EQ(world.fFx.fMade[0].fName, GetParam().fEffect);
    EXPECT_EQ(shockwave.GetEffect(), world.fFx.fMade[0].fEffect);
}

INSTANTIATE_TEST_SUITE_P(Draws, ShockwaveLook,
                         testing::Values(tLookCase{0.2f, "Shockwave"}, tLookCase{0.4f, "Shockwave2"},
                                         tLookCase{0.7f, "YorlExplosion"}, tLookCase{1.0f, "YorlExplosion"}),
                         [](const testing::TestParamInfo<tLookCase>& info) {
                             // Two rows expect the same effect name, and test names must be unique
                             // within a suite, so the row's index is appended.
                             return std::string(info.param.fEffect) + std::to_string(info.index);
                         });

// A shockwave whose effect would answer size 40 (the size of its kind counts, not the
// effect's), registered as id 50 at the point; null when the manager refuses it.
tEntity_Shockwave* AddShockwave(tWeaponWorld& world, const tVector3& at)
{
    world.fFx.fSizes["Shockwave"] = 40.0f;
    // A draw of 0 settles on the plain "Shockwave" effect, whose faked size was set just above.
    world.fLocalDraws = {0.0f};
    auto* shockwave = tEntity_Shockwave::Allocate(world.fManager);
    shockwave->fID = 50;
    shockwave->SetPosition(at);
    if (world.fManager.AddEntity(shockwave))
        return shockwave;
    // A refused entity was not taken over by the manager, so it still has to be deleted here.
    delete shockwave;
    return nullptr;
}

// Half a game second gives age 0.5 and half the full radius, and by then the light's range has
// already shrunk to 0. The end comes between 0.99 s and 1.0 s of game time.
TEST(Shockwave, LastsOneGameSecondAndStopsWithThePausedClock)
{
    tWeaponWorld world;
    tEntity_Shockwave* shockwave = AddShockwave(world, {1, 2, 3});
    ASSERT_NE(shockwave, nullptr);
    EXPECT_EQ(shockwave->fRadius, FxScaleOf(tFxKind::kShockwave));
    world.Step(0.5f);
    EXPECT_FLOAT_EQ(shockwave->GetScale(), 0.5f);
    EXPECT_FLOAT_EQ(shockwave->GetRadius(), 0.5f * FxScaleOf(tFxKind::kShockwave));
    tEntityLight light;
    shockwave->GetLight(0, light);
    EXPECT_EQ(light.fKind, 1);
    EXPECT_EQ(light.fRange, 0.0f);
    EXPECT_EQ(light.fRed, 1.0f);
    // Five real seconds are five times the shockwave's life, so it would be gone if it aged by the
    // real clock.
    world.fRealMicros += 5.0e6;  // paused: the game clock stands
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_TRUE(shockwave->fIsAlive);
    world.Step(0.49f);
    ASSERT_NE(world.fManager.GetEntity(50), nullptr);
    world.Step(0.01f);
    EXPECT_EQ(world.fManager.GetEntity(50), nullptr);
    // However it ends, the effect is asked to finish exactly once.
    EXPECT_EQ(world.fFx.fMade[0].fEffect->fFinishes, 1);
}

// The grid's nodes carry the radius the shockwave has grown to, so the neighbour query
// answers it at its surface as it grows.
TEST(Shockwave, TheGridAnswersItAtTheRadiusItHasGrownTo)
{
    tWeaponWorld world;
    tEntity_Shockwave* shockwave = AddShockwave(world, {1000, 0, 0});
    ASSERT_NE(shockwave, nullptr);
    tSpatialGrid& grid = world.fManager.Grid();
    // Nine steps of 0.1 s take it to about 0.9 of its life. A tenth would end it and leave the
    // pointer dangling.
    for (int32_t step = 1; step <= 9; ++step) {
        world.Step(0.1f);
        ASSERT_TRUE(tSpatialGrid::NodesFollow(*shockwave)) << step;
        const float radius = shockwave->GetRadius();
        EXPECT_EQ(radius, shockwave->GetScale() * FxScaleOf(tFxKind::kShockwave));
        // The query point lies 4 units outside the present surface, so a reach of 4.5 must find
        // the shockwave and 3.5 must miss it. A node still holding the radius of an earlier step
        // would fail the first check, as the gap would be wider than 4.
        const auto answers = [&](float reach) {
            const std::vector<tEntity*>& found = grid.QueryNeighbours(1000.0f + radius + 4.0f, 0, 0, reach);
            return std::find(found.begin(), found.end(), shockwave) != found.end();
        };
        EXPECT_TRUE(answers(4.5f)) << step;
        EXPECT_FALSE(answers(3.5f)) << step;
    }
}

// The local ship stands at the origin and the remote one 30 units along x, where the blasts are
// set off. A test picks its target id by whether the damage should be decided on this machine.
struct tADDWorld : tWeaponWorld {
    tADDWorld()
    {
        AddWeaponShip(kShooter);
        AddWeaponShip(kRemote, {30, 0, 0});
    }
    tEntity_ADDBlast* Blast(int32_t target, int32_t damage)
    {
        auto* blast = tEntity_ADDBlast::Allocate(fManager);
        // One test puts two blasts into the same world, so each takes a free id instead of a fixed
        // one.
        blast->fID = fManager.NextFreeID();
        blast->SetPosition({30, 0, 0});
        blast->SetBlastTarget(target);
        blast->SetBlastShooter(kShooter);
        blast->SetBlastDamage(damage);
        EXPECT_TRUE(fManager.AddEntity(blast));
        return blast;
    }
    // Real time moves on while the game is paused.
    void RealStep(double micros)
    {
        fRealMicros += micros;
        fManager.RunSimulationStep(0.0f);
    }
};

// The hit is due at a quarter of the 2.5 s life, which is 0.625 s of real time: nothing is sent at
// 0.62 s and one damage message at 0.625 s. The shooter serves as its own target because the hit
// is sent only where the target is controlled.
TEST(ADDBlast, HitsOnceAtAQuarterWhereItsTargetIsControlled)
{
    tADDWorld world;
    tEntity_ADDBlast* blast = world.Blast(kShooter, 12);
    world.RealStep(0.62e6);
    EXPECT_TRUE(world.fSent.Of(14).empty());
    world.RealStep(0.005e6);
    ASSERT_EQ(world.fSent.Of(14).size(), 1u);
    const auto damage = tRecordingNet::Body<tNetMsg_kDamage>(world.fSent.Of(14)[0]);
    EXPECT_EQ(world.fSent.Of(14)[0].fTarget, kShooter);
    EXPECT_EQ(damage.fSourceID, kShooter);
    EXPECT_EQ(damage.fFacing, 0);
    EXPECT_EQ(damage.fAmount, 12);
    EXPECT_EQ(damage.fKey, 0u);
    EXPECT_EQ(damage.fKind, 0);
    // The target is cleared to -1 once the hit is sent, and the later step confirms that no second
    // message follows.
    EXPECT_EQ(blast->GetBlastTarget(), -1);
    world.RealStep(1.0e6);
    EXPECT_EQ(world.fSent.Of(14).size(), 1u);
    // Twelve points are below the limit for the extra burst.
    EXPECT_EQ(world.fFx.Last("MineBlast"), nullptr);
}

// One blast aims at the remote ship and the other at id 1500, which no entity has. Both pass the
// quarter mark without sending damage, and the one without a target still lives its full 2.5 s.
TEST(ADDBlast, ARemoteTargetIsNotHitHereAndAGoneOneFadesAlike)
{
    tADDWorld world;
    world.Blast(kRemote, 12);
    // The id is kept rather than the pointer, because the blast has been deleted by the last
    // check.
    const int32_t gone = world.Blast(1500, 12)->fID;
    world.RealStep(1.0e6);
    EXPECT_TRUE(world.fSent.Of(14).empty());
    world.RealStep(1.49e6);
    EXPECT_NE(world.fManager.GetEntity(gone), nullptr);
    world.RealStep(0.01e6);
    EXPECT_EQ(world.fManager.GetEntity(gone), nullptr);
}

TEST(ADDBlast, MoreThanFiftyPointsAddTheBurstAndItsSound)
{
    for (const int32_t damage : {50, 51}) {
        SCOPED_TRACE(damage);
        tADDWorld world;
        tEntity_ADDBlast* blast = world.Blast(kRemote, damage);
        world.RealStep(0.7e6);
        const bool burst = damage > 50;
        EXPECT_EQ(blast->GetBurstEffect() != nullptr, burst);
        EXPECT_EQ(world.fSound.fPlayed == (std::vector<std::pair<int32_t, int32_t>>{{210, kRemote}}), burst);
        if (burst) {
            EXPECT_EQ(world.fFx.fMade.back().fName, "MineBlast");
            EXPECT_EQ(world.fFx.fMade.back().fValue, 2.5f);
        }
    }
}

// Its age follows the real clock while the game clock stands. At half its life the light has
// already shrunk to nothing, though the blast itself lasts until the full second.
TEST(MineBlast, FadesOverOneSecondOfRealTime)
{
    tWeaponWorld world;
    auto* blast = tEntity_MineBlast::Allocate(world.fManager);
    blast->fID = 60;
    ASSERT_TRUE(world.fManager.AddEntity(blast));
    ASSERT_EQ(world.fFx.fMade.size(), 1u);
    EXPECT_EQ(world.fFx.fMade[0].fValue, 1.0f);
    world.fRealMicros += 0.5e6;
    world.fManager.RunSimulationStep(0.0f);
    tEntityLight light;
    blast->GetLight(0, light);
    EXPECT_FLOAT_EQ(light.fRange, 0.0f);
    EXPECT_EQ(light.fGreen, 0.25f);
    world.fRealMicros += 0.5e6;
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(world.fManager.GetEntity(60), nullptr);
}

// Facings 1 and 2 tie at the lowest strength of 10 and the lower index wins. Facing 1 points 60
// degrees round, so the attachment is 10 * (cos 60, sin 60), about (5, 8.66, 0).
TEST(VortaneBlast, GlowsAtTheWeakestFacingOfAShip)
{
    tWeaponWorld world;
    world.AddWeaponShip(kRemote, {0, 0, 0});
    const float strengths[6] = {40, 10, 10, 50, 60, 70};
    std::copy(std::begin(strengths), std::end(strengths), world.Systems(kRemote).fFacingStrengths);
    tEntity_VortaneBlast blast(world.fManager, kRemote, 3);
    const float angle = std::numbers::pi_v<float> / 3.0f;
    EXPECT_EQ(blast.GetAttachment(), tVector3(std::cos(angle), std::sin(angle), 0.0f) * 10.0f);
    ASSERT_EQ(world.fFx.fMade.size(), 1u);
    EXPECT_EQ(world.fFx.fMade[0].fValue, 2.5f);
    EXPECT_EQ(world.fFx.fVortaneTarget, kRemote);
    EXPECT_EQ(world.fFx.fVortaneSize, 30.0f);
    tEntityLight light;
    blast.GetLight(0, light);
    EXPECT_EQ(light.fKind, 5);
    EXPECT_EQ(light.fPosition, tVector3(0, 0, 0));
}

// The effect is handed a function that looks the ship up by id at each call, so it never holds a
// pointer to a ship that may go. It answers false for an id without a ship and again after the
// ship is removed, when the blast falls back to its own position for placing the effect.
TEST(VortaneBlast, ItsEffectAsksTheLivingShipForItsRadiusAndAPointOfItsFrameAndIsPlacedOnItselfOnceTheShipGoes)
{
    tWeaponWorld world;
    tEntityShip* ship = world.AddWeaponShip(kRemote, {40, -10, 0});
    // The rotation and the offset position make the expected point differ from the plain local
    // one, so a lookup that skipped the ship's frame would be noticed.
    ship->SetRotation(0, 0, 2048);
    auto* blast = tEntity_VortaneBlast::Allocate(world.fManager, kRemote, 1);
    blast->fID = 62;
    blast->SetPosition({5, 6, 7});
    ASSERT_TRUE(world.fManager.AddEntity(blast));
    ASSERT_TRUE(world.fFx.fVortaneShip);
    float radius = 0;
    tVector3 point;
    ASSERT_TRUE(world.fFx.fVortaneShip(kRemote, {1, 2, 3}, radius, point));
    EXPECT_EQ(radius, ship->GetRadius());
    tVector3 expected;
    ship->LocalToWorld(expected, {1, 2, 3}, true);
    EXPECT_EQ(point, expected);
    EXPECT_FALSE(world.fFx.fVortaneShip(kRemote + 1, {1, 2, 3}, radius, point));
    world.fRealMicros += 0.1e6;
    world.fManager.RunSimulationStep(0.0f);
    ASSERT_FALSE(world.fFx.fMade[0].fEffect->fPlaced.empty());
    EXPECT_EQ(world.fFx.fMade[0].fEffect->fPlaced.back().fTo, tVector3(40, -10, 0));
    world.fManager.RemoveEntity(kRemote);
    EXPECT_FALSE(world.fFx.fVortaneShip(kRemote, {1, 2, 3}, radius, point));
    world.fRealMicros += 0.1e6;
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(world.fFx.fMade[0].fEffect->fPlaced.back().fTo, tVector3(5, 6, 7));
}

// A probe body has no shield facings to choose from, so the attachment stays at (1, 0, 0). The
// light uses the blast's own position instead of a ship's, and the life still ends at 2.5 s of
// real time.
TEST(VortaneBlast, ANonShipTargetKeepsTheUnitPointAndTheLightStaysAtTheBlast)
{
    tWeaponWorld world;
    auto* rock = new nEntityTest::tProbeBody(1200, false, 3);
    ASSERT_TRUE(world.fManager.AddEntity(rock));
    auto* blast = tEntity_VortaneBlast::Allocate(world.fManager, 1200, 2);
    blast->fID = 61;
    blast->SetPosition({5, 6, 7});
    ASSERT_TRUE(world.fManager.AddEntity(blast));
    EXPECT_EQ(blast->GetAttachment(), tVector3(1, 0, 0));
    tEntityLight light;
    blast->GetLight(0, light);
    EXPECT_EQ(light.fPosition, tVector3(5, 6, 7));
    world.fRealMicros += 2.49e6;
    world.fManager.RunSimulationStep(0.0f);
    ASSERT_NE(world.fManager.GetEntity(61), nullptr);
    world.fRealMicros += 0.01e6;
    world.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(world.fManager.GetEntity(61), nullptr);
    // The end of this effect is counted as a stop, unlike the shockwave's, which is counted as a
    // finish.
    EXPECT_EQ(world.fFx.fMade[0].fEffect->fStops, 1);
}

// The hash is taken with both state and motion included, before and after a blast is added. It
// must not change, since a blast that only draws may differ between machines without their worlds
// differing.
TEST(Blasts, OnlyDrawSoTheWorldHashLeavesThemOut)
{
    tWeaponWorld world;
    const uint64_t before = WorldStateHash(world.fManager, kWorldHashState | kWorldHashMotion);
    auto* blast = tEntity_MineBlast::Allocate(world.fManager);
    blast->fID = 60;
    ASSERT_TRUE(world.fManager.AddEntity(blast));
    EXPECT_EQ(WorldStateHash(world.fManager, kWorldHashState | kWorldHashMotion), before);
}

}  // namespace

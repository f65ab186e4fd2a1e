// Seekers on a world of fakes: the set-up table, the warhead strength and the flight.
#include "entity/fired/Seeker.h"

#include "common/DataStore/FieldStream.h"
#include "common/ProcessSwitches.h"
#include "entity/core/SpatialGrid.h"
#include "entity/core/WorldHash.h"
#include "entity/fired/DriftingSeeker.h"
#include "entity/testing/SeekerTestSupport.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace {

using nSeekerTest::tSeekerWorld;

// One row of the table: kind, damage, mode, flags and the rules switch go in, and the remaining
// fields are what the launched seeker must report.
struct tSetupCase {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores only.
    const char* fName;
    int32_t fKind;
    // Zero makes the plasma kinds take their strength from the game's own table: kind 0 then has
    // 6400 health, which is 50 * 128, while an explicit 30 gives 3840.
    float fDamage;
    uint8_t fMode;
    uint8_t fFlags;
    bool fRulesMode;
    double fMaxAge;
    float fSpeed;
    // Kept apart from the maximum because the two differ for some kinds: 11 and 20 start at 8192
    // with a maximum of 256.
    int32_t fHealth;
    int32_t fMaxHealth;
    const char* fUIName;
    bool fTargetable;
};

class SeekerSetup : public ::testing::TestWithParam<tSetupCase> {};

TEST_P(SeekerSetup, TakesTheKindsLifeSpeedHealthAndName)
{
    const tSetupCase& c = GetParam();
    // The switch belongs to the whole process and must be set before the launch, which chooses the
    // drone speeds by it.
    nCommon::ProcessSwitches().fRulesMode = c.fRulesMode;
    tSeekerWorld world;
    world.Ship(tSeekerWorld::kShooter, {0, 0, 0});
    world.Ship(tSeekerWorld::kTarget, {100, 0, 0});
    tEntity_Seeker* seeker = world.Launch(c.fKind, c.fDamage, c.fMode, c.fFlags);
    // Put back before the checks, so that neither they nor later tests in this process run in
    // rules mode.
    nCommon::ProcessSwitches().fRulesMode = false;
    EXPECT_DOUBLE_EQ(seeker->GetMaxAge(), c.fMaxAge);
    EXPECT_EQ(seeker->GetSpeed(), c.fSpeed);
    EXPECT_EQ(seeker->GetHealth(), c.fHealth);
    EXPECT_EQ(seeker->GetMaxHealth(), c.fMaxHealth);
    EXPECT_STREQ(seeker->GetUIName(), c.fUIName);
    EXPECT_EQ(seeker->HasPropertyFlag(kPropertyTargetable), c.fTargetable);
    EXPECT_TRUE(seeker->HasPropertyFlag(kPropertyDrawn));
    EXPECT_TRUE(seeker->IsClassification(kEntitySeeker | kEntityWeapon));
    // The shooter stands at the origin and the target at 100 on the x axis, so the seeker has to
    // leave along +x.
    EXPECT_EQ(seeker->GetDirection(), tVector3(1, 0, 0));
    EXPECT_TRUE(seeker->fIsAlive);
}

// Plasma health is the damage times 128, so the largest damage would overflow and has to hold at
// INT32_MAX; as a float, 2147483647 is already rounded up to 2147483648, one more than an int32_t
// can hold. Kind 16 uses its damage as maximum health instead, 20 giving 20. Rules mode takes 40
// from the speed of both drones tried with it, 240 to 200 and 160 to 120. The unknown mode 9 must
// give the same result as mode 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SeekerSetup,
    ::testing::Values(
        tSetupCase{"PlasmaFromTheTable", 0, 0.0f, 0, 0, false, 0.8611, 360.0f, 6400, 6400, "Plasma", true},
        tSetupCase{"PlasmaOfItsDamage", 0, 30.0f, 0, 0, false, 0.8611, 360.0f, 3840, 3840, "Plasma", true},
        tSetupCase{"PlasmaD", 28, 0.0f, 0, 0, false, 0.4722, 360.0f, 1280, 1280, "Plasma", true},
        // A peer's damage word of the int's largest value: the strength holds at it.
        tSetupCase{"PlasmaOfTheLargestDamage", 0, 2147483647.0f, 0, 0, false, 0.8611, 360.0f, INT32_MAX, INT32_MAX,
                   "Plasma", true},
        tSetupCase{"Quellon", 11, 10.0f, 0, 0, false, 0.25, 5000.0f, 8192, 256, "", false},
        tSetupCase{"Disruptor", 20, 10.0f, 0, 0, false, 0.25, 5000.0f, 8192, 256, "", false},
        tSetupCase{"Vortane", 16, 20.0f, 0, 0, false, 0.25, 5000.0f, 8192, 20, "", false},
        tSetupCase{"VortaneOfTheLargestDamage", 16, 2147483647.0f, 0, 0, false, 0.25, 5000.0f, 8192, INT32_MAX, "",
                   false},
        tSetupCase{"Probe", 13, 0.0f, 0, 0, false, 3.0, 1500.0f, 256, 256, "", true},
        tSetupCase{"FastDrone", 25, 12.0f, 3, 2, false, 3.0, 320.0f, 384, 384, "Drone", true},
        tSetupCase{"MediumDrone", 25, 12.0f, 1, 1, false, 1.0, 240.0f, 128, 128, "Drone", true},
        tSetupCase{"MediumDroneInRulesMode", 25, 12.0f, 1, 1, true, 1.0, 200.0f, 128, 128, "Drone", true},
        tSetupCase{"SlowDrone", 30, 12.0f, 0, 0, false, 3.0, 160.0f, 256, 256, "Drone", true},
        tSetupCase{"SlowDroneInRulesMode", 30, 12.0f, 0, 0, true, 3.0, 120.0f, 256, 256, "Drone", true},
        tSetupCase{"DroneOfAnUnknownTypeTakesTypeZero", 26, 12.0f, 9, 0, false, 3.0, 160.0f, 256, 256, "Drone", true},
        tSetupCase{"ShuttleOfTheDropKind", 35, 0.0f, 0, 0, false, 0.25, 60.0f, 384, 384, "VSH", true},
        tSetupCase{"SuicideShuttle", 36, 50.0f, 0, 0, false, 3.0, 60.0f, 384, 384, "VSH", true},
        tSetupCase{"AnyOtherKind", 40, 5.0f, 0, 0, false, 10.0, 100.0f, 256, 256, "", true}),
    [](const ::testing::TestParamInfo<tSetupCase>& info) { return std::string(info.param.fName); });

// Puts the target on the y axis, so that a direction toward it, (0, 1, 0), cannot be mistaken for
// the ship's own heading along x. The shooter's race is set because shuttle names depend on it.
struct SeekerSetupDetails : ::testing::Test {
    tSeekerWorld fWorld;
    SeekerSetupDetails()
    {
        fWorld.Ship(tSeekerWorld::kShooter, {0, 0, 0})->SetRace(1);
        fWorld.Ship(tSeekerWorld::kTarget, {0, 100, 0});
    }
};

TEST_F(SeekerSetupDetails, AVortaneMissWithANegativeDamageHasAHealthFractionOfZero)
{
    // Kind 16 takes its maximum health from its damage, so -20 leaves no positive maximum to
    // divide by. The fraction has to come out as 0, not as a negative number.
    EXPECT_EQ(fWorld.Launch(16, -20.0f)->GetHealthFraction(), 0.0f);
}

TEST_F(SeekerSetupDetails, TheProbeJoinsItsShootersTeam)
{
    // Set before the launch, because the seeker takes over the team as it is launched; no step
    // runs before the check.
    fWorld.fWorld.fManager.GetEntity(tSeekerWorld::kShooter)->SetTeam(4, 0);
    EXPECT_EQ(fWorld.Launch(13, 0.0f)->GetTeam(), 4);
}

TEST_F(SeekerSetupDetails, HasOneRadiusWhateverItsEffectAndStartsAtTheMountTowardTheTarget)
{
    // Gives the effect a size unlike the seeker's radius, so that a radius copied from the effect
    // would show up as 7.
    fWorld.fFx.fSizes["Plasma"] = 7.0f;
    tEntity_Seeker* plasma = fWorld.Launch(0, 0.0f);
    ASSERT_NE(fWorld.fFx.Last("Plasma"), nullptr);
    EXPECT_EQ(plasma->fRadius, 2.0f);
    EXPECT_EQ(plasma->GetRadius(), 2.0f);
    EXPECT_EQ(plasma->GetDirection(), tVector3(0, 1, 0));
    // With the effect refused, the seeker must still launch and keep its radius of 2. The launches
    // from here on use other IDs because the first plasma is still in the world.
    fWorld.fFx.fRefused = {"Plasma"};
    EXPECT_EQ(fWorld.Launch(0, 0.0f, 0, 0, tSeekerWorld::kTarget, 1303)->fRadius, 2.0f);
    EXPECT_EQ(fWorld.Launch(40, 1.0f, 0, 0, tSeekerWorld::kTarget, 1301)->fRadius, 2.0f);
}

TEST_F(SeekerSetupDetails, DropsTheFlagFiveAndNamesShuttlesByTheShootersRace)
{
    // The flags value 5 is turned into 0, while 3 passes through unchanged.
    EXPECT_EQ(fWorld.Launch(0, 0.0f, 0, 5)->GetSpecialDamageFlags(), 0);
    EXPECT_EQ(fWorld.Launch(0, 0.0f, 0, 3, tSeekerWorld::kTarget, 1301)->GetSpecialDamageFlags(), 3);
    // A target of -1 means none. The shooter's race 1 gives the D, where the table's shooter, with
    // no race set, gives VSH.
    EXPECT_STREQ(fWorld.Launch(37, 0.0f, 0, 0, -1, 1302)->GetUIName(), "DSH");
    EXPECT_EQ(tEntity_Seeker::ShuttleLetter(17), '-');
    // 18 and -2 both give V, so a race number that is too large or negative still yields a usable
    // letter.
    EXPECT_EQ(tEntity_Seeker::ShuttleLetter(18), 'V');
    EXPECT_EQ(tEntity_Seeker::ShuttleLetter(-2), 'V');
}

TEST_F(SeekerSetupDetails, AWildWeaselWithoutATargetLeavesBackward)
{
    tEntity_Seeker* weasel = fWorld.Launch(37, 0.0f, 0, 0, -1);
    // Without a target there is nothing to point at, so the shuttle leaves against the heading of
    // its ship, which faces +x.
    EXPECT_EQ(weasel->GetDirection(), tVector3(-1, 0, 0));
}

TEST_F(SeekerSetupDetails, ADroneOfTypeFourBurnsOutInItsFirstPostUpdate)
{
    // The returned pointer is not kept, because the step below removes the seeker; the check looks
    // it up by ID instead.
    fWorld.Launch(25, 10.0f, 4);
    // A step of no length is enough: mode 4 ends the drone by its PostUpdate, not by any time that
    // has passed.
    fWorld.fWorld.fManager.RunSimulationStep(0.0f);
    EXPECT_EQ(fWorld.fWorld.fManager.GetEntity(tSeekerWorld::kSeeker), nullptr);
}

TEST(SeekerEffects, ADisruptorPlacesItsBoltAndFlashStopsAPlayedOutFlashAndItsEndStopsBoth)
{
    tSeekerWorld world;
    world.Ship(tSeekerWorld::kShooter, {5, 6, 0});
    // Far enough away for the bolt, at 5000 units a second, to be still in flight after the three
    // steps taken here.
    world.Ship(tSeekerWorld::kTarget, {2000, 0, 0});
    tEntity_Seeker* bolt = world.Launch(20, 10.0f);
    world.Step();
    nFxTest::tRecordingFx* effect = world.fFx.Last("Disruptor");
    nFxTest::tRecordingFx* flash = world.fFx.Last("DisruptorMuzzleFlash");
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ(bolt->GetMuzzleEffect(), flash);
    ASSERT_FALSE(effect->fPlaced.empty());
    EXPECT_EQ(effect->fPlaced.back().fFrom, bolt->GetPosition());
    // For this effect the second vector is the bolt's velocity, not an end point. The flash below
    // gets the shooter's position for both vectors, so it stays at the ship while the bolt flies
    // off.
    EXPECT_EQ(effect->fPlaced.back().fTo, bolt->GetVelocity());
    ASSERT_FALSE(flash->fPlaced.empty());
    EXPECT_EQ(flash->fPlaced.back().fFrom, tVector3(5, 6, 0));
    EXPECT_EQ(flash->fPlaced.back().fTo, tVector3(5, 6, 0));
    // Each placing is followed by one run, so the two counts must agree.
    EXPECT_EQ(flash->fRuns, static_cast<int32_t>(flash->fPlaced.size()));
    // Played out: stopped once and never placed again.
    flash->fInactive = true;
    const size_t placed = flash->fPlaced.size();
    // Two steps rather than one, to show that the second does not stop the flash again: the bolt
    // has let go of it by then.
    world.Step(2);
    EXPECT_EQ(flash->fStops, 1);
    EXPECT_EQ(flash->fPlaced.size(), placed);
    EXPECT_EQ(bolt->GetMuzzleEffect(), nullptr);
    // Ends the bolt while it still flies. Its own effect is stopped now, and the flash keeps its
    // single stop because the bolt no longer refers to it. After this line the bolt pointer must
    // not be used.
    world.fWorld.fManager.RemoveAllEntities();
    EXPECT_EQ(effect->fStops, 1);
    EXPECT_EQ(flash->fStops, 1);
    // Both effects end by a stop; a finish is a separate call, which this path must not make.
    EXPECT_EQ(effect->fFinishes, 0);
    EXPECT_EQ(flash->fFinishes, 0);
}

TEST(SeekerWithoutShooter, IsDestroyedBeforeItMoves)
{
    tSeekerWorld world;
    // Only the target is added, so the launch finds no shooter and leaves the seeker not alive.
    world.Ship(tSeekerWorld::kTarget, {100, 0, 0});
    tEntity_Seeker* seeker = world.Launch(0, 0.0f);
    EXPECT_FALSE(seeker->fIsAlive);
    // A living plasma would cover 360 units in this second. The dead one must stay where it is,
    // and it leaves the world only with the step that follows.
    seeker->Update(1.0f);
    EXPECT_EQ(seeker->GetPosition(), tVector3(0, 0, 0));
    world.Step();
    EXPECT_EQ(world.fWorld.fManager.GetEntity(tSeekerWorld::kSeeker), nullptr);
}

struct tStrengthCase {
    int32_t fKind;
    float fT;
    int32_t fStrength;
};

// Every row starts from 6400 health, which is 50 * 128, so 50 is the full strength of a plasma
// kind and lower results show the falls.
class SeekerStrength : public ::testing::TestWithParam<tStrengthCase> {};

TEST_P(SeekerStrength, FallsAtEachKindsThresholds)
{
    const tStrengthCase& c = GetParam();
    EXPECT_EQ(tEntity_Seeker::SeekerStrength(6400, c.fKind, c.fT), c.fStrength);
}

// Rows close together pin a threshold from both sides: kind 1 still has 50 at 0.4230 and drops to
// 36 at 0.4231, and kind 28 goes from 10 to 1 at 0.9375, the limit itself counting as reached.
// Kinds 11 and 25 are not plasma and have no strength here, whatever their health.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, SeekerStrength,
    ::testing::Values(tStrengthCase{0, 0.0f, 50}, tStrengthCase{0, 0.3548f, 35}, tStrengthCase{0, 0.5161f, 25},
                      tStrengthCase{0, 0.6774f, 20}, tStrengthCase{0, 0.8387f, 10}, tStrengthCase{0, 0.9355f, 5},
                      tStrengthCase{0, 0.9677f, 1}, tStrengthCase{1, 0.4230f, 50}, tStrengthCase{1, 0.4231f, 36},
                      tStrengthCase{1, 0.8077f, 16}, tStrengthCase{1, 0.9615f, 1}, tStrengthCase{2, 0.5238f, 37},
                      tStrengthCase{2, 0.9524f, 1}, tStrengthCase{3, 0.375f, 37}, tStrengthCase{4, 0.8125f, 12},
                      tStrengthCase{5, 0.6875f, 25}, tStrengthCase{28, 0.9374f, 10}, tStrengthCase{28, 0.9375f, 1},
                      tStrengthCase{11, 0.0f, 0}, tStrengthCase{25, 0.0f, 0}),
    [](const ::testing::TestParamInfo<tStrengthCase>& info) {
        // The index keeps the names unique, since kinds repeat, and stands in for the fraction,
        // whose decimal point a test name may not contain.
        return "Kind" + std::to_string(info.param.fKind) + "At" + std::to_string(info.index);
    });

// Kind 0 at 0.5 halves the strength, 50 to 25, and near the end of its range nothing is left. Kind
// 3 still has all 50 at 0.1 but none at 0.5, so the factor depends on the kind as well as on the
// range. Kind 11 has none at any strength passed in.
TEST(SeekerStrengthAtRange, DividesByTheKindsRangeFactor)
{
    EXPECT_EQ(tEntity_Seeker::SeekerStrengthAtRange(50, 0, 0.5f), 25);
    EXPECT_EQ(tEntity_Seeker::SeekerStrengthAtRange(50, 0, 0.97f), 0);
    EXPECT_EQ(tEntity_Seeker::SeekerStrengthAtRange(50, 3, 0.1f), 50);
    EXPECT_EQ(tEntity_Seeker::SeekerStrengthAtRange(50, 3, 0.5f), 0);
    EXPECT_EQ(tEntity_Seeker::SeekerStrengthAtRange(50, 11, 0.1f), 0);
}

TEST(WarheadStrength, SubtractsAQuarterOfTheAccruedDamage)
{
    tSeekerWorld world;
    world.Ship(tSeekerWorld::kShooter, {0, 0, 0});
    world.Ship(tSeekerWorld::kTarget, {100, 0, 0});
    tEntity_Seeker* plasma = world.Launch(0, 0.0f);
    EXPECT_EQ(plasma->WarheadStrength(), 50);
    plasma->ApplyDamage(0, 10, 0, 0, -1);
    EXPECT_EQ(plasma->GetDamageAccrued(), 10);
    // A quarter of 10 is 2.5, and 50 - 2.5 = 47.5 is cut to 47. Dividing the 10 as an integer
    // first would take off only 2 and give 48.
    EXPECT_EQ(plasma->WarheadStrength(), 47);
    plasma->ApplyDamage(0, 400, 0, 0, -1);
    // The accrued damage is now far above four times the strength, so the result is held at 0
    // instead of going negative. The plasma itself stays alive: accrued damage weakens it but does
    // not end it here.
    EXPECT_EQ(plasma->WarheadStrength(), 0);
    EXPECT_TRUE(plasma->fIsAlive);
}

// The target sits at the origin and moves along +x at 1 unit a second, so an aim that leads it
// lies at a positive x. The shooter stands behind it on the same axis, which makes +x the launch
// direction too.
struct SeekerFlight : ::testing::Test {
    tSeekerWorld fWorld;
    nSeekerTest::tSetShip* fTarget = nullptr;
    SeekerFlight()
    {
        fWorld.Ship(tSeekerWorld::kShooter, {-50, 0, 0});
        fTarget = fWorld.Ship(tSeekerWorld::kTarget, {0, 0, 0}, 10.0f);
        fTarget->SetVelocity({1, 0, 0});
    }
    // Puts the seeker at a point and lets it steer once.
    tVector3 AimOf(tEntity_Seeker& seeker, const tVector3& from)
    {
        seeker.SetPosition(from);
        // Zero seconds let the seeker choose its direction without travelling, so the result is
        // the aim from exactly the given point.
        seeker.Update(0.0f);
        return seeker.GetDirection();
    }
};

TEST_F(SeekerFlight, AimsAtTheShipsNoseAndWhereItWillBe)
{
    // A damage of 0 makes this the unarmed case. The two views fix one aim point: from (3, 0, 10)
    // the direction is straight down z, and from (3, 10, -0.5) straight down y, so the seeker
    // heads for (3, 0, -0.5).
    tEntity_Seeker* unarmed = fWorld.Launch(0, 0.0f);
    const tVector3 toNose = AimOf(*unarmed, {3, 0, 10});
    EXPECT_FLOAT_EQ(toNose.fX, 0.0f);
    EXPECT_FLOAT_EQ(toNose.fZ, -1.0f);
    const tVector3 fromSide = AimOf(*unarmed, {3, 10, -0.5f});
    EXPECT_FLOAT_EQ(fromSide.fY, -1.0f);
    // With a damage of 8 the aim moves back to the target's centre, led by 1.25 along its motion:
    // seen from x = 1.25 the direction has no x part.
    tEntity_Seeker* armed = fWorld.Launch(0, 8.0f, 0, 0, tSeekerWorld::kTarget, 1301);
    const tVector3 toCentre = AimOf(*armed, {1.25f, 10, 0});
    EXPECT_FLOAT_EQ(toCentre.fX, 0.0f);
    EXPECT_FLOAT_EQ(toCentre.fY, -1.0f);
}

TEST_F(SeekerFlight, MovesAlongItsDirectionAtItsSpeed)
{
    tEntity_Seeker* plasma = fWorld.Launch(0, 8.0f);
    plasma->SetPosition({-50, 0, 0});
    plasma->Update(0.5f);
    // Half a second at 360 gives 180 units, from -50 to 130. That is past the target at the
    // origin, so Update alone neither hits nor stops there.
    EXPECT_FLOAT_EQ(plasma->GetPosition().fX, -50.0f + 180.0f);
    EXPECT_EQ(plasma->fLastPos, tVector3(-50, 0, 0));
    EXPECT_EQ(plasma->GetVelocity(), tVector3(360, 0, 0));
    EXPECT_EQ(plasma->GetRotY(), 0);
}

// The flight is motion: a seeker steers at its target as each machine holds it, so its
// direction and velocity enter only the hash with motion; the rest of its state enters both.
TEST_F(SeekerFlight, ItsDirectionAndVelocityEnterOnlyTheHashWithMotion)
{
    tEntity_Seeker* plasma = fWorld.Launch(0, 8.0f);
    const tEntityMgr& manager = fWorld.fWorld.fManager;
    // Gives the hash without motion first and the one with motion second, both over the same
    // state.
    const auto hashes = [&manager] {
        return std::pair{WorldStateHash(manager, kWorldHashState),
                         WorldStateHash(manager, kWorldHashState | kWorldHashMotion)};
    };
    auto before = hashes();
    plasma->SetDirection({0, 1, 0});
    auto after = hashes();
    EXPECT_EQ(after.first, before.first);
    EXPECT_NE(after.second, before.second);
    // Moves the baseline on, so that each change is judged by itself and not together with the
    // ones before it.
    before = after;
    plasma->SetVelocity({0, 7, 0});
    after = hashes();
    EXPECT_EQ(after.first, before.first);
    EXPECT_NE(after.second, before.second);
    before = after;
    // Accrued damage is not motion, so unlike the two changes above it must alter both hashes.
    plasma->ApplyDamage(0, 10, 0, 0, -1);
    after = hashes();
    EXPECT_NE(after.first, before.first);
    EXPECT_NE(after.second, before.second);
}

// The grid's nodes follow the seeker as it flies and shrinks with age, and as a stream
// read gives it its earlier place, size and age back.
TEST_F(SeekerFlight, ItsGridNodesFollowItsFlightItsAgeAndAStreamRead)
{
    tEntity_Seeker* plasma = fWorld.Launch(0, 8.0f);
    const int32_t id = plasma->fID;
    tEntityMgr& manager = fWorld.fWorld.fManager;
    // Far from its target, so that it flies all the frames here.
    plasma->SetPosition({-2000, 1500, 0});
    ASSERT_TRUE(tSpatialGrid::NodesFollow(*plasma));
    fWorld.Step();
    // The step may remove a seeker, so the ID must still lead to this same object before the
    // pointer is used again.
    ASSERT_EQ(manager.GetEntity(id), plasma);
    tFieldStream earlier(1u << 16);
    // Keeps a binary snapshot after the first step; the ten steps that follow give the later read
    // something to undo.
    plasma->Stream(earlier, tFieldStream::kWrite);
    const tVector3 at = plasma->GetPosition();
    const float radius = plasma->GetRadius();
    // Together with the first one, these steps have to fit into the plasma's life of 0.8611
    // seconds.
    for (int32_t step = 0; step < 10; ++step) {
        fWorld.Step();
        ASSERT_EQ(manager.GetEntity(id), plasma) << step;
        ASSERT_TRUE(tSpatialGrid::NodesFollow(*plasma)) << step;
    }
    EXPECT_NE(plasma->GetPosition(), at);
    EXPECT_LT(plasma->GetRadius(), radius);
    // Reads the snapshot into the living entity. The position and radius jump back without a
    // flight step, so the read itself has to bring the grid nodes along.
    plasma->Stream(earlier, 0);
    // Exact equality is meant: the binary stream carries the floats without rounding them to text.
    EXPECT_EQ(plasma->GetPosition(), at);
    EXPECT_EQ(plasma->GetRadius(), radius);
    EXPECT_TRUE(tSpatialGrid::NodesFollow(*plasma));
}

struct tDecoyCase {
    int32_t fKind;
    bool fDrifting;
    bool fChases;
};

// Joins the flight fixture with a parameter, so these cases use the same moving target.
class SeekerDecoy : public SeekerFlight, public ::testing::WithParamInterface<tDecoyCase> {};

TEST_P(SeekerDecoy, AnActiveDecoyIsChasedByTheKindsThatCanBeFooled)
{
    const tDecoyCase& c = GetParam();
    tEntity_Seeker* decoy = fWorld.Launch(37, 0.0f, 0, 0, -1, 1400);
    decoy->SetPosition({0, 50, 0});
    // The target names its decoy by ID; the seeker finds the decoy through its target, not by
    // searching near itself.
    fTarget->SetWildWeasel(1400);
    tEntity_Seeker* seeker =
        c.fDrifting ? fWorld.Launch<tEntity_DriftingSeeker>(c.fKind, 8.0f) : fWorld.Launch(c.fKind, 8.0f);
    fWorld.fWorld.fGameSeconds = 1.0;  // past the drift
    const tVector3 aim = AimOf(*seeker, {0, -50, 0});
    if (c.fChases) {
        // The decoy lies straight ahead on the y axis as seen from the seeker, so chasing it gives
        // exactly (0, 1, 0). The moving target is led along +x, so a positive x tells that the
        // seeker still follows the ship.
        EXPECT_EQ(aim, tVector3(0, 1, 0));
    } else {
        EXPECT_GT(aim.fX, 0.0f);
    }
    EXPECT_EQ(seeker->GetLastWeasel(), c.fChases ? 1400 : -1);
}

// Kind 11 appears twice on purpose: as a plain seeker it ignores the decoy, as a drifting one it
// chases it. Being fooled therefore depends on the class as well as on the kind.
INSTANTIATE_TEST_SUITE_P(Kinds, SeekerDecoy,
                         ::testing::Values(tDecoyCase{0, false, true}, tDecoyCase{25, false, true},
                                           tDecoyCase{11, false, false}, tDecoyCase{12, false, false},
                                           tDecoyCase{16, false, false}, tDecoyCase{22, false, false},
                                           tDecoyCase{11, true, true}, tDecoyCase{25, true, true}),
                         [](const ::testing::TestParamInfo<tDecoyCase>& info) {
                             return std::string(info.param.fDrifting ? "Drifting" : "") + "Kind" +
                                    std::to_string(info.param.fKind);
                         });

TEST_F(SeekerFlight, AnInactiveDecoyIsNotChased)
{
    tEntity_Seeker* decoy = fWorld.Launch(37, 0.0f, 0, 0, -1, 1400);
    decoy->SetPosition({0, 50, 0});
    fTarget->SetWildWeasel(1400);
    tEntity_Seeker* seeker = fWorld.Launch(0, 8.0f);
    // Inactive once its life ran out as a decoy.
    fWorld.fWorld.fGameSeconds = 3.5;
    // Called directly, so that only the decoy's age is examined and the entity stays in the world
    // for the checks below.
    decoy->PostUpdate();
    ASSERT_FALSE(decoy->IsActive());
    AimOf(*seeker, {0, -50, 0});
    EXPECT_EQ(seeker->GetLastWeasel(), -1);
}

// A decoy that has ended but not yet left this machine's world (its driver ended it
// already, and there its shooter let go of it) is neither taken up nor chased on, and
// the seeker forgets it, as it does where the decoy is gone.
TEST_F(SeekerFlight, AnEndedDecoyIsNeitherTakenUpNorChasedOn)
{
    // The first pass meets a decoy that has already ended; the second lets the seeker chase it
    // once before it ends. Both passes share one world, hence the separate IDs.
    for (const bool chasedBefore : {false, true}) {
        tEntity_Seeker* decoy = fWorld.Launch(37, 0.0f, 0, 0, -1, chasedBefore ? 1401 : 1400);
        decoy->SetPosition({0, 50, 0});
        fTarget->SetWildWeasel(decoy->fID);
        tEntity_Seeker* seeker = fWorld.Launch(0, 8.0f, 0, 0, tSeekerWorld::kTarget, chasedBefore ? 1303 : 1302);
        if (chasedBefore) {
            AimOf(*seeker, {0, -50, 0});
            ASSERT_EQ(seeker->GetLastWeasel(), decoy->fID);
        }
        // Cleared by hand, so the manager still finds the decoy by its ID and only this flag tells
        // that it has ended.
        decoy->fIsAlive = false;
        const tVector3 aim = AimOf(*seeker, {0, -50, 0});
        EXPECT_GT(aim.fX, 0.0f) << chasedBefore;
        EXPECT_EQ(seeker->GetLastWeasel(), -1) << chasedBefore;
    }
}

TEST_F(SeekerFlight, InATractorClumpMovesByItsDisplacement)
{
    struct tClumps : nEntityTest::tFakeTractorClumps {
        bool Displacement(int32_t clump, tVector3& out) override
        {
            out = {2, 3, 4};
            // Only clump 7 is known, so the drone moves only if it passes on its own clump number.
            return clump == 7;
        }
    } clumps;
    fWorld.fWorld.fManager.Services().fTractorClumps = &clumps;
    tEntity_Seeker* drone = fWorld.Launch(25, 12.0f);
    drone->SetPosition({10, 10, 10});
    drone->SetTractorClump(7);
    drone->SetReferencePoint(1, 0, 0);
    EXPECT_FALSE(drone->IsMobile());
    drone->Update(1.0f);
    // The start, the displacement and the reference point add up: (10, 10, 10) + (2, 3, 4) + (1,
    // 0, 0) = (13, 13, 14). The drone's own speed of 160 adds nothing while it is held.
    EXPECT_EQ(drone->GetPosition(), tVector3(13, 13, 14));
    EXPECT_EQ(drone->fLastPos, tVector3(10, 10, 10));
    drone->SetTractorClump(-1);
    EXPECT_TRUE(drone->IsMobile());
}

TEST_F(SeekerFlight, TheDriftActsOnlyInTheFirstTwentiethOfASecond)
{
    tEntity_DriftingSeeker* drone = fWorld.Launch<tEntity_DriftingSeeker>(25, 12.0f);
    drone->SetDrift(1024.0f, 0.0f);
    drone->SetDirection({1, 0, 0});
    fWorld.fWorld.fGameSeconds = 0.025;  // half the drift left: 512 units, 22.5 degrees
    drone->Drift();
    // The drift fades linearly to zero at 0.05 seconds, so 0.025 leaves 1024 * 0.5 = 512. With
    // 8192 units to a full turn that is 22.5 degrees, whose cosine and sine are the two expected
    // values.
    EXPECT_NEAR(drone->GetDirection().fX, 0.9238795f, 1e-5f);
    // Only the size of the turn is checked; to which side it goes is left open.
    EXPECT_NEAR(std::fabs(drone->GetDirection().fY), 0.3826834f, 1e-5f);
    drone->SetDirection({1, 0, 0});
    // Exactly at the limit the drift is already over, so the direction must stay equal to the last
    // bit.
    fWorld.fWorld.fGameSeconds = 0.05;
    drone->Drift();
    EXPECT_EQ(drone->GetDirection(), tVector3(1, 0, 0));
}

TEST_F(SeekerFlight, TheDriftIsDrawnFromTheSetupSequence)
{
    tEntity_DriftingSeeker* drone = fWorld.Launch<tEntity_DriftingSeeker>(25, 12.0f);
    // The draw itself is not fixed here, only its range: 2048 whole steps from -1024 to 1023.
    EXPECT_GE(drone->GetDriftX(), -1024.0f);
    EXPECT_LE(drone->GetDriftX(), 1023.0f);
    EXPECT_TRUE(drone->IsClassification(kEntityDriftingSeeker));
    EXPECT_EQ(drone->GetClassType(), 13);
}

}  // namespace

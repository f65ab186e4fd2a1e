// Direct fire: when the hit lands and where, the beam's drawn end, its lights.
#include "entity/fired/DirectFire.h"

#include "CORE/vxr3d/math/AngleTables.h"
#include "entity/core/ETrait.h"
#include "entity/testing/WeaponTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nDirectFireTest {

namespace {

using nShipTest::tRecordingNet;
using nWeaponTest::tWeaponWorld;

constexpr int32_t kShooter = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kTarget = nShipTest::tFlightWorld::kRemoteID;

// The explosion trait's stand-in: what its set-up is given.
struct tExplosionProbe : tETrait {
    const char* GetName() const override { return "tETrait_Explosion"; }
    uint32_t HandleMessage(uint32_t code, void* a, void* b) override
    {
        if (code == kTraitSetup) {
            fOffset = *static_cast<const tVector3*>(a);
            fScale = *static_cast<const float*>(b);
        }
        return 1;
    }
    // The -1 values cannot come from a real set-up in these tests, so they tell a trait that was
    // never set up from one given an offset of 0.
    tVector3 fOffset{-1, -1, -1};
    float fScale = -1.0f;
};

// A weapon that bears on everything or nothing, at a mount point.
class tBearingWeapon : public tStandInWeapon {
public:
    tBearingWeapon(tShipSystems* owner, bool bears, const tVector3& mount)
        : tStandInWeapon(owner, tSpecRecord{6, 0, 0}),
          fBears(bears)
    {
        SetMountPoint(mount);
    }
    bool BearsOn(int32_t) override { return fBears; }
    bool fBears;
};

// The ids can be swapped to make the shooter remote and the target local. The shooter stands at
// the origin and the target 100 units along x, which keeps the beam on one axis and its end easy
// to work out.
struct tBeamWorld : tWeaponWorld {
    tBeamWorld(int32_t shooter = kShooter, int32_t target = kTarget) : fShooterID(shooter), fTargetID(target)
    {
        AddWeaponShip(shooter);
        AddWeaponShip(target, {100, 0, 0});
    }
    tEntity_DirectFire* Fire(float damage, int32_t kind = 8, uint8_t flags = 3)
    {
        tEntity_DirectFire* beam = tEntity_DirectFire::Allocate();
        // The beam is built without a manager, and its clock and entity lookups go through one, so
        // it is set before the launch.
        beam->fManager = &fManager;
        beam->Launch(1100, fShooterID, fTargetID, kind, 0, nullptr, flags, damage);
        EXPECT_TRUE(fManager.AddEntity(beam));
        return beam;
    }
    std::vector<tRecordingNet::tSent> Hits() const { return fSent.Of(14); }
    int32_t fShooterID, fTargetID;
    // Makes the explosion trait's name produce the probe above, so the tests can read back from
    // the target what the beam passed on.
    tETrait_CreatorOf<tExplosionProbe> fExplosions{"tETrait_Explosion"};
};

// With 1 ms steps the fourth stands at 4 / 25 = 0.16, just under the hit fraction of 0.165, and
// the fifth at 0.2 lands the hit. The 8.9 points arrive as 8.
TEST(DirectFire, HitsOnceEarlyWithTheImpactBearingAndEndsAtItsAge)
{
    tBeamWorld world;
    tEntity_DirectFire* beam = world.Fire(8.9f);
    // The damage key is put together from these two draws, the first as its upper half, giving
    // 0x12345678. Aiming at a target without shields must not use up either of them.
    world.fScripted.fNext = {0x1234, 0x5678};
    world.StepFor(0.001f, 4);
    EXPECT_TRUE(world.Hits().empty());
    EXPECT_FALSE(beam->HasHitShip());
    world.Step(0.001f);
    ASSERT_EQ(world.Hits().size(), 1u);
    const auto damage = tRecordingNet::Body<tNetMsg_kDamage>(world.Hits()[0]);
    EXPECT_EQ(damage.fAmount, 8);
    EXPECT_EQ(damage.fFacing, static_cast<uint16_t>(beam->GetImpactBearing()));
    EXPECT_EQ(damage.fKey, 0x12345678u);
    EXPECT_EQ(damage.fKind, 3);
    EXPECT_EQ(damage.fSourceID, kShooter);
    EXPECT_TRUE(beam->HasHitShip());
    // Gone in the first frame whose game time makes t reach 1.
    double before = world.fGameSeconds;
    // Keeping the time before each step brackets the end: the last step began below the full age
    // and finished at or above it, so the beam went neither early nor a frame late.
    while (world.fManager.GetEntity(1100) != nullptr) {
        before = world.fGameSeconds;
        world.Step(0.001f);
    }
    EXPECT_LT(before / tEntity_Weapon::kDefaultMaxAge, 1.0);
    EXPECT_GE(world.fGameSeconds / tEntity_Weapon::kDefaultMaxAge, 1.0);
    EXPECT_EQ(world.Hits().size(), 1u);
}

// A frame length against the beam's life of 25 ms.
struct tFrameCase {
    const char* fName;
    float fStep;
};

class BeamFrames : public testing::TestWithParam<tFrameCase> {};

// At 30 frames a second the first step is already at 33.3 / 25 = 1.33 of the beam's life, so
// aiming, hit and end all fall into one step. The hit must come out the same as with 1 ms frames:
// one message, the same amount and key, and an explosion trait on the target.
TEST_P(BeamFrames, LandTheHitOnceEvenWhenOneFrameOutlastsTheBeam)
{
    tBeamWorld world;
    world.fScripted.fNext = {0x1234, 0x5678};
    world.Fire(8.9f);
    // The limit of 100 frames stops the loop if the beam should never end; even 1 ms steps need
    // only about a quarter of that.
    for (int32_t frame = 0; frame < 100 && world.fManager.GetEntity(1100) != nullptr; ++frame)
        world.Step(GetParam().fStep);
    EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
    ASSERT_EQ(world.Hits().size(), 1u);
    const auto damage = tRecordingNet::Body<tNetMsg_kDamage>(world.Hits()[0]);
    EXPECT_EQ(damage.fAmount, 8);
    EXPECT_EQ(damage.fKey, 0x12345678u);
    EXPECT_NE(world.fManager.GetEntity(kTarget)->FirstTrait(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Steps, BeamFrames,
                         testing::Values(tFrameCase{"ThirtyPerSecond", 1.0f / 30.0f},
                                         tFrameCase{"TwentyPerSecond", 0.05f},
                                         tFrameCase{"SixtyPerSecond", 1.0f / 60.0f},
                                         tFrameCase{"OneMillisecond", 0.001f}),
                         [](const testing::TestParamInfo<tFrameCase>& info) { return std::string(info.param.fName); });

// The shooter is remote here, so the beam marks its hit and adds the explosion, but no damage
// message leaves this machine.
TEST(DirectFire, OnlyTheShootersControllerDeliversButEveryMachineAddsTheExplosion)
{
    tBeamWorld world(kTarget, kShooter);
    // The first draw of 1 passes over the set's hit location and, as no weapon bears, leaves the
    // hull point at 0; the three zeros keep its offsets at 0.
    world.fLocalDraws = {1.0f, 0.0f, 0.0f, 0.0f};
    tEntity_DirectFire* beam = world.Fire(8.0f);
    world.StepFor(0.001f, 6);
    EXPECT_TRUE(beam->HasHitShip());
    EXPECT_TRUE(world.Hits().empty());
    const tETrait* trait = world.fManager.GetEntity(kShooter)->FirstTrait();
    ASSERT_NE(trait, nullptr);
    const auto* probe = static_cast<const tExplosionProbe*>(trait);
    EXPECT_EQ(probe->fOffset, beam->GetHitPoint());
    // The explosion's scale is a quarter of the ship's radius: 10 * 0.25.
    EXPECT_EQ(probe->fScale, 2.5f);
}

// A beam with no damage never meets the hit condition, so it neither marks a hit nor adds a trait.
// After 24 steps it is at 0.96 of its life and has been drawn once in each of them.
TEST(DirectFire, NoDamageNeverHitsAndIsDrawnToTheEnd)
{
    tBeamWorld world;
    tEntity_DirectFire* beam = world.Fire(0.0f);
    world.StepFor(0.001f, 24);
    EXPECT_FALSE(beam->HasHitShip());
    EXPECT_TRUE(world.Hits().empty());
    EXPECT_EQ(world.fFx.Last("Lumenar")->fPlaced.size(), 24u);
    EXPECT_EQ(world.fManager.GetEntity(kTarget)->FirstTrait(), nullptr);
}

// The target was last seen at 0.002 s with the end at x = 100. Three steps later the factor is
// 0.003 * 60 + 1 = 1.18, so the beam is drawn on to about x = 118 and stays alive without a
// target.
TEST(DirectFire, TargetGoneAfterAimingExtrapolatesTheEnd)
{
    tBeamWorld world;
    world.fLocalDraws = {1.0f, 0.0f, 0.0f, 0.0f};
    tEntity_DirectFire* beam = world.Fire(8.0f);
    world.StepFor(0.001f, 2);
    const tVector3 last = beam->GetLastEndPoint();
    EXPECT_EQ(last, tVector3(100, 0, 0));
    world.fManager.RemoveEntity(kTarget);
    world.StepFor(0.001f, 3);
    ASSERT_TRUE(beam->fIsAlive);
    const tVector3 start{0, 0, 0};
    const float factor = static_cast<float>((world.fGameSeconds - 0.002) * 60.0 + 1.0);
    const tVector3 expected = start + (last - start) * factor;
    const auto& placed = world.fFx.Last("Lumenar")->fPlaced.back();
    EXPECT_FLOAT_EQ(placed.fTo.fX, expected.fX);
    EXPECT_EQ(placed.fTo.fY, 0.0f);
}

// The shooter goes before the first step, so the beam ends without ever aiming.
TEST(DirectFire, WithoutShooterItEnds)
{
    tBeamWorld world;
    world.Fire(8.0f);
    world.fManager.RemoveEntity(kShooter);
    world.Step(0.001f);
    EXPECT_EQ(world.fManager.GetEntity(1100), nullptr);
}

// One aiming case: the target's shields, the bearing weapons and the draws.
struct tAimCase {
    const char* fName;
    bool fShields;
    int64_t fMask;
    float fStrength;
    int32_t fBearing;  // weapons bearing on the shooter (of three)
    std::vector<float> fLocal;
    // Expected: on the shields, else this hull point (offsets drawn as 0).
    bool fOnShields;
    tVector3 fHullPoint;
};

class Aiming : public testing::TestWithParam<tAimCase> {};

TEST_P(Aiming, PicksTheShieldSphereOrAHullPoint)
{
    const tAimCase& c = GetParam();
    tBeamWorld world;
    nShipTest::tFlightShipSystems& set = world.Systems(kTarget);
    set.fHasShields = c.fShields;
    set.fShieldMask = c.fMask;
    set.fFacingStrengths[1] = c.fStrength;
    set.SetHitLocation({7, 8, 9});
    // The weapons sit on table indices 49, 51 and 53 with mounts at x = 1, 2 and 3, so the
    // resulting hull point names the weapon that was picked.
    for (int32_t i = 0; i < 3; ++i)
        set.AddWeapon(new tBearingWeapon(&set, i < c.fBearing, {static_cast<float>(i + 1), 0, 0}), 49 + 2 * i);
    world.fLocalDraws.assign(c.fLocal.begin(), c.fLocal.end());
    // This entry works out as a fraction of 0.25, and 800 * 0.25 - 400 gives the jitter of -200
    // expected below.
    world.fScripted.fNext = {8192};
    tEntity_DirectFire* beam = world.Fire(8.0f);
    world.Step(0.001f);
    ASSERT_TRUE(beam->IsAimed());
    const int32_t bearing =
        world.fManager.RelativeBearing(world.fManager.GetEntity(kTarget), world.fManager.GetEntity(kShooter));
    EXPECT_EQ(beam->HasHitShields(), c.fOnShields);
    if (c.fOnShields) {
        const auto jittered = static_cast<int16_t>(bearing - 200);
        EXPECT_EQ(beam->GetImpactBearing(), jittered);
        EXPECT_EQ(beam->GetHitPoint(), tVector3(CosTable(jittered), 0.0f, SinTable(jittered)) * 10.0f);
        return;
    }
    // A hull hit keeps the exact bearing, without jitter.
    EXPECT_EQ(beam->GetImpactBearing(), static_cast<int16_t>(bearing));
    EXPECT_EQ(beam->GetHitPoint(), c.fHullPoint);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Aiming,
    testing::Values(tAimCase{"NoShieldsSetsPoint", false, -1, 5.0f, 3, {0.4f, 0, 0, 0}, false, {7, 8, 9}},
                    tAimCase{"NoShieldsSecondMount", false, -1, 5.0f, 3, {0.6f, 0.4f, 0, 0, 0}, false, {2, 0, 0}},
                    tAimCase{"NoneBearingZero", false, -1, 5.0f, 0, {0.6f, 0, 0, 0}, false, {0, 0, 0}},
                    tAimCase{"StrengthZero", true, 2, 0.0f, 3, {0.4f, 0, 0, 0}, false, {7, 8, 9}},
                    tAimCase{"MaskZero", true, 0, 5.0f, 3, {0.4f, 0, 0, 0}, false, {7, 8, 9}},
                    tAimCase{"HoldingFacing", true, 2, 5.0f, 3, {}, true, {}}),
    [](const testing::TestParamInfo<tAimCase>& info) { return std::string(info.param.fName); });

// No weapon bears, so the chance is 0 and a first draw of exactly 0 still takes the set's point.
// Half of each remaining draw is then added to x, y and z: 0.5, 0.25 and 0.125.
TEST(DirectFire, HullPointTakesHalfUnitOffsets)
{
    tBeamWorld world;
    world.Systems(kTarget).SetHitLocation({7, 8, 9});
    world.fLocalDraws = {0.0f, 1.0f, 0.5f, 0.25f};
    tEntity_DirectFire* beam = world.Fire(8.0f);
    world.Step(0.001f);
    EXPECT_EQ(beam->GetHitPoint(), tVector3(7.5f, 8.25f, 9.125f));
}

// One step is 0.04 of the beam's life, below the 0.12375 at which the second light joins. Four
// steps reach 0.16, so the light at the target is already on before the hit lands at 0.165.
TEST(DirectFire, LightsAtTheMountThenAlsoAtTheHit)
{
    tBeamWorld world;
    tEntity_DirectFire* beam = world.Fire(8.0f);
    world.Step(0.001f);
    EXPECT_EQ(beam->GetLightCount(), 1);
    tEntityLight light;
    beam->GetLight(0, light);
    EXPECT_EQ(light.fKind, 5);
    EXPECT_FLOAT_EQ(light.fRange, static_cast<float>((1.0 - beam->AgeFraction()) * 5.0));
    EXPECT_EQ(light.fRed, 1.0f);
    world.StepFor(0.001f, 3);
    EXPECT_EQ(beam->GetLightCount(), 2);
}

}  // namespace

}  // namespace nDirectFireTest

// The weapon officer base: the weapons it takes, the scores of the moments, the best
// moment and the fire decision, the energy bids and their spending, the firing modes,
// the volley and the counts.
#include "ai/officers/WeaponOfficer.h"

#include "ai/fleet/FleetGroup.h"
#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SolutionTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using nAITest::kDisruptor;
using nAITest::kLumenar;

using nAI::tAIWeaponOfficer;
using nAI::tAIWeaponOption;
using nAI::tMomentSamples;

class WeaponOfficerTest : public nAITest::tWeaponOfficerFixture {
protected:
    std::vector<float> Amounts(int32_t category) const
    {
        std::vector<float> amounts;
        for (const nAI::tAIPowerPlanner::tEntry& entry : fPlanner->Entries(fPlan.fOption, category)) {
            EXPECT_EQ(entry.fAllOrNothing, 1);
            EXPECT_EQ(entry.fRequest, fOfficer.get());
            amounts.push_back(entry.fAmount);
        }
        return amounts;
    }
    const nAI::tWeaponScratch::tRecord& Scratch(int32_t sample) { return fAI->WeaponScratch().fRecords[sample]; }
};

TEST_F(WeaponOfficerTest, TakesTheFirstFifteenMatchingWeaponsInSlotOrder)
{
    for (int32_t mount = 0; mount < 20; ++mount)
        Mount(mount, mount % 5 == 4 ? kLumenar : kDisruptor);
    auto& officer = MakeOfficer(kDisruptor);
    ASSERT_EQ(officer.GetWeaponCount(), 15);
    std::vector<int32_t> mounts;
    for (int32_t w = 0; w < officer.GetWeaponCount(); ++w)
        mounts.push_back(officer.Weapon(w).fMount);
    EXPECT_EQ(mounts, (std::vector<int32_t>{0, 1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15, 16, 17}));
    tAIWeaponOfficer range(*fAI, *fPlanner, kShip, kLumenar, 10);
    EXPECT_EQ(range.GetWeaponCount(), 4);
    EXPECT_EQ(range.Weapon(0).fMount, 4);
    tAIWeaponOfficer none(*fAI, *fPlanner, 999, kDisruptor);
    EXPECT_EQ(none.GetWeaponCount(), 0);
}

// The facing's strength gives the factor; at 1.0 or less the shields count as down.
TEST_F(WeaponOfficerTest, TheShieldFacingScalesTheScore)
{
    Mount(0, kDisruptor);
    fSolution.fDamage[{0, 0}] = 2.0f;
    auto& officer = MakeOfficer(kDisruptor);
    struct tCase {
        float fStrength;
        float fFactor;
        uint8_t fDown;
    };
    const tCase cases[] = {{0.5f, 3.0f, 1}, {1.0f, 3.0f, 1},  {4.9f, 2.0f, 0},  {5.0f, 1.5f, 0},
                           {9.9f, 1.5f, 0}, {10.0f, 1.0f, 0}, {30.0f, 1.0f, 0}, {30.5f, 0.75f, 0}};
    for (const tCase& c : cases) {
        const tMomentSamples samples = Samples({0.0f}, c.fStrength);
        ASSERT_EQ(officer.ScoreSamples(fPlan, fSolution, samples, fAI->WeaponScratch()), 1);
        EXPECT_EQ(Scratch(0).fScore[0], 2.0f * c.fFactor) << c.fStrength;
        EXPECT_EQ(Scratch(0).fShieldsDown, c.fDown) << c.fStrength;
    }
}

// Working units multiply the damage; a first unit not ready by the next sample's time
// (the horizon for the last) scales it by 0.1; an invalid sample scores nothing. The
// shields stand at full strength and the base weighs every moment 1.0: the scores are
// the damage.
TEST_F(WeaponOfficerTest, UnitsMultiplyAndAnUnreadyFirstUnitScalesByATenth)
{
    Mount(0, kDisruptor, 2);
    fSolution.fDamage[{0, 0}] = 4.0f;
    fSolution.fReady[0] = 0.5f;
    auto& officer = MakeOfficer(kDisruptor);
    tMomentSamples samples = Samples({0.0f, 0.25f, 0.4f, 0.6f});
    samples.fSamples[2].fBracket = nAI::tMomentSample::kInvalid;
    ASSERT_EQ(officer.ScoreSamples(fPlan, fSolution, samples, fAI->WeaponScratch()), 4);
    EXPECT_FLOAT_EQ(Scratch(0).fScore[0], 0.8f);
    EXPECT_FLOAT_EQ(Scratch(1).fScore[0], 0.8f);
    EXPECT_EQ(Scratch(2).fScore[0], 0.0f);
    EXPECT_EQ(Scratch(2).fTime, 0.4f);
    EXPECT_EQ(Scratch(3).fScore[0], 8.0f);
    // More than 15 samples are cut to 15.
    tMomentSamples many = Samples({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
    EXPECT_EQ(officer.ScoreSamples(fPlan, fSolution, many, fAI->WeaponScratch()), 15);
}

// Equal scores now and later: the later is the best, so the weapon waits unless forced
// or the two ships' speeds sum below 30.
TEST_F(WeaponOfficerTest, AnEqualLaterBestMakesTheWeaponWait)
{
    Mount(0, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    auto& officer = MakeOfficer(kDisruptor);
    const tMomentSamples samples = Samples({0.0f, 0.5f});
    officer.ScoreSamples(fPlan, fSolution, samples, fAI->WeaponScratch());
    EXPECT_EQ(officer.BestSample(0, 2, fAI->WeaponScratch()), 1);

    fShip->SetCurrentThrust(20.0f);
    fShip->SetMaxSpeed(310.0f);
    ASSERT_GE(fShip->GetSpeed() * 10.0f, 30.0f);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, false), 0.0f);
    EXPECT_EQ(officer.Record(fPlan).fFire[0], 0);
    EXPECT_FALSE(officer.AnyPlannedToFire(fPlan));
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, true), 3.0f);
    EXPECT_EQ(officer.Record(fPlan).fFire[0], 1);
    EXPECT_EQ(officer.Record(fPlan).fValue[0], 3);
    fShip->SetCurrentThrust(0.0f);
    ASSERT_LT(fShip->GetSpeed() * 10.0f + fTarget->GetSpeed() * 10.0f, 30.0f);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, false), 3.0f);
    EXPECT_TRUE(officer.AnyPlannedToFire(fPlan));
    // A better moment now fires at any speed.
    fShip->SetCurrentThrust(20.0f);
    fSolution.fDamage[{0, 1}] = 1.0f;
    tMomentSamples turning = samples;
    turning.fSamples[1].fAspect = 1;
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, turning, false), 3.0f);
    // Nothing to rate, nothing fires.
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, tMomentSamples{}, true), 0.0f);
}

TEST_F(WeaponOfficerTest, WithTheHoldFlagNothingFiresAtShieldsDownNow)
{
    Mount(0, kDisruptor);
    Mount(1, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    fSolution.fDamage[{1, 0}] = 3.0f;
    auto& officer = MakeOfficer(kDisruptor);
    const tMomentSamples samples = Samples({0.0f}, 0.5f);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, true), 18.0f);
    officer.SetHoldOnShieldsDown(1);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, true), 0.0f);
    EXPECT_FALSE(officer.AnyPlannedToFire(fPlan));
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}, 1.5f), true), 12.0f);
}

// The chain 1 -> 0 with costs 4 and 2: per unit 2 in category 2, then 2 in category 1;
// a charged unit whose current option costs at least as much asks the hold cost.
TEST_F(WeaponOfficerTest, TheChainBidsItsStepsPerUnitAllOrNothing)
{
    auto& weapon = Mount(0, kDisruptor, 2);
    weapon.SetChargeRate(1.0f);
    Mount(1, kDisruptor);
    auto& officer = MakeOfficer(kDisruptor);
    officer.Option(1) = tAIWeaponOption(3, 4.0f, 1.0f, 0, 1);
    officer.Option(0) = tAIWeaponOption(0, 2.0f, 0.5f, -1, 0);
    fPlan.fOption = 2;
    officer.Record(fPlan).Reset();
    officer.Record(fPlan).fOption[0] = 1;
    officer.RequestPower(fPlan, kEnemyID);
    EXPECT_EQ(Amounts(2), (std::vector<float>{2.0f, 2.0f}));
    EXPECT_EQ(Amounts(1), (std::vector<float>{2.0f, 2.0f}));

    // The second weapon has no option: the walk stops there.
    fPlanner->BeginCycle();
    weapon.SetCharges(weapon.GetMaxCharge(), 0.0f);
    ASSERT_EQ(weapon.GetTimeToCharge(0), 0.0f);
    officer.MutableWeapon(0).fOption = 1;
    officer.RequestPower(fPlan, kEnemyID);
    EXPECT_EQ(Amounts(1), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(Amounts(2), (std::vector<float>{2.0f}));
}

// Every unit paid: powered. Some: the same option again with what is left. None: the
// option falls back along the chain; past its end the weapon stays unpowered.
TEST_F(WeaponOfficerTest, EnergyPaysWholeWeaponsAndFallsBackAlongTheChain)
{
    Mount(0, kDisruptor, 2).SetChargeRate(1.0f);
    auto& officer = MakeOfficer(kDisruptor);
    officer.Option(1) = tAIWeaponOption(3, 4.0f, 1.0f, 0, 1);
    officer.Option(0) = tAIWeaponOption(0, 2.0f, 0.5f, -1, 0);
    const auto run = [&](float energy, float& left) {
        officer.Record(fPlan).Reset();
        officer.Record(fPlan).fOption[0] = 1;
        left = officer.ApplyEnergy(fPlan, kEnemyID, energy);
        return officer.Record(fPlan);
    };
    float left = 0.0f;
    auto record = run(10.0f, left);
    EXPECT_EQ(left, 2.0f);
    EXPECT_EQ(record.fOption[0], 1);
    EXPECT_EQ(record.fPowered[0], 1.0f);
    // 6: one unit at 4, again nothing at 2 left, option 0 pays one at 2, then nothing.
    record = run(6.0f, left);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(record.fOption[0], -1);
    EXPECT_EQ(record.fPowered[0], 0.0f);
    // 3: nothing at 4, option 0 pays one at 2, then nothing with 1 left.
    record = run(3.0f, left);
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(record.fOption[0], -1);
    // 4.5 at option 0 directly pays both units.
    officer.Record(fPlan).Reset();
    officer.Record(fPlan).fOption[0] = 0;
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 4.5f), 0.5f);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 1.0f);
    // No target: the energy stays.
    EXPECT_EQ(officer.ApplyEnergy(fPlan, -1, 7.0f), 7.0f);
}

// Act spends the granted energy and puts each powered weapon into its chosen mode.
TEST_F(WeaponOfficerTest, ActSetsThePoweredWeaponsModes)
{
    auto& weapon = Mount(0, kDisruptor);
    auto& other = Mount(1, kDisruptor);
    auto& officer = MakeOfficer(kDisruptor);
    officer.Option(2) = tAIWeaponOption(7, 1.0f, 0.0f, -1, 0);
    officer.Record(fPlan).Reset();
    officer.Record(fPlan).fOption[0] = 2;
    officer.Record(fPlan).fOption[1] = 2;
    officer.AddEnergy(1.0f);
    officer.Act(fPlan, -1);
    EXPECT_EQ(weapon.GetFiringMode(), 0);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(weapon.GetFiringMode(), 7);
    EXPECT_EQ(other.GetFiringMode(), 0);
    EXPECT_EQ(officer.Record(fPlan).fOption[1], -1);
}

// With weapons-free 0, or a volley the fleet refuses, nothing fires unless forced. A
// shot voids the ship's wild-weasel cover while a decoy is out; only the first `most`
// weapons are fired.
TEST_F(WeaponOfficerTest, TheFleetHoldsTheVolleyUnlessForced)
{
    auto& first = Mount(0, kDisruptor);
    auto& second = Mount(1, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    fSolution.fDamage[{1, 0}] = 3.0f;
    auto& officer = MakeOfficer(kDisruptor);
    nAITest::tFakeFireControl fleet;
    officer.SetFireControl(&fleet);
    const tMomentSamples samples = Samples({0.0f});

    fleet.fWeaponsFree = 0;
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, false), 6.0f);
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_EQ(first.GetShotCount(), 0);
    EXPECT_TRUE(officer.AnyPlannedToFire(fPlan));
    fleet.fWeaponsFree = 1;
    fleet.fMayFire = false;
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_EQ(fleet.fAsked, 1);
    EXPECT_FALSE(fleet.fHeavy);
    EXPECT_EQ(first.GetShotCount(), 0);

    EXPECT_FALSE(fShip->AreWildWeaselsVoided());
    fShip->SetWildWeasel(kEnemyID + 1);
    // Each weapon is fired once, with its whole mount (the weapon's all flag).
    EXPECT_EQ(officer.Fire(fPlan, true, 1), 6);
    EXPECT_GT(first.GetShotCount(), 0);
    EXPECT_EQ(second.GetShotCount(), 0);
    EXPECT_TRUE(fShip->AreWildWeaselsVoided());
    EXPECT_EQ(officer.Record(fPlan).fFire[0], 0);
    EXPECT_EQ(officer.Record(fPlan).fFire[1], 1);
    fleet.fMayFire = true;
    const int32_t firstShots = first.GetShotCount();
    // Without a decoy out there is no cover to void.
    fShip->ClearVoidedWildWeasels();
    fShip->SetWildWeasel(-1);
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 6);
    EXPECT_GT(second.GetShotCount(), 0);
    EXPECT_EQ(first.GetShotCount(), firstShots);
    EXPECT_FALSE(fShip->AreWildWeaselsVoided());
    EXPECT_FALSE(officer.AnyPlannedToFire(fPlan));
}

// The fleet group handed to the officer is the fire control its volleys ask: a ship the
// group does not hold has weapons-free 0 there, so only a forced volley goes off.
TEST_F(WeaponOfficerTest, TheFleetGroupHandedOverIsTheFireControl)
{
    auto& weapon = Mount(0, kDisruptor);
    fSolution.fDamage[{0, 0}] = 3.0f;
    auto& officer = MakeOfficer(kDisruptor);
    nAI::tFleetGroup group(*fAI, 0);
    officer.SetFleetGroup(&group);
    EXPECT_EQ(officer.FleetGroup(), &group);
    EXPECT_EQ(officer.FireControl(), static_cast<nAI::tWeaponFireControl*>(&group));
    const tMomentSamples samples = Samples({0.0f});
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, false), 3.0f);
    EXPECT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_EQ(weapon.GetShotCount(), 0);
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 3);
    EXPECT_GT(weapon.GetShotCount(), 0);
    officer.SetFleetGroup(nullptr);
    EXPECT_EQ(officer.FireControl(), nullptr);
}

TEST_F(WeaponOfficerTest, CountsReadyUsableAndReadyByATime)
{
    auto& ready = Mount(0, kDisruptor);
    auto& charging = Mount(1, kDisruptor);
    charging.SetAlwaysReady(false);
    charging.SetChargeRate(1.0f);
    auto& broken = Mount(2, kDisruptor);
    broken.SetAlwaysReady(false);
    broken.DamageHalfBoxes(2);
    ASSERT_EQ(broken.GetWorkingElements(), 0);
    (void)ready;
    auto& officer = MakeOfficer(kDisruptor);
    EXPECT_EQ(officer.CountReady(), 1);
    EXPECT_EQ(officer.CountUsable(), 2);
    const float later = charging.GetTimeToCharge(0);
    ASSERT_GT(later, 0.0f);
    EXPECT_EQ(officer.CountReadyBy(later - 0.01f), 1);
    EXPECT_EQ(officer.CountReadyBy(later), 2);
}

// The firing solution's seat: the ship's ready units' damage by the time, all units'
// whatever their readiness.
TEST_F(WeaponOfficerTest, PotentialDamageSumsOnlyTheUnitsReadyByTheTime)
{
    auto* weapon = fSet.AddWeapon(new nAITest::tBracketWeapon(&fSet, kKindNone, kDisruptor, {50.0f, 100.0f}),
                                  tShipSystems::kFirstWeaponIndex);
    weapon->AddArc(7962, 7963);
    weapon->SetLastElementIndex(1);
    weapon->SetChargeRate(1.0f);
    weapon->SetCharges(1000.0f, 0.0f);
    nAI::tShipFiringSolution solution(fShip, &fSet);
    auto& officer = MakeOfficer(kDisruptor);
    officer.fSolution = &solution;
    const float later = weapon->GetTimeToCharge(1);
    ASSERT_GT(later, 0.0f);
    float all = -1.0f;
    EXPECT_EQ(officer.PotentialDamage(1, 40.0f, 0.0f, *fTarget, &all), 10.0f);
    EXPECT_EQ(all, 20.0f);
    EXPECT_EQ(officer.PotentialDamage(1, 40.0f, later, *fTarget, &all), 20.0f);
    EXPECT_EQ(officer.PotentialDamage(1, 400.0f, later, *fTarget, &all), 0.0f);
    EXPECT_EQ(all, 0.0f);
    officer.fSolution = nullptr;
    EXPECT_EQ(officer.PotentialDamage(1, 40.0f, later, *fTarget, &all), 0.0f);
}

}  // namespace

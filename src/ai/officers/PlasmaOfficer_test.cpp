// The plasma officer: the fixed option per kind, its unit-by-unit payment, the torpedo's
// rating against the warhead floor, the refused small craft, the hold and the tractor.
#include "ai/officers/PlasmaOfficer.h"

#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/systems/CloakSystem.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using nAI::tAIPlasmaOfficer;

// A launcher arming for 10 and holding for 1 in mode 0, with a warhead of 40.
class tLauncher : public nWeaponTest::tHandSetWeapon {
public:
    using tHandSetWeapon::tHandSetWeapon;
    float GetArmEnergy(int8_t, uint8_t mode) override { return 10.0f + mode; }
    float GetHoldEnergy(int8_t, uint8_t mode) override { return 1.0f + mode; }
    float GetExpectedDamage(uint8_t, int32_t, int32_t) override { return 40.0f; }
};

// A launcher whose special launch answers the code the test gives it and counts the
// tries.
class tBluffLauncher : public tLauncher {
public:
    using tLauncher::tLauncher;
    int32_t FireSpecial() override
    {
        ++fSpecials;
        return fSpecialAnswer;
    }
    int32_t fSpecialAnswer = 0;
    int32_t fSpecials = 0;
};

class PlasmaOfficerTest : public nAITest::tWeaponOfficerFixture {
protected:
    ~PlasmaOfficerTest() override { fPlasma.reset(); }
    // A launcher of the kind at the mount with units units, the first charged ones full.
    tLauncher& Launcher(int32_t mount, int32_t kind, int32_t units = 1, int32_t charged = 1)
    {
        auto* weapon = fSet.AddWeapon(new tLauncher(&fSet, kind), tShipSystems::kFirstWeaponIndex + mount);
        weapon->SetLastElementIndex(units - 1);
        weapon->SetArcCode(8);
        weapon->SetTargetID(kEnemyID);
        weapon->SetAlwaysReady(true);
        weapon->SetMaxCharge(4.0f);
        weapon->SetCharges(charged > 0 ? 4.0f : 0.0f, charged > 1 ? 4.0f : 0.0f, charged > 2 ? 4.0f : 0.0f);
        weapon->SetChargeRate(1.0f);
        return *weapon;
    }
    tAIPlasmaOfficer& Make()
    {
        fPlasma = std::make_unique<tAIPlasmaOfficer>(*fAI, *fPlanner, kShip);
        fPlasma->SetSolution(&fSolution);
        fPlasma->SetForecasts(&fForecast);
        return *fPlasma;
    }

    nAITest::tSteadyForecast fForecast;
    std::unique_ptr<tAIPlasmaOfficer> fPlasma;
};

TEST_F(PlasmaOfficerTest, EachKindKeepsItsOptionAndKindFiveSharesThree)
{
    for (int32_t kind = 0; kind <= 5; ++kind)
        Launcher(kind, kind);
    auto& officer = Make();
    ASSERT_EQ(officer.GetWeaponCount(), 6);
    const int32_t options[] = {0, 1, 2, 3, 4, 3};
    officer.ChooseOptions(fPlan, kEnemyID);
    for (int32_t w = 0; w < 6; ++w) {
        EXPECT_EQ(officer.Weapon(w).fFixedOption, options[w]) << w;
        EXPECT_EQ(officer.Weapon(w).fOption, options[w]) << w;
        EXPECT_EQ(officer.Record(fPlan).fOption[static_cast<std::size_t>(w)], options[w]) << w;
        const nAI::tAIWeaponOption& option = officer.Option(options[w]);
        EXPECT_EQ(option.fMode, 0);
        EXPECT_EQ(option.fCost, 10.0f);
        EXPECT_EQ(option.fHoldCost, 1.0f);
        EXPECT_EQ(option.fNext, -1);
        EXPECT_EQ(option.fExtra, 0);
    }
}

// Three units, two charged: two holds and one arming power it; two units paid alone
// leave it unpowered with their energy spent.
TEST_F(PlasmaOfficerTest, UnitsArePaidOneByOneAndAPartialPaymentIsLost)
{
    Launcher(0, 1, 3, 2);
    auto& officer = Make();
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 13.0f), 1.0f);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 1.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, kEnemyID, 11.0f), 9.0f);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 0.0f);
    EXPECT_EQ(officer.ApplyEnergy(fPlan, -1, 11.0f), 11.0f);
}

// Warhead 40: the floor is 5 to 9, so a seeker damage of 4 always rates 0 and 10 never.
TEST_F(PlasmaOfficerTest, TheWarheadFloorDropsWeakTorpedoes)
{
    Launcher(0, 0);
    auto& officer = Make();
    EXPECT_EQ(officer.WarheadStrength(0), 40.0f);
    (void)officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false);
    fForecast.fSeekerAsks.clear();
    nAI::tMomentSample sample;
    sample.fBracket = 0;
    sample.fTime = 0.5f;
    for (int32_t draw = 0; draw < 40; ++draw) {
        fSolution.fSeeker = 4.0f;
        EXPECT_EQ(officer.DamageAt(0, fSolution, sample), 0.0f) << draw;
        fSolution.fSeeker = 10.0f;
        EXPECT_EQ(officer.DamageAt(0, fSolution, sample), 10.0f) << draw;
    }
    // The torpedo's speed is 32 less up to 4, times 10, launched from the ship.
    ASSERT_FALSE(fForecast.fSeekerAsks.empty());
    for (const auto& ask : fForecast.fSeekerAsks) {
        EXPECT_GE(ask.fSpeed, 280.0f);
        EXPECT_LE(ask.fSpeed, 320.0f);
        EXPECT_EQ(ask.fLauncher, kShip);
        EXPECT_EQ(ask.fTarget, kEnemyID);
        EXPECT_EQ(ask.fTime, 0.5f);
    }
    fForecast.fCatches = false;
    EXPECT_EQ(officer.DamageAt(0, fSolution, sample), 0.0f);
}

// No shuttle is fired at, even forced; with the hold on shields down nothing is rated
// unless forced.
TEST_F(PlasmaOfficerTest, ShuttlesAreRefusedAndTheHoldRatesNothingUnlessForced)
{
    auto& launcher = Launcher(0, 0);
    fSolution.fSeeker = 20.0f;
    auto& officer = Make();
    officer.SetHoldOnShieldsDown(1);
    EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 0.0f);
    EXPECT_FALSE(officer.AnyPlannedToFire(fPlan));
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true), 20.0f);
    tEntityShipTestAccess::HullType(*fTarget) = kHullSHT;
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 0);
    EXPECT_EQ(launcher.GetShotCount(), 0);
    tEntityShipTestAccess::HullType(*fTarget) = 0;
    EXPECT_EQ(officer.Fire(fPlan, true, 1000), 20);
    EXPECT_GT(launcher.GetShotCount(), 0);
}

// A ship held by a tractor or holding another, or shooting to disable, keeps its granted
// energy for a later Act.
TEST_F(PlasmaOfficerTest, AHeldShipKeepsItsGrantForALaterAct)
{
    Launcher(0, 0, 1, 0);
    auto& officer = Make();
    officer.ChooseOptions(fPlan, kEnemyID);
    officer.AddEnergy(10.0f);
    fShip->SetTractoredBy(kEnemyID, 1);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 0.0f);
    fShip->ClearTractoredBy(kEnemyID);
    fShip->AddTractored(kEnemyID);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 0.0f);
    fShip->RemoveTractored(kEnemyID);
    fSet.SetShootToDisable(true);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 0.0f);
    fSet.SetShootToDisable(false);
    officer.Act(fPlan, kEnemyID);
    EXPECT_EQ(officer.Record(fPlan).fPowered[0], 1.0f);
}

// After a volley that fired nothing the officer may bluff: each try goes to the
// launchers in order until one sends its pseudo torpedo. A volley that fired, a cloak
// that is down, or a shuttle as the target never bluffs.
TEST_F(PlasmaOfficerTest, AnEmptyVolleyMayBluffWithThePseudoTorpedoOfTheFirstLauncherThatCan)
{
    auto* first = fSet.AddWeapon(new tBluffLauncher(&fSet, 0), tShipSystems::kFirstWeaponIndex);
    auto* second = fSet.AddWeapon(new tBluffLauncher(&fSet, 1), tShipSystems::kFirstWeaponIndex + 1);
    auto* third = fSet.AddWeapon(new tBluffLauncher(&fSet, 2), tShipSystems::kFirstWeaponIndex + 2);
    first->fSpecialAnswer = 8;
    for (tBluffLauncher* launcher : {first, second, third})
        launcher->SetTargetID(kEnemyID);
    fSolution.fSeeker = 20.0f;
    auto& officer = Make();
    ASSERT_EQ(officer.GetWeaponCount(), 3);
    // Holding on shields down: the target is taken, nothing is planned to fire.
    officer.SetHoldOnShieldsDown(1);
    ASSERT_EQ(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), false), 0.0f);
    constexpr int32_t kTries = 100;
    for (int32_t i = 0; i < kTries; ++i)
        ASSERT_EQ(officer.Fire(fPlan, false, 1000), 0);
    EXPECT_GT(second->fSpecials, 0);
    EXPECT_LT(second->fSpecials, kTries / 2);
    EXPECT_EQ(first->fSpecials, second->fSpecials);
    EXPECT_EQ(third->fSpecials, 0);

    struct tCase {
        const char* fName;
        int32_t fHull;
        bool fCloakDown;
    };
    for (const tCase c : {tCase{"shuttle", kHullSHT, false}, tCase{"cloak down", 0, true}}) {
        tEntityShipTestAccess::HullType(*fTarget) = c.fHull;
        std::unique_ptr<tCloakSystem> cloak;
        if (c.fCloakDown) {
            cloak = std::make_unique<tCloakSystem>(&fSet, nullptr, nullptr, 0);
            ASSERT_EQ(cloak->GetState(), 0);
        }
        fSet.fCloak = cloak.get();
        second->fSpecials = 0;
        for (int32_t i = 0; i < kTries; ++i)
            officer.Fire(fPlan, false, 1000);
        EXPECT_EQ(second->fSpecials, 0) << c.fName;
        fSet.fCloak = nullptr;
        tEntityShipTestAccess::HullType(*fTarget) = 0;
    }
}

TEST_F(PlasmaOfficerTest, AVolleyThatFiredNeverBluffs)
{
    auto* launcher = fSet.AddWeapon(new tBluffLauncher(&fSet, 0), tShipSystems::kFirstWeaponIndex);
    launcher->SetLastElementIndex(0);
    launcher->SetArcCode(8);
    launcher->SetTargetID(kEnemyID);
    launcher->SetAlwaysReady(true);
    launcher->SetMaxCharge(4.0f);
    launcher->SetCharges(4.0f);
    fSolution.fSeeker = 20.0f;
    auto& officer = Make();
    for (int32_t i = 0; i < 50; ++i) {
        ASSERT_GT(officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true), 0.0f);
        ASSERT_GT(officer.Fire(fPlan, true, 1000), 0);
    }
    EXPECT_EQ(launcher->fSpecials, 0);
}

}  // namespace

// The direct-fire weapon officers: their options from the first weapon, the fleet's
// choice, the per-mode range and charge rules, the refused targets, the QXL's range gate
// and the Quellon's bracket penalty.
#include "ai/officers/DirectFireOfficers.h"

#include "ai/officers/WeaponOfficerTestSupport.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "entity/specs/ShipEnums.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using nAITest::kDisruptor;
using nAITest::kFusion;
using nAITest::kQuellon;
using nAITest::kQXL;
using nAITest::kVortane;

using nAI::tAIWeaponOfficer;

// A weapon arming for 10 + mode and holding for 1 + mode, its charge time the test's,
// and a bracket penalty of 3 at its bracket 1.
class tCostedWeapon : public nWeaponTest::tHandSetWeapon {
public:
    using tHandSetWeapon::tHandSetWeapon;
    float GetArmEnergy(int8_t, uint8_t mode) override { return 10.0f + mode; }
    float GetHoldEnergy(int8_t, uint8_t mode) override { return 1.0f + mode; }
    float GetBracketPenalty(uint8_t bracket) override { return bracket == 1 ? 3.0f : 0.0f; }
};

// A solution answering own bracket 1 for every bracket.
class tBracketOneSolution : public nAITest::tFakeSolution {
public:
    uint8_t WeaponBracket(int32_t, int32_t, uint8_t) const override { return 1; }
};

class DirectFireOfficersTest : public nAITest::tWeaponOfficerFixture {
protected:
    DirectFireOfficersTest()
    {
        fTargetOwnSet = tEntityShipTestAccess::Systems(*fTarget);
        tEntityShipTestAccess::Systems(*fTarget) = &fTargetSet;
    }
    ~DirectFireOfficersTest() override
    {
        fFamily.reset();
        tEntityShipTestAccess::Systems(*fTarget) = fTargetOwnSet;
    }
    // A weapon of the type at mount 0 in the mode, its first unit ready in charge seconds.
    tCostedWeapon& Costed(int32_t weaponType, uint8_t mode, float charge = 0.0f, int32_t mount = 0)
    {
        auto* weapon = fSet.AddWeapon(new tCostedWeapon(&fSet, weaponType), tShipSystems::kFirstWeaponIndex + mount);
        weapon->SetLastElementIndex(0);
        weapon->SetArcCode(8);
        weapon->SetTargetID(kEnemyID);
        weapon->SetAlwaysReady(true);
        weapon->SetFiringMode(mode);
        weapon->SetMaxCharge(4.0f);
        weapon->SetCharges(4.0f - charge);
        weapon->SetChargeRate(1.0f);
        return *weapon;
    }
    template <class tOfficer>
    tOfficer& Make()
    {
        auto officer = std::make_unique<tOfficer>(*fAI, *fPlanner, kShip);
        tOfficer& made = *officer;
        made.SetForecasts(&fForecast);
        made.SetSolution(&fSolution);
        fFamily = std::move(officer);
        return made;
    }
    int32_t Chosen(int32_t weapon = 0) const
    {
        return fFamily->Record(fPlan).fOption[static_cast<std::size_t>(weapon)];
    }

    nShipSysTest::tFakeShipServices fTargetServices;
    tTestShipSystems fTargetSet{fTargetServices};
    tShipSystems* fTargetOwnSet = nullptr;
    nAITest::tSteadyForecast fForecast;
    std::unique_ptr<tAIWeaponOfficer> fFamily;
};

// Each family's options: mode, next and category from its table, the costs from the
// first weapon's energy for the mode.
TEST_F(DirectFireOfficersTest, TheOptionsComeFromTheFirstWeaponByMode)
{
    struct tRow {
        uint8_t fMode;
        int8_t fNext;
        uint8_t fExtra;
    };
    const auto check = [this](const std::vector<tRow>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const nAI::tAIWeaponOption& option = fFamily->Option(static_cast<int32_t>(i));
            EXPECT_EQ(option.fMode, rows[i].fMode) << i;
            EXPECT_EQ(option.fNext, rows[i].fNext) << i;
            EXPECT_EQ(option.fExtra, rows[i].fExtra) << i;
            EXPECT_EQ(option.fCost, 10.0f + rows[i].fMode) << i;
            EXPECT_EQ(option.fHoldCost, 1.0f + rows[i].fMode) << i;
        }
    };
    Costed(kFusion, 0, 0.0f, 0);
    Costed(kQuellon, 0, 0.0f, 1);
    Costed(kQXL, 0, 0.0f, 2);
    Costed(kDisruptor, 0, 0.0f, 3);
    Costed(kVortane, 0, 0.0f, 4);
    Make<nAI::tAIFusionOfficer>();
    check({{0, -1, 0}, {1, 0, 1}, {7, 1, 1}});
    Make<nAI::tAIQuellonOfficer>();
    check({{0, -1, 0}, {3, -1, 0}, {1, 0, 1}});
    Make<nAI::tAIQXLOfficer>();
    check({{0, 2, 0}, {1, 0, 1}, {2, -1, 0}});
    Make<nAI::tAIDisruptorOfficer>();
    check({{0, -1, 0}, {1, 0, 1}});
    Make<nAI::tAIVortaneOfficer>();
    check({{0, -1, 0}, {1, 0, 1}});
}

// Disruptor and Vortane in mode 0: option 1 at once below range 1 (charged or not), then
// by the charge time and whether the range closes to 80; mode 1 falls back only when it
// never does; other modes get no option.
TEST_F(DirectFireOfficersTest, DisruptorAndVortaneChooseByRangeChargeAndClosing)
{
    struct tCase {
        uint8_t fMode;
        float fCharge;
        float fRange;
        float fSpeed;  // negative: closing
        int32_t fOption;
    };
    const tCase cases[] = {
        {0, 0.0f, 0.5f, 0.0f, 1},     {0, 4.0f, 0.5f, 0.0f, 1},     {0, 4.0f, 50.0f, 0.0f, 1},
        {0, 4.0f, 100.0f, -10.0f, 1}, {0, 4.0f, 100.0f, 0.0f, 0},   {0, 0.8f, 50.0f, 0.0f, 0},
        {1, 4.0f, 100.0f, 0.0f, 0},   {1, 4.0f, 100.0f, -10.0f, 1}, {1, 4.0f, 80.0f, 0.0f, 1},
        {2, 4.0f, 50.0f, 0.0f, -1},
    };
    for (const int32_t kind : {kDisruptor, kVortane}) {
        for (const tCase& c : cases) {
            fSet.SetMount(tShipSystems::kFirstWeaponIndex, nullptr);
            Costed(kind, c.fMode, c.fCharge);
            if (kind == kDisruptor)
                Make<nAI::tAIDisruptorOfficer>();
            else
                Make<nAI::tAIVortaneOfficer>();
            fForecast.fRange = c.fRange;
            fForecast.fSpeed = c.fSpeed;
            fFamily->Record(fPlan).Reset();
            fFamily->ChooseOptions(fPlan, kEnemyID);
            EXPECT_EQ(Chosen(), c.fOption) << kind << " mode " << int{c.fMode} << " at " << c.fRange;
            if (c.fOption >= 0) {
                EXPECT_EQ(fFamily->Weapon(0).fOption, c.fMode);
            }
        }
    }
}

// A fleet with weapons-free other than 0 and 4 chooses for every weapon.
TEST_F(DirectFireOfficersTest, TheFleetsWeaponsFreeValueChoosesTheOption)
{
    struct tCase {
        uint32_t fValue;
        int32_t fDisruptor, fVortane, fFusion, fQXL, fQuellon, fQuellonCurrent;
    };
    const tCase cases[] = {
        {1, 0, 0, 0, 0, 0, 0},
        {2, 1, 1, 1, 1, 2, 2},
        {3, 0, 1, 2, 2, 1, 2},
    };
    Costed(kDisruptor, 0, 0.0f, 0);
    Costed(kVortane, 0, 0.0f, 1);
    Costed(kFusion, 0, 0.0f, 2);
    Costed(kQXL, 0, 0.0f, 3);
    Costed(kQuellon, 0, 0.0f, 4);
    fForecast.fRange = 500.0f;
    nAITest::tFakeFireControl fleet;
    for (const tCase& c : cases) {
        fleet.fWeaponsFree = c.fValue;
        const auto run = [&](auto& officer) {
            officer.SetFireControl(&fleet);
            officer.Record(fPlan).Reset();
            officer.ChooseOptions(fPlan, kEnemyID);
            return Chosen();
        };
        EXPECT_EQ(run(Make<nAI::tAIDisruptorOfficer>()), c.fDisruptor) << c.fValue;
        EXPECT_EQ(run(Make<nAI::tAIVortaneOfficer>()), c.fVortane) << c.fValue;
        EXPECT_EQ(run(Make<nAI::tAIFusionOfficer>()), c.fFusion) << c.fValue;
        EXPECT_EQ(run(Make<nAI::tAIQXLOfficer>()), c.fQXL) << c.fValue;
        EXPECT_EQ(run(Make<nAI::tAIQuellonOfficer>()), c.fQuellon) << c.fValue;
        EXPECT_EQ(fFamily->Weapon(0).fOption, c.fQuellonCurrent) << c.fValue;
    }
}

// A Quellon in mode 0 beyond 130 goes to long range at once and bids nothing; within it,
// the ships holding each other as target choose the overload.
TEST_F(DirectFireOfficersTest, AQuellonBeyond130SwitchesToLongRangeAndBidsNothing)
{
    auto& tube = Costed(kQuellon, 0, 4.0f);
    auto& officer = Make<nAI::tAIQuellonOfficer>();
    fForecast.fRange = 131.0f;
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(tube.GetFiringMode(), 3);
    EXPECT_EQ(Chosen(), -1);
    // Mode 3: option 1 unless nearer than 130 and never closing to it.
    officer.Record(fPlan).Reset();
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(Chosen(), 1);
    fForecast.fRange = 120.0f;
    officer.Record(fPlan).Reset();
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(Chosen(), 0);
    EXPECT_EQ(officer.Weapon(0).fOption, 1);

    tube.SetFiringMode(0);
    tube.SetChargeRate(1.0f);
    fForecast.fRange = 100.0f;
    officer.Record(fPlan).Reset();
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(Chosen(), 0);  // charging for 4 s, and never closing to 80
    fTarget->SetTargetID(kShip);
    officer.Record(fPlan).Reset();
    officer.ChooseOptions(fPlan, kEnemyID);
    EXPECT_EQ(Chosen(), 2);
}

// The QXL rates nothing at 40 or nearer and at 410 or farther; its option follows the
// range alone.
TEST_F(DirectFireOfficersTest, TheQXLRatesWithinItsRangesAndChoosesByRange)
{
    Costed(kQXL, 0);
    fSolution.fDamage[{0, 0}] = 5.0f;
    auto& officer = Make<nAI::tAIQXLOfficer>();
    const nAI::tMomentSamples samples = Samples({0.0f});
    struct tCase {
        float fRange;
        bool fRated;
        int32_t fOption;
    };
    const tCase cases[] = {{40.0f, false, -1}, {410.0f, false, -1}, {41.0f, true, 0},  {41.5f, true, 1},
                           {159.0f, true, 1},  {160.0f, true, 0},   {310.0f, true, 0}, {350.0f, true, 2}};
    for (const tCase& c : cases) {
        fForecast.fRange = c.fRange;
        officer.Record(fPlan).Reset();
        EXPECT_EQ(officer.Evaluate(fPlan, kEnemyID, samples, false), c.fRated ? 5.0f : 0.0f) << c.fRange;
        EXPECT_EQ(Chosen(), c.fOption) << c.fRange;
    }
}

// Fusion, Vortane and Quellon never fire at a fighter or shuttle, even forced; the QXL
// not at a PF either; a ship is fired at.
TEST_F(DirectFireOfficersTest, SmallCraftAndPFsAreRefusedEvenWhenForced)
{
    fSolution.fDamage[{0, 0}] = 5.0f;
    fForecast.fRange = 100.0f;
    struct tCase {
        int32_t fHull;
        int32_t fClass;
        bool fSmallRefused;  // Fusion, Vortane, Quellon
        bool fQXLRefused;
    };
    const tCase cases[] = {
        {kHullFTR, 0, true, true}, {kHullSHT, 0, true, true}, {0, kClassPF, false, true}, {0, 0, false, false}};
    for (const tCase& c : cases) {
        tEntityShipTestAccess::HullType(*fTarget) = c.fHull;
        tEntityShipTestAccess::ClassType(*fTarget) = c.fClass;
        const auto fired = [&](int32_t kind, auto make) {
            fSet.SetMount(tShipSystems::kFirstWeaponIndex, nullptr);
            auto& weapon = Costed(kind, 0);
            auto& officer = make();
            if (officer.Evaluate(fPlan, kEnemyID, Samples({0.0f}), true) != 5.0f)
                return false;
            officer.Fire(fPlan, true, 1000);
            return weapon.GetShotCount() > 0;
        };
        EXPECT_EQ(fired(
                      kFusion, [&]() -> auto& { return Make<nAI::tAIFusionOfficer>(); }),
                  !c.fSmallRefused)
            << c.fHull;
        EXPECT_EQ(fired(
                      kVortane, [&]() -> auto& { return Make<nAI::tAIVortaneOfficer>(); }),
                  !c.fSmallRefused)
            << c.fHull;
        EXPECT_EQ(fired(
                      kQuellon, [&]() -> auto& { return Make<nAI::tAIQuellonOfficer>(); }),
                  !c.fSmallRefused)
            << c.fHull;
        EXPECT_EQ(fired(
                      kQXL, [&]() -> auto& { return Make<nAI::tAIQXLOfficer>(); }),
                  !c.fQXLRefused)
            << c.fHull;
    }
}

// A charging fusion cannon in mode 0 whose range closes overloads (option 1) against a
// target more than 1.5 times as strong, else takes the maximum (option 2).
TEST_F(DirectFireOfficersTest, FusionOverloadsAgainstAStrongerTarget)
{
    Costed(kFusion, 0, 4.0f);
    fSet.Add(new nWeaponTest::tHandSetWeapon(&fSet, 99), 1)->SetHealthAndMaximum(100);
    auto* strength = fTargetSet.Add(new nWeaponTest::tHandSetWeapon(&fTargetSet, 99), 1);
    auto& officer = Make<nAI::tAIFusionOfficer>();
    fForecast.fRange = 50.0f;
    const int32_t own = fShip->GetSystemsValue();
    ASSERT_GT(own, 0);
    for (const auto& [health, option] : {std::pair{own * 3 / 2, 2}, std::pair{own * 3 / 2 + 1, 1}}) {
        strength->SetHealthAndMaximum(health);
        officer.Record(fPlan).Reset();
        officer.ChooseOptions(fPlan, kEnemyID);
        EXPECT_EQ(Chosen(), option) << health;
    }
}

// The Quellon's damage is the base's less the tube's penalty at its own bracket.
TEST_F(DirectFireOfficersTest, TheQuellonsDamageLosesTheBracketPenalty)
{
    Costed(kQuellon, 0);
    tBracketOneSolution solution;
    solution.fDamage[{0, 0}] = 8.0f;
    auto& officer = Make<nAI::tAIQuellonOfficer>();
    officer.SetSolution(&solution);
    nAI::tMomentSample sample;
    sample.fBracket = 0;
    EXPECT_EQ(officer.DamageAt(0, solution, sample), 5.0f);
}

}  // namespace

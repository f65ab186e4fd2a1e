// Damage control: the shield repair rate and walk, the engine pass with and without an
// emergency, the random engine order, the emergency's length, the size class index and
// the group's members.
#include "common/ProcessSwitches.h"
#include "shipsys/damage/DamageControlGroupSystem.h"
#include "shipsys/damage/DamageControlSystem.h"
#include "shipsys/damage/InternalRepairSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/power/APRSystem.h"
#include "shipsys/power/ImpulseEngine.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;

// In turns, as Update takes it.
constexpr float kStep = 0.1f;

// Switches the rules mode for a test and back, also after a failed assertion.
class tRulesMode {
public:
    // The old value is read in the initialiser, before the body overwrites the switch.
    explicit tRulesMode(bool on) : fWas(nCommon::ProcessSwitches().fRulesMode.load())
    {
        nCommon::ProcessSwitches().fRulesMode = on;
    }
    ~tRulesMode() { nCommon::ProcessSwitches().fRulesMode = fWas; }
    // A copy would put the old value back a second time, perhaps in the middle of another test's
    // use of the switch.
    tRulesMode(const tRulesMode&) = delete;
    tRulesMode& operator=(const tRulesMode&) = delete;

private:
    bool fWas;
};

// A full set built from a row over fake services.
class tBuiltShip {
public:
    explicit tBuiltShip(const tShipSpecs& spec)
    {
        // The counter lives outside the ship, so it is set before the build to start the IDs alike
        // whatever was built earlier.
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
    }
    // The row must ask for damage control, since the pointer is followed without a check.
    tDamageControlSystem& DamageControl() { return *fSet.GetDamageControl(); }

    // Declared before the set, whose initialiser takes it; members are built in this order and
    // destroyed in reverse, so the services outlast the set.
    tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// The cruiser's row with its engines alone (centre 4, left 15, right 15, impulse 4, APR
// 4 boxes) and damage control.
tShipSpecs EngineRow()
{
    // Shields, lab and officers are left at the row's defaults, as the tests built on this row
    // look at the engines and the emergency alone.
    tShipSpecs spec;
    spec.fSizeClass = 3;
    spec.fLeftWarp = 15;
    spec.fRightWarp = 15;
    spec.fCenterWarp = 4;
    spec.fImpulse = 4;
    spec.fAPR = 4;
    spec.fDamageControl = 4;
    return spec;
}

// Shield repair.

struct tRateCase {
    const char* fName;
    bool fRulesMode;
    int32_t fLabBoxes;
    int32_t fScienceRank;
    // Points per turn, before the step is multiplied in.
    float fRate;
};

// Checks the rate twice for each case: as the getter answers it, and as the points a damaged
// shield really receives from an update.
class ShieldRepairRate : public testing::TestWithParam<tRateCase> {};

TEST_P(ShieldRepairRate, GrowsWithTheLabAndATopRankScienceOfficer)
{
    const tRateCase& c = GetParam();
    // Declared before the ship so that the mode holds through the build and the updates, and is
    // put back last.
    tRulesMode rules(c.fRulesMode);
    tShipSpecs spec = nShipRows::Cruiser();
    spec.fLab = c.fLabBoxes;
    tBuiltShip ship(spec);
    ship.fSet.GetScienceOfficer()->SetOfficerRank(c.fScienceRank);
    EXPECT_FLOAT_EQ(ship.DamageControl().GetShieldRepairRate(), c.fRate);

    // A damaged shield is ordered to full health and given rate x step points (below
    // the reserve a repair keeps, so they stay as the excess).
    tShieldSystem* fore = ship.fSet.GetForeShield();
    // Any loss below the maximum is enough for the walk to give an order.
    fore->RemoveHealth(300);
    ship.DamageControl().Update(kStep);
    EXPECT_EQ(fore->GetRepairMode(), tRepairableShipSystem::kRepairFullyAndMoveOn);
    EXPECT_EQ(fore->GetRepairToThisHealth(), fore->GetMaxHealth());
    // The largest case gives 0.85 x 0.1 = 0.085 point, well under the reserve of 31/128, about
    // 0.242, so no health is bought and the whole sum can be read back here.
    EXPECT_FLOAT_EQ(fore->GetExcessRepair(), c.fRate * kStep);
    // The aft shield is whole, so the walk passes it without an order.
    EXPECT_FALSE(ship.fSet.GetAftShield()->HasRepairOrder());
}

// The expected rates are written as sums to show which term each case adds. Ranks 4 and 5 with the
// same lab show that the officer's share comes at rank 5 and doesn't grow with lower ranks.
INSTANTIATE_TEST_SUITE_P(DamageControl, ShieldRepairRate,
                         testing::Values(tRateCase{"Plain", false, 0, 3, 0.15f},
                                         tRateCase{"Lab", false, 4, 3, 0.15f + 4 * 0.05f},
                                         tRateCase{"LabAndRank5", false, 4, 5, 0.15f + 4 * 0.05f + 0.5f},
                                         tRateCase{"LabAndRank4", false, 4, 4, 0.15f + 4 * 0.05f},
                                         tRateCase{"RulesModePlain", true, 0, 3, 0.1f},
                                         tRateCase{"RulesModeLab", true, 4, 3, 0.1f + 4 * 0.033f},
                                         tRateCase{"RulesModeLabAndRank5", true, 4, 5, 0.1f + 4 * 0.033f + 0.25f}),
                         CaseName<tRateCase>);

TEST(DamageControl, TheShieldWalkStopsAtTheFirstMissingShield)
{
    tShipSpecs spec = nShipRows::Cruiser();
    // SetShield counts from 1 and the group's places from 0, hence 4 here and 3 below.
    spec.SetShield(4, 0);  // place 3, the aft shield
    tBuiltShip ship(spec);
    tShieldGroup* group = ship.fSet.GetShieldGroup();
    ASSERT_EQ(group->GetShield(3), nullptr);
    // All the shields that exist are damaged, so a missing order below can only come from the walk
    // not reaching the place.
    for (int32_t place : {0, 1, 2, 4, 5})
        group->GetShield(place)->RemoveHealth(200);
    ship.DamageControl().Update(kStep);
    for (int32_t place : {0, 1, 2}) {
        EXPECT_TRUE(group->GetShield(place)->HasRepairOrder()) << place;
        EXPECT_GT(group->GetShield(place)->GetExcessRepair(), 0.0f) << place;
    }
    for (int32_t place : {4, 5})
        EXPECT_FALSE(group->GetShield(place)->HasRepairOrder()) << place;
}

TEST(DamageControl, ShieldsAreRepairedToFullHealthOverTheSteps)
{
    // The cruiser's row brings the 4 lab boxes behind the 0.35: 0.15 + 4 x 0.05.
    tBuiltShip ship(nShipRows::Cruiser());
    tShieldSystem* fore = ship.fSet.GetForeShield();
    fore->RemoveHealth(2);
    // 0.35 points a turn at 1/128 point a unit, above a reserve of 31/128.
    for (int32_t step = 0; step < 20 && fore->GetHealth() < fore->GetMaxHealth(); ++step)
        ship.DamageControl().Update(1.0f);
    EXPECT_EQ(fore->GetHealth(), fore->GetMaxHealth());
    // Reaching full health must also clear the order, or the shield would go on being given
    // points.
    EXPECT_FALSE(fore->HasRepairOrder());
}

// Engine repair, on engines that note the points they are given.

struct tEngineLog {
    // One log is shared by the five engines, so its order is the order in which the pass called
    // them.
    std::vector<std::pair<int32_t, float>> fPoints;  // kind, points
};

// Wraps a real engine class and notes the points offered before passing them on, so the engine
// still behaves as usual. It works because the pass calls ApplyRepairPoints through a base pointer
// to a virtual method. The log is held by reference and must be there for as long as points are
// given.
template <class tEngine>
class tNotingEngine : public tEngine {
public:
    tNotingEngine(tShipSystems* owner, const tSystemDescriptor& descriptor, tEngineLog& log)
        : tEngine(owner, nullptr, &descriptor, 1),
          fLog(log)
    {
    }
    float ApplyRepairPoints(float points, int32_t spare) override
    {
        fLog.fPoints.emplace_back(this->GetKind(), points);
        return tEngine::ApplyRepairPoints(points, spare);
    }

private:
    tEngineLog& fLog;
};

// Holds the services in a base class of their own. Bases are built in the order they are listed,
// before any member, so tEngineShip can hand the services to its second base already made; as a
// plain member they would not exist yet.
struct tServicesHolder {
    tFakeShipServices fServices;
};

// Five damaged engines (each one box short) and damage control on a test set.
class tEngineShip : private tServicesHolder, public nShipSysTest::tServicesOwner {
public:
    tEngineShip() : tServicesOwner(tServicesHolder::fServices)
    {
        // The kind is what the log records, so the two side warps and the centre one can be told
        // apart though they share a class.
        fCenter = Add(new tNotingEngine<tWarpEngine>(this, Damaged(kKindCenterWarp, 4), fLog));
        fLeft = Add(new tNotingEngine<tWarpEngine>(this, Damaged(kKindLeftWarp, 15), fLog));
        fRight = Add(new tNotingEngine<tWarpEngine>(this, Damaged(kKindRightWarp, 15), fLog));
        fImpulse = Add(new tNotingEngine<tImpulseEngine>(this, Damaged(kKindImpulse, 4), fLog));
        fAPR = Add(new tNotingEngine<tAPRSystem>(this, Damaged(kKindAPR, 4), fLog));
        const tSystemDescriptor control = WholeSystem(kKindDamageControl, 4 * 128);
        fControl = Add(new tDamageControlSystem(this, nullptr, &control));
    }
    // EnginesOf asks these getters, which is how the pass meets the noting engines.
    tWarpEngine* GetCenterWarp() override { return fCenter; }
    tWarpEngine* GetLeftWarp() override { return fLeft; }
    tWarpEngine* GetRightWarp() override { return fRight; }
    tImpulseEngine* GetImpulse() override { return fImpulse; }
    tAPRSystem* GetAPR() override { return fAPR; }
    tRepairableShipSystem* Engine(int32_t index) const
    {
        // The same order as EnginesOf, so an index here is also the engine's position in the pass.
        const std::array<tRepairableShipSystem*, 5> engines = {fCenter, fLeft, fRight, fImpulse, fAPR};
        return engines[static_cast<size_t>(index)];
    }

    tFakeShipServices& Services() { return tServicesHolder::fServices; }

    tEngineLog fLog;
    tDamageControlSystem* fControl = nullptr;

private:
    static tSystemDescriptor Damaged(int32_t kind, int32_t boxes)
    {
        tSystemDescriptor descriptor = WholeSystem(kind, boxes * 128);
        // One box of 128 off a whole system: 15 boxes start at 1920 and end at 1792, with the
        // maximum untouched.
        descriptor.fHealth -= 128;
        return descriptor;
    }
    tWarpEngine* fCenter = nullptr;
    tWarpEngine* fLeft = nullptr;
    tWarpEngine* fRight = nullptr;
    tImpulseEngine* fImpulse = nullptr;
    tAPRSystem* fAPR = nullptr;
};

struct tPassCase {
    const char* fName;
    int32_t fOrdered;  // engine index 0 to 4 (centre, left, right, impulse, APR)
    bool fEmergency;
    // In the order of the calls. Engines before the ordered one are missing here, as they are
    // given nothing, though they are damaged too.
    std::vector<std::pair<int32_t, float>> fPoints;  // kind, points per turn
};

// Puts an order on one engine and compares the full list of calls the pass makes, so a call too
// many fails as surely as one too few.
class EngineRepair : public testing::TestWithParam<tPassCase> {};

TEST_P(EngineRepair, GivesPointsFromTheFirstOrderedEngineOn)
{
    tEngineShip ship;
    ship.Engine(GetParam().fOrdered)->SetRepairOrder(tRepairableShipSystem::kRepairFully, 0);
    if (GetParam().fEmergency)
        ship.fControl->StartEmergencyRepair();
    ship.fControl->Update(kStep);
    // Must stop the test on a mismatch, since the loop indexes the log by the expected count.
    ASSERT_EQ(ship.fLog.fPoints.size(), GetParam().fPoints.size());
    for (size_t i = 0; i < GetParam().fPoints.size(); ++i) {
        EXPECT_EQ(ship.fLog.fPoints[i].first, GetParam().fPoints[i].first) << i;
        EXPECT_FLOAT_EQ(ship.fLog.fPoints[i].second, GetParam().fPoints[i].second * kStep) << i;
    }
    // An order already stands, so the pass leaves before the random choice although the other
    // engines are damaged without one.
    EXPECT_EQ(ship.Services().fSequence.fScaledDraws, 0u);
}

// At a step of 0.1 the normal rate gives 0.32 point and the emergency rate 3.2. In the emergency
// cases the first engine to be given points takes the high rate and those after it fall back to
// the normal one.
INSTANTIATE_TEST_SUITE_P(
    DamageControl, EngineRepair,
    testing::Values(tPassCase{"AnOrderOnTheLeftWarp",
                              1,
                              false,
                              {{kKindLeftWarp, 3.2f}, {kKindRightWarp, 3.2f}, {kKindImpulse, 3.2f}, {kKindAPR, 3.2f}}},
                    tPassCase{"AnEmergencyWithAnOrderOnTheRightWarp",
                              2,
                              true,
                              {{kKindRightWarp, 32.0f}, {kKindImpulse, 3.2f}, {kKindAPR, 3.2f}}},
                    tPassCase{"AnEmergencyWithAnOrderOnTheCentreWarp",
                              0,
                              true,
                              {{kKindCenterWarp, 32.0f},
                               {kKindLeftWarp, 3.2f},
                               {kKindRightWarp, 3.2f},
                               {kKindImpulse, 3.2f},
                               {kKindAPR, 3.2f}}},
                    tPassCase{"AnOrderOnTheAPR", 4, false, {{kKindAPR, 3.2f}}}),
    CaseName<tPassCase>);

// The impulse engine and the APR after it are still called, with 0 points. The time left stays at
// 3 because nothing is taken from it, so the emergency outlives the step.
TEST(DamageControl, AStepOfNoTimeGivesNoEmergencyBonus)
{
    tEngineShip ship;
    ship.Engine(3)->SetRepairOrder(tRepairableShipSystem::kRepairFully, 0);
    ship.fControl->StartEmergencyRepair();
    ship.fControl->Update(0.0f);
    ASSERT_EQ(ship.fLog.fPoints.size(), 2u);
    EXPECT_EQ(ship.fLog.fPoints[0].second, 0.0f);
    EXPECT_TRUE(ship.fControl->IsEmergencyRepairRunning());
}

// The random order: weights are the repair needs (missing boxes x importance: 2 for a
// warp engine, 1 for the impulse engine and the APR).

struct tChoiceCase {
    const char* fName;
    std::vector<int32_t> fMissingBoxes;  // centre, left, right, impulse, APR
    int32_t fPick;                       // the draw below the sum of the weights
    int32_t fChosen;                     // engine index
};

// Runs on a fully built ship with real engines, so the needs come from the systems' own repair
// costs and health and not from the test.
class EngineChoice : public testing::TestWithParam<tChoiceCase> {};

TEST_P(EngineChoice, OrdersOneDamagedEngineByItsNeed)
{
    const tChoiceCase& c = GetParam();
    tBuiltShip ship(EngineRow());
    const std::array<tRepairableShipSystem*, 5> engines = {ship.fSet.GetCenterWarp(), ship.fSet.GetLeftWarp(),
                                                           ship.fSet.GetRightWarp(), ship.fSet.GetImpulse(),
                                                           ship.fSet.GetAPR()};
    int32_t sum = 0;
    for (size_t i = 0; i < engines.size(); ++i) {
        engines[i]->RemoveHealth(c.fMissingBoxes[i] * 128);
        // Added up from the same GetRepairNeed(0) calls the pass makes, so the scripted bound
        // equals the total it draws below.
        sum += engines[i]->GetRepairNeed(0);
    }
    ship.fServices.fSequence.ScriptBelow(c.fPick, sum);
    ship.DamageControl().Update(kStep);
    // One choice costs one draw, however many engines are damaged.
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, 1u);
    for (size_t i = 0; i < engines.size(); ++i) {
        const bool chosen = static_cast<int32_t>(i) == c.fChosen;
        // Mode 0 stands for no order; the chosen engine is ordered for its next box, not for full
        // health.
        EXPECT_EQ(engines[i]->GetRepairMode(), chosen ? tRepairableShipSystem::kRepairNextBox : 0u) << i;
    }
    // The next step repairs it and the engines after it, and draws nothing.
    ship.DamageControl().Update(kStep);
    // The order from the first step is seen now, so the pass returns before drawing again.
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, 1u);
}

// Missing boxes 0, 1, 0, 3, 0 weigh 0, 2, 0, 3, 0, which sum to 5: picks 0 and 1 fall to the left
// warp, 2 to 4 to the impulse engine. The cases take both ends of each range. The APR alone weighs
// 1, so 0 is its one possible pick.
INSTANTIATE_TEST_SUITE_P(DamageControl, EngineChoice,
                         testing::Values(tChoiceCase{"TheAPRAlone", {0, 0, 0, 0, 1}, 0, 4},
                                         tChoiceCase{"TheLeftWarpByTheFirstDraw", {0, 1, 0, 3, 0}, 0, 1},
                                         tChoiceCase{"TheLeftWarpByItsLastDraw", {0, 1, 0, 3, 0}, 1, 1},
                                         tChoiceCase{"TheImpulseAfterTheLeftWarp", {0, 1, 0, 3, 0}, 2, 3},
                                         tChoiceCase{"TheImpulseByTheLastDraw", {0, 1, 0, 3, 0}, 4, 3}),
                         CaseName<tChoiceCase>);

// With no damage seen the pass ends before it works out weights, so the shared sequence stays
// where it was.
TEST(DamageControl, WholeEnginesAreNotOrderedAndNothingIsDrawn)
{
    tBuiltShip ship(EngineRow());
    ship.DamageControl().Update(kStep);
    EXPECT_FALSE(ship.fSet.GetLeftWarp()->HasRepairOrder());
    EXPECT_EQ(ship.fServices.fSequence.fScaledDraws, 0u);
}

// The emergency.

struct tEmergencyCase {
    const char* fName;
    bool fOneEngine;
    // The update on which the time should reach 0: 3 / (5 x 0.1) = 6 with five engines, 3 / 0.1 =
    // 30 with one.
    int32_t fStepsRunning;  // of 0.1 turn
};

// Runs an emergency from start to end and checks what the getters answer before, during and after
// it.
class EmergencyRepair : public testing::TestWithParam<tEmergencyCase> {};

TEST_P(EmergencyRepair, ItsTimeFallsOncePerEngine)
{
    tShipSpecs spec = EngineRow();
    if (GetParam().fOneEngine) {
        // A count of 0 leaves the system out of the ship, so the timer falls once per update, for
        // the impulse engine.
        spec.fLeftWarp = spec.fRightWarp = spec.fCenterWarp = spec.fAPR = 0;
    }
    tBuiltShip ship(spec);
    tDamageControlSystem& control = ship.DamageControl();
    // The impulse engine is the one present in both cases, so damaging it lets the emergency start
    // in either.
    ship.fSet.GetImpulse()->RemoveHealth(128);
    ASSERT_TRUE(control.CanStartEmergencyRepair());
    control.StartEmergencyRepair();
    // Refused because one is running, although the engine is still damaged.
    EXPECT_FALSE(control.CanStartEmergencyRepair());
    EXPECT_EQ(control.GetEmergencyRepairProgress(), 0.0f);
    for (int32_t step = 0; step < GetParam().fStepsRunning - 1; ++step)
        control.Update(kStep);
    EXPECT_TRUE(control.IsEmergencyRepairRunning());
    // One update before the end, five engines have used 2.5 of 3 turns, about 0.83, and one engine
    // 2.9, about 0.97.
    EXPECT_GT(control.GetEmergencyRepairProgress(), 0.5f);
    // Two updates, because the emergency ends when the time falls below 0 and not at 0. Rounding
    // can leave the sum of the steps on either side of 0 at the first, and the second settles it.
    control.Update(kStep);
    control.Update(kStep);
    EXPECT_FALSE(control.IsEmergencyRepairRunning());
    // Progress goes back to 0 at the end and doesn't stay at 1, as it is 0 whenever none runs.
    EXPECT_EQ(control.GetEmergencyRepairProgress(), 0.0f);
    EXPECT_EQ(control.GetEmergencyTimeLeft(), 0.0f);
}

// 0.6 turn with five engines, 3.0 with one.
INSTANTIATE_TEST_SUITE_P(DamageControl, EmergencyRepair,
                         testing::Values(tEmergencyCase{"FiveEngines", false, 6},
                                         tEmergencyCase{"OneEngine", true, 30}),
                         CaseName<tEmergencyCase>);

TEST(DamageControl, NoEmergencyCanStartWithEveryEngineWholeOrWithoutEngines)
{
    tBuiltShip ship(EngineRow());
    EXPECT_FALSE(ship.DamageControl().CanStartEmergencyRepair());
    // Damage control alone: EnginesOf then gives five nulls, which both the check and the pass
    // have to skip.
    tShipSpecs none;
    none.fDamageControl = 2;
    tBuiltShip bare(none);
    EXPECT_FALSE(bare.DamageControl().CanStartEmergencyRepair());
    bare.DamageControl().Update(kStep);
    EXPECT_EQ(bare.fServices.fSequence.fScaledDraws, 0u);
}

// The size class index.

struct tSizeCase {
    const char* fName;
    int32_t fBoxes;
    int32_t fIndex;
};

// Feeds whole boxes at 128 health each; the kind of the probe plays no part, as the index is
// worked out from the maximum health alone.
class SizeClassIndex : public testing::TestWithParam<tSizeCase> {};

TEST_P(SizeClassIndex, FollowsTheMaximumWholeBoxes)
{
    nShipSysTest::tRepairProbe system(kKindLab);
    system.SetHealthAndMaximum(GetParam().fBoxes * 128);
    EXPECT_EQ(GetSizeClassIndex(&system), GetParam().fIndex);
}

// The cases sit on both sides of the steps in the rule: 4 and 5 boxes, 6 and 7, 11 and 12. Boxes 5
// and 6 share index 4, which is why the offset grows from one to two after them.
INSTANTIATE_TEST_SUITE_P(DamageControl, SizeClassIndex,
                         testing::Values(tSizeCase{"Boxes0", 0, 0}, tSizeCase{"Boxes1", 1, 0},
                                         tSizeCase{"Boxes2", 2, 1}, tSizeCase{"Boxes3", 3, 2},
                                         tSizeCase{"Boxes4", 4, 3}, tSizeCase{"Boxes5", 5, 4},
                                         tSizeCase{"Boxes6", 6, 4}, tSizeCase{"Boxes7", 7, 5},
                                         tSizeCase{"Boxes10", 10, 8}, tSizeCase{"Boxes11", 11, 9},
                                         tSizeCase{"Boxes12", 12, 10}, tSizeCase{"Boxes20", 20, 10}),
                         CaseName<tSizeCase>);

// The null check gives 0 boxes, so no system lands in the same class as one of 0 or 1 box.
TEST(DamageControl, NoSystemHasSizeClassIndexZero)
{
    EXPECT_EQ(GetSizeClassIndex(nullptr), 0);
}

// The group and its members.

TEST(DamageControl, TheGroupHoldsDamageControlAndInternalRepairAndUpdatesOnlyDamageControl)
{
    // Declared before the set that is given it, so it is destroyed after the set.
    tFakeShipServices services;
    tShipSystemsExt set(nullptr, services);
    // The battery stands between the two members on purpose: the group must skip it and still find
    // the one behind it.
    const std::vector<tSystemDescriptor> members = {
        WholeSystem(kKindDamageControl, 512), WholeSystem(kKindBattery, 128), WholeSystem(kKindInternalRepair, 384)};
    tIndividualShipSystem* made = set.CreateSystems(kKindDamageControlGroup, tShipSystemsExt::kDamageControlGroupIndex,
                                                    members.data(), static_cast<int32_t>(members.size()));
    tDamageControlGroupSystem* group = set.GetDamageControlGroup();
    ASSERT_EQ(made, group);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetSubSystems()->mGetCount(), 2u);
    // 512 + 384 without the battery's 128, so the skipped descriptor adds nothing to the health
    // either.
    EXPECT_EQ(group->GetMaxHealth(), 896);
    EXPECT_EQ(group->GetKind(), kKindDamageControlGroup);
    EXPECT_EQ(group->GetPowerPriority(), 20);
    EXPECT_EQ(group->GetPowerCategory(), 2);

    tDamageControlSystem* control = set.GetDamageControl();
    tInternalRepairSystem* repair = set.GetInternalRepair();
    ASSERT_NE(control, nullptr);
    ASSERT_NE(repair, nullptr);
    EXPECT_EQ(control->GetKind(), kKindDamageControl);
    EXPECT_EQ(control->GetPowerPriority(), 20);
    EXPECT_EQ(control->GetRepairCostPerBox(), 3);
    EXPECT_EQ(control->GetRepairImportance(), 0);
    EXPECT_EQ(control->GetPowerCategory(), 2);
    EXPECT_EQ(repair->GetKind(), kKindInternalRepair);
    EXPECT_EQ(repair->GetPowerPriority(), 20);
    EXPECT_EQ(repair->GetRepairCostPerBox(), 6);
    EXPECT_EQ(repair->GetRepairImportance(), 0);
    // Internal repair differs here from damage control and the group, which both answer 2.
    EXPECT_EQ(repair->GetPowerCategory(), 0);

    // Hits start both flickers; the group's update runs damage control's only.
    control->DamageHalfBox();
    repair->DamageHalfBox();
    group->Update(kStep);
    // The flicker falls by one step, which shows that the group passed its own step on to damage
    // control.
    EXPECT_FLOAT_EQ(control->GetDamageFlickerTime(), tRepairableShipSystem::kFlickerTurns - kStep);
    // Still at its full time, so the group's update never reached internal repair.
    EXPECT_EQ(repair->GetDamageFlickerTime(), tRepairableShipSystem::kFlickerTurns);
}

TEST(DamageControl, DrawsNoPowerAndHandsEveryOfferBack)
{
    tBuiltShip ship(nShipRows::Cruiser());
    tDamageControlSystem& control = ship.DamageControl();
    // A rate that isn't 0 shows that the consumption ignores it and answers 0 regardless.
    control.SetPowerConsumptionRate(2.0f);
    EXPECT_EQ(control.GetPowerConsumption(), 0.0f);
    EXPECT_EQ(control.TakeEnergy(5.0f, kStep), 5.0f);
    // A step of no time skips the charge, and the offer still comes back whole.
    EXPECT_EQ(control.TakeEnergy(5.0f, 0.0f), 5.0f);
}

}  // namespace

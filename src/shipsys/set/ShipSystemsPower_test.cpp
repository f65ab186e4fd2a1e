/*
 * Exercises the energy step of a ship's set, its speed and shield requests, priorities, power
 * level and capacitors. A fixture builds a set from a specification row on top of fake services,
 * and the tests set the engine time, the driver flag or the move cost there before they run a
 * step. Spy systems, a spy shield group and the fake clock write into one shared log, so a test
 * can check the order of calls as well as the resulting values. Most groups of tests are tables of
 * cases, each run on a fresh fixture.
 */
#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgEntity.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/PowerSpies.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nShipSystemsPowerTest {

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tPowerLog;
using nShipSysTest::tSpyBattery;
using nShipSysTest::tSpySet;
using nShipSysTest::tSpyShieldGroup;
using nShipSysTest::tSpySystem;

// The step expected from the fake clocks. It is 1/32, which a float holds exactly, so it can be
// compared with ==.
constexpr float kStep = 0.03125f;

// Services that log "speed" whenever the engine clock is read while a log is set (in a
// step only the speed allocation reads it).
class tClockLogServices : public tFakeShipServices {
public:
    double GetEngineTimeMicroseconds() const override
    {
        if (fClockLog != nullptr)
            fClockLog->push_back("speed");
        return fEngineTime;
    }
    // Null unless a test sets it, so building a set and sending requests leave no "speed" entries.
    // As a pointer it can also be written through from the const clock method.
    tPowerLog* fClockLog = nullptr;
};

// A set built from a row, with the services' size class from it.
class PowerTest : public testing::Test {
protected:
    void SetUp() override { SetCRTFileRootForTesting(fFolder.Path()); }

    // The size class must be in the services before a step, which takes the housekeeping from it.
    // The id counter starts at 2 for each build, so the ids do not depend on tests run earlier.
    tSpySet& Build(const tShipSpecs& spec)
    {
        fServices.fSizeClass = spec.fSizeClass;
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, spec);
        return fSet;
    }
    // A spy shield group at its index, before or after the row's systems.
    tSpyShieldGroup& AddSpyGroup()
    {
        // Makes the spy for the shield generator kind and returns null for any other. It is
        // removed again after the one call, so a later Build or CreateSystems does not go through
        // it.
        fSet.fMake = [this](tShipSystems* owner, tSystemKind kind, const tSystemDescriptor*,
                            int32_t) -> tIndividualShipSystem* {
            return kind == kKindShieldGenerator ? new tSpyShieldGroup(owner, fLog) : nullptr;
        };
        fSet.CreateSystems(kKindShieldGenerator, tShipSystemsExt::kShieldGroupIndex, nullptr, 0);
        fSet.fMake = nullptr;
        auto* group = dynamic_cast<tSpyShieldGroup*>(fSet.GetShieldGroup());
        EXPECT_NE(group, nullptr);
        return *group;
    }
    // The steps of the set at these engine times (µs).
    void StepAt(double micros)
    {
        // The time is set first because the speed allocation reads it during the step to decide
        // whether a move is due.
        fServices.fEngineTime = micros;
        fSet.Update();
    }
    // Leaves out the entries of other systems, such as "hold", "update" and "tick", so the shield
    // tests compare the group's own calls in their order.
    std::vector<std::string> GroupLog() const
    {
        std::vector<std::string> entries;
        for (const std::string& entry : fLog)
            if (entry == "need" || entry.rfind("reinforce", 0) == 0 || entry.rfind("shields", 0) == 0)
                entries.push_back(entry);
        return entries;
    }
    float Value(tMinMaxFloat* value) const { return value->GetFloatValue(); }

    nPlatform::tTestFolder fFolder;
    tPowerLog fLog;
    tClockLogServices fServices;
    tSpySet fSet{fServices};
};

TEST_F(PowerTest, AShipWithoutEnginesShowsItsHousekeepingWithNothingPaid)
{
    Build(nShipRows::FreighterWithoutShieldsOrEngines());
    fSet.Update();
    const tIndividualShipSystemList& list = *fSet.GetSystemList();
    // Size class 4 and fewer than five weapons.
    EXPECT_FLOAT_EQ(list.GetDesiredHousekeeping(), 0.5f + 0.5f);
    // Both parts stay unpaid: with no engine power, taking off 0.5 leaves less than 0 in either
    // test. They still appear as desired.
    EXPECT_FLOAT_EQ(list.GetUsedHousekeeping(), 0.0f);
    EXPECT_FLOAT_EQ(Value(fSet.ExcessPowerValue()), 0.0f);
    EXPECT_FLOAT_EQ(Value(fSet.TotalPowerUsedValue()), 0.0f);
}

// One case of the ramp: fTimes holds the engine time of each step in microseconds and fUsed the
// power in use after it, so both need the same length.
struct tRampCase {
    const char* fName;
    bool fDriven;
    float fDesired;
    std::vector<double> fTimes;
    std::vector<float> fUsed;
};

class SpeedRamp : public PowerTest, public testing::WithParamInterface<tRampCase> {};

// Starting at 2 with 5 desired, the first step moves to 3. At 1.05e6 only 0.05 s have passed and
// it stays; 1.15e6 and 1.3e6 bring 4 and 5, and then the goal is reached. The driver allocates
// speed twice in a step, but at the same engine time, so still one move is made.
TEST_P(SpeedRamp, MovesAUnitAtMostEveryTenthOfASecond)
{
    const tRampCase& c = GetParam();
    Build(nShipRows::EnginesOnly(5, 5, 0, 0, 0));
    fServices.fDrivenHere = c.fDriven;
    fSet.PowerUsedForSpeedValue()->mSetValue(2.0f);
    fSet.DesiredPowerForSpeedValue()->mSetValue(c.fDesired);
    std::vector<float> used;
    for (const double time : c.fTimes) {
        StepAt(time);
        used.push_back(Value(fSet.PowerUsedForSpeedValue()));
    }
    EXPECT_EQ(used, c.fUsed);
}

// The first two cases share their numbers because the ramp does not depend on who drives. Going
// down from 2 passes 1 and stops at 0. A gap of 0.4, smaller than a unit, is closed in one move.
INSTANTIATE_TEST_SUITE_P(
    Power, SpeedRamp,
    testing::Values(tRampCase{"DrivenHere", true, 5.0f, {1.0e6, 1.05e6, 1.15e6, 1.3e6, 1.45e6}, {3, 3, 4, 5, 5}},
                    tRampCase{"Elsewhere", false, 5.0f, {1.0e6, 1.05e6, 1.15e6, 1.3e6, 1.45e6}, {3, 3, 4, 5, 5}},
                    tRampCase{"DownInOneUnit", true, 0.0f, {1.0e6, 1.2e6, 1.4e6}, {1, 0, 0}},
                    tRampCase{"LessThanAUnitInOneMove", true, 2.4f, {1.0e6, 1.2e6}, {2.4f, 2.4f}}),
    CaseName<tRampCase>);

struct tSpeedCapCase {
    const char* fName;
    int32_t fWarp;
    int32_t fImpulse;
    float fRequest;
    float fStored;
};

class SpeedCap : public PowerTest, public testing::WithParamInterface<tSpeedCapCase> {};

// The cap is the warp boxes, plus one if there are other engines: 12 and 2 impulse allow 13, not
// 14, and 12 alone allow 12.
TEST_P(SpeedCap, IsTheWarpBoxesAndOneForTheOtherEngines)
{
    const tSpeedCapCase& c = GetParam();
    // The second engine takes what halving leaves over, so an odd number of warp boxes would still
    // add up.
    Build(nShipRows::EnginesOnly(c.fWarp / 2, c.fWarp - c.fWarp / 2, 0, c.fImpulse, 0));
    // A known earlier request of 3, so the case that is no number can show that it is kept.
    fSet.DesiredPowerForSpeedValue()->mSetValue(3.0f);
    EXPECT_FLOAT_EQ(fSet.SetDesiredPowerForSpeed(c.fRequest), c.fStored);
    EXPECT_FLOAT_EQ(Value(fSet.DesiredPowerForSpeedValue()), c.fStored);
}

INSTANTIATE_TEST_SUITE_P(
    Power, SpeedCap,
    testing::Values(tSpeedCapCase{"TwelveWarpTwoImpulse", 12, 2, 40.0f, 13.0f},
                    tSpeedCapCase{"WarpAlone", 12, 0, 40.0f, 12.0f}, tSpeedCapCase{"BelowTheCap", 12, 2, 7.5f, 7.5f},
                    tSpeedCapCase{"NotANumberIsIgnored", 12, 2, std::numeric_limits<float>::quiet_NaN(), 3.0f}),
    CaseName<tSpeedCapCase>);

// A request the value's range clamps onto the power in use (-1 onto 0) restarts the
// wait for the next move.
TEST_F(PowerTest, ARequestClampedOntoThePowerInUseMakesTheNextMoveWait)
{
    // The request for -1 ends at 0, the power already in use, and starts the wait at 1.0e6. The
    // request for 4 does not shorten it: at 1.05e6 nothing has moved, and at 1.11e6, after more
    // than a tenth of a second, the first unit has.
    Build(nShipRows::EnginesOnly(5, 5, 0, 0, 0));
    fServices.fEngineTime = 1.0e6;
    EXPECT_FLOAT_EQ(fSet.SetDesiredPowerForSpeed(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(fSet.SetDesiredPowerForSpeed(4.0f), 4.0f);
    StepAt(1.05e6);
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForSpeedValue()), 0.0f);
    StepAt(1.11e6);
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForSpeedValue()), 1.0f);
}

struct tDesiredSpeedCase {
    const char* fName;
    float fSpeed;
    float fMoveCost;
    float fStored;
    float fPower;
};

class DesiredSpeed : public PowerTest, public testing::WithParamInterface<tDesiredSpeedCase> {};

TEST_P(DesiredSpeed, AsksForTheSpeedTimesTheMoveCost)
{
    const tDesiredSpeedCase& c = GetParam();
    // Thirty warp boxes and the one for the other engines allow 31, so the power for the top speed
    // is not cut by the engine cap at a move cost of 1.
    Build(nShipRows::EnginesOnly(15, 15, 4, 4, 4));
    fServices.fMoveCost = c.fMoveCost;
    EXPECT_FLOAT_EQ(fSet.SetDesiredSpeed(c.fSpeed), c.fStored);
    EXPECT_FLOAT_EQ(fSet.GetSpeedSetting(), c.fStored);
    EXPECT_FLOAT_EQ(Value(fSet.DesiredPowerForSpeedValue()), c.fPower);
}

// A speed of 40 is stored as 31. A move cost of 0 counts as 1, so a speed of 12 still asks for 12
// and not for nothing. A speed that is no number leaves both values at their initial 0.
INSTANTIATE_TEST_SUITE_P(Power, DesiredSpeed,
                         testing::Values(tDesiredSpeedCase{"ByTheMoveCost", 10.0f, 1.5f, 10.0f, 15.0f},
                                         tDesiredSpeedCase{"AtMostTheTopSpeed", 40.0f, 1.0f, 31.0f, 31.0f},
                                         tDesiredSpeedCase{"AMoveCostOfNoneCountsOne", 12.0f, 0.0f, 12.0f, 12.0f},
                                         tDesiredSpeedCase{"NotANumberIsIgnored",
                                                           std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0f}),
                         CaseName<tDesiredSpeedCase>);

struct tPassCase {
    const char* fName;
    bool fDriven;
    // The priorities of classes 0 to 4.
    std::vector<int32_t> fPriorities;
    // The whole log of one step, in order; an additional, missing or moved call fails the case.
    std::vector<std::string> fLog;
};

class PowerPasses : public PowerTest, public testing::WithParamInterface<tPassCase> {};

// One spy of each power class 0 to 3 and the spy group (class 4, first in the list by
// its power priority), at the case's priorities; a class at priority 0 is never served.
TEST_P(PowerPasses, RunInPriorityOrderWithSpeedAndShieldsFittedIn)
{
    const tPassCase& c = GetParam();
    fServices.fDrivenHere = c.fDriven;
    AddSpyGroup();
    // Replaces the maker used for the shield group. The kinds counted up from kKindLab give the
    // spies power classes 0 to 3.
    fSet.fMake = [this](tShipSystems* owner, tSystemKind kind, const tSystemDescriptor*,
                        int32_t) -> tIndividualShipSystem* {
        return new tSpySystem(owner, kind, kind - kKindLab, fLog);
    };
    for (int32_t powerClass = 0; powerClass < 4; ++powerClass)
        fSet.CreateSystems(static_cast<tSystemKind>(kKindLab + powerClass), 60 + powerClass, nullptr, 0);
    // Priorities are set once all five systems exist, since SetPriority passes the value on to the
    // systems in the list at that time.
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass) {
        const int32_t priority = c.fPriorities[static_cast<std::size_t>(powerClass)];
        fSet.SetPriority(powerClass, static_cast<uint8_t>(priority));
        EXPECT_EQ(fSet.GetPriority(powerClass), priority) << powerClass;
    }
    // Connected last, so the log holds clock reads of the step alone.
    fServices.fClockLog = &fLog;
    fSet.Update();
    EXPECT_EQ(fLog, c.fLog);
}

// "speed" stands right before "update 1" and the shield entries right after "update 4", wherever
// those passes fall. The last "need" and "speed" belong to the part of the step that every machine
// runs, and are all that a ship driven elsewhere logs before its ticks. With class 1 at priority
// 0, speed is left out of the passes but not out of that part.
INSTANTIATE_TEST_SUITE_P(
    Power, PowerPasses,
    testing::Values(
        tPassCase{"DrivenHere", true, {3, 2, 1, 5, 4}, {"need",        "hold 0",    "hold 1",   "hold 2",   "hold 3",
                                                        "update 2",    "speed",     "update 1", "update 0", "update 4",
                                                        "reinforce 0", "shields 0", "update 3", "need",     "speed",
                                                        "tick 4",      "tick 0",    "tick 1",   "tick 2",   "tick 3"}},
        tPassCase{"ClassesAtZeroGetNoPower",
                  true,
                  {0, 0, 1, 5, 0},
                  {"need", "hold 0", "hold 1", "hold 2", "hold 3", "update 2", "update 3", "need", "speed", "tick 4",
                   "tick 0", "tick 1", "tick 2", "tick 3"}},
        tPassCase{
            "Elsewhere", false, {3, 2, 1, 5, 4}, {"need", "speed", "tick 4", "tick 0", "tick 1", "tick 2", "tick 3"}}),
    CaseName<tPassCase>);

// fMoves tells whether the request must take effect; if not, each system has to keep its power
// group.
struct tPriorityCase {
    const char* fName;
    int32_t fClass;
    int32_t fPriority;
    bool fMoves;
};

class PowerPriority : public PowerTest, public testing::WithParamInterface<tPriorityCase> {};

TEST_P(PowerPriority, MovesExactlyTheSystemsOfTheClass)
{
    const tPriorityCase& c = GetParam();
    Build(nShipRows::Cruiser());
    std::vector<int32_t> before;
    std::vector<int32_t> expected;
    for (const tIndividualShipSystem* system = fSet.GetSystemList()->First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        before.push_back(system->GetPowerGroup());
        // Worked out before the change: the new priority for systems of the class if the case
        // moves, otherwise the present value. This also catches a system of another class that is
        // moved by mistake.
        expected.push_back(c.fMoves && system->GetPowerCategory() == c.fClass ? c.fPriority : system->GetPowerGroup());
    }
    fSet.SetPriority(c.fClass, static_cast<uint8_t>(c.fPriority));
    std::vector<int32_t> after;
    for (const tIndividualShipSystem* system = fSet.GetSystemList()->First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        after.push_back(system->GetPowerGroup());
    EXPECT_EQ(after, expected);
    if (c.fMoves) {
        // Proves that the ship has a system of the class whose group really changed; without it, a
        // row lacking that class would pass.
        EXPECT_NE(after, before);
        EXPECT_EQ(fSet.GetPriority(c.fClass), c.fPriority);
    }
}

// Class 1 already stands at 5, so asking for 5 changes nothing. Class 5 lies just past the last
// one. Priority 0 is accepted, while 6 and 255 are above the limit and are ignored.
INSTANTIATE_TEST_SUITE_P(
    Power, PowerPriority,
    testing::Values(tPriorityCase{"TheCurrentValue", 1, 5, false}, tPriorityCase{"EnginesFirst", 1, 1, true},
                    tPriorityCase{"ShieldsSecond", 4, 2, true}, tPriorityCase{"ClassOutside", 5, 2, false},
                    tPriorityCase{"PriorityZero", 1, 0, true}, tPriorityCase{"PrioritySix", 1, 6, false},
                    tPriorityCase{"PriorityAByteHigh", 3, 255, false}),
    CaseName<tPriorityCase>);

// Engines of 10, size class 3 (housekeeping 1.5), shields up needing 2 to stand.
class ShieldPower : public PowerTest {
protected:
    tSpyShieldGroup& Group()
    {
        Build(nShipRows::EnginesOnly(5, 5, 0, 0, 0));
        tSpyShieldGroup& group = AddSpyGroup();
        group.fNeed = 2.0f;
        group.SetTrueOnline(true);
        // Drops what the setup logged, so the tests see the entries of their own steps.
        fLog.clear();
        return group;
    }
};

TEST_F(ShieldPower, TheGroupIsPaidItsUpkeepTakesItBackAndReceivesItsRequestedCharge)
{
    tSpyShieldGroup& group = Group();
    group.fCharge = 3.0f;
    group.fCapacitor = 1.25f;
    fSet.SetDesiredPowerForShields(2.0f);
    fSet.Update();
    // The first "need" is the upkeep paid in the energy distribution, the next two entries come
    // from AllocateShields, and the last "need" is the second payment, which every machine makes.
    EXPECT_EQ(GroupLog(), (std::vector<std::string>{"need", "reinforce 2", "shields 3", "need"}));
    EXPECT_EQ(group.fSteps, (std::vector<float>{kStep}));
    // The upkeep of 2 counts once although it is paid twice in the step, because the second
    // payment is not booked.
    EXPECT_FLOAT_EQ(fSet.GetSystemList()->GetDesiredHousekeeping(), 1.5f + 2.0f);
    EXPECT_FLOAT_EQ(fSet.GetSystemList()->GetUsedHousekeeping(), 1.5f + 2.0f);
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForShieldsValue()), 3.0f);
    // 10 - 1.5 - 2 + 2 - 3.
    EXPECT_FLOAT_EQ(Value(fSet.ExcessPowerValue()), 5.5f);
    EXPECT_FLOAT_EQ(Value(fSet.ShieldReserveValue()), 1.25f);
    EXPECT_FLOAT_EQ(group.GetUpkeepPower(), 2.0f);
}

// After the housekeeping of 1.5 and the upkeep of 2, 6.5 is left; the upkeep handed back makes it
// 8.5. That is short of the 30 requested, so the group gets all of it and no excess remains.
TEST_F(ShieldPower, AGroupAskingMoreThanIsLeftGetsAllOfIt)
{
    tSpyShieldGroup& group = Group();
    group.fCharge = 30.0f;
    fSet.SetDesiredPowerForShields(2.0f);
    fSet.Update();
    EXPECT_EQ(group.fGiven, (std::vector<float>{8.5f}));
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForShieldsValue()), 8.5f);
    EXPECT_FLOAT_EQ(Value(fSet.ExcessPowerValue()), 0.0f);
}

TEST_F(ShieldPower, InANebulaTheShieldsGetNoMoreThanTheyHeld)
{
    tSpyShieldGroup& group = Group();
    group.fCharge = 3.0f;
    fServices.fNebulaActive = true;
    fSet.SetDesiredPowerForShields(2.0f);
    fSet.Update();
    // The request is 3, but the nebula limits the charge to the upkeep of 2 held at that moment.
    EXPECT_EQ(group.fGiven, (std::vector<float>{2.0f}));
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForShieldsValue()), 2.0f);
}

TEST_F(ShieldPower, AGeneratorThatCannotBePaidGetsNothingAndNoReinforcement)
{
    tSpyShieldGroup& group = Group();
    group.fNeed = 20.0f;
    fSet.Update();
    // A need of 20 exceeds the 8.5 available. Failing the upkeep sets the reinforcement to 0,
    // AllocateShields does so again because no power is desired, and the second payment fails in
    // the same way at the end of the step.
    EXPECT_EQ(GroupLog(),
              (std::vector<std::string>{"need", "reinforce 0", "reinforce 0", "shields 0", "need", "reinforce 0"}));
    EXPECT_FLOAT_EQ(group.GetUpkeepPower(), 0.0f);
    EXPECT_FLOAT_EQ(fSet.GetSystemList()->GetDesiredHousekeeping(), 1.5f);
}

TEST_F(ShieldPower, LoweredShieldsAreGivenNothing)
{
    tSpyShieldGroup& group = Group();
    group.SetTrueOnline(false);
    group.fCharge = 3.0f;
    fSet.Update();
    EXPECT_EQ(GroupLog(), (std::vector<std::string>{"need", "reinforce 0", "shields 3", "need"}));
    EXPECT_FLOAT_EQ(group.GetUpkeepPower(), 0.0f);
}

struct tEventCase {
    const char* fName;
    bool fPlayer;
    std::vector<uint32_t> fEvents;
};

class ShieldEvent : public ShieldPower, public testing::WithParamInterface<tEventCase> {};

// In the first step the shields are off line and hold nothing, so the desired 2 brings them up and
// queues the event. From the second step on the upkeep is paid before the shields are served, so
// the group holds power and three steps give one event.
TEST_P(ShieldEvent, IsQueuedWhenThePlayersShieldsGetPowerAfterHoldingNone)
{
    const tEventCase& c = GetParam();
    tSpyShieldGroup& group = Group();
    group.SetTrueOnline(false);
    fServices.fPlayerShip = c.fPlayer;
    fSet.SetDesiredPowerForShields(2.0f);
    for (int32_t step = 0; step < 3; ++step)
        fSet.Update();
    EXPECT_EQ(fServices.fGameEvents, c.fEvents);
    EXPECT_TRUE(group.IsTrueOnline());
}

INSTANTIATE_TEST_SUITE_P(Power, ShieldEvent,
                         testing::Values(tEventCase{"ThePlayersShip", true, {0x100bc}},
                                         tEventCase{"AnotherShip", false, {}}),
                         CaseName<tEventCase>);

// Two ships step side by side to show that each set remembers by itself whether its battery was
// giving. One has engines of 10 that can fill a battery of 3, the other has the battery but no
// engines to fill it.
TEST_F(PowerTest, EachShipsBatteryIsCycledOnlyWhenItselfRunsEmpty)
{
    tShipSpecs charged = nShipRows::EnginesOnly(5, 5, 0, 0, 0);
    charged.fBattery = 3;
    tShipSpecs empty = nShipRows::AllZero();
    empty.fBattery = 3;
    const auto spyBattery = [](tShipSystems* owner, tSystemKind kind, const tSystemDescriptor* descriptors,
                               int32_t count) -> tIndividualShipSystem* {
        return kind == kKindBattery ? new tSpyBattery(owner, nullptr, descriptors, count) : nullptr;
    };
    fSet.fMake = spyBattery;
    Build(charged);
    tFakeShipServices otherServices;
    tSpySet other(otherServices);
    other.fMake = spyBattery;
    SetSystemIDCounter(2);
    BuildShipSystems(other, empty);
    auto* mine = dynamic_cast<tSpyBattery*>(fSet.GetBattery());
    auto* theirs = dynamic_cast<tSpyBattery*>(other.GetBattery());
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);

    fSet.Update();  // fills the battery
    fSet.Update();  // gives from it
    other.Update();
    // This battery never held charge, so finding it empty is no change and it is not switched.
    EXPECT_EQ(theirs->fSwitchedOff, 0);
    EXPECT_FLOAT_EQ(Value(fSet.BatteryChargeRatioValue()), 1.0f);

    // Drains far more than 3 boxes can hold. The first step then finds the battery empty after it
    // had been giving and switches it off and on. That clears the memory, so the second step does
    // not do it again.
    mine->DischargeBattery(100.0f, 1.0f);
    fSet.Update();
    fSet.Update();
    EXPECT_EQ(mine->fSwitchedOff, 1);
    EXPECT_EQ(theirs->fSwitchedOff, 0);
}

struct tLevelCase {
    const char* fName;
    float fLevel;
};

class PowerLevel : public PowerTest, public testing::WithParamInterface<tLevelCase> {};

TEST_P(PowerLevel, SetsEverySystemsHealthToThatFractionOfItsMaximum)
{
    const tLevelCase& c = GetParam();
    Build(nShipRows::Cruiser());
    // Lowers the health first, so the case of 1 has something to repair and cannot pass on a ship
    // that was whole from the start.
    fSet.SetPowerLevel(0.25f);
    fSet.SetPowerLevel(c.fLevel);
    std::vector<const tIndividualShipSystem*> plain;
    std::vector<const tIndividualShipSystemList*> lists{fSet.GetSystemList()};
    // Walks the groups with a stack of lists, replacing each group by its members. The systems
    // left over are those without subsystems, whose health the level sets directly.
    while (!lists.empty()) {
        const tIndividualShipSystemList* list = lists.back();
        lists.pop_back();
        for (const tIndividualShipSystem* system = list->First(); system != nullptr;
             system = tIndividualShipSystemList::Next(system)) {
            if (system->GetSubSystems() != nullptr)
                lists.push_back(system->GetSubSystems());
            else
                plain.push_back(system);
        }
    }
    // Guards against a walk that finds few or no systems, where the loop below would check almost
    // nothing.
    ASSERT_GT(plain.size(), 20u);
    for (const tIndividualShipSystem* system : plain)
        EXPECT_EQ(system->GetHealth(), static_cast<int32_t>(static_cast<float>(system->GetMaxHealth()) * c.fLevel))
            << system->GetKind();
    if (c.fLevel == 1.0f) {
        EXPECT_FLOAT_EQ(Value(fSet.HealthValue()), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Power, PowerLevel, testing::Values(tLevelCase{"Whole", 1.0f}, tLevelCase{"Half", 0.5f}),
                         CaseName<tLevelCase>);

// Holds the operations as member pointers, so both capacitors run through the same steps and must
// keep the same limits.
struct tCapacitorCase {
    const char* fName;
    int32_t fKind;
    int32_t fIndex;
    void (tShipSystemsExt::*fCompute)();
    float (tShipSystemsExt::*fMaximum)();
    float (tShipSystemsExt::*fOnLine)();
    void (tShipSystemsExt::*fAdd)(float);
    void (tShipSystemsExt::*fDraw)(float);
    void (tShipSystemsExt::*fSet)(float);
    float (tShipSystemsExt::*fCharge)();
};

class Capacitor : public PowerTest, public testing::WithParamInterface<tCapacitorCase> {};

// One bank of 3 boxes holding 2 each: a capacitor of 6.
TEST_P(Capacitor, StaysWithinItsMaximumAndIgnoresRequestsThatAreNoNumber)
{
    const tCapacitorCase& c = GetParam();
    fSet.fMake = [](tShipSystems* owner, tSystemKind kind, const tSystemDescriptor*,
                    int32_t) -> tIndividualShipSystem* {
        auto* bank = new nShipSysTest::tPlainProbe(kind);
        bank->SetOwner(owner);
        // Three boxes of health at a charge of 2 each make the expected capacity of 6.
        bank->SetHealthAndMaximum(3 * tIndividualShipSystem::kHealthPerBox);
        bank->SetMaxCharge(2.0f);
        return bank;
    };
    tIndividualShipSystem* bank = fSet.CreateSystems(static_cast<tSystemKind>(c.fKind), c.fIndex, nullptr, 0);
    ASSERT_NE(bank, nullptr);
    (fSet.*c.fCompute)();
    EXPECT_FLOAT_EQ((fSet.*c.fMaximum)(), 6.0f);
    EXPECT_FLOAT_EQ((fSet.*c.fOnLine)(), 6.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct tStep {
        void (tShipSystemsExt::*fOperation)(float);
        float fAmount;
        float fCharge;
    };
    // The charge carries over from one step to the next. Adding 10 stops at 6, drawing 2.5 leaves
    // 3.5, and two requests that are no number keep it. Drawing 8 stops at 0, setting 9 stops at
    // 6, and setting -1 ends at 0.
    for (const tStep& step : {tStep{c.fAdd, 10.0f, 6.0f}, tStep{c.fDraw, 2.5f, 3.5f}, tStep{c.fAdd, nan, 3.5f},
                              tStep{c.fDraw, nan, 3.5f}, tStep{c.fDraw, 8.0f, 0.0f}, tStep{c.fSet, 9.0f, 6.0f},
                              tStep{c.fSet, nan, 6.0f}, tStep{c.fSet, -1.0f, 0.0f}}) {
        (fSet.*step.fOperation)(step.fAmount);
        EXPECT_FLOAT_EQ((fSet.*c.fCharge)(), step.fCharge);
    }
    // A bank off line no longer counts towards the energy on line.
    bank->SetOffLine();
    EXPECT_FLOAT_EQ((fSet.*c.fOnLine)(), 0.0f);
}

using tSet = tShipSystemsExt;
// Each bank sits at an index inside the range its own sum visits; the Lumenar sum on line starts
// at 59, so index 60 is counted.
INSTANTIATE_TEST_SUITE_P(
    Power, Capacitor,
    testing::Values(tCapacitorCase{"Lumenar", kKindQv1, 60, &tSet::ComputeMaxLumenarCapacity,
                                   &tSet::GetMaxLumenarCapacity, &tSet::GetLumenarEnergyOnLine, &tSet::AddLumenarCharge,
                                   &tSet::DrawLumenarCharge, &tSet::SetLumenarCharge, &tSet::GetLumenarCharge},
                    tCapacitorCase{"QRB", kKindQRB, 50, &tSet::ComputeMaxQRBCapacity, &tSet::GetMaxQRBCapacity,
                                   &tSet::GetQRBEnergyOnLine, &tSet::AddQRBCharge, &tSet::DrawQRBCharge,
                                   &tSet::SetQRBCharge, &tSet::GetQRBCharge}),
    CaseName<tCapacitorCase>);

struct tSpeedMessageCase {
    const char* fName;
    bool fDriven;
    float fMoveCost;
    // The speeds expected in the queued messages, in order; empty if the machine must send none.
    std::vector<float> fSpeeds;
};

class SpeedMessage : public PowerTest, public testing::WithParamInterface<tSpeedMessageCase> {};

// Engines of 6 with a box lost and a desired power of 6: 3.5 is left for speed in the
// passes (after the housekeeping of 1.5) and 5 in the step every machine runs.
TEST_P(SpeedMessage, GoesOutFromTheDriverAtEveryShortAllocation)
{
    const tSpeedMessageCase& c = GetParam();
    Build(nShipRows::EnginesOnly(3, 3, 0, 0, 0));
    fServices.fDrivenHere = c.fDriven;
    fServices.fMoveCost = c.fMoveCost;
    fServices.fShipID = 1024;
    // One box less leaves an engine power of 5, short of the 6 desired, so both allocations of the
    // driver's step fall short and each queues a message.
    fSet.GetLeftWarp()->RemoveHealth(tIndividualShipSystem::kHealthPerBox);
    fSet.DesiredPowerForSpeedValue()->mSetValue(6.0f);
    StepAt(1.0e6);
    std::vector<float> speeds;
    for (const auto& queued : fServices.fNet.fQueued) {
        EXPECT_EQ(queued.fId, 1);
        EXPECT_EQ(queued.fTarget, 1024);
        EXPECT_EQ(queued.fDelay, 250.0);
        EXPECT_EQ(queued.fTable, tNetMsg_kAdjustSpeed::mGetFieldTable());
        const tNetMsg_kAdjustSpeed cut{nShipSysTest::BodyFloat(queued, 0)};
        EXPECT_TRUE(cut.IsCut());
        speeds.push_back(cut.CutSpeed());
    }
    // A cut travels as -1 - speed, to within a float's rounding.
    ASSERT_EQ(speeds.size(), c.fSpeeds.size());
    for (size_t i = 0; i < speeds.size(); ++i)
        EXPECT_FLOAT_EQ(speeds[i], c.fSpeeds[i]) << i;
    // The power in use rises from 0 by a single unit, however much the engines could give, and
    // does so on a machine that does not drive as well.
    EXPECT_FLOAT_EQ(Value(fSet.PowerUsedForSpeedValue()), 1.0f);
}

// The speed sent is the available power divided by the move cost: 3.5 and 5 become about 2.33 and
// 3.33 at a cost of 1.5. They stay as they are at a cost of 0, which counts as 1.
INSTANTIATE_TEST_SUITE_P(Power, SpeedMessage,
                         testing::Values(tSpeedMessageCase{"ByTheMoveCost", true, 1.5f, {3.5f / 1.5f, 5.0f / 1.5f}},
                                         tSpeedMessageCase{"AMoveCostOfNoneCountsOne", true, 0.0f, {3.5f, 5.0f}},
                                         tSpeedMessageCase{"NotFromElsewhere", false, 1.0f, {}}),
                         CaseName<tSpeedMessageCase>);

// Engines of 10 less the housekeeping of 1.5, of which speed takes 2 after its ramp.
TEST_F(PowerTest, AllPowerIntoSpeedAsksForWhatSpeedAndTheExcessHold)
{
    Build(nShipRows::EnginesOnly(5, 5, 0, 0, 0));
    fSet.SetDesiredPowerForSpeed(3.0f);
    fSet.PowerUsedForSpeedValue()->mSetValue(1.0f);
    StepAt(1.0e6);
    // Checked first because the request is built from these two values: one move brings speed from
    // 1 to 2, and 10 - 1.5 - 2 leaves 6.5. Together they are the 8.5 expected below, within the
    // cap of 10 warp boxes.
    ASSERT_FLOAT_EQ(Value(fSet.PowerUsedForSpeedValue()), 2.0f);
    ASSERT_FLOAT_EQ(Value(fSet.ExcessPowerValue()), 6.5f);
    fSet.PutAllPowerIntoSpeed();
    EXPECT_FLOAT_EQ(Value(fSet.DesiredPowerForSpeedValue()), 8.5f);
}

TEST_F(PowerTest, TheDesiredPowerOfAClassAddsSpeedToEnginesAndShieldsToShields)
{
    Build(nShipRows::EnginesOnly(5, 5, 0, 0, 0));
    fSet.SetDesiredSpeed(4.0f);
    fSet.SetDesiredPowerForShields(3.0f);
    // An infinite request is ignored, so the 3 set before it still counts for class 4.
    fSet.SetDesiredPowerForShields(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(fSet.GetDesiredPowerOfClass(1), 4.0f);
    EXPECT_FLOAT_EQ(fSet.GetDesiredPowerOfClass(4), 3.0f);
    // Class 2 has no request of its own to add, and no system in this row asks for power in it.
    EXPECT_FLOAT_EQ(fSet.GetDesiredPowerOfClass(2), 0.0f);
}

}  // namespace

}  // namespace nShipSystemsPowerTest

// The fighter set: what it makes of a row, a squadron losing fighters to hits, the power
// for speed on the driving machine and elsewhere, and the neutral answers of what a small
// craft lacks. Its weapons are tested with the weapons.
#include "shipsys/set/ShipSystemsFighter.h"

#include "network/msg/NetMsgEntity.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/power/WarpEngine.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/testing/PowerSpies.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"
#include "values/Notifier.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using tQueued = nShipSysTest::tRecordingNetQueue::tQueued;

constexpr uint8_t kAdjustSpeedId = 1;

// Each test starts from a set with no systems in it; a test calls Build, fills a row of its own or
// files systems by hand.
class FighterSet : public testing::Test {
protected:
    // The counter is shared by all sets, so it starts from the same number in each test. Tests
    // that build two sets put it back to 2 before each build, so that both start numbering their
    // systems from there.
    FighterSet() { SetSystemIDCounter(2); }

    // A squadron of count fighters of hitPoints each, engines of warp + 1 boxes.
    void Build(int32_t count, int32_t hitPoints, int32_t warp = 4)
    {
        BuildShipSystems(fSet, nShipRows::Squadron(count, hitPoints, kKindNone, warp));
    }

    // Declared before fSet, which is constructed with a reference to it: members are built in this
    // order and destroyed in the reverse one.
    tFakeShipServices fServices;
    tShipSystemsFighter fSet{nullptr, fServices};
};

// Squadron of 4 fighters of 10 hit points.
struct tVolleyCase {
    // Names the case in the test's output; the damage kind and amount go in, the last two fields
    // are what must come out.
    const char* fName;
    int32_t fKind;
    int32_t fAmount;
    int32_t fAlive;
    int32_t fLeadDamage;
};

class FighterVolley : public FighterSet, public testing::WithParamInterface<tVolleyCase> {};

// For kind 8 and 25 points the first fighter takes 10 and leaves 15, the second takes 10 and
// leaves 5, and the third keeps those 5 as damage: 2 fighters alive, 5 on the lead one. Kind 0
// drops the 15 left after the first fighter, so 3 remain.
TEST_P(FighterVolley, EatsTheFightersFromTheLastOneDown)
{
    const tVolleyCase& c = GetParam();
    Build(4, 10);
    // TakeVolley answers false whatever it destroys, so the outcome has to be read from the set.
    // The seed 77 has no bearing on it, since a volley draws nothing.
    EXPECT_FALSE(fSet.TakeVolley(0, c.fAmount, 77, c.fKind, 0));
    EXPECT_EQ(fSet.GetSquadronCount(), c.fAlive);
    EXPECT_EQ(fSet.GetLeadFighterDamage(), c.fLeadDamage);
    ASSERT_NE(fSet.GetExcessDamage(), nullptr);
    // Only whole boxes leave the excess damage system, one for each lost fighter. The lead
    // fighter's damage is kept by the set and doesn't show in this health.
    EXPECT_EQ(fSet.GetExcessDamage()->GetHealth(), c.fAlive * tIndividualShipSystem::kHealthPerBox);
}

// The edges are 10 and 9 points against 10 hit points: a hit equal to what is left destroys, one
// point less only hurts. Kind 8 with 40 points ends the loop with nothing left over and nobody
// alive. The amount -5 is clamped to 0 before anything is counted.
INSTANTIATE_TEST_SUITE_P(Hits, FighterVolley,
                         testing::Values(tVolleyCase{"KindEightGoesOnToTheNextFighters", 8, 25, 2, 5},
                                         tVolleyCase{"KindElevenGoesOnAlike", 11, 25, 2, 5},
                                         tVolleyCase{"OtherKindsLoseTheRestWithTheFirstFighter", 0, 25, 3, 0},
                                         tVolleyCase{"AHitOfExactlyWhatIsLeftDestroysTheFighter", 0, 10, 3, 0},
                                         tVolleyCase{"AHitShortOfItHurtsTheLeadFighter", 0, 9, 4, 9},
                                         tVolleyCase{"KindEightForEveryHitPointLosesTheSquadron", 8, 40, 0, 0},
                                         tVolleyCase{"NoDamageLosesNothing", 8, 0, 4, 0},
                                         tVolleyCase{"NegativeDamageHealsNothing", 8, -5, 4, 0}),
                         CaseName<tVolleyCase>);

// Damage short of a kill is carried from one volley to the next: 6 and 3 make 9 of the 10 points.
TEST_F(FighterSet, TheLeadFighterKeepsItsDamageUntilAHitFinishesIt)
{
    Build(4, 10);
    fSet.TakeVolley(0, 6, 1, 0, 0);
    fSet.TakeVolley(0, 3, 2, 0, 0);
    EXPECT_EQ(fSet.GetSquadronCount(), 4);
    EXPECT_EQ(fSet.GetLeadFighterDamage(), 9);
    // One point finishes it; kind 0 loses the rest.
    fSet.TakeVolley(0, 5, 3, 0, 0);
    // One point was left to take, so the 5 points cost just one fighter. The next one starts
    // undamaged, because kind 0 throws the other 4 away.
    EXPECT_EQ(fSet.GetSquadronCount(), 3);
    EXPECT_EQ(fSet.GetLeadFighterDamage(), 0);
}

struct tDriverCase {
    const char* fName;
    bool fDrivenHere;
};

class FighterLoss : public FighterSet, public testing::WithParamInterface<tDriverCase> {};

// Both machines run the same hits and come to the same count, but only the one that drives the
// craft may declare it destroyed.
TEST_P(FighterLoss, TheLastFighterLostDestroysTheShipOnTheDrivingMachineOnly)
{
    // Set before the build and the hits, so the whole life of the set runs in the one role.
    fServices.fDrivenHere = GetParam().fDrivenHere;
    Build(2, 10);
    fSet.TakeVolley(0, 10, 5, 0, 0);
    EXPECT_FALSE(fSet.IsShipDestroyed());
    fSet.TakeVolley(0, 10, 6, 0, 0);
    EXPECT_EQ(fSet.GetSquadronCount(), 0);
    // With the last fighter gone LoseMounts sets both health and maximum to 0, on either machine.
    // That alone must not mark the ship destroyed on the copy.
    EXPECT_EQ(fSet.GetExcessDamage()->GetMaxHealth(), 0);
    EXPECT_EQ(fSet.IsShipDestroyed(), GetParam().fDrivenHere);
}

INSTANTIATE_TEST_SUITE_P(Machines, FighterLoss,
                         testing::Values(tDriverCase{"Driver", true}, tDriverCase{"Copy", false}),
                         CaseName<tDriverCase>);

// Machines stay in step only if a volley leaves the shared sequence in the state its seed gives,
// wherever the sequence stood before.
TEST_F(FighterSet, AVolleyReseedsTheSharedSequenceFromItsSeedAndDrawsNothingAfter)
{
    Build(4, 10);
    // Moves the sequence off its starting state, so that a volley which failed to reseed it would
    // show in the last check.
    for (int32_t i = 0; i < 5; ++i)
        fServices.fSequence.mNextValue();
    const uint32_t drawsBefore = fServices.fSequence.fScaledDraws;
    fSet.TakeVolley(0, 25, 4321, 8, 0);
    EXPECT_EQ(fServices.fSequence.fScaledDraws, drawsBefore);
    // A sequence that has seen nothing but the seed. If its first value equals the next one of the
    // shared sequence, the volley has set the seed and drawn nothing after it.
    nShipSysTest::tCountedSequence fresh;
    fresh.mSetSeed(4321);
    EXPECT_EQ(fServices.fSequence.mNextValue(), fresh.mNextValue());
}

// The history holds the damage of the last three volleys, newest first. Hits at a game time not
// past the window add to the newest entry, and later ones shift the entries by one first. A hit
// doesn't move the window, so once time has passed it every hit opens its own volley.
TEST_F(FighterSet, AfterTheFirstInstantEveryHitStartsANewVolley)
{
    Build(4, 100);
    int32_t count = 0;
    // Taken once and read after each hit: the entries are shifted in place, so the pointer goes on
    // showing the current history.
    const int32_t* history = fSet.GetDamageHistory(count);
    EXPECT_EQ(count, 3);
    // The instant of construction: one volley; kind 13 starts a new one even then.
    fSet.TakeVolley(0, 3, 1, 0, 0);
    fSet.TakeVolley(0, 4, 2, 0, 0);
    EXPECT_EQ((std::vector<int32_t>(history, history + 3)), (std::vector<int32_t>{7, 0, 0}));
    fSet.TakeVolley(0, 1, 3, 13, 0);
    EXPECT_EQ((std::vector<int32_t>(history, history + 3)), (std::vector<int32_t>{1, 7, 0}));
    // Any time past the window will do. The hit of 2 turns 1, 7, 0 into 2, 1, 7, and the hit of 5
    // makes 5, 2, 1, so the 7 falls off the end.
    fServices.fGameTime = 0.001;
    fSet.TakeVolley(0, 2, 4, 0, 0);
    fSet.TakeVolley(0, 5, 5, 0, 0);
    EXPECT_EQ((std::vector<int32_t>(history, history + 3)), (std::vector<int32_t>{5, 2, 1}));
}

// A hit of 4 on 10 hit points destroys no box, so the total must take the lead fighter's damage
// off by itself.
TEST_F(FighterSet, TheSquadronsTotalsAndTheRowsSpeed)
{
    Build(3, 10);
    fSet.TakeVolley(0, 4, 1, 0, 0);
    // 10 × 384 − 4 × 128.
    EXPECT_EQ(fSet.GetTotalInternalHealth(), 3328);
    EXPECT_EQ(fSet.GetTotalBoxes(), 10);
    EXPECT_EQ(fSet.GetFighterHitPoints(), 10);
    // The row's speed 12, then 3.
    EXPECT_FLOAT_EQ(fServices.fMaxSpeed, 120.0f);
    // The ship is told ten times the speed of the row: 12 gives 120 and 3 gives 30.
    fSet.SetMaxSpeed(3);
    EXPECT_FLOAT_EQ(fServices.fMaxSpeed, 30.0f);
    // Only the low 16 bits of the hit points are kept: 0x10007 is 65543, which leaves 7.
    fSet.SetFighterHitPoints(0x10007);
    EXPECT_EQ(fSet.GetFighterHitPoints(), 7);
}

// Walks through every kind there is, so a new kind that the fighter set starts to make fails here
// until it is added to the expected list.
TEST_F(FighterSet, CreateSystemsMakesOnlyArmorHullEnginesSensorsExcessDamageAndOfficers)
{
    std::vector<int32_t> made;
    for (int32_t kind = 0; kind < kSystemKindCount; ++kind) {
        const tSystemDescriptor descriptor = WholeSystem(kind, tIndividualShipSystem::kHealthPerBox);
        // The remainder keeps the index inside the table. An index outside it is refused for any
        // kind and would hide what this test is after.
        const int32_t index = kind % tShipSystems::kSystemTableSize;
        tIndividualShipSystem* system = fSet.CreateSystems(static_cast<tSystemKind>(kind), index, &descriptor, 1);
        if (system == nullptr)
            continue;
        made.push_back(kind);
        EXPECT_EQ(fSet.GetSystem(index), system) << kind;
        EXPECT_EQ(system->GetOwner(), &fSet) << kind;
    }
    // The kinds are tried in rising order, so the expected ones must stand in the order of their
    // values.
    EXPECT_EQ(made, (std::vector<int32_t>{kKindArmor, kKindHullGroup, kKindEngineGroup, kKindSensorGroup,
                                          kKindExcessDamage, kKindOfficerGroup}));
    // Filing a system also links it into the list, once. The refused kinds must leave nothing
    // there.
    int32_t listed = 0;
    for (tIndividualShipSystem* system = fSet.GetSystemList()->First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system))
        ++listed;
    EXPECT_EQ(listed, 6);
}

// The table runs from 0 to 73, so 74 is the first index past its end. Armor is a kind the set does
// make, which leaves the index as the only ground for refusal.
TEST_F(FighterSet, CreateSystemsRefusesIndicesOutsideTheTable)
{
    const tSystemDescriptor descriptor = WholeSystem(kKindArmor, tIndividualShipSystem::kHealthPerBox);
    for (int32_t index : {-1, 74, 1000})
        EXPECT_EQ(fSet.CreateSystems(kKindArmor, index, &descriptor, 1), nullptr) << index;
    // The index is checked before anything is created, so no half-filed system remains in the
    // list.
    EXPECT_EQ(fSet.GetSystemList()->First(), nullptr);
}

// A box that has begun counts as a fighter: 5 boxes less 60 points of health still make 5.
TEST_F(FighterSet, TheExcessDamageSystemCountsTheFightersAndFillsTheHealth)
{
    const tSystemDescriptor excess = WholeSystem(kKindExcessDamage, 5 * tIndividualShipSystem::kHealthPerBox - 60);
    ASSERT_NE(fSet.CreateSystems(kKindExcessDamage, tShipSystemsFighter::kExcessDamageIndex, &excess, 1), nullptr);
    EXPECT_EQ(fSet.GetSquadronCount(), 5);
    // The set writes 100, which the value holds at its maximum of 31.
    EXPECT_FLOAT_EQ(fSet.HealthValue()->Get(), 31.0f);
}

// A lost fighter is paid for by the system that stands at the excess damage index at that moment,
// and only if it is of that kind. The set's remembered pointer must therefore follow each new
// filing.
TEST_F(FighterSet, OnlyAnExcessDamageSystemAtItsIndexTakesTheLostFighters)
{
    const tSystemDescriptor excess = WholeSystem(kKindExcessDamage, 5 * tIndividualShipSystem::kHealthPerBox);
    tIndividualShipSystem* first =
        fSet.CreateSystems(kKindExcessDamage, tShipSystemsFighter::kExcessDamageIndex, &excess, 1);
    ASSERT_NE(first, nullptr);
    // The system is filed by hand, without a row to give the hit points. At 10 each, a volley of
    // 10 costs exactly one fighter.
    fSet.SetFighterHitPoints(10);
    fSet.TakeVolley(0, 10, 1, 0, 0);
    EXPECT_EQ(fSet.GetSquadronCount(), 4);
    EXPECT_EQ(first->GetHealth(), 4 * tIndividualShipSystem::kHealthPerBox);
    // Armor filed over the entry takes nothing a lost fighter costs.
    const tSystemDescriptor armor = WholeSystem(kKindArmor, 3 * tIndividualShipSystem::kHealthPerBox);
    tIndividualShipSystem* plate = fSet.CreateSystems(kKindArmor, tShipSystemsFighter::kExcessDamageIndex, &armor, 1);
    ASSERT_NE(plate, nullptr);
    // The volley does run, but LoseFightersNow finds no excess damage system at the index and
    // returns before touching any count, so the squadron stays at 4.
    fSet.TakeVolley(0, 10, 2, 0, 0);
    EXPECT_EQ(plate->GetHealth(), 3 * tIndividualShipSystem::kHealthPerBox);
    EXPECT_EQ(first->GetHealth(), 4 * tIndividualShipSystem::kHealthPerBox);
    EXPECT_EQ(fSet.GetSquadronCount(), 4);
    // A new excess damage system there takes them again.
    tIndividualShipSystem* second =
        fSet.CreateSystems(kKindExcessDamage, tShipSystemsFighter::kExcessDamageIndex, &excess, 1);
    ASSERT_NE(second, nullptr);
    fSet.TakeVolley(0, 10, 3, 0, 0);
    EXPECT_EQ(second->GetHealth(), 4 * tIndividualShipSystem::kHealthPerBox);
    // This 4 isn't left over from before: creating the second system set the count to its 5 boxes,
    // and the volley took one.
    EXPECT_EQ(fSet.GetSquadronCount(), 4);
}

// Engines of warp 4 (and impulse 1 where the case has it) asked for a power.
struct tRequestCase {
    const char* fName;
    int32_t fImpulse;
    float fRequest;
    float fDesired;
};

class FighterRequest : public FighterSet, public testing::WithParamInterface<tRequestCase> {};

// Total engine power is warp plus impulse. With 4 and 1 the total of 5 exceeds the warp, so a
// request for 9 gets 5. Without impulse the total is 4, and so is the cap. A request for 3 passes
// unchanged.
TEST_P(FighterRequest, TheRequestIsCappedByTheWarpPlusOneWhenTheTotalExceedsIt)
{
    tShipSpecs spec = nShipRows::Squadron(1, 10);
    spec.fImpulse = GetParam().fImpulse;
    BuildShipSystems(fSet, spec);
    EXPECT_FLOAT_EQ(fSet.SetDesiredPowerForSpeed(GetParam().fRequest), GetParam().fDesired);
    // The granted power is read from the return value; the value handed out for display stays at 0
    // after a request.
    EXPECT_FLOAT_EQ(fSet.DesiredPowerForSpeedValue()->Get(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Speed, FighterRequest,
                         testing::Values(tRequestCase{"TotalAboveWarp", 1, 9.0f, 5.0f},
                                         tRequestCase{"TotalAtWarp", 0, 9.0f, 4.0f},
                                         tRequestCase{"BelowTheCap", 1, 3.0f, 3.0f}),
                         CaseName<tRequestCase>);

TEST_F(FighterSet, APowerShortOfTheDesiredSpeedQueuesTheSpeedItCanPayOnTheDrivingMachineOnly)
{
    tFakeShipServices copyServices;
    copyServices.fDrivenHere = false;
    tShipSystemsFighter copy(nullptr, copyServices);
    // The same steps run on both machines, so the role is the only difference between them.
    for (auto [set, services] : {std::pair{&fSet, &fServices}, std::pair{&copy, &copyServices}}) {
        services->fMoveCost = 2.0f;
        SetSystemIDCounter(2);
        BuildShipSystems(*set, nShipRows::Squadron(2, 10));
        set->SetDesiredPowerForSpeed(5.0f);
        // Done after the request, so that 5 is still desired when the engines can give only 3: the
        // 2 warp boxes left and 1 of impulse.
        set->GetCenterWarp()->SetHealth(2 * tIndividualShipSystem::kHealthPerBox);
        set->Update();
    }
    const std::vector<tQueued> sent = fServices.fNet.Sent(kAdjustSpeedId);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fTarget, fServices.fShipID);
    EXPECT_DOUBLE_EQ(sent[0].fDelay, 250.0);
    // A cut to 3 of power ÷ a move cost of 2.
    const tNetMsg_kAdjustSpeed cut{nShipSysTest::BodyFloat(sent[0], 0)};
    EXPECT_TRUE(cut.IsCut());
    EXPECT_FLOAT_EQ(cut.CutSpeed(), 1.5f);
    // The copy sends nothing at all, not just no speed message; otherwise the ship would be cut
    // once for each machine.
    EXPECT_TRUE(copyServices.fNet.fQueued.empty());
}

// The clock counts microseconds, and the full steps are a little over 100000 apart, which keeps
// them clear of the limit. A repeated time and one only 49999 after the last step move nothing. At
// 400004 the power has reached the 3 asked for and stays there.
TEST_F(FighterSet, ThePowerInUseMovesByAtMostOneUnitInATenthOfASecond)
{
    Build(2, 10);
    fSet.SetDesiredPowerForSpeed(3.0f);
    std::vector<float> used;
    for (double now : {0.0, 100001.0, 100001.0, 150000.0, 200002.0, 300003.0, 400004.0}) {
        fServices.fEngineTime = now;
        fSet.Update();
        used.push_back(fSet.PowerUsedForSpeedValue()->Get());
    }
    EXPECT_EQ(used, (std::vector<float>{0.0f, 1.0f, 1.0f, 1.0f, 2.0f, 3.0f, 3.0f}));
    fSet.SetDesiredPowerForSpeed(1.5f);
    // Two steps give room to come down from 3 to 1.5 at no more than one unit each.
    for (double now : {500005.0, 600006.0}) {
        fServices.fEngineTime = now;
        fSet.Update();
    }
    EXPECT_FLOAT_EQ(fSet.PowerUsedForSpeedValue()->Get(), 1.5f);
    EXPECT_FLOAT_EQ(fSet.DesiredPowerForSpeedValue()->Get(), 0.0f);
}

// Update returns early on a machine that doesn't drive the craft, so the systems are neither
// charged nor updated there, while the power for speed still ramps alike on both.
TEST_F(FighterSet, OnAnotherMachineOnlyTheSpeedAllocationRuns)
{
    tFakeShipServices copyServices;
    copyServices.fDrivenHere = false;
    tShipSystemsFighter copy(nullptr, copyServices);
    nShipSysTest::tPowerLog driverLog;
    nShipSysTest::tPowerLog copyLog;
    for (auto [set, services, log] :
         {std::tuple{&fSet, &fServices, &driverLog}, std::tuple{&copy, &copyServices, &copyLog}}) {
        SetSystemIDCounter(2);
        BuildShipSystems(*set, nShipRows::Squadron(2, 10));
        // Put straight into the list, because CreateSystems would refuse a lab for a fighter set.
        set->GetSystemList()->mAddLast(new nShipSysTest::tSpySystem(set, kKindLab, 0, *log));
        set->SetDesiredPowerForSpeed(3.0f);
        services->fEngineTime = 100001.0;
        set->Update();
    }
    // Holding costs are paid before the systems get their share of what is left, so the order of
    // the two entries matters.
    EXPECT_EQ(driverLog, (nShipSysTest::tPowerLog{"hold 0", "update 0"}));
    EXPECT_TRUE(copyLog.empty());
    EXPECT_FLOAT_EQ(copy.PowerUsedForSpeedValue()->Get(), 1.0f);
    EXPECT_FLOAT_EQ(fSet.PowerUsedForSpeedValue()->Get(), 1.0f);
}

TEST_F(FighterSet, ADesiredSpeedIsToldAgainWhenRepeatedAndPaidByTheMoveCost)
{
    struct tCounter : tNotifiee {
        void mOnNotify(int32_t code) override { fCodes.push_back(code); }
        std::vector<int32_t> fCodes;
    } counter;
    Build(2, 10, 10);
    fServices.fMoveCost = 0.5f;
    fSet.DesiredSpeedValue()->mAttach(&counter);
    // Drops whatever attaching may have sent, so that only the orders are counted.
    counter.fCodes.clear();
    EXPECT_FLOAT_EQ(fSet.SetDesiredSpeed(6.0f), 6.0f);
    fSet.SetDesiredSpeed(6.0f);
    // The first order tells twice, once for the changed value and once by the explicit notice. The
    // repeated one changes nothing and tells once.
    EXPECT_EQ(counter.fCodes.size(), 3u);
    EXPECT_FLOAT_EQ(fSet.SetDesiredSpeed(40.0f), 31.0f);
    // 31 × 0.5, under the cap of 11.
    fServices.fEngineTime = 1.0e6;
    // Each round lets one unit through, so 20 are more than enough to reach the cap from 0.
    for (int32_t i = 0; i < 20; ++i) {
        fServices.fEngineTime += 100001.0;
        fSet.Update();
    }
    // The speed of 31 asks for 15.5, and engines of 10 warp and 1 impulse stop it at 11.
    EXPECT_FLOAT_EQ(fSet.PowerUsedForSpeedValue()->Get(), 11.0f);
    // The counter is a local and dies before the set does, so it must not stay attached.
    fSet.DesiredSpeedValue()->mDetach(&counter);
}

// The addresses go into a set, where equal ones fall together: eleven accessors leaving one
// element means one object. Whatever is written through one of them would show through the other
// ten.
TEST_F(FighterSet, OneSharedValueStandsBehindTheElevenPowerValuesItDoesNotCompute)
{
    const std::set<tMinMaxFloat*> shared = {
        fSet.PowerUsedForShieldsValue(), fSet.DesiredPowerForShieldsValue(), fSet.ShieldReserveValue(),
        fSet.ExcessPowerValue(),         fSet.BatteryChargeRatioValue(),     fSet.TotalDesiredPowerValue(),
        fSet.TotalPowerUsedValue(),      fSet.EnginePowerRatioValue(),       fSet.DesiredQRBRateValue(),
        fSet.QRBChargeValue(),           fSet.DesiredQRBRateValue2()};
    EXPECT_EQ(shared.size(), 1u);
    const std::set<tMinMaxFloat*> all = {*shared.begin(),
                                         fSet.CurrentSpeedValue(),
                                         fSet.DesiredSpeedValue(),
                                         fSet.PowerUsedForSpeedValue(),
                                         fSet.DesiredPowerForSpeedValue(),
                                         fSet.HealthValue(),
                                         fSet.DesiredLumenarRateValue()};
    // The shared value and the six real ones, all of them distinct objects.
    EXPECT_EQ(all.size(), 7u);
    for (const tMinMaxFloat* value : all) {
        EXPECT_EQ(value->mGetMax(), 31.0f);
        EXPECT_EQ(value->Get(), 0.0f);
    }
}

// Neither the index, even a negative one, nor the set matters: the same address comes back, not
// just an equal vector.
TEST_F(FighterSet, EveryFighterSetHitsOneConstantOrigin)
{
    tShipSystemsFighter other(nullptr, fServices);
    const tVector3* hit = fSet.GetHitLocation(0);
    EXPECT_EQ(fSet.GetHitLocation(4096), hit);
    EXPECT_EQ(other.GetHitLocation(-100), hit);
    EXPECT_EQ(*hit, tVector3(0.0f, 0.0f, 0.0f));
}

TEST_F(FighterSet, AnswersTheNeutralValuesOfWhatASmallCraftLacks)
{
    tShipSpecs spec = nShipRows::Squadron(3, 10);
    // Gives the craft real sensors, so the neutral sensor answers below can't be put down to a
    // group that isn't there.
    spec.fSensors = 6;
    BuildShipSystems(fSet, spec);
    fSet.SetRedAlert();
    fSet.SetYellowAlert();
    EXPECT_EQ(fSet.GetAlertState(), 0);
    fSet.BreakDown(0);
    EXPECT_FALSE(fSet.IsBrokenDown());
    EXPECT_FALSE(fSet.GetShootToDisable());
    EXPECT_TRUE(fSet.GetLumenarAutoFire());
    EXPECT_TRUE(fSet.IsSensorLockActive());
    EXPECT_TRUE(fSet.IsOwnedByShip());
    for (int32_t powerClass = 0; powerClass < 5; ++powerClass) {
        EXPECT_EQ(fSet.GetPriority(powerClass), 5);
        EXPECT_FLOAT_EQ(fSet.GetDesiredPowerOfClass(powerClass), 1.0f);
    }
    // The call answers 255 and takes no box, even at the excess damage index; the next check finds
    // all three still whole.
    EXPECT_EQ(fSet.DestroyBoxes(tShipSystemsFighter::kExcessDamageIndex, 1), 255);
    EXPECT_EQ(fSet.GetExcessDamage()->GetHealth(), 3 * tIndividualShipSystem::kHealthPerBox);
    EXPECT_FLOAT_EQ(fSet.GetSensorValue2(3.0f, 1.0f), 1.0f);
    EXPECT_EQ(fSet.GetSensorValue3(1), 0);
    EXPECT_FLOAT_EQ(fSet.GetSensorRangeValue(12.0f, 1.0f), 12.0f);
    fSet.AddQRBCharge(5.0f);
    EXPECT_FLOAT_EQ(fSet.GetQRBCharge(), 0.0f);
    EXPECT_EQ(fSet.GetSystemManager(), nullptr);
    EXPECT_EQ(fSet.GetStoresManager(), nullptr);
    EXPECT_EQ(fSet.GetSystemList2(), nullptr);
    // The groups it keeps answer through their members only.
    EXPECT_NE(fSet.GetSensorGroup(), nullptr);
    EXPECT_NE(fSet.GetCenterWarp(), nullptr);
    EXPECT_NE(fSet.GetHelmOfficer(), nullptr);
    EXPECT_EQ(fSet.GetEngineGroup(), nullptr);
    EXPECT_EQ(fSet.GetOfficerGroup(), nullptr);
    for (const void* role :
         {static_cast<const void*>(fSet.GetBridgeGroup()), static_cast<const void*>(fSet.GetTractor()),
          static_cast<const void*>(fSet.GetShieldGroup()), static_cast<const void*>(fSet.GetCloak()),
          static_cast<const void*>(fSet.GetShuttleBay()), static_cast<const void*>(fSet.GetProbes()),
          static_cast<const void*>(fSet.GetBattery()), static_cast<const void*>(fSet.GetTransporters()),
          static_cast<const void*>(fSet.GetForeShield()), static_cast<const void*>(fSet.GetHullGroup()),
          static_cast<const void*>(fSet.GetArmor())})
        EXPECT_EQ(role, nullptr);
    // Weapons stand at 49 to 73, so 48 is a valid system index but not a weapon's, and 74 lies
    // past both.
    for (int32_t index : {48, -1, 74})
        EXPECT_EQ(fSet.GetWeapon(index), nullptr) << index;
    EXPECT_EQ(fSet.GetSystem(74), nullptr);
    // The weapon table is the end of the system table, seen from entry 49, and not a copy: a mount
    // filed in one is found in the other.
    EXPECT_EQ(fSet.GetWeaponTable(), fSet.GetSystemTable() + 49);
}

// The capacity bounds what may be used, in the speed value and in the list's total. What may be
// desired keeps its maximum of 31.
TEST_F(FighterSet, ThePowerCapacityBoundsTheSpeedValuesAndScalesTheList)
{
    fSet.SetPowerCapacity(12);
    EXPECT_EQ(fSet.PowerUsedForSpeedValue()->mGetMax(), 12.0f);
    EXPECT_EQ(fSet.DesiredPowerForSpeedValue()->mGetMax(), 31.0f);
    EXPECT_EQ(fSet.GetSystemList()->TotalUsed().mGetMax(), 12.0f);
}

TEST_F(FighterSet, TheLaunchGroupIsTheCarriersUntilSet)
{
    EXPECT_EQ(fSet.GetLaunchGroup(), -1);
    fSet.SetLaunchGroup(42);
    EXPECT_EQ(fSet.GetLaunchGroup(), 42);
}

// A craft's home is the carrier that launched it; its energy is its engines' power.
TEST_F(FighterSet, TheHomeShipIsTheLaunchGroupAndTheEnergyTheEnginesPower)
{
    // A set without systems or a launch group has to answer too: no home is -1, and no engines
    // give 0.
    EXPECT_EQ(fSet.GetHomeShipID(), -1);
    EXPECT_EQ(fSet.GetAvailableEnergy(), 0.0f);
    Build(3, 10);
    fSet.SetLaunchGroup(3600);
    EXPECT_EQ(fSet.GetHomeShipID(), 3600);
    EXPECT_GT(fSet.GetAvailableEnergy(), 0.0f);
    EXPECT_EQ(fSet.GetAvailableEnergy(), fSet.GetTotalEnginePower());
    // The home is read from the launch group at each call, so clearing the group clears the home
    // as well.
    fSet.SetLaunchGroup(-1);
    EXPECT_EQ(fSet.GetHomeShipID(), -1);
}

}  // namespace

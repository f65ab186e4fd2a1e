// The ship system manager on a full set: its orders where the ship is driven and
// elsewhere, the messages it runs, its codes and its triggers.
#include "shipsys/script/ShipSystemManager.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "network/msg/NetMsgScript.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {

using nShipSysTest::BodyFloat;
using nShipSysTest::BodyWord;
using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tRecordingNetQueue;
using tVolley = std::array<int32_t, 5>;

// The answers and trigger reports carry this id in body word 2, and orders sent to an owner carry
// it as their target.
constexpr int32_t kShip = 3590;

// A full set whose volleys are recorded, not allocated.
class tVolleySet : public tShipSystemsExt {
public:
    using tShipSystemsExt::tShipSystemsExt;
    // The fields keep the parameter order, so later checks read entry 1 as the amount in half
    // boxes and entry 3 as the damage kind. The base method is not called, so a volley leaves
    // every system's health as it was.
    bool TakeVolley(int16_t direction, int32_t amount, uint16_t seed, int32_t kind, int32_t value) override
    {
        fVolleys.push_back({direction, amount, seed, kind, value});
        return false;
    }
    std::vector<tVolley> fVolleys;
};

// The set starts empty, so a test sees volleys at its hard points unless it places a system with
// PlaceAt or fills the set with Cruiser. Tests give orders through Manager and read the effects
// from the systems, the recorded volleys and the queue of the fake services.
class SystemManager : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fServices.fShipID = kShip;
        fServices.fLocalState = 7;
        // The counter lives outside the fixture, so it is set again for each test; otherwise the
        // starting value would depend on which tests ran before.
        SetSystemIDCounter(2);
    }
    tVolleySet& Cruiser()
    {
        // Building works on the fixture's own set, so pointers must be fetched from the set after
        // this call, not before.
        BuildShipSystems(fSet, nShipRows::Cruiser());
        return fSet;
    }
    // A cargo system at a hard point of the empty set, of max boxes and health units.
    tIndividualShipSystem* PlaceAt(int32_t index, int32_t maximum, int32_t health)
    {
        // The descriptor takes health before maximum, the reverse of this method's parameters.
        // Both are health units, 64 to a half box, so a maximum of 640 is ten half boxes.
        const tSystemDescriptor descriptor{health, maximum, kKindCargo, 1};
        return fSet.CreateSystems(static_cast<tSystemKind>(kKindCargo), index, &descriptor, 1);
    }
    tShipSystemManager& Manager() { return *fSet.GetSystemManager(); }
    std::vector<tRecordingNetQueue::tQueued> Sent(uint8_t id) const { return fServices.fNet.Sent(id); }
    int32_t VolleyTotal() const
    {
        // Volley amounts are half boxes; multiply by 64 before comparing the sum with a system's
        // health.
        return std::accumulate(fSet.fVolleys.begin(), fSet.fVolleys.end(), 0,
                               [](int32_t sum, const tVolley& volley) { return sum + volley[1]; });
    }

    // Declaration order matters: the set is built on the services, so they must be constructed
    // before it and destroyed after it.
    nPlatform::tTestFolder fFolder;
    tFakeShipServices fServices;
    tVolleySet fSet{nullptr, fServices};
};

TEST_F(SystemManager, TheFullSetOwnsOneOfEachAndStepsThem)
{
    EXPECT_NE(fSet.GetSystemManager(), nullptr);
    EXPECT_NE(fSet.GetStoresManager(), nullptr);
    // The id is looked up lazily: building the set leaves it at -1, and the first step of the
    // managers fills it in.
    EXPECT_EQ(Manager().GetShipID(), -1);
    fSet.UpdateManagers();
    EXPECT_EQ(Manager().GetShipID(), kShip);
}

TEST_F(SystemManager, DamageOnAnEmptyEntryIsAVolleyOfTheAmountToTheShip)
{
    // Nothing stands at hard point 40, so the three half boxes go to the ship undivided: direction
    // 0, amount 3, seed 0, kind 7 (kVolleyKind) and value -1.
    Manager().DamageSystem(40, 3);
    EXPECT_EQ(fSet.fVolleys, (std::vector<tVolley>{{0, 3, 0, 7, -1}}));
}

TEST_F(SystemManager, SetPercentageLowersUnlessForcedAndScaleAlwaysApplies)
{
    tIndividualShipSystem* system = PlaceAt(5, 640, 200);
    ASSERT_NE(system, nullptr);
    // Half of 640 is 320, above the present 200. Without force the order may only lower health, so
    // nothing changes; the forced order below raises it to 320.
    Manager().SetSystemPercentage(5, 0.5f, false);
    EXPECT_EQ(system->GetHealth(), 200);
    Manager().SetSystemPercentage(5, 0.5f, true);
    EXPECT_EQ(system->GetHealth(), 320);

    // An odd health shows the rounding: 201 * 0.5 is 100.5, which with the added half is 101 and
    // without it truncates to 100. The health is put back to 201 in between because a scale works
    // on the present health, not on the maximum.
    system->SetHealth(201);
    Manager().ScaleSystemHealth(5, 0.5f, true);
    EXPECT_EQ(system->GetHealth(), 101);
    system->SetHealth(201);
    Manager().ScaleSystemHealth(5, 0.5f, false);
    EXPECT_EQ(system->GetHealth(), 100);
    // Clamped to the system's range before truncation.
    Manager().ScaleSystemHealth(5, 1.0e30f, false);
    EXPECT_EQ(system->GetHealth(), 640);
    // A negative fraction is finite, so it is not refused like a negative amount; it is clamped to
    // the bottom of the range and empties the system.
    Manager().SetSystemPercentage(5, -3.0f, true);
    EXPECT_EQ(system->GetHealth(), 0);
}

// A script's percentage on a group reaches its members (the group's health is their
// sum), each set from its own maximum; a plain system is set as before.
TEST_F(SystemManager, SetPercentageOnAGroupSetsEveryMemberAndOnAPlainSystemThatSystem)
{
    Cruiser();
    tIndividualShipSystem* group = fSet.GetSystem(tShipSystemsExt::kSensorGroupIndex);
    ASSERT_NE(group, nullptr);
    // The rest of the test means something only if this entry is a group and the lab below is not,
    // so both are asserted before any order is given.
    ASSERT_TRUE(group->IsGroup());
    tIndividualShipSystemList* members = group->GetSubSystems();
    ASSERT_NE(members, nullptr);
    ASSERT_NE(members->First(), nullptr);
    tIndividualShipSystem* lab = fSet.GetSystem(tShipSystemsExt::kLabIndex);
    ASSERT_NE(lab, nullptr);
    ASSERT_FALSE(lab->IsGroup());
    // This repeats the order's rounding: the half is added before truncation, so a maximum of 640
    // gives 320 and one of 641 gives 321.
    const auto halved = [](const tIndividualShipSystem& system) {
        return static_cast<int32_t>(static_cast<float>(system.GetMaxHealth()) * 0.5f + 0.5f);
    };
    const int32_t groupBefore = group->GetHealth();
    Manager().SetSystemPercentage(tShipSystemsExt::kSensorGroupIndex, 0.5f, true);
    for (tIndividualShipSystem* member = members->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        EXPECT_EQ(member->GetHealth(), halved(*member)) << member->GetKind();
    EXPECT_LT(group->GetHealth(), groupBefore);
    Manager().SetSystemPercentage(tShipSystemsExt::kLabIndex, 0.5f, true);
    EXPECT_EQ(lab->GetHealth(), halved(*lab));
}

// Damage and healing of a group reach its members, each taking the amount (a group's own
// health is their sum, so the group alone would take none); a trigger on the group
// reports once its members are whole again.
TEST_F(SystemManager, DamageAndHealingOfAGroupReachEveryMemberAndItsTriggerReportsWhole)
{
    Cruiser();
    tIndividualShipSystem* group = fSet.GetSystem(tShipSystemsExt::kSensorGroupIndex);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsGroup());
    std::vector<std::pair<tIndividualShipSystem*, int32_t>> members;
    for (tIndividualShipSystem* member = group->GetSubSystems()->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        members.emplace_back(member, member->GetHealth());
    // With a single member, dealing the full amount to each and dividing it among them would look
    // the same.
    ASSERT_GE(members.size(), 2u);
    const int32_t groupBefore = group->GetHealth();
    // Two half boxes are 2 * 64 = 128 health units, taken from each member in full and stopping at
    // 0.
    Manager().DamageSystem(tShipSystemsExt::kSensorGroupIndex, 2);
    for (const auto& [member, health] : members)
        EXPECT_EQ(member->GetHealth(), std::max(health - 2 * tIndividualShipSystem::kHealthPerHalfBox, 0))
            << member->GetKind();
    EXPECT_LT(group->GetHealth(), groupBefore);
    EXPECT_TRUE(fSet.fVolleys.empty());
    // Direction false fires at or above the threshold, so 1.0 waits for a whole group. The damage
    // just dealt holds the fraction below that, and the next step must stay silent.
    Manager().GetPercentAtMark_Trigger(tShipSystemsExt::kSensorGroupIndex, 1.0f, false);
    fSet.UpdateManagers();
    EXPECT_TRUE(Sent(93).empty());
    // The same amount given back restores the exact old values only because no member was stopped
    // at 0 by the damage: one that began at 100 would have lost 100 and gained up to 128.
    Manager().HealSystem(tShipSystemsExt::kSensorGroupIndex, 2);
    for (const auto& [member, health] : members)
        EXPECT_EQ(member->GetHealth(), health) << member->GetKind();
    fSet.UpdateManagers();
    const auto reports = Sent(93);
    ASSERT_EQ(reports.size(), 1u);
    // In a report, BodyWord counts 32-bit words and BodyFloat counts bytes: word 0 is the code,
    // the float at byte 4 is the fraction, and word 2 is the ship's id.
    EXPECT_EQ(BodyWord(reports[0], 0), tShipSystemsExt::kSensorGroupIndex);
    EXPECT_EQ(BodyFloat(reports[0], 4), 1.0f);
}

// A scale on a group reaches its members like a percentage; code -5, which names every
// entry (the groups and their members), scales each system once.
TEST_F(SystemManager, ScaleOnAGroupScalesEveryMemberAndEveryCodeScalesEachSystemOnce)
{
    Cruiser();
    // No half is added here, matching the false passed to the scale orders: 641 becomes 320, not
    // 321.
    const auto halved = [](int32_t health) { return static_cast<int32_t>(static_cast<float>(health) * 0.5f); };
    tIndividualShipSystem* group = fSet.GetSystem(tShipSystemsExt::kSensorGroupIndex);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsGroup());
    tIndividualShipSystemList* members = group->GetSubSystems();
    ASSERT_NE(members, nullptr);
    std::vector<std::pair<tIndividualShipSystem*, int32_t>> before;
    for (tIndividualShipSystem* member = members->First(); member != nullptr;
         member = tIndividualShipSystemList::Next(member))
        before.emplace_back(member, member->GetHealth());
    ASSERT_FALSE(before.empty());
    Manager().ScaleSystemHealth(tShipSystemsExt::kSensorGroupIndex, 0.5f, false);
    for (const auto& [member, health] : before) {
        // A member at 0 would match the expected value even if the scale never reached it.
        EXPECT_GT(health, 1) << member->GetKind();
        EXPECT_EQ(member->GetHealth(), halved(health)) << member->GetKind();
    }

    // The healths are taken afresh, since the sensor members were already halved above and the
    // next order halves them again from there.
    before.clear();
    const tShieldGroup* shields = fSet.GetShieldGroup();
    for (int32_t code = 0; code < tShipSystems::kSystemTableSize; ++code) {
        if (code == tShipSystemsExt::kExcessDamageIndex)
            continue;
        // Codes 29 to 34 name places in the shield group, so they are looked up there and not in
        // the table, as the manager does for orders that change health.
        tIndividualShipSystem* system =
            code >= tShipSystemManager::kFirstShieldCode && code <= tShipSystemManager::kLastShieldCode
                ? (shields != nullptr ? shields->GetShield(code - tShipSystemManager::kFirstShieldCode) : nullptr)
                : fSet.GetSystem(code);
        // A group's health is the sum of its members', so it is left out of the direct comparison.
        // A member reached both by its own code and through its group would be scaled twice: 640
        // would end at 160 instead of 320.
        if (system != nullptr && !system->IsGroup())
            before.emplace_back(system, system->GetHealth());
    }
    // This keeps the loop at the end from passing on a nearly empty list.
    ASSERT_GT(before.size(), 10u);
    Manager().ScaleSystemHealth(tShipSystemManager::kEverySystemCode, 0.5f, false);
    for (const auto& [system, health] : before)
        EXPECT_EQ(system->GetHealth(), halved(health)) << system->GetKind();
}

TEST_F(SystemManager, ATriggerReportsTheFractionOnceAndSeveralMayFireInOneStep)
{
    // 384 of 640 is a fraction of 0.6, between the two thresholds tried on this system, so neither
    // condition holds at first.
    tIndividualShipSystem* five = PlaceAt(5, 640, 384);
    tIndividualShipSystem* six = PlaceAt(6, 640, 640);
    Manager().GetPercentAtMark_Trigger(5, 0.9f, false);
    // A second trigger on the same code replaces the first, so one remains: at or below 0.5.
    Manager().GetPercentAtMark_Trigger(5, 0.5f, true);
    ASSERT_EQ(Manager().GetTriggers().size(), 1u);
    fSet.UpdateManagers();
    EXPECT_TRUE(Sent(93).empty());

    // 256 of 640 is 0.4, which meets the threshold of 0.5. The trigger on the full system 6 holds
    // at once, so both report in the same step, in the order they were set.
    five->SetHealth(256);
    Manager().GetPercentAtMark_Trigger(6, 1.0f, false);
    fSet.UpdateManagers();
    const auto reports = Sent(93);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(BodyWord(reports[0], 0), 5);
    EXPECT_EQ(BodyFloat(reports[0], 4), 0.4f);
    EXPECT_EQ(BodyWord(reports[0], 2), kShip);
    // Reports go to the host's player with no ship as target (-1), unlike orders, whose target is
    // the ship.
    EXPECT_EQ(reports[0].fPlayer, fServices.fHostPlayer);
    EXPECT_EQ(reports[0].fTarget, -1);
    EXPECT_EQ(reports[0].fDelay, -1.0);
    EXPECT_EQ(BodyWord(reports[1], 0), 6);
    EXPECT_EQ(BodyFloat(reports[1], 4), 1.0f);
    // A trigger that fires is removed, so a later step cannot report it again.
    EXPECT_TRUE(Manager().GetTriggers().empty());
    (void)six;
}

TEST_F(SystemManager, ATriggerOnACodeOffTheTableStaysUntilCleared)
{
    // Codes -2 and 30 are accepted, unlike 80 in the refusal cases below, but give the step no
    // system whose fraction it could compare. Such triggers neither fire nor expire; they go only
    // when cleared by the same code.
    Manager().GetPercentAtMark_Trigger(-2, 0.5f, true);
    Manager().GetPercentAtMark_Trigger(30, 0.5f, true);
    fSet.UpdateManagers();
    EXPECT_EQ(Manager().GetTriggers().size(), 2u);
    Manager().ClearPreviousTrigger(-2);
    Manager().ClearPreviousTrigger(30);
    EXPECT_TRUE(Manager().GetTriggers().empty());
}

TEST_F(SystemManager, TheShipAsAWholeIsDestroyedBelowFullAndRestoredAtFull)
{
    Cruiser();
    tIndividualShipSystem* lab = fSet.GetLab();
    ASSERT_NE(lab, nullptr);
    // An emptied lab shows that code -1 at a fraction of 1.0 restores the systems even without
    // force, though for a single system an unforced order never raises health.
    lab->SetHealth(0);
    Manager().SetSystemPercentage(-1, 1.0f, false);
    EXPECT_EQ(lab->GetHealth(), lab->GetMaxHealth());
    EXPECT_EQ(fServices.fShipDestroyed, 0);
    // A fraction below 1.0 does not set the systems to 90 percent: it destroys the ship, once for
    // the order.
    Manager().SetSystemPercentage(-1, 0.9f, false);
    EXPECT_EQ(fServices.fShipDestroyed, 1);
}

TEST_F(SystemManager, ShieldsTakeTheAmountEachOrTheShipTakesOneVolley)
{
    // The set is still empty and has no shield group, so the ship takes a single volley of 2, not
    // one for each of the six places.
    Manager().DamageSystem(-3, 2);
    EXPECT_EQ(fSet.fVolleys, (std::vector<tVolley>{{0, 2, 0, 7, -1}}));
    fSet.fVolleys.clear();

    Cruiser();
    const tShieldGroup* group = fSet.GetShieldGroup();
    ASSERT_NE(group, nullptr);
    std::vector<int32_t> before;
    for (int32_t place = 0; place < 6; ++place)
        before.push_back(group->GetShield(place)->GetBoxesBegun());
    // The amount is not divided: each of the six shields loses two half boxes, which is one whole
    // box.
    Manager().DamageSystem(-3, 2);
    for (int32_t place = 0; place < 6; ++place)
        EXPECT_EQ(group->GetShield(place)->GetBoxesBegun(), before[static_cast<std::size_t>(place)] - 1) << place;
    EXPECT_TRUE(fSet.fVolleys.empty());
    // A shield code reaches the group's place.
    Manager().DamageSystem(31, 2);
    // Code 31 is place 31 - 29 = 2. That shield has now been hit twice, one box each time, hence
    // two below its start.
    EXPECT_EQ(group->GetShield(2)->GetBoxesBegun(), before[2] - 2);
}

TEST_F(SystemManager, HealthQueriesReadTheTableAlone)
{
    Cruiser();
    // Orders that change health find the shield at code 30 through the group, but a query looks
    // only in the table and answers 0. A group code such as -2 is likewise answered with 0, so the
    // script still gets its message.
    Manager().GetHealthOfSystem(30);
    Manager().GetMaxHealthOfSystem(-2);
    Manager().GetHealthOfSystem(tShipSystemsExt::kLabIndex);
    Manager().GetMaxHealthOfSystem(tShipSystemsExt::kLabIndex);
    const auto health = Sent(91);
    const auto maximum = Sent(92);
    ASSERT_EQ(health.size(), 2u);
    ASSERT_EQ(maximum.size(), 2u);
    // An answer's three words are the code asked for, the number of boxes and the ship's id.
    EXPECT_EQ((std::array{BodyWord(health[0], 0), BodyWord(health[0], 1), BodyWord(health[0], 2)}),
              (std::array{30, 0, kShip}));
    EXPECT_EQ(BodyWord(maximum[0], 1), 0);
    EXPECT_EQ(BodyWord(health[1], 1), fSet.GetLab()->GetBoxesBegun());
    EXPECT_EQ(BodyWord(maximum[1], 1), fSet.GetLab()->GetMaxBoxes());
    // A zero here would make the lab's answer indistinguishable from that of a code that names
    // nothing.
    EXPECT_GT(BodyWord(maximum[1], 1), 0);
}

TEST_F(SystemManager, WeaponDamageIsSpreadInSharesOfAtLeastOneUntilSpent)
{
    // No weapon maker: every weapon hard point is empty, so each share is a volley.
    Manager().DamageSystem(-2, 7);
    // The shares must add up to the whole order. As each is at least one half box, seven half
    // boxes are spent in at most seven volleys.
    EXPECT_EQ(VolleyTotal(), 7);
    for (const tVolley& volley : fSet.fVolleys) {
        EXPECT_GE(volley[1], 1);
        EXPECT_EQ(volley[3], 7);
    }
    // The shares reach the other machines (through the set's broadcasts): the driver's
    // shared sequence decides them, never the machine's own generator.
    EXPECT_GT(fServices.fSequence.fScaledDraws, 0u);
    EXPECT_EQ(fServices.fLocalDraws, 0u);
}

TEST_F(SystemManager, EveryHardPointButExcessDamageTakesAShareOfMinusFive)
{
    Cruiser();
    // The excess damage system is the one hard point that code -5 leaves out, so its health must
    // come through the spread unchanged.
    const int32_t before = fSet.GetExcessDamage()->GetHealth();
    const int32_t total = fSet.GetTotalInternalHealth();
    Manager().DamageSystem(-5, 20);
    EXPECT_EQ(fSet.GetExcessDamage()->GetHealth(), before);
    // A share that falls on an empty hard point arrives as a volley in half boxes; times 64 it can
    // be added to the health units of the systems.
    EXPECT_LT(fSet.GetTotalInternalHealth() + VolleyTotal() * 64, total + 20 * 64 + 1);
    Manager().HealSystem(-5, 1000);
    Manager().SetSystemPercentage(-5, 0.5f, true);
    // The extra 1 allows for rounding: a maximum of 641 is set to 321, while the integer division
    // gives 320.
    EXPECT_LE(fSet.GetLab()->GetHealth(), fSet.GetLab()->GetMaxHealth() / 2 + 1);
}

TEST_F(SystemManager, TheEngineGroupsFiveMembersTakeDamageHealingAndScaling)
{
    Cruiser();
    const tEngineGroupSystem* engines = fSet.GetEngineGroup();
    ASSERT_NE(engines, nullptr);
    std::vector<int32_t> full;
    for (int32_t member = 0; member < 5; ++member)
        full.push_back(engines->GetEngine(member)->GetHealth());
    // Each engine takes the full two half boxes, 128 health units, so all five must start with at
    // least that much for the exact difference to hold.
    Manager().DamageSystem(-4, 2);
    for (int32_t member = 0; member < 5; ++member)
        EXPECT_EQ(engines->GetEngine(member)->GetHealth(), full[static_cast<std::size_t>(member)] - 128) << member;
    // One half box gives back 64 of the 128 units, leaving each member 64 below its start.
    Manager().HealSystem(-4, 1);
    for (int32_t member = 0; member < 5; ++member)
        EXPECT_EQ(engines->GetEngine(member)->GetHealth(), full[static_cast<std::size_t>(member)] - 64) << member;
    // A factor of 0 is finite and not negative, so it is a valid order and empties every member.
    Manager().ScaleSystemHealth(-4, 0.0f, false);
    for (int32_t member = 0; member < 5; ++member)
        EXPECT_EQ(engines->GetEngine(member)->GetHealth(), 0) << member;
    EXPECT_TRUE(fSet.fVolleys.empty());
}

// One refused order for the test below. The amount serves orders 0 and 1, the value orders 2 to 4;
// code 5 is where the test places its system, so a case that keeps the default aims at something
// real.
struct tRefused {
    std::string fName;
    int32_t fOrder = 0;  // 0 damage, 1 heal, 2 set, 3 scale, 4 trigger
    int32_t fCode = 5;
    int32_t fAmount = 0;
    float fValue = 0.0f;
};

class SystemManagerRefusal : public SystemManager, public testing::WithParamInterface<tRefused> {};

TEST_P(SystemManagerRefusal, ChangesNothing)
{
    tIndividualShipSystem* system = PlaceAt(5, 640, 300);
    const tRefused& order = GetParam();
    // Each case runs both ways because the refusal must come before the choice between running and
    // sending: a bad order may neither change the ship here nor reach the owner's machine.
    for (const bool driven : {true, false}) {
        fServices.fDrivenHere = driven;
        switch (order.fOrder) {
        case 0:
            Manager().DamageSystem(order.fCode, order.fAmount);
            break;
        case 1:
            Manager().HealSystem(order.fCode, order.fAmount);
            break;
        case 2:
            // With force set, refusal is all that can keep the health at 300; an unforced order
            // might leave it alone for its own reasons.
            Manager().SetSystemPercentage(order.fCode, order.fValue, true);
            break;
        case 3:
            Manager().ScaleSystemHealth(order.fCode, order.fValue, true);
            break;
        default:
            Manager().GetPercentAtMark_Trigger(order.fCode, order.fValue, true);
            break;
        }
    }
    EXPECT_EQ(system->GetHealth(), 300);
    EXPECT_TRUE(fSet.fVolleys.empty());
    EXPECT_TRUE(Manager().GetTriggers().empty());
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
    EXPECT_EQ(fServices.fShipDestroyed, 0);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Codes 74 and -6 lie one step outside the valid range of -5 to 73. Fields left out of a case keep
// their defaults.
INSTANTIATE_TEST_SUITE_P(
    Orders, SystemManagerRefusal,
    testing::Values(tRefused{"NegativeDamage", 0, 5, -4}, tRefused{"NegativeHealing", 1, 5, -4},
                    tRefused{"DamageOfACodePastTheTable", 0, 74, 4}, tRefused{"DamageOfACodeBelowMinusFive", 0, -6, 4},
                    tRefused{"NaNFraction", 2, 5, 0, kNaN}, tRefused{"NaNFractionOfTheShip", 2, -1, 0, kNaN},
                    tRefused{"InfiniteFraction", 2, 5, 0, kInfinity}, tRefused{"NaNFactor", 3, 5, 0, kNaN},
                    tRefused{"NaNThreshold", 4, 5, 0, kNaN}, tRefused{"TriggerOfACodePastTheTable", 4, 80, 0, 0.5f}),
    CaseName<tRefused>);

TEST_F(SystemManager, AnOrderForAShipDrivenElsewhereGoesToItsOwnerAlone)
{
    fServices.fDrivenHere = false;
    // Player 3 owns the ship, so every order must be queued for that player and not for the host.
    fServices.fOwners[kShip] = 3;
    tIndividualShipSystem* system = PlaceAt(5, 640, 300);
    Manager().DamageSystem(5, 2);
    Manager().HealSystem(5, 1);
    Manager().SetSystemPercentage(5, 0.25f, true);
    Manager().ScaleSystemHealth(5, 0.75f, false);
    Manager().GetHealthOfSystem(5);
    Manager().GetMaxHealthOfSystem(5);
    Manager().GetPercentAtMark_Trigger(5, 0.5f, true);
    Manager().ClearPreviousTrigger(5);
    // The system also exists on this machine, yet the sender must leave it alone; the change is
    // the owner's to make.
    EXPECT_EQ(system->GetHealth(), 300);
    std::vector<int32_t> ids;
    for (const tRecordingNetQueue::tQueued& queued : fServices.fNet.fQueued) {
        ids.push_back(queued.fId);
        EXPECT_EQ(queued.fPlayer, 3);
        EXPECT_EQ(queued.fTarget, kShip);
        EXPECT_EQ(queued.fDelay, -1.0);
        EXPECT_EQ(BodyWord(queued, 0), 5);
    }
    // The ids follow the order of the calls above. 89 is skipped: no order of the manager uses it.
    EXPECT_EQ(ids, (std::vector<int32_t>{82, 83, 84, 85, 86, 87, 88, 90}));
    const auto& queued = fServices.fNet.fQueued;
    // In an order's body the code comes first, then at byte 4 the amount as an integer or the
    // value as a float, then at byte 8 the force, add-half or direction flag as one byte.
    EXPECT_EQ(BodyWord(queued[0], 1), 2);
    EXPECT_EQ(BodyFloat(queued[2], 4), 0.25f);
    EXPECT_EQ(queued[2].fBody.at(8), 1);
    EXPECT_EQ(BodyFloat(queued[3], 4), 0.75f);
    EXPECT_EQ(queued[3].fBody.at(8), 0);
    EXPECT_EQ(BodyFloat(queued[6], 4), 0.5f);
    EXPECT_EQ(queued[6].fBody.at(8), 1);
}

// Runs a queued order's body on the set as the owner's machine receives it.
class SystemManagerMessages : public SystemManager {
protected:
    bool Run(const tRecordingNetQueue::tQueued& queued)
    {
        tNetMsg_Header header;
        // The header holds a signed byte; the manager's order ids, 82 to 90, fit in it without
        // changing value.
        header.fMessageId = static_cast<int8_t>(queued.fId);
        header.fTarget = kShip;
        return fSet.OfferToSystemManager(header, queued.fBody);
    }
    // The orders as the host sends them, then the queue emptied.
    std::vector<tRecordingNetQueue::tQueued> Orders(void (*give)(tShipSystemManager&))
    {
        fServices.fNet.fQueued.clear();
        // Orders are only queued while the ship counts as driven elsewhere, so the switch is
        // turned off around the call. It is turned on again before returning, so that Run then
        // finds the ship driven here.
        fServices.fDrivenHere = false;
        give(Manager());
        // The queue is copied before it is emptied, so that later checks on it see only what
        // running the orders produces.
        std::vector<tRecordingNetQueue::tQueued> orders = fServices.fNet.fQueued;
        fServices.fNet.fQueued.clear();
        fServices.fDrivenHere = true;
        return orders;
    }
};

TEST_F(SystemManagerMessages, OrdersRunOnArrivalWhereTheShipIsDrivenAndAnswerTheHost)
{
    tIndividualShipSystem* system = PlaceAt(5, 640, 640);
    const auto orders = Orders([](tShipSystemManager& manager) {
        manager.DamageSystem(5, 2);
        manager.SetSystemPercentage(5, 0.25f, true);
        manager.GetHealthOfSystem(5);
        manager.GetPercentAtMark_Trigger(5, 0.5f, true);
    });
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_FALSE(Run(orders[0]));
    // Two half boxes take 128 from 640, leaving 512. The next order sets a quarter of the maximum,
    // 160, not a quarter of what is left.
    EXPECT_EQ(system->GetHealth(), 512);
    EXPECT_FALSE(Run(orders[1]));
    EXPECT_EQ(system->GetHealth(), 160);
    EXPECT_FALSE(Run(orders[2]));
    const auto answers = Sent(91);
    ASSERT_EQ(answers.size(), 1u);
    // The answer is addressed to the host even though the query came in as a message; the script
    // that asked runs there.
    EXPECT_EQ(answers[0].fPlayer, fServices.fHostPlayer);
    EXPECT_EQ(answers[0].fTarget, -1);
    EXPECT_EQ(BodyWord(answers[0], 1), system->GetBoxesBegun());
    EXPECT_FALSE(Run(orders[3]));
    // At 160 of 640 the fraction is 0.25 and the condition already holds, but the trigger stays in
    // the list: only a step of the managers tests it, and none has run.
    ASSERT_EQ(Manager().GetTriggers().size(), 1u);
    EXPECT_EQ(Manager().GetTriggers()[0].fThreshold, 0.5f);
    EXPECT_EQ(Manager().GetTriggers()[0].fDirection, 1);

    // Building this order leaves the trigger in place, because Orders has it sent and not run; it
    // goes only when the message is run below.
    const auto clear = Orders([](tShipSystemManager& manager) { manager.ClearPreviousTrigger(5); });
    ASSERT_EQ(clear.size(), 1u);
    EXPECT_FALSE(Run(clear[0]));
    EXPECT_TRUE(Manager().GetTriggers().empty());
}

TEST_F(SystemManagerMessages, NothingRunsOffTheDrivingMachineAndId89AndShortBodiesAreIgnored)
{
    tIndividualShipSystem* system = PlaceAt(5, 640, 640);
    const auto orders = Orders([](tShipSystemManager& manager) { manager.DamageSystem(5, 2); });
    ASSERT_EQ(orders.size(), 1u);
    // An order that arrives where the ship is not driven is dropped, not passed on, as the empty
    // queue at the end confirms.
    fServices.fDrivenHere = false;
    EXPECT_FALSE(Run(orders[0]));
    fServices.fDrivenHere = true;
    tRecordingNetQueue::tQueued other = orders[0];
    // 89 lies inside the span of order ids but is not one of them, so a body valid for 82 must
    // still do nothing under it.
    other.fId = 89;
    EXPECT_FALSE(Run(other));
    tRecordingNetQueue::tQueued cut = orders[0];
    // A damage order needs eight bytes, code and amount. Five hold the code but only part of the
    // amount, so the order must be ignored as a whole.
    cut.fBody.resize(5);
    EXPECT_FALSE(Run(cut));
    EXPECT_EQ(system->GetHealth(), 640);
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

}  // namespace

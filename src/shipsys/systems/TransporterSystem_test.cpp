// The transporters: the states of the boxes, the holding cost, the missions with their
// refusals, the hold, the shield test, the bombs and the transporter indices.
#include "shipsys/systems/TransporterSystem.h"

#include "network/msg/NetMsgId.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/UIBayAdapters.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/testing/ShieldTestSupport.h"
#include "shipsys/testing/StreamText.h"
#include "shipsys/testing/SystemProbe.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nTransporterSystemTest {

namespace {

using nShipSysTest::tFakeShipServices;
using tQueued = nShipSysTest::tRecordingNetQueue::tQueued;

// Ids shared by the whole suite: 7 is the ship under test, 20 the ship it beams to. In the
// transport messages expected below, the target stands in word 1 and the own ship in word 2.
constexpr int32_t kOwn = 7;
constexpr int32_t kTarget = 20;

// Reads the body as little-endian 32-bit words; the index counts words, so index 3 covers bytes 12
// to 15. A body too short for the word gives 0, which a test can't tell from a word that is really
// 0.
int32_t Word(const tQueued& queued, std::size_t index)
{
    const std::size_t at = index * 4;
    if (queued.fBody.size() < at + 4)
        return 0;
    uint32_t value = 0;
    // The bytes are joined from the lowest up: 0x05, 0x0D, 0, 0 become 0x0D05, which is 3333.
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(queued.fBody[at + i]) << (8 * i);
    return static_cast<int32_t>(value);
}

// A queued transport: delay and its five words.
struct tSent {
    double fDelay = 0.0;
    std::array<int32_t, 5> fWords{};
    // Lets whole vectors of sent messages be compared at once. The delay is compared exactly, so
    // the expected delays must be values a double holds without rounding, such as 250 and 500.
    bool operator==(const tSent&) const = default;
};

// Keeps the order of the queue and drops other message kinds. It also drops transports addressed
// to another ship than the own one, so a wrongly addressed message shows up as a missing entry.
std::vector<tSent> Transports(const std::vector<tQueued>& queued)
{
    std::vector<tSent> sent;
    for (const tQueued& q : queued)
        if (q.fId == tNetMsgId::kTransportMen && q.fTarget == kOwn)
            sent.push_back({q.fDelay, {Word(q, 0), Word(q, 1), Word(q, 2), Word(q, 3), Word(q, 4)}});
    return sent;
}

// A ship's set with transporters of that many boxes and, when asked, shields.
struct tShip {
    // One box stands for 128 in the size given to the descriptor, so six boxes pass 768. The ship
    // starts with uncharged transporters; a test that needs them ready must call Charge first.
    explicit tShip(int32_t id, int32_t boxes)
    {
        fShields.fServices.fShipID = id;
        const tSystemDescriptor descriptor = WholeSystem(kKindTransporters, boxes * 128);
        fShields.fSet.CreateSystems(kKindTransporters, tShipSystemsExt::kTransporterIndex, &descriptor, 1);
    }
    tTransporterSystem& Transporters() { return *fShields.fSet.GetTransporters(); }
    tFakeShipServices& Services() { return fShields.fServices; }
    // The transporters charge for a turn.
    void Charge()
    {
        // The clock is moved on before the update, as the tests that call Update themselves do
        // too. The step is a share of a turn: 1.0 fills an empty timer in one go, where two steps
        // of 0.5 would be needed otherwise.
        Services().fEngineTime += 200000.0;
        Transporters().Update(1.0f);
    }
    // Creates the engineering officer and gives it that many emergency repairs. The hold takes its
    // spare parts count from this number during an update, so call Charge afterwards before
    // reading the hold.
    void AddOfficers(int32_t repairs)
    {
        const tSystemDescriptor officers[] = {WholeSystem(kKindEngineeringOfficer, 0)};
        fShields.fSet.CreateSystems(kKindOfficerGroup, tShipSystemsExt::kOfficerGroupIndex, officers, 1);
        fShields.fSet.GetEngineeringOfficer()->SetEmergencyRepairs(repairs);
    }

    // Holds the fake services and the system set. A shield group exists only once a test calls
    // Make on it; until then shield tests find nothing that blocks.
    nShipSysTest::tShieldSet fShields;
};

// An own ship with six transporters and a target with two, arranged so that a mission succeeds
// once Charge has run. Tests then spoil one condition at a time.
class TransporterTest : public testing::Test {
protected:
    TransporterTest()
    {
        tFakeShipServices& own = fOwn.Services();
        own.fTargetID = kTarget;
        // The target stands 30 away, inside the range of 59.999, and belongs to team 0, which is
        // the own team.
        own.fOthers[kTarget] = {{30, 0, 0}, 0, -1};
        // The target's real set is linked in and marked as driven here. That lets a take or a
        // local give change the target's hold directly, so the tests can look at both holds.
        own.fShips[kTarget].fSet = &fTarget.fShields.fSet;
        own.fLocallyControlled.insert(kTarget);
        // Warnings are shown for the player's ship alone; without this the warning tests would see
        // an empty list.
        own.fPlayerShip = true;
    }
    tTransporterSystem& Own() { return fOwn.Transporters(); }
    std::vector<tSent> Sent() { return Transports(fOwn.Services().fNet.fQueued); }
    std::vector<int32_t> States()
    {
        std::vector<int32_t> states;
        for (int32_t i = 0; i < tTransporterSystem::kTransporterCount; ++i)
            states.push_back(Own().GetTransporterStatus(i));
        return states;
    }

    tShip fOwn{kOwn, 6};
    tShip fTarget{kTarget, 2};
};

}  // namespace

// Follows three boxes through damage, charging and repair. Two half boxes of damage cost one whole
// box, and the loss lands on transporter 0. The entries from 3 to 24 have no box behind them and
// stay at state 0.
TEST_F(TransporterTest, ThreeBoxesWithOneLostGiveADestroyedAndTwoRechargingTransporters)
{
    tShip ship(kOwn, 3);
    tTransporterSystem& transporters = ship.Transporters();
    EXPECT_EQ(transporters.GetKind(), kKindTransporters);
    EXPECT_EQ(transporters.GetRepairImportance(), 2);
    transporters.DamageHalfBoxes(2);
    ship.Services().fEngineTime = 200000.0;
    transporters.Update(0.5f);
    std::vector<int32_t> expected(25, 0);
    expected[0] = 3, expected[1] = 2, expected[2] = 2;
    std::vector<int32_t> states;
    for (int32_t i = 0; i < 25; ++i)
        states.push_back(transporters.GetTransporterStatus(i));
    EXPECT_EQ(states, expected);
    EXPECT_FALSE(transporters.AnyTransporterReady());
    // The second step of 0.5 brings the timers to 1.0, so transporters 1 and 2 turn ready while
    // the destroyed one stays out of the count.
    ship.Services().fEngineTime += 200000.0;
    transporters.Update(0.5f);
    EXPECT_EQ(transporters.GetTransporterStatus(1), 1);
    EXPECT_EQ(transporters.CountReadyTransporters(), 2);
    // A repaired transporter comes back empty and recharging, not ready: after a step of 0.1 its
    // timer holds just 0.1.
    transporters.RepairHalfBoxes(2);
    ship.Services().fEngineTime += 200000.0;
    transporters.Update(0.1f);
    EXPECT_EQ(transporters.GetTransporterStatus(0), 2);
    EXPECT_FLOAT_EQ(transporters.GetTransporterTimer(0)->Get(), 0.1f);
}

// One ship size with its expected cost; fOnLine false switches the transporters off before the
// cost is asked.
struct tHoldingCase {
    const char* fName;
    int32_t fBoxes;
    bool fOnLine;
    float fCost;
};

class TransporterHolding : public testing::TestWithParam<tHoldingCase> {};

// Started groups of five are rounded up: 5 boxes are one group and cost 0.5, 6 boxes are two
// groups and cost 1.0. Off line the cost is 0. The set's own power figure must agree, as both are
// checked against the same number.
TEST_P(TransporterHolding, CostsHalfAUnitPerStartedFiveBoxes)
{
    tShip ship(kOwn, GetParam().fBoxes);
    if (!GetParam().fOnLine)
        ship.Transporters().SetOffLine();
    EXPECT_FLOAT_EQ(ship.Transporters().GetHoldingCost(), GetParam().fCost);
    EXPECT_FLOAT_EQ(ship.fShields.fSet.GetTransporterPowerDraw(), GetParam().fCost);
}

INSTANTIATE_TEST_SUITE_P(Boxes, TransporterHolding,
                         testing::Values(tHoldingCase{"Five", 5, true, 0.5f}, tHoldingCase{"Six", 6, true, 1.0f},
                                         tHoldingCase{"OffLine", 6, false, 0.0f}),
                         nShipSysTest::CaseName<tHoldingCase>);

// Six boxes need 1.0. An offer of 0.5 is too small and comes back whole, while 3.0 pays the cost
// and returns the remaining 2.0.
TEST_F(TransporterTest, AShortPaymentDropsEveryTimerAndKeepsTheStates)
{
    fOwn.Charge();
    const std::vector<int32_t> states = States();
    EXPECT_FLOAT_EQ(Own().PayHolding(0.5f, 0.1f), 0.5f);
    // The states still read ready after the short payment, yet no transporter counts as ready.
    // Readiness therefore needs a full timer as well as the state, and code that looks at the
    // state alone would be misled.
    EXPECT_EQ(States(), states);
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(Own().GetTransporterTimer(i)->Get(), 0.0f) << i;
    EXPECT_FALSE(Own().AnyTransporterReady());
    EXPECT_FLOAT_EQ(Own().PayHolding(3.0f, 0.1f), 2.0f);
}

// Tests both edges, -1 and 25, of the valid range 0 to 24. Asking to use 0 transporters is allowed
// and spends none, so all six stay ready.
TEST_F(TransporterTest, IndicesOutsideTheTwentyFiveAnswerNothing)
{
    EXPECT_EQ(Own().GetTransporterStatus(25), 0);
    EXPECT_EQ(Own().GetTransporterStatus(-1), 0);
    EXPECT_EQ(Own().GetTransporterTimer(25), nullptr);
    EXPECT_EQ(Own().GetTransporterTimer(-1), nullptr);
    fOwn.Charge();
    EXPECT_EQ(Own().UseTransporters(0), 0);
    EXPECT_EQ(Own().CountReadyTransporters(), 6);
}

// One transporter carries one man: six men asked for with four ready become four. The lowered
// number is written back to the setting, goes out as word 3 of the message, and empties all four
// transporters.
TEST_F(TransporterTest, MarinesAreLoweredToTheReadyTransportersAndUseThemAll)
{
    tShip ship(kOwn, 4);
    ship.Services().fTargetID = kTarget;
    ship.Services().fOthers[kTarget] = {{30, 0, 0}, 1, -1};
    ship.Services().fShips[kTarget].fSet = &fTarget.fShields.fSet;
    ship.Charge();
    ship.Transporters().SetNumberOfMen(6);
    EXPECT_TRUE(ship.Transporters().Transport());
    EXPECT_EQ(ship.Transporters().GetNumberOfMen(), 4);
    EXPECT_EQ(Transports(ship.Services().fNet.fQueued), (std::vector<tSent>{{500.0, {0, kTarget, kOwn, 4, 0}}}));
    EXPECT_EQ(ship.Transporters().CountReadyTransporters(), 0);
}

// The same raid aimed at a weapon or at a system; fKind is the message kind expected in word 0.
struct tRaidCase {
    const char* fName;
    bool fWeapon;
    int32_t fKind;
};

class TransporterRaid : public TransporterTest, public testing::WithParamInterface<tRaidCase> {};

// The hit-and-run index 49 travels unchanged in word 3, and the kind, 1 or 2, tells the receiver
// which sort of target it names. A raid costs a single transporter, so five of six remain ready.
TEST_P(TransporterRaid, QueuesTheHardPointAndUsesOne)
{
    fOwn.Charge();
    Own().SetTransporterMission(tTransporterSystem::kHitAndRun);
    Own().SetHitAndRunTarget(GetParam().fWeapon, 49);
    EXPECT_TRUE(Own().Transport());
    EXPECT_EQ(Sent(), (std::vector<tSent>{{250.0, {GetParam().fKind, kTarget, kOwn, 49, 0}}}));
    EXPECT_EQ(Own().CountReadyTransporters(), 5);
}

INSTANTIATE_TEST_SUITE_P(Targets, TransporterRaid,
                         testing::Values(tRaidCase{"Weapon", true, 1}, tRaidCase{"System", false, 2}),
                         nShipSysTest::CaseName<tRaidCase>);

// A target of race 9 is refused for marines and raids alike. Two men are set and six transporters
// are charged, so neither can be the cause, and the refusal must leave the queue and the charge
// untouched.
TEST_F(TransporterTest, AMonsterGetsNothing)
{
    fOwn.Charge();
    fOwn.Services().fRaces[kTarget] = 9;
    Own().SetNumberOfMen(2);
    EXPECT_FALSE(Own().Transport());
    Own().SetTransporterMission(tTransporterSystem::kHitAndRun);
    EXPECT_FALSE(Own().Transport());
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Own().CountReadyTransporters(), 6);
}

// A condition that stops a transport. fApply brings it about, fVariant is the warning expected,
// and fCaptainSkips says whether giving item 3 passes that check without a warning.
struct tWarnCase {
    const char* fName;
    void (*fApply)(tShip& own);
    int32_t fVariant;
    bool fCaptainSkips;
};

class TransporterWarnings : public TransporterTest, public testing::WithParamInterface<tWarnCase> {};

// Tries twice: first with the default marines mission, then by giving item 3. The second try fails
// in all cases because the hold is empty, so only the presence of a new warning shows whether the
// check ran.
TEST_P(TransporterWarnings, ShowTheirVariantForThePlayersShip)
{
    GetParam().fApply(fOwn);
    EXPECT_FALSE(Own().Transport());
    ASSERT_EQ(fOwn.Services().fScrollingMessages.size(), 1u);
    EXPECT_EQ(fOwn.Services().fScrollingMessages[0],
              (tFakeShipServices::tScrolling{"TransWarn", GetParam().fVariant, 0.25f}));
    // Having no transporter ready is treated more strongly than the other refusals here: it also
    // plays the refusal sound and clears the transport target.
    if (GetParam().fVariant == 3) {
        EXPECT_EQ(fOwn.Services().fPlainSounds, std::vector<int32_t>{351});
        EXPECT_EQ(Own().GetTransportTarget(), -1);
    }
    // Giving item 3 skips the check, but still needs the item.
    Own().SetTransporterMission(tTransporterSystem::kGiveItem);
    Own().SetTransporterItem(tTransporterSystem::kCaptainItem);
    // The first warning has to go, or it would be mistaken for one from the second try.
    fOwn.Services().fScrollingMessages.clear();
    EXPECT_FALSE(Own().Transport());
    EXPECT_EQ(fOwn.Services().fScrollingMessages.empty(), GetParam().fCaptainSkips);
}

// Charging first makes the applied condition the sole reason to refuse. NoneReady leaves the
// charge out on purpose, since fresh transporters start empty.
INSTANTIATE_TEST_SUITE_P(Checks, TransporterWarnings,
                         testing::Values(tWarnCase{"Nebula",
                                                   [](tShip& own) {
                                                       own.Charge();
                                                       own.Services().fNebulaActive = true;
                                                   },
                                                   0, true},
                                         tWarnCase{"Cloaked",
                                                   [](tShip& own) {
                                                       own.Charge();
                                                       own.Services().fCloaked = true;
                                                   },
                                                   1, true},
                                         tWarnCase{"NoneReady", [](tShip&) {}, 3, true},
                                         tWarnCase{"SpecialRole",
                                                   [](tShip& own) {
                                                       own.Charge();
                                                       own.Services().fRoles[kTarget] = 7;
                                                   },
                                                   5, false}),
                         nShipSysTest::CaseName<tWarnCase>);

// The erratic flag belongs to the helm officer, so an officer group with a helm must exist before
// it can be set.
TEST_F(TransporterTest, ErraticManeuversWarnWithVariantTwo)
{
    fOwn.Charge();
    const tSystemDescriptor helm[] = {WholeSystem(kKindHelmOfficer, 0)};
    fOwn.fShields.fSet.CreateSystems(kKindOfficerGroup, tShipSystemsExt::kOfficerGroupIndex, helm, 1);
    fOwn.fShields.fSet.GetHelmOfficer()->SetErraticManeuvers(true);
    EXPECT_FALSE(Own().Transport());
    EXPECT_EQ(fOwn.Services().fScrollingMessages,
              (std::vector<tFakeShipServices::tScrolling>{{"TransWarn", 2, 0.25f}}));
}

// The transporters are left uncharged, which for the player's ship gives a warning. Here the
// transport is still refused, but silently.
TEST_F(TransporterTest, AWarningIsShownOnlyForThePlayersShip)
{
    fOwn.Services().fPlayerShip = false;
    EXPECT_FALSE(Own().Transport());
    EXPECT_TRUE(fOwn.Services().fScrollingMessages.empty());
}

// The code 133 is the take mark 128 plus item 5. A successful take strips the mark, leaving 5 as
// the chosen item, and moves one of the target's two at once. It queues no transport and spends no
// transporter. The script words name the item, then the receiver, then the giver.
TEST_F(TransporterTest, TakingAnItemMovesItAtOnceWithoutAMessage)
{
    fOwn.Charge();
    fTarget.Transporters().AddItem(5, 2);
    Own().SetTransporterMission(tTransporterSystem::kTakeItem);
    Own().SetTransporterItem(5 + 128);
    EXPECT_TRUE(Own().Transport());
    EXPECT_EQ(Own().GetTransporterItem(), 5);
    EXPECT_EQ(Own().GetItemCount(5), 1);
    EXPECT_EQ(fTarget.Transporters().GetItemCount(5), 1);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(Own().CountReadyTransporters(), 6);
    EXPECT_EQ(fOwn.Services().fScriptWords, (std::vector<std::array<int32_t, 5>>{{0x10000, 5, kOwn, kTarget, 0}}));
    // The target still holds one item, so an empty hold is not what stops this second take.
    fOwn.Services().fPurrlets = true;
    EXPECT_FALSE(Own().Transport());
    EXPECT_EQ(Own().GetItemCount(5), 1);
}

// Walks the ends of the code range: 128, 129 and 156, where 28 is the last of the 29 kinds. The
// marked code is set anew in each round because a successful take leaves the plain item number
// behind.
TEST_F(TransporterTest, EveryTakeCodeFromTheMarkUpTakesItsItem)
{
    // 128 is the target's item 0: the first code a take button offers.
    struct tCase {
        int32_t fItem;
    };
    for (const tCase c : {tCase{0}, tCase{1}, tCase{28}}) {
        SCOPED_TRACE(c.fItem);
        fOwn.Charge();
        fTarget.Transporters().AddItem(c.fItem, 1);
        const int32_t before = Own().GetItemCount(c.fItem);
        Own().SetTransporterMission(tTransporterSystem::kTakeItem);
        Own().SetTransporterItem(tTransporterSystem::kTakeMark + c.fItem);
        EXPECT_TRUE(Own().Transport());
        EXPECT_EQ(Own().GetTransporterItem(), c.fItem);
        EXPECT_EQ(Own().GetItemCount(c.fItem), before + 1);
        EXPECT_EQ(fTarget.Transporters().GetItemCount(c.fItem), 0);
    }
}

// The item changes holds before the beam arrives, so the message has kind 4 and must not deliver
// it again. The purrlets that stop a take do not stop this give.
TEST_F(TransporterTest, ALocalGiveMovesTheItemAndQueuesOnlyTheBeam)
{
    fOwn.Charge();
    Own().AddItem(5, 1);
    Own().SetTransporterMission(tTransporterSystem::kGiveItem);
    Own().SetTransporterItem(5);
    fOwn.Services().fPurrlets = true;
    EXPECT_TRUE(Own().Transport());
    EXPECT_FALSE(Own().HasItem(5));
    EXPECT_EQ(fTarget.Transporters().GetItemCount(5), 1);
    EXPECT_EQ(Sent(), (std::vector<tSent>{{250.0, {4, kTarget, kOwn, 5, 0}}}));
}

// In a network game the give goes by message even though the target is driven here. The item
// leaves the giver at once but is not yet with the receiver: until the kind 3 message is handled,
// the message alone carries it.
TEST_F(TransporterTest, ANetworkGiveQueuesTheItemForTheReceiver)
{
    fOwn.Charge();
    fOwn.Services().fNetworkGame = true;
    Own().AddItem(5, 1);
    Own().SetTransporterMission(tTransporterSystem::kGiveItem);
    Own().SetTransporterItem(5);
    EXPECT_TRUE(Own().Transport());
    EXPECT_FALSE(Own().HasItem(5));
    EXPECT_EQ(fTarget.Transporters().GetItemCount(5), 0);
    EXPECT_EQ(Sent(), (std::vector<tSent>{{250.0, {3, kTarget, kOwn, 5, 0}}}));
}

// With the switch at 1 the give is refused and the item stays aboard. With 0 it goes through even
// under cloak, a state that stops marines with warning 1.
TEST_F(TransporterTest, TheCaptainItemIsRefusedWithTheDebugSwitch)
{
    Own().AddItem(3, 1);
    Own().SetTransporterMission(tTransporterSystem::kGiveItem);
    Own().SetTransporterItem(3);
    fOwn.Services().fTransportCaptain = 1;
    EXPECT_FALSE(Own().Transport());
    EXPECT_TRUE(Own().HasItem(3));
    fOwn.Services().fTransportCaptain = 0;
    fOwn.Services().fCloaked = true;
    fOwn.Charge();
    EXPECT_TRUE(Own().Transport());
    EXPECT_EQ(fTarget.Transporters().GetItemCount(3), 1);
}

// An entry exists only while its count is above zero. Adding 0 creates none; removing 5 of 2
// succeeds and empties the entry, while removing from a missing entry fails. Setting replaces the
// count, so 5 and then 3 gives 3. Kind 29 lies just past the last valid kind and is ignored.
TEST_F(TransporterTest, TheHoldKeepsOneEntryPerKind)
{
    tTransporterSystem& hold = Own();
    hold.AddItem(4, 0);
    EXPECT_TRUE(hold.GetHold().empty());
    hold.AddItem(4, 2);
    EXPECT_TRUE(hold.RemoveItem(4, 5));
    EXPECT_FALSE(hold.HasItem(4));
    EXPECT_TRUE(hold.GetHold().empty());
    EXPECT_FALSE(hold.RemoveItem(4, 1));
    hold.SetItemCount(2, 5);
    hold.SetItemCount(2, 3);
    EXPECT_EQ(hold.GetItemCount(2), 3);
    hold.SetItemCount(2, 0);
    EXPECT_TRUE(hold.GetHold().empty());
    hold.AddItem(29, 1);
    EXPECT_TRUE(hold.GetHold().empty());
}

// The hold's count of item 2 is a copy refreshed by the update. It follows the officer down as
// well as up, from 4 to 1, rather than adding to what was there.
TEST_F(TransporterTest, TheSparePartsFollowTheEngineeringOfficersStock)
{
    fOwn.AddOfficers(4);
    fOwn.Charge();
    EXPECT_EQ(Own().GetItemCount(2), 4);
    fOwn.fShields.fSet.GetEngineeringOfficer()->SetEmergencyRepairs(1);
    fOwn.Charge();
    EXPECT_EQ(Own().GetItemCount(2), 1);
}

// fFirstUp and fSecondUp raise the shields of the first and second ship asked about. Without a
// group for the second ship, nothing can block.
struct tShieldCase {
    const char* fName;
    bool fFirstUp;
    bool fSecondUp;
    bool fSecondHasGroup;
    int32_t fAnswer;
};

class TransportShields : public TransporterTest, public testing::WithParamInterface<tShieldCase> {};

TEST_P(TransportShields, AnswerWhoBlocks)
{
    // The first ship is the target, the second the own ship, as the transporter asks.
    if (GetParam().fSecondHasGroup) {
        fOwn.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
        if (GetParam().fSecondUp) {
            // Guards the setup: if no shield came up, the case would test something else.
            ASSERT_GT(fOwn.fShields.RaiseWith(50.0f), 0);
        }
    }
    fTarget.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    if (GetParam().fFirstUp) {
        ASSERT_GT(fTarget.fShields.RaiseWith(50.0f), 0);
    }
    tShieldSystem* out = nullptr;
    EXPECT_EQ(Own().CheckTransportShields(kTarget, kOwn, &out), GetParam().fAnswer);
    // The second ship's facing shield comes back whenever that ship has a group, even when it is
    // down or when the first ship blocks. A caller must decide by the returned number, not by
    // whether out is set.
    EXPECT_EQ(out != nullptr, GetParam().fSecondHasGroup);
}

INSTANTIATE_TEST_SUITE_P(Cases, TransportShields,
                         testing::Values(tShieldCase{"FirstUp", true, false, true, -1},
                                         tShieldCase{"OnlySecondUp", false, true, true, 1},
                                         tShieldCase{"NoneUp", false, false, true, 0},
                                         tShieldCase{"SecondWithoutGroup", true, false, false, 0}),
                         nShipSysTest::CaseName<tShieldCase>);

// The own shield 0 faces the target and is the only obstacle, which is the answer 1 case. The
// transport lowers it to level 0 and goes ahead instead of refusing.
TEST_F(TransporterTest, AnOwnShieldUpIsDroppedForMarines)
{
    fOwn.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    ASSERT_GT(fOwn.fShields.RaiseWith(50.0f), 0);
    fTarget.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    fOwn.Charge();
    Own().SetNumberOfMen(1);
    EXPECT_TRUE(Own().Transport());
    EXPECT_EQ(fOwn.fShields.Group().GetShieldLevel(0), 0);
}

// A take from a target whose shield facing the own ship is up: a ship of the own team
// lowers it and gives; an enemy's stays up and nothing moves.
struct tTakeShieldCase {
    const char* fName;
    int32_t fTargetTeam;
    bool fTaken;
};

class TransporterTakeShields : public TransporterTest, public testing::WithParamInterface<tTakeShieldCase> {};

// The target's team decides. A target of team 0 ends with shield 0 at level 0 and one item handed
// over; one of team 1 keeps its shield up, and the own hold stays at 0.
TEST_P(TransporterTakeShields, AFriendlyTargetLowersItsShield)
{
    fOwn.Services().fOthers[kTarget].fTeam = GetParam().fTargetTeam;
    // The own shields stand down: without a group the test would find nothing to block.
    fOwn.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    fTarget.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    ASSERT_GT(fTarget.fShields.RaiseWith(50.0f), 0);
    fTarget.Transporters().AddItem(5, 1);
    fOwn.Charge();
    Own().SetTransporterMission(tTransporterSystem::kTakeItem);
    Own().SetTransporterItem(5 + 128);
    EXPECT_EQ(Own().Transport(), GetParam().fTaken);
    EXPECT_EQ(Own().GetItemCount(5), GetParam().fTaken ? 1 : 0);
    EXPECT_EQ(fTarget.fShields.Group().GetShieldLevel(0) == 0, GetParam().fTaken);
}

INSTANTIATE_TEST_SUITE_P(Teams, TransporterTakeShields,
                         testing::Values(tTakeShieldCase{"OwnTeam", 0, true}, tTakeShieldCase{"Enemy", 1, false}),
                         nShipSysTest::CaseName<tTakeShieldCase>);

// Adds a bomb stock the tests can count. The supply takes a bomb by being called, so fBombs shows
// how many the transporters really drew.
class TransporterBombs : public TransporterTest {
protected:
    TransporterBombs()
    {
        Own().SetBombSupply([this] {
            if (fBombs <= 0)
                return false;
            --fBombs;
            return true;
        });
        fOwn.Charge();
    }
    std::vector<tQueued> Mines()
    {
        std::vector<tQueued> mines;
        for (const tQueued& q : fOwn.Services().fNet.fQueued)
            if (q.fId == tNetMsgId::kLayMine)
                mines.push_back(q);
        return mines;
    }
    int32_t fBombs = 2;
};

// The body is 18 bytes: the point as floats from byte 0, the new mine's id at byte 12, and two
// flag bytes at 16 and 17. BodyFloat takes byte offsets while Word takes word indices, so 4 and 3
// here are not the same measure.
TEST_F(TransporterBombs, LaysAMineAtThePointAndWaitsItsCooldown)
{
    fOwn.Services().fNextFreeID = 3333;
    fOwn.Services().fWildWeasel = 80;
    Own().LayBomb({10, 20, 0});
    const std::vector<tQueued> mines = Mines();
    ASSERT_EQ(mines.size(), 1u);
    EXPECT_EQ(mines[0].fTarget, kOwn);
    EXPECT_EQ(mines[0].fDelay, 0.0);
    EXPECT_EQ(nShipSysTest::BodyFloat(mines[0], 0), 10.0f);
    EXPECT_EQ(nShipSysTest::BodyFloat(mines[0], 4), 20.0f);
    EXPECT_EQ(Word(mines[0], 3), 3333);
    ASSERT_EQ(mines[0].fBody.size(), 18u);
    EXPECT_EQ(mines[0].fBody[16], 1);
    EXPECT_EQ(mines[0].fBody[17], 1);
    EXPECT_FALSE(Own().IsBombReady());
    // The cooldown is about 0.042 of a turn. A second bomb during it sends nothing, and the full
    // turn of Charge is far more than enough to end it.
    EXPECT_FLOAT_EQ(Own().GetBombCooldown(), 0.5f / 12.0f);
    EXPECT_EQ(fBombs, 1);
    // Laying a bomb counts as beaming, so the wild weasel that was out is spent and its own
    // warning is shown.
    EXPECT_EQ(fOwn.Services().fWeaselsSpent, 1);
    EXPECT_EQ(fOwn.Services().fScrollingMessages.back(), (tFakeShipServices::tScrolling{"WeaselWarning", 4, 0.25f}));
    Own().LayBomb({10, 20, 0});
    EXPECT_EQ(Mines().size(), 1u);
    fOwn.Charge();
    EXPECT_TRUE(Own().IsBombReady());
}

// The bearing to the point is fixed at 0, which makes shield 0 the facing one. Shield 3 is checked
// as well to prove that the other side is not lowered along with it.
TEST_F(TransporterBombs, TheShieldFacingThePointDropsForTheBomb)
{
    fOwn.fShields.Make({0, 1, 2, 3, 4, 5}, 256);
    ASSERT_GT(fOwn.fShields.RaiseWith(50.0f), 0);
    fOwn.Services().fPointBearing = 0;
    Own().LayBomb({10, 0, 0});
    EXPECT_EQ(Mines().size(), 1u);
    EXPECT_EQ(fOwn.fShields.Group().GetShieldLevel(0), 0);
    EXPECT_GT(fOwn.fShields.Group().GetShieldLevel(3), 0);
}

// An empty stock must not start the cooldown: the bomb stays ready because none went out.
TEST_F(TransporterBombs, WithoutBombsNothingIsSent)
{
    fBombs = 0;
    Own().LayBomb({10, 20, 0});
    EXPECT_TRUE(Mines().empty());
    EXPECT_TRUE(Own().IsBombReady());
}

namespace {

using nShipSysTest::Written;

// Counts matches inside longer names too, and overlapping ones, since the search resumes one
// character further on.
std::size_t Count(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++count;
    return count;
}

}  // namespace

// Checks the order in the text form first, then a round trip through the binary form. States and
// timers are written in turn for all 25 entries, with the mission after the last timer. A change
// to that order must be made for writing and reading together.
TEST_F(TransporterTest, TheCompleteStreamCarriesEachTransporterWithItsTimerAndReadsBack)
{
    fOwn.Charge();
    Own().UseTransporters(2);
    Own().SetTransporterMission(tTransporterSystem::kHitAndRun);
    Own().SetHitAndRunTarget(true, 52);
    Own().SetNumberOfMen(3);
    Own().SetTransporterItem(133);
    constexpr uint32_t kText = tIndividualShipSystem::kStreamComplete | tIndividualShipSystem::kStreamText;
    const std::string text = Written(Own(), kText, tFieldStream::kText);
    EXPECT_EQ(Count(text, "fTransporterStatus[]"), 25u);
    EXPECT_EQ(Count(text, "fTransporterTimer[]"), 25u);
    EXPECT_EQ(Count(text, "fTransporterMissionType"), 2u);
    EXPECT_LT(text.find("fTransporterStatus[]"), text.find("fTransporterTimer[]"));
    EXPECT_LT(text.rfind("fTransporterTimer[]"), text.rfind("fTransporterMissionType"));

    const std::string bytes = Written(Own(), tIndividualShipSystem::kStreamComplete, 0);
    tShip copy(kOwn, 6);
    tTransporterSystem& read = copy.Transporters();
    std::vector<uint8_t> block(bytes.begin(), bytes.end());
    tFieldStream stream(block.data(), static_cast<uint32_t>(block.size()));
    stream.SetWriteLength(static_cast<uint32_t>(block.size()));
    // The written bytes begin with the system header, so it has to be consumed before the system
    // reads its own fields.
    ReadSystemHeader(stream, tIndividualShipSystem::kStreamComplete, 0);
    read.ReadStream(stream, tIndividualShipSystem::kStreamComplete);
    EXPECT_EQ(read.GetTransporterMission(), tTransporterSystem::kHitAndRun);
    EXPECT_TRUE(read.IsHitAndRunTargetWeapon());
    EXPECT_EQ(read.GetHitAndRunTarget(), 52);
    EXPECT_EQ(read.GetNumberOfMen(), 3);
    // The code is streamed as set, with the take mark still in it: 128 plus 5.
    EXPECT_EQ(read.GetTransporterItem(), 133);
    // Two of six were used before writing, so four come back ready and transporter 0 comes back
    // recharging.
    EXPECT_EQ(read.CountReadyTransporters(), 4);
    EXPECT_EQ(read.GetTransporterStatus(0), tTransporterSystem::kRecharging);
    EXPECT_EQ(read.GetTransporterStatus(9), tTransporterSystem::kNone);
}

// The adapter passes a new mode on to the system only while the ship is driven here. Otherwise the
// system keeps its mission, and the panel learns of changes through a refresh.
TEST_F(TransporterTest, ThePanelsAdapterReadsTheMissionAndSetsItOnlyWhereTheShipIsDriven)
{
    Own().SetTransporterMission(tTransporterSystem::kHitAndRun);
    tUITransporterAdapter adapter(Own());
    EXPECT_EQ(adapter.mGetMode(), tTransporterSystem::kHitAndRun);
    adapter.mSetMode(tTransporterSystem::kMarines);
    EXPECT_EQ(Own().GetTransporterMission(), tTransporterSystem::kMarines);
    EXPECT_EQ(adapter.mGetMode(), tTransporterSystem::kMarines);
    fOwn.Services().fDrivenHere = false;
    adapter.mSetMode(tTransporterSystem::kTakeItem);
    EXPECT_EQ(Own().GetTransporterMission(), tTransporterSystem::kMarines) << "another machine drives it";
    Own().SetTransporterMission(tTransporterSystem::kGiveItem);
    adapter.mRefresh();
    EXPECT_EQ(adapter.mGetMode(), tTransporterSystem::kGiveItem) << "a refresh reads the broadcast mission";
}

}  // namespace nTransporterSystemTest

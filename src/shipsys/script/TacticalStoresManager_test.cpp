// The tactical stores manager on a full set: the stores by category, its orders where
// the ship is driven and elsewhere, the messages it runs and its at-mark triggers. The
// drone racks' stores are shown with the real racks in the weapons' tests.
#include "shipsys/script/TacticalStoresManager.h"

#include "Vantor/Base/File/BasicFileCRT.h"
#include "platform/testing/FolderTestSupport.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nTacticalStoresManagerTest {

namespace {

using nShipSysTest::BodyWord;
using nShipSysTest::CaseName;
using nShipSysTest::tFakeShipServices;
using nShipSysTest::tRecordingNetQueue;
using tRecord = std::array<int32_t, 3>;

// The id the fake services report; it should come back as the fourth word of an answer and as the
// target of an order.
constexpr int32_t kShip = 3590;
constexpr int32_t kCurrent = tTacticalStoresManager::kCurrent;
constexpr int32_t kCapacity = tTacticalStoresManager::kCapacity;

// Shared fixture. A test starts with a bare set; Cruiser() must run before Engineer() or Weapons()
// is used, because these dereference systems that only a built ship has. Manager() works without
// it, which the Absent rows depend on.
class StoresManager : public testing::Test {
protected:
    void SetUp() override
    {
        SetCRTFileRootForTesting(fFolder.Path());
        fServices.fShipID = kShip;
        // The race decides the mine's capacity: the NuclearMine row expects 1, which ReadStores
        // gives only when the race equals kNuclearRace.
        fServices.fRace = 2;
        SetSystemIDCounter(2);
    }
    // The cruiser with 3 repairs, 4 of 6 parties, 2 of 5 bombs, the nuclear mine and 7
    // of hold item 3.
    void Cruiser()
    {
        tShipSpecs spec = nShipRows::Cruiser();
        spec.fBoardingPartiesMax = 6;
        spec.fBoardingPartiesBase = 4;
        // The boarding party numbers go into the spec before this call, while the repairs, bombs,
        // mine and hold item are set afterwards on the systems it creates.
        BuildShipSystems(fSet, spec);
        Engineer().SetEmergencyRepairs(3);
        Weapons().SetTransporterBombs(2);
        Weapons().SetTransporterBombsMax(5);
        Weapons().SetNuclearMine(true);
        fSet.GetTransporters()->AddItem(3, 7);
    }
    tTacticalStoresManager& Manager() { return *fSet.GetStoresManager(); }
    tEngineeringOfficerSystem& Engineer() { return *fSet.GetEngineeringOfficer(); }
    tWeaponsOfficerSystem& Weapons() { return *fSet.GetWeaponsOfficer(); }
    // Packs the record as kind, item and amount, so one comparison covers all three.
    tRecord Read(int32_t category, int32_t item, int32_t mode)
    {
        const tStoreItem record = Manager().ReadStores(category, item, mode);
        return {record.fKind, record.fItem, record.fAmount};
    }
    int32_t HoldItem3() { return fSet.GetTransporters()->GetItemCount(3); }
    std::vector<tRecordingNetQueue::tQueued> Sent(uint8_t id) const { return fServices.fNet.Sent(id); }
    // The five words of an answer in the order Answer fills them: kind, item, amount, ship, tag.
    static std::array<int32_t, 5> Words(const tRecordingNetQueue::tQueued& queued)
    {
        return {BodyWord(queued, 0), BodyWord(queued, 1), BodyWord(queued, 2), BodyWord(queued, 3),
                BodyWord(queued, 4)};
    }

    nPlatform::tTestFolder fFolder;
    tFakeShipServices fServices;
    // Declared after fServices, which it is constructed with: members are built in this order and
    // destroyed in reverse, so the services outlast the set.
    tShipSystemsExt fSet{nullptr, fServices};
};

// One query with the records expected in both modes. With fCruiser false no ship is built, and the
// systems behind the stores are absent.
struct tRead {
    std::string fName;
    bool fCruiser = true;
    int32_t fCategory = 0;
    int32_t fItem = 0;
    tRecord fCurrent;
    tRecord fCapacity;
};

class StoresRead : public StoresManager, public testing::WithParamInterface<tRead> {};

TEST_P(StoresRead, ReadsCurrentAndCapacity)
{
    if (GetParam().fCruiser)
        Cruiser();
    EXPECT_EQ(Read(GetParam().fCategory, GetParam().fItem, kCurrent), GetParam().fCurrent);
    EXPECT_EQ(Read(GetParam().fCategory, GetParam().fItem, kCapacity), GetParam().fCapacity);
}

// DronesAgain asks for category 1 yet expects kind 0, as no rack supplies a kind. The out-of-range
// hold items keep their item number, while unknown categories lose both kind and item. AbsentMine
// expects capacity 0 although the race fits, since the officer is looked up first.
INSTANTIATE_TEST_SUITE_P(Categories, StoresRead,
                         testing::Values(tRead{"DronesWithoutRacks", true, 0, 0, {0, 0, 0}, {0, 0, 0}},
                                         tRead{"DronesAgain", true, 1, 0, {0, 0, 0}, {0, 0, 0}},
                                         tRead{"RepairCount", true, 2, 0, {2, 0, 3}, {2, 0, 3}},
                                         tRead{"BoardingParties", true, 3, 0, {3, 0, 4}, {3, 0, 6}},
                                         tRead{"TransporterBombs", true, 4, 0, {4, 0, 2}, {4, 0, 5}},
                                         tRead{"NuclearMine", true, 5, 0, {5, 0, 1}, {5, 0, 1}},
                                         tRead{"HoldItem", true, 6, 3, {6, 3, 7}, {6, 3, 255}},
                                         tRead{"HoldItemPastTheKinds", true, 6, 29, {6, 29, 0}, {6, 29, 0}},
                                         tRead{"NegativeHoldItem", true, 6, -1, {6, -1, 0}, {6, -1, 0}},
                                         tRead{"CategorySeven", true, 7, 0, {-1, 0, 0}, {-1, 0, 0}},
                                         tRead{"NegativeCategory", true, -1, 0, {-1, 0, 0}, {-1, 0, 0}},
                                         tRead{"AbsentRepairCount", false, 2, 0, {2, 0, 0}, {2, 0, 0}},
                                         tRead{"AbsentBoardingParties", false, 3, 0, {3, 0, 0}, {3, 0, 0}},
                                         tRead{"AbsentBombs", false, 4, 0, {4, 0, 0}, {4, 0, 0}},
                                         tRead{"AbsentMine", false, 5, 0, {5, 0, 0}, {5, 0, 0}},
                                         tRead{"AbsentHold", false, 6, 3, {6, 3, 0}, {6, 3, 0}}),
                         CaseName<tRead>);

TEST_F(StoresManager, ItemTwoOfAnyCategoryMovesTheRepairCountNotBelowZero)
{
    Cruiser();
    // Category 0 names the drones, but item 2 sends the removal to the repair count: 3 less 1 is
    // 2.
    Manager().RemoveItemFromStores(0, 2, 1);
    EXPECT_EQ(Engineer().GetEmergencyRepairs(), 2);
    Manager().AddItemToStores(4, 2, 5);
    EXPECT_EQ(Engineer().GetEmergencyRepairs(), 7);
    // The bombs stay at 2: the addition to category 4 went entirely to the repairs, 2 plus 5.
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    // Here the category alone selects the repair count. Of the 7 left, 100 are taken, and the
    // count stops at 0.
    Manager().RemoveItemFromStores(2, 0, 100);
    EXPECT_EQ(Engineer().GetEmergencyRepairs(), 0);
}

TEST_F(StoresManager, AbsoluteCategoriesTakeTheAmountAndTheHoldChanges)
{
    Cruiser();
    // Two bombs were aboard; the result is 3 and not 5, because the amount replaces the count.
    Manager().AddItemToStores(4, 0, 3);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 3);
    Manager().RemoveItemFromStores(4, 0, 1);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    // 2 less 10 would be -8, which RemoveLocal raises to 0 before writing.
    Manager().RemoveItemFromStores(4, 0, 10);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 0);
    Manager().SetItemInStores(3, 0, 5);
    EXPECT_EQ(fSet.GetBridgeGroup()->GetBoardingParties(true), 5);
    // Calls WriteStores directly, since the script orders write in current mode only.
    Manager().WriteStores(3, 0, 9, kCapacity);
    EXPECT_EQ(fSet.GetBridgeGroup()->GetBoardingPartiesMax(), 9);
    // Setting the mine to 0 is accepted as an order but reaches no store, so the mine stays
    // aboard.
    Manager().SetItemInStores(5, 0, 0);
    EXPECT_TRUE(Weapons().HasNuclearMine());

    Manager().AddItemToStores(6, 3, 2);
    EXPECT_EQ(HoldItem3(), 9);
    // For the hold even a set is a change: 9 plus 1 gives 10.
    Manager().SetItemInStores(6, 3, 1);
    EXPECT_EQ(HoldItem3(), 10);
    // Removing takes from the hold, never adds to it.
    Manager().RemoveItemFromStores(6, 3, 4);
    EXPECT_EQ(HoldItem3(), 6);
    // Asks for more than the 6 left; the change is cut to -6, so the item ends at exactly 0.
    Manager().RemoveItemFromStores(6, 3, 40);
    EXPECT_EQ(HoldItem3(), 0);
}

// One order that must leave the cruiser's stores as Cruiser() set them up.
struct tRefusedWrite {
    std::string fName;
    int32_t fOrder = 0;  // 0 remove, 1 add, 2 set
    int32_t fCategory = 0;
    int32_t fItem = 0;
    int32_t fAmount = 0;
};

class StoresRefusal : public StoresManager, public testing::WithParamInterface<tRefusedWrite> {};

TEST_P(StoresRefusal, WritesNothing)
{
    Cruiser();
    const tRefusedWrite& order = GetParam();
    // The driven pass runs first and would show a local effect; the second pass shows what goes
    // out as a message. The values are compared once after both.
    for (const bool driven : {true, false}) {
        fServices.fDrivenHere = driven;
        if (order.fOrder == 0)
            Manager().RemoveItemFromStores(order.fCategory, order.fItem, order.fAmount);
        else if (order.fOrder == 1)
            Manager().AddItemToStores(order.fCategory, order.fItem, order.fAmount);
        else
            Manager().SetItemInStores(order.fCategory, order.fItem, order.fAmount);
        // Off the driving machine only the refused amounts stay unsent.
        if (!driven && order.fAmount < 0) {
            EXPECT_TRUE(fServices.fNet.fQueued.empty());
        }
    }
    EXPECT_EQ(Engineer().GetEmergencyRepairs(), 3);
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    EXPECT_EQ(HoldItem3(), 7);
    // Item 3 is the hold's one entry. A refused item such as 29 would show up as a second one,
    // which the count of item 3 alone would not reveal.
    EXPECT_EQ(fSet.GetTransporters()->GetHold().size(), 1u);
}

// The negative rows use amounts that would be noticed if applied: removing -3 bombs would make 2
// into 5, and adding -3 repairs would bring 3 down to 0.
INSTANTIATE_TEST_SUITE_P(
    Orders, StoresRefusal,
    testing::Values(tRefusedWrite{"NegativeRemoval", 0, 4, 0, -3}, tRefusedWrite{"NegativeAddition", 1, 4, 0, -3},
                    tRefusedWrite{"NegativeSetting", 2, 4, 0, -3}, tRefusedWrite{"NegativeRepairs", 1, 2, 0, -3},
                    tRefusedWrite{"CategoryEight", 2, 8, 0, 3}, tRefusedWrite{"HoldItemPastTheKinds", 1, 6, 29, 3},
                    tRefusedWrite{"NegativeHoldItem", 1, 6, -5, 3}),
    CaseName<tRefusedWrite>);

TEST_F(StoresManager, TheThresholdIsTruncatedToItsLowEightBits)
{
    Cruiser();
    // 300 less 256 leaves 44.
    Manager().GetItemAmountFromStoresAtMark(2, 0, 300.7f, true);
    // Truncation goes toward zero, giving -1, whose low 8 bits are 255.
    Manager().GetItemAmountFromStoresAtMark(4, 0, -1.5f, false);
    // NaN and infinity are refused by ThresholdByte, category 9 by AtMarkLocal, which leaves two
    // triggers of the five orders.
    Manager().GetItemAmountFromStoresAtMark(3, 0, std::numeric_limits<float>::quiet_NaN(), false);
    Manager().GetItemAmountFromStoresAtMark(5, 0, std::numeric_limits<float>::infinity(), false);
    Manager().GetItemAmountFromStoresAtMark(9, 0, 3.0f, false);
    ASSERT_EQ(Manager().GetTriggers().size(), 2u);
    EXPECT_EQ(Manager().GetTriggers()[0].fThreshold, 44);
    EXPECT_EQ(Manager().GetTriggers()[0].fDirection, 1);
    EXPECT_EQ(Manager().GetTriggers()[1].fThreshold, 255);
    EXPECT_EQ(Manager().GetTriggers()[1].fDirection, 0);
    // Removes the first entry, so the trigger of category 4 moves up to index 0.
    Manager().ClearPreviousStoresTrigger(2, 0);
    ASSERT_EQ(Manager().GetTriggers().size(), 1u);
    EXPECT_EQ(Manager().GetTriggers()[0].fCategory, 4);
}

TEST_F(StoresManager, TwoHoldingTriggersFireOnConsecutiveStepsInListOrder)
{
    Cruiser();
    // Both conditions hold from the start: 2 bombs are at the mark of 2, and 3 repairs are at the
    // mark of 3. Only the one-a-step rule keeps the second report back.
    Manager().GetItemAmountFromStoresAtMark(4, 0, 2.0f, false);
    Manager().GetItemAmountFromStoresAtMark(2, 0, 3.0f, true);
    fSet.UpdateManagers();
    fSet.UpdateManagers();
    // The third step has nothing left to report; a trigger that survived its own firing would add
    // a third message here.
    fSet.UpdateManagers();
    const auto reports = Sent(102);
    ASSERT_EQ(reports.size(), 2u);
    // The last word is 0, the tag given to reports that no query asked for.
    EXPECT_EQ(Words(reports[0]), (std::array<int32_t, 5>{4, 0, 2, kShip, 0}));
    EXPECT_EQ(Words(reports[1]), (std::array<int32_t, 5>{2, 0, 3, kShip, 0}));
    EXPECT_EQ(reports[0].fPlayer, fServices.fHostPlayer);
    EXPECT_EQ(reports[0].fTarget, -1);
    EXPECT_EQ(reports[0].fDelay, -1.0);
    EXPECT_TRUE(Manager().GetTriggers().empty());
}

TEST_F(StoresManager, QueriesAnswerTheHostWithTheRecordAndTag)
{
    Cruiser();
    Manager().GetItemAmountFromStores(4, 0, 11);
    Manager().GetItemCapacityFromStores(4, 0, 12);
    // Category 7 does not exist, yet the query is answered: kind -1, amount 0 and the tag 13, so
    // the script can match the reply.
    Manager().GetItemAmountFromStores(7, 0, 13);
    const auto amounts = Sent(102);
    const auto capacities = Sent(103);
    ASSERT_EQ(amounts.size(), 2u);
    ASSERT_EQ(capacities.size(), 1u);
    EXPECT_EQ(Words(amounts[0]), (std::array<int32_t, 5>{4, 0, 2, kShip, 11}));
    EXPECT_EQ(Words(capacities[0]), (std::array<int32_t, 5>{4, 0, 5, kShip, 12}));
    EXPECT_EQ(Words(amounts[1]), (std::array<int32_t, 5>{-1, 0, 0, kShip, 13}));
}

// The host's orders for a ship another machine drives, then run there.
class StoresMessages : public StoresManager {
protected:
    // Plays the machine that does not drive the ship: gives the orders, takes what was queued and
    // hands control back to the driving side. It takes a plain function pointer, so the lambdas
    // passed in cannot capture anything.
    std::vector<tRecordingNetQueue::tQueued> Orders(void (*give)(tTacticalStoresManager&))
    {
        fServices.fNet.fQueued.clear();
        fServices.fDrivenHere = false;
        give(Manager());
        std::vector<tRecordingNetQueue::tQueued> orders = fServices.fNet.fQueued;
        // Emptied once more so that later checks see only what running the orders sends.
        fServices.fNet.fQueued.clear();
        fServices.fDrivenHere = true;
        return orders;
    }
    // Delivers a queued order as if it had arrived, with a header rebuilt from its id and the
    // ship. The result is the manager's own answer, expected to be false even when the order ran.
    bool Run(const tRecordingNetQueue::tQueued& queued)
    {
        tNetMsg_Header header;
        header.fMessageId = static_cast<int8_t>(queued.fId);
        header.fTarget = kShip;
        return fSet.OfferToStoresManager(header, queued.fBody);
    }
};

TEST_F(StoresMessages, RemoteOrdersGoToTheOwnerAloneAndRunThere)
{
    Cruiser();
    // Player 4 owns the ship, so each order must be addressed to that player, while answers go to
    // the host.
    fServices.fOwners[kShip] = 4;
    const auto orders = Orders([](tTacticalStoresManager& manager) {
        manager.RemoveItemFromStores(4, 0, 1);
        manager.AddItemToStores(6, 3, 2);
        manager.SetItemInStores(3, 0, 5);
        manager.GetItemAmountFromStores(4, 0, 21);
        manager.GetItemCapacityFromStores(4, 0, 22);
        manager.GetItemAmountFromStoresAtMark(2, 0, 1.0f, false);
        // Names a category without a trigger. It is sent all the same, and running it must leave
        // the trigger from the order before it in place.
        manager.ClearPreviousStoresTrigger(9, 0);
    });
    std::vector<int32_t> ids;
    for (const tRecordingNetQueue::tQueued& queued : orders) {
        ids.push_back(queued.fId);
        EXPECT_EQ(queued.fPlayer, 4);
        EXPECT_EQ(queued.fTarget, kShip);
        EXPECT_EQ(queued.fDelay, -1.0);
    }
    EXPECT_EQ(ids, (std::vector<int32_t>{94, 95, 96, 97, 98, 99, 100}));
    // Sending alone changes nothing: the bombs are still 2.
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);

    // Run in the order given, which matters: the removal comes before the amount query, so the
    // query answers 1 bomb and not 2.
    for (const tRecordingNetQueue::tQueued& queued : orders)
        EXPECT_FALSE(Run(queued));
    EXPECT_EQ(Weapons().GetTransporterBombs(), 1);
    EXPECT_EQ(HoldItem3(), 9);
    EXPECT_EQ(fSet.GetBridgeGroup()->GetBoardingParties(true), 5);
    const auto amounts = Sent(102);
    const auto capacities = Sent(103);
    ASSERT_EQ(amounts.size(), 1u);
    ASSERT_EQ(capacities.size(), 1u);
    EXPECT_EQ(Words(amounts[0]), (std::array<int32_t, 5>{4, 0, 1, kShip, 21}));
    EXPECT_EQ(Words(capacities[0]), (std::array<int32_t, 5>{4, 0, 5, kShip, 22}));
    EXPECT_EQ(capacities[0].fPlayer, fServices.fHostPlayer);
    // The at-mark order's direction 0 travels in the item word and holds there.
    ASSERT_EQ(Manager().GetTriggers().size(), 1u);
    EXPECT_EQ(Manager().GetTriggers()[0].fDirection, 0);
    EXPECT_EQ(Manager().GetTriggers()[0].fThreshold, 1);
    EXPECT_EQ(Manager().GetTriggers()[0].fItem, 0);
}

// Needs no built ship, as storing a trigger touches none of the ship's systems.
TEST_F(StoresMessages, TheAtMarkMessageCarriesDirectionInItsItemWordAndTheThresholdByte)
{
    const auto orders = Orders([](tTacticalStoresManager& manager) {
        manager.GetItemAmountFromStoresAtMark(3, 7, 300.7f, true);
        manager.GetItemAmountFromStoresAtMark(4, 7, 2.0f, false);
    });
    ASSERT_EQ(orders.size(), 2u);
    // Two 32-bit words, lowest byte first, and one byte: category 3, direction 1, then 300.7
    // reduced to 44. The item 7 passed in appears nowhere.
    EXPECT_EQ(orders[0].fBody, (std::vector<uint8_t>{3, 0, 0, 0, 1, 0, 0, 0, 44}));
    EXPECT_EQ(orders[1].fBody, (std::vector<uint8_t>{4, 0, 0, 0, 0, 0, 0, 0, 2}));
    Run(orders[0]);
    Run(orders[1]);
    ASSERT_EQ(Manager().GetTriggers().size(), 2u);
    EXPECT_EQ(Manager().GetTriggers()[0].fDirection, 1);
    EXPECT_EQ(Manager().GetTriggers()[1].fDirection, 0);
}

TEST_F(StoresMessages, NothingRunsOffTheDrivingMachineAndShortBodiesAreRefused)
{
    Cruiser();
    auto orders = Orders([](tTacticalStoresManager& manager) {
        manager.SetItemInStores(4, 0, 4);
        manager.GetItemAmountFromStores(4, 0, 1);
    });
    ASSERT_EQ(orders.size(), 2u);
    fServices.fDrivenHere = false;
    // The bodies are whole here, so it is the driving check alone that stops them.
    EXPECT_FALSE(Run(orders[0]));
    EXPECT_FALSE(Run(orders[1]));
    fServices.fDrivenHere = true;
    // The order's three 32-bit words take 12 bytes; at 11 the decoding fails and the amount is
    // never used.
    orders[0].fBody.resize(11);
    EXPECT_FALSE(Run(orders[0]));
    EXPECT_EQ(Weapons().GetTransporterBombs(), 2);
    // Covers the query too: run off the driving machine, it sent no answer.
    EXPECT_TRUE(fServices.fNet.fQueued.empty());
}

}  // namespace

}  // namespace nTacticalStoresManagerTest

// The campaign's supply dock panel over the bench: the slots it builds from the stored
// supply dock information, the requests it sends the ship server and the player relay
// (whose fetch asks the ship server), and its total text.
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/GetSupplyDockInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SellShipRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/SupplyDockInfo.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/TransactionUpdateStoresRequest.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayC.h"
#include "MetaClient/MetaClientPlayer/PlayerRelayCCreator.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanelCreator.h"
#include "MetaClient/MetaClientSupplyDock/SupplyDockItems.h"
#include "MetaClient/MetaClientSupplyDock/testing/SupplyDockFixture.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nSupplyDockPanelTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;

constexpr auto kShuttlesPlus = static_cast<uint32_t>(tSupplyDockShuttles::kPlus);

// Flags 1 make the ship a base and 0 a warship, which decides whether the panel offers its
// trade-in. The stores are the same for each ship: 2 plain shuttles with room for 4, so a press of
// plus has somewhere to go.
tShip DockShip(uint32_t id, bool base, int32_t bpv = 100)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetName("ship " + std::to_string(id));
    ship.SetShipClassName("CA");
    ship.SetBPV(bpv);
    ship.SetFlags(base ? 1 : 0);
    ship.GetStoresState() = nSupplyDockTest::ShipStores();
    return ship;
}

// Each ship with repair rate 1, trade-in rate 0.5 and the fixture's rates; extra tables
// of the given sizes (-1: one entry a ship).
tSupplyDockInfo DockInfo(const std::vector<tShip>& ships, int32_t repairEntries = -1)
{
    tRateMap repair;
    tRateMap tradeIn;
    tItemRateMap items;
    for (const tShip& ship : ships) {
        // With repairEntries 1 and two ships, only the first ship gets a repair rate, while the
        // other two tables still get two entries. A negative value turns the limit off.
        if (repairEntries < 0 || static_cast<int32_t>(repair.size()) < repairEntries)
            repair[ship.GetID()] = 1.0;
        tradeIn[ship.GetID()] = 0.5;
        items[ship.GetID()] = nSupplyDockTest::Rates();
    }
    return tSupplyDockInfo(ships, repair, tradeIn, items);
}

// Holds the panel and, where a test makes one, the player relay. Both are raw pointers that
// TearDown gives back, so a test must not delete them itself.
class SupplyDockPanelTest : public MapPanelFixture {
protected:
    void TearDown() override
    {
        // The panel manager lets go of the relay first, so it is not left pointing at the object
        // deleted below.
        tPanelMgrTestAccess::SetPlayerRelay(tPanelMgr::Instance(), nullptr);
        // RequestDelete decides who deletes: only when it returns true does the test delete the
        // object itself.
        if (fPanel != nullptr && fPanel->RequestDelete(nullptr))
            delete fPanel;
        if (fRelay != nullptr && fRelay->RequestDelete(nullptr))
            delete fRelay;
        MapPanelFixture::TearDown();
    }
    // The fake that stands for a server, found by the server's name; the tests count and read back
    // the messages it received by their type number.
    tFakeRelay& Fake(tAddressMgr::eServer server) { return fBench->Fake(tAddressMgr::NameOf(server).GetBytes()); }
    // The panel of the creator, shown over that information.
    tMetaClientSupplyDockPanel& Shown(const tSupplyDockInfo& info)
    {
        *ProgramPlayer().GetLockedSupplyDock() = info;
        // The information is stored before the panel is made and opened, because Poll builds the
        // slots from what is stored at that moment.
        fPanel = dynamic_cast<tMetaClientSupplyDockPanel*>(tMetaClientSupplyDockPanelCreator().CreateHandler());
        EXPECT_NE(fPanel, nullptr);
        PumpAll();
        fPanel->Open();
        fPanel->Poll();
        return *fPanel;
    }
    // Hands the panel the event directly, then pumps, so that a request it sends has reached the
    // fake server before the test looks.
    void Press(uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        fPanel->HandleUIEvent(event);
        PumpAll();
    }
    // Changes only the stored character; a panel already shown needs a further event before its
    // total is compared with the new value.
    static void SetPrestige(int32_t prestige) { ProgramPlayer().GetLockedCharacter()->SetCurrentPrestige(prestige); }

    tMetaClientSupplyDockPanel* fPanel = nullptr;
    tPlayerRelayC* fRelay = nullptr;
};

TEST_F(SupplyDockPanelTest, FourShipsShowTheFirstThreeByIDAndTheLoneWarshipKeepsItsTradeInValueOnly)
{
    // The IDs come unsorted on purpose: 9, 4, 7, 2 sort to 2, 4, 7, 9, and the cut at three rows
    // drops 9, the one warship.
    Shown(DockInfo({DockShip(9, false), DockShip(4, true), DockShip(7, true), DockShip(2, true)}));
    ASSERT_EQ(fPanel->GetSlotCount(), 3);
    EXPECT_EQ(fPanel->GetSlot(0)->GetShipID(), 2u);
    EXPECT_EQ(fPanel->GetSlot(1)->GetShipID(), 4u);
    EXPECT_EQ(fPanel->GetSlot(2)->GetShipID(), 7u);
    // Only bases shown: every one can be traded in.
    EXPECT_TRUE(fUI.mIsAvailable("SDship1/SD_TradeIn_Ship_1"));
    // Without an earlier choice the first row is selected, with its first item; every ship here
    // carries shuttles.
    EXPECT_EQ(fPanel->GetSelectedRow(), 0);
    EXPECT_EQ(fPanel->GetTab(), tSupplyDockShipInfo::kShuttles);
    fPanel->Close();

    *ProgramPlayer().GetLockedSupplyDock() = DockInfo({DockShip(2, true), DockShip(3, false)});
    fPanel->Open();
    fPanel->Poll();
    ASSERT_EQ(fPanel->GetSlotCount(), 2);
    EXPECT_TRUE(fUI.mIsAvailable("SDship1/SD_TradeIn_Ship_1"));
    // Ship 3 is the only warship, so its button is off, yet its value is still written as text.
    EXPECT_FALSE(fUI.mIsAvailable("SDship2/SD_TradeIn_Ship_2"));
    EXPECT_EQ(fUI.fTexts["SD_TradeInValue_Ship_2"], std::to_string(fPanel->GetSlot(1)->GetTradeInValue()));
    EXPECT_EQ(fPanel->GetControlTableSize(), 51u);
}

TEST_F(SupplyDockPanelTest, TablesOfAnotherSizeThanTheShipListShowNothing)
{
    // Two ships with one repair rate: the sizes 1 and 2 differ, so no slot is built, not even for
    // the ship that has its rate.
    Shown(DockInfo({DockShip(1, false), DockShip(2, false)}, 1));
    EXPECT_EQ(fPanel->GetSlotCount(), 0);
    // Every frame tries again while nothing is shown.
    fPanel->Poll();
    EXPECT_EQ(fPanel->GetSlotCount(), 0);
}

TEST_F(SupplyDockPanelTest, RepairTradeInAndDoneSendTheirRequestsAndAnAnswerAsksThePlayerRelayToFetch)
{
    // Made before the panel so that it catches the messages checked near the end.
    const tTestLogFile log;
    tFakeRelay& ship = Fake(tAddressMgr::kShip);
    tShip damaged = DockShip(5, false, 200);
    damaged.GetDamageState() = tDamageState();
    Shown(DockInfo({DockShip(3, false), damaged}));
    ASSERT_EQ(fPanel->GetSlotCount(), 2);

    // No damage: the repair costs 0 and sends nothing.
    Press(tMetaClientSupplyDockPanel::kSlotRepair);
    EXPECT_EQ(ship.Count(6), 0u);

    // Slot codes count up by row, so adding 1 means the second row, ship 5.
    Press(tMetaClientSupplyDockPanel::kSlotTradeIn + 1);
    ASSERT_EQ(ship.Count(4), 1u);
    tSellShipRequest sold;
    ASSERT_TRUE(ReadRecord(ship.Received().back().fBytes, sold));
    EXPECT_EQ(sold.GetShipID().Get(), 5u);
    EXPECT_EQ(sold.GetReturnMessageID(), 0u);
    // The slots go as soon as the trade-in is sent. The stored information still lists both ships,
    // so the change notice and the next Poll bring back two.
    EXPECT_EQ(fPanel->GetSlotCount(), 0);

    fPanel->OnShipsChanged();
    fPanel->Poll();
    ASSERT_EQ(fPanel->GetSlotCount(), 2);
    // The traded ship stays selected until another is chosen.
    EXPECT_EQ(fPanel->GetSelectedRow(), 1);
    // Row 0 is ship 3. Without this press the plus below would go to ship 5, which is still
    // selected.
    Press(tMetaClientSupplyDockPanel::kSlotSelect);
    Press(kShuttlesPlus);
    Press(tMetaClientSupplyDockPanel::kDone);
    ASSERT_EQ(ship.Count(7), 1u);
    tTransactionUpdateStoresRequest stores;
    ASSERT_TRUE(ReadRecord(ship.Received().back().fBytes, stores));
    // Done sends the stores of both ships, though only ship 3 was edited.
    EXPECT_EQ(stores.GetShipIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(3), nDatabase::tID(5)}));
    EXPECT_EQ(stores.GetShipNames()[nDatabase::tID(5)], "ship 5");
    // The 2 shuttles of the fixture plus one press.
    EXPECT_EQ(stores.GetStoresStates()[nDatabase::tID(3)].fShuttles[tStoresState::kPlainShuttles].fCount, 3);
    // The answer comes back under the message number given here, which is why 3 is injected next.
    EXPECT_EQ(stores.GetReturnMessageID(), 3u);

    // The answer, without a player relay: reported, nothing sent.
    fBench->Inject(*fPanel->GetAddress(), 3, "", BenchOrigin(1));
    PumpAll();
    EXPECT_NE(log.Messages().find("MetaClient: kUpdateStoresResponse"), std::string::npos);
    EXPECT_NE(log.Messages().find("playerRelay"), std::string::npos);
    EXPECT_EQ(ship.Count(5), 0u);

    // With the player relay, its fetch asks the ship server for the supply dock again
    // (once at its own start, once for the panel).
    fRelay = dynamic_cast<tPlayerRelayC*>(tPlayerRelayCCreator().CreateHandler());
    ASSERT_NE(fRelay, nullptr);
    PumpAll();
    ASSERT_EQ(ship.Count(5), 1u);
    // Registered only after the relay's own first fetch has been counted, so the second request
    // can come only from the panel's answer.
    tPanelMgrTestAccess::SetPlayerRelay(tPanelMgr::Instance(), fRelay);
    fBench->Inject(*fPanel->GetAddress(), 2, "", BenchOrigin(1));
    PumpUntil([&] { return ship.Count(5) == 2; }, "the player relay's fetch");
    const std::vector<tGetSupplyDockInfoRequest> fetched = RecordsOf<tGetSupplyDockInfoRequest>(ship, 5);
    ASSERT_EQ(fetched.size(), 2u);
    EXPECT_EQ(fetched.back().GetCharacterID().Get(), 1u);
}

TEST_F(SupplyDockPanelTest, TheTotalIsMarkedWhenItExceedsThePrestige)
{
    tShip ship = DockShip(1, false);
    // Leaves room to buy 100 shuttles. At 3.5 each they cost 350; a rate cut down to 3 would give
    // 300, which does not exceed the prestige of 300 and would carry no mark.
    ship.GetStoresState().fShuttles[tStoresState::kPlainShuttles] = {100, 100, 0};
    tSupplyDockInfo info = DockInfo({ship});
    info.GetItemRates()[nDatabase::tID(1)].SetRate(tStoresState::tItemRates::kShuttles, 3.5);
    SetPrestige(300);
    Shown(info);
    for (int i = 0; i < 100; ++i)
        Press(kShuttlesPlus);
    EXPECT_EQ(fUI.fTexts["Spacedock_Total_Cost"], "350 !");
    // A total equal to the prestige is affordable, so the mark must go at exactly 350.
    SetPrestige(350);
    // This event buys nothing; it only gives the panel an occasion to write the total again.
    Press(tMetaClientSupplyDockPanel::kIgnored);
    EXPECT_EQ(fUI.fTexts["Spacedock_Total_Cost"], "350");
}

}  // namespace nSupplyDockPanelTest

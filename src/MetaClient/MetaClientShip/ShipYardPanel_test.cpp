// The campaign's ship yard panel over the bench and a fake economy server: the list's
// timer, its rows and bid steps, the bids it sends and their answers, and when the docks
// are available; then who may send either dock panel its messages.
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/BidRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/EconomyProcedures/GetAuctionShipsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NotifyProcedures/NotifyEvent.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanel.h"
#include "MetaClient/MetaClientShip/MetaClientShipPanelCreator.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanel.h"
#include "MetaClient/MetaClientSupplyDock/MetaClientSupplyDockPanelCreator.h"
#include "MetaClient/PanelAvailability.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

namespace nShipYardPanelTest {

using namespace nMetaClientTest;
using namespace nServerTest;
using namespace nStoredProcedureArguments;
using tItemMap = tMetaClientShipPanel::tItemMap;

// Builds an auction item whose values follow from its ID: Item(8, 60) has auction ID 8, item ID
// 108, name "class 8" and info 80. The distinct item ID makes a mix-up of the two visible.
tAuctionItem Item(uint32_t id, uint32_t bid, uint32_t owner = 0, uint32_t maximum = 0)
{
    tAuctionItem item;
    item.SetID(nDatabase::tID(id));
    item.SetItemID(nDatabase::tID(id + 100));
    item.SetItemName("class " + std::to_string(id));
    item.SetItemInfo(id * 10);
    item.SetCurrentBid(bid);
    // An owner of 0 stands for an item nobody has bid on, so bidding counts as begun only with an
    // owner.
    item.SetBiddingHasBegun(owner != 0);
    item.SetBidOwnerID(nDatabase::tID(owner));
    item.SetBidMaximum(maximum);
    return item;
}

// Runs a real panel against the recording UI and fake relays. Panels are made through their
// creators, put in the tab by hand, and driven by calling Poll and HandleUIEvent directly.
class ShipYardPanelTest : public MapPanelFixture {
protected:
    void TearDown() override
    {
        // The tab is emptied before the handlers go, so a function posted to the main thread
        // cannot find a deleted panel there.
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), tMetaClientShipPanel::kTab, nullptr);
        // A handler is deleted here only if RequestDelete returns true.
        for (nSwitch::tDataHandler* handler : fHandlers)
            if (handler->RequestDelete(nullptr))
                delete handler;
        MapPanelFixture::TearDown();
    }
    // Tests that watch requests call this before making the panel, because the panel's constructor
    // takes the economy relay's address.
    tFakeRelay& Economy() { return fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kEconomy).GetBytes()); }
    template <class tCreator, class tPanel>
    tPanel& Served()
    {
        auto* panel = dynamic_cast<tPanel*>(tCreator().CreateHandler());
        EXPECT_NE(panel, nullptr);
        // Kept for TearDown; the pump that follows lets messages caused by the panel's creation be
        // handled before the test goes on.
        fHandlers.push_back(panel);
        PumpAll();
        return *panel;
    }
    // The ship yard of that game type, shown, with the list in its rows.
    tMetaClientShipPanel& ShownYard(int32_t gameType, const tItemMap& items)
    {
        // Must precede Open, since showing the panel reads the game type once and picks scene and
        // columns from it.
        GameInfo().SetGameType(gameType);
        tMetaClientShipPanel& panel = Served<tMetaClientShipPanelCreator, tMetaClientShipPanel>();
        // Answers to bids look the panel up through the tab, so without this entry their row
        // updates would go nowhere.
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), tMetaClientShipPanel::kTab, &panel);
        // Open comes before Poll because a closed panel takes the list but builds no rows.
        panel.Open();
        panel.SetPendingItems(items);
        panel.Poll();
        return panel;
    }
    // Changes the character only. The buttons keep their old state until the next rebuild, so a
    // test must deliver a list and poll again.
    static void SetPrestige(int32_t prestige) { ProgramPlayer().GetLockedCharacter()->SetCurrentPrestige(prestige); }
    static void Press(tMetaClientShipPanel& panel, uint32_t code)
    {
        tGameEvent event;
        event.fType = code;
        panel.HandleUIEvent(event);
    }
    // The last bid the economy server received.
    static tBidRequest SentBid(tFakeRelay& economy)
    {
        // Later bids overwrite earlier ones in the loop, and with no bid the default record is
        // returned. The code is compared in the low 16 bits of the message ID.
        tBidRequest bid;
        for (const tReceived& received : economy.Received())
            if ((received.fMessageID & 0xFFFF) == 3)
                EXPECT_TRUE(ReadRecord(received.fBytes, bid));
        return bid;
    }
    static tItemMap Items(std::initializer_list<tAuctionItem> items)
    {
        tItemMap map;
        // Keyed by auction ID, so rows come out in ID order whatever the order of the arguments,
        // and a repeated ID keeps the last item.
        for (const tAuctionItem& item : items)
            map[item.GetID()] = item;
        return map;
    }

    std::vector<nSwitch::tDataHandler*> fHandlers;
};

TEST_F(ShipYardPanelTest, ShowingAsksAtOnceThenEveryTenSecondsUntilHidden)
{
    tFakeRelay& economy = Economy();
    // The empty list still counts as an answer, so the panel starts with no rows.
    tMetaClientShipPanel& panel = ShownYard(4, {});
    ASSERT_NE(panel.GetTimer(), nullptr);
    EXPECT_EQ(panel.GetTimer()->GetDelay(), tMetaClientShipPanel::kFirstAsk);
    EXPECT_EQ(panel.GetTimer()->GetPeriod(), tMetaClientShipPanel::kAskPeriod);
    PumpUntil([&] { return economy.Count(2) >= 1; }, "the first request");
    tGetAuctionShipsRequest asked;
    // The first message received must be the list request; its return code 2 and character ID are
    // what the answer depends on.
    ASSERT_TRUE(ReadRecord(economy.Received().front().fBytes, asked));
    EXPECT_EQ(asked.GetReturnMessageID(), 2u);
    EXPECT_EQ(asked.GetCharacterID().Get(), 1u);
    panel.Close();
    // Counted after closing, so the comparison covers only requests made by a timer that kept
    // running.
    const size_t asks = economy.Count(2);
    PumpAll();
    EXPECT_EQ(economy.Count(2), asks);
}

TEST_F(ShipYardPanelTest, BidStepsShowTheirPriceAndCostAndAreEnabledOnlyWhenAffordable)
{
    // Exactly the cost of the first step: 100 plus 5 is 105, and as owner 9 holds the bid the
    // player pays the whole price. Equality must still enable the button.
    SetPrestige(105);
    tMetaClientShipPanel& panel = ShownYard(5, Items({Item(7, 100, 9)}));
    EXPECT_EQ(fUI.fRows[tMetaClientShipPanel::kClassList], (std::vector<std::string>{"class 7"}));
    EXPECT_EQ(fUI.fControlTexts[tMetaClientShipPanel::kBidText0], "105 (105)");
    EXPECT_EQ(fUI.fControlTexts[tMetaClientShipPanel::kBidLabel0], "+5");
    EXPECT_TRUE(fUI.mIsAvailable("AuctionPanel/cBidButton0"));
    // One point less: the price stays, the cost in brackets disappears and the button is disabled.
    SetPrestige(104);
    // The same list is delivered again because a change of prestige alone does not refresh the
    // buttons.
    panel.SetPendingItems(Items({Item(7, 100, 9)}));
    panel.Poll();
    EXPECT_EQ(fUI.fControlTexts[tMetaClientShipPanel::kBidText0], "105");
    EXPECT_FALSE(fUI.mIsAvailable("AuctionPanel/cBidButton0"));

    // Held by the player with a maximum of 120: "+10%" raises that by 12.
    SetPrestige(12);
    // Owner 1 is the player's own character, so the cost is only the raise. A prestige of 12 just
    // covers it, which keeps the bracketed cost in the text.
    panel.SetPendingItems(Items({Item(7, 100, 1, 120)}));
    panel.Poll();
    EXPECT_EQ(fUI.fControlTexts[tMetaClientShipPanel::kBidText0 + 3], "132 (12)");
}

TEST_F(ShipYardPanelTest, ABidSendsTheRowsItemAndKindButNotWithThreeShipsOwned)
{
    tFakeRelay& economy = Economy();
    SetPrestige(1000);
    tMetaClientShipPanel& panel = ShownYard(5, Items({Item(3, 50), Item(8, 60)}));
    // Row 1 is item 8. No selection event is sent, because placing a bid reads the row from the
    // list itself.
    fUI.mListSelect(tMetaClientShipPanel::kClassList, 1);
    // The fourth button, index 3, must send kind 6.
    Press(panel, tMetaClientShipPanel::kBidButton0 + 3);
    PumpUntil([&] { return economy.Count(3) == 1; }, "the bid");
    const tBidRequest bid = SentBid(economy);
    EXPECT_EQ(bid.GetShipID().Get(), 8u);
    EXPECT_EQ(bid.GetIncrementKind(), 6u);
    EXPECT_EQ(bid.GetReturnMessageID(), 4u);

    tShip owned;
    std::vector<tShip> three(3, owned);
    for (uint32_t i = 0; i < 3; ++i)
        three[i].SetID(nDatabase::tID(i + 1));
    // Three ships reach kMaxOwnedShips, so the next press must return before sending, although a
    // row is selected and prestige is enough.
    ProgramPlayer().GetLockedCharacter()->SetShips(three);
    Press(panel, tMetaClientShipPanel::kBidButton0);
    // Pumping gives a bid sent in error the chance to arrive; the count must stay at the one from
    // before.
    PumpAll();
    EXPECT_EQ(economy.Count(3), 1u);
}

// A click on a row: the list selects it itself and posts its selection naming its list
// object, which is not its control id.
TEST_F(ShipYardPanelTest, AClickedRowIsChosenInEveryColumnAndBuyShipBuysIt)
{
    tFakeRelay& economy = Economy();
    SetPrestige(1000);
    // The first list chooses the first row.
    tMetaClientShipPanel& panel = ShownYard(4, Items({Item(3, 50), Item(8, 60)}));
    EXPECT_EQ(panel.GetSelectedRow(), 0);
    // The second column is clicked rather than the first, so the test shows that a selection
    // spreads from whichever column it came from.
    const int32_t bpv = tMetaClientShipPanel::kSingleClassList + 1;
    const auto click = [&](uint32_t object) {
        // Imitates the list, which has moved its own selection before the panel hears of it.
        fUI.mListSelect(bpv, 1);
        tGameEvent event;
        event.fType = tMetaClientShipPanel::kListSelection;
        event.fData[0] = object;
        event.fData[1] = 1;
        // An action other than 6, so the click selects without opening the vessel library.
        event.fData[2] = 2;
        panel.HandleUIEvent(event);
    };
    // An event of another list changes nothing.
    click(tRecordingClientUI::ListObject(tMetaClientShipPanel::kClassList));
    // The clicked list has already moved to row 1, but the event named an online list, so the
    // panel and its first column stay at row 0.
    EXPECT_EQ(panel.GetSelectedRow(), 0);
    EXPECT_EQ(fUI.mListSelected(tMetaClientShipPanel::kSingleClassList), 0);

    click(tRecordingClientUI::ListObject(bpv));
    EXPECT_EQ(panel.GetSelectedRow(), 1);
    for (int32_t column = 0; column < 3; ++column)
        EXPECT_EQ(fUI.mListSelected(tMetaClientShipPanel::kSingleClassList + column), 1) << column;
    EXPECT_TRUE(fUI.mIsAvailable("Auction_Single_Player/BuyShip"));

    // The purchase reads the first column, which reached row 1 only because the click on the
    // second column was copied to it.
    Press(panel, tMetaClientShipPanel::kBuyShip);
    PumpUntil([&] { return economy.Count(3) == 1; }, "the purchase");
    const tBidRequest bid = SentBid(economy);
    EXPECT_EQ(bid.GetShipID().Get(), 8u);
    // Kind 0 is the single-player purchase, sent through the same request as the online bid steps.
    EXPECT_EQ(bid.GetIncrementKind(), 0u);
}

TEST_F(ShipYardPanelTest, ABidAnswerRemovesOrUpdatesItsRowOnlyOnSuccessAndSinglePlayerShowsThePrice)
{
    tMetaClientShipPanel& panel = ShownYard(4, Items({Item(3, 50), Item(8, 60)}));
    EXPECT_EQ(fUI.fRows[tMetaClientShipPanel::kSingleClassList + 2], (std::vector<std::string>{"50", "60"}));
    // Sends a bid answer as code 4 from origin 1, so it passes through the procedure and its
    // result check instead of calling OnBidResult directly.
    const auto answer = [&](uint32_t result, const tAuctionItem& item, uint32_t status) {
        tBidRequest::tBidResponse response(result, &item, nDatabase::tID(1), 3, status);
        fBench->InjectRecord(*panel.GetAddress(), 4, response, BenchOrigin(1));
        PumpAll();
    };
    // Status 2 replaces the item in place: 60 becomes 75. The price shows though the item has no
    // bidder, as single player does not hide it.
    answer(0, Item(8, 75), 2);
    EXPECT_EQ(fUI.fRows[tMetaClientShipPanel::kSingleClassList + 2], (std::vector<std::string>{"50", "75"}));
    // Status 3 would remove item 3, but the nonzero result means the answer is ignored and both
    // rows stay.
    answer(1, Item(3, 99), 3);
    EXPECT_EQ(panel.GetRowItemIDs().size(), 2u);
    // The same status with result 0 removes the row, leaving item 8 alone.
    answer(0, Item(3, 50), 3);
    EXPECT_EQ(panel.GetRowItemIDs(), (std::vector<nDatabase::tID>{nDatabase::tID(8)}));
    // An empty answer clears the rows.
    panel.SetPendingItems({});
    panel.Poll();
    EXPECT_TRUE(panel.GetRowItemIDs().empty());
    // An empty list has no row to select, so the index is -1 and not 0.
    EXPECT_EQ(panel.GetSelectedRow(), -1);
    // Eight list columns, four bid texts and four bid labels.
    EXPECT_EQ(tMetaClientShipPanel::GetControlTableSize(), 16u);
}

// Where the character stands and whether it moves: the docks are open only on its
// empire's hex with a planet or a starbase, and not while a move is pending.
struct tDockCase {
    const char* fName;
    // Compared with the player's own empire, which is 3 in these cases.
    uint32_t fHexEmpire;
    uint32_t fPlanet;
    uint32_t fStarbase;
    bool fMoving;
    bool fAvailable;
};

// Reuses the yard fixture, so one case checks both the dock rule itself and its effect on the
// panel.
class DockAvailability : public ShipYardPanelTest, public testing::WithParamInterface<tDockCase> {};

TEST_P(DockAvailability, FollowsTheHexAndThePendingMove)
{
    const tDockCase& c = GetParam();
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        tMetaMapHex hex;
        hex.SetPoliticalControl(c.fHexEmpire);
        hex.SetPlanetType(c.fPlanet);
        hex.SetStarbaseType(c.fStarbase);
        character->SetCurrentHex(hex);
        // The point (-1, -1) stands for no pending move; any real hex, such as (2, 3), means the
        // character is on its way.
        character->SetMoveDestination(c.fMoving ? tHexPoint(2, 3) : tHexPoint(-1, -1));
    }
    EXPECT_EQ(nMetaClient::IsAtFriendlyDock(ProgramPlayer()), c.fAvailable);

    // The character event reaches the ship yard of the tab, on the main thread.
    tMetaClientShipPanel& panel = Served<tMetaClientShipPanelCreator, tMetaClientShipPanel>();
    tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), tMetaClientShipPanel::kTab, &panel);
    // Set to the opposite of the expected state, so the wait below can end only if the event
    // really changed it. The panel is never opened, so availability must work while it is hidden.
    panel.SetEnabled(!c.fAvailable);
    // Character event 13 is delivered as code 5, the code the panel gives when it subscribes.
    fBench->InjectRecord(*panel.GetAddress(), 5, tNotifyEvent(3, 13, 1), BenchOrigin(1));
    PumpUntil([&] { return panel.IsEnabled() == c.fAvailable; }, "the availability");
}

// The closed cases each fail for one reason: the moving one has both planet and starbase, the
// foreign one has a planet but empire 4, and the last has the right empire but an empty hex.
INSTANTIATE_TEST_SUITE_P(Hexes, DockAvailability,
                         testing::Values(tDockCase{"OwnPlanet", 3, 2, 0, false, true},
                                         tDockCase{"OwnStarbase", 3, 0, 1, false, true},
                                         tDockCase{"MovingFromOwnPlanet", 3, 2, 1, true, false},
                                         tDockCase{"AnotherEmpiresPlanet", 4, 2, 0, false, false},
                                         tDockCase{"OwnEmptyHex", 3, 0, 0, false, false}),
                         [](const testing::TestParamInfo<tDockCase>& info) { return std::string(info.param.fName); });

// Each code of both panels: from a client, refused and counted; from a server, run.
struct tSenderCase {
    // Picks the panel: "ship" makes the ship yard, other text the supply dock.
    const char* fPanel;
    uint32_t fCode;
    // The line the procedure logs when it runs, which is how the test tells a run from a refusal.
    // Codes 4 and 5 mean different procedures in the two panels.
    const char* fLogText;
};

class DockPanelSenders : public ShipYardPanelTest, public testing::WithParamInterface<tSenderCase> {};

TEST_P(DockPanelSenders, AClientsPacketRunsNothingAndAServersRuns)
{
    const tSenderCase& c = GetParam();
    Economy();
    fBench->Fake(tAddressMgr::NameOf(tAddressMgr::kShip).GetBytes());
    // The cast gives both branches of the conditional the common base type, which the rest of the
    // test works through.
    tMetaClientPanel* panel =
        std::string(c.fPanel) == "ship"
            ? static_cast<tMetaClientPanel*>(&Served<tMetaClientShipPanelCreator, tMetaClientShipPanel>())
            : &Served<tMetaClientSupplyDockPanelCreator, tMetaClientSupplyDockPanel>();
    // Opened after the panel is made, so the searches below concern the packets injected from here
    // on.
    const tTestLogFile log;
    // Origins 2 and 3 are clients, one packet each, hence the refused count of 2.
    for (uint8_t client : {2, 3})
        fBench->InjectRecord(*panel->GetAddress(), c.fCode, tNotifyEvent(3, 13, 1), BenchOrigin(client));
    PumpAll();
    EXPECT_EQ(panel->RefusedCount(), 2u);
    EXPECT_EQ(log.Messages().find(c.fLogText), std::string::npos);
    // The body is empty: the logged name is enough to show that the procedure was started for
    // origin 1, the server.
    fBench->Inject(*panel->GetAddress(), c.fCode, "", BenchOrigin(1));
    PumpAll();
    EXPECT_NE(log.Messages().find(c.fLogText), std::string::npos) << log.Messages();
    // Still 2, so the server's packet was not counted as refused.
    EXPECT_EQ(panel->RefusedCount(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Codes, DockPanelSenders,
                         testing::Values(tSenderCase{"ship", 2, "MetaClient: kGetShipsResponse"},
                                         tSenderCase{"ship", 4, "MetaClient: kBidResponse"},
                                         tSenderCase{"ship", 5, "MetaClient: kCharacterChanged (Ship)"},
                                         tSenderCase{"dock", 2, "MetaClient: kRepairShipsResponse"},
                                         tSenderCase{"dock", 3, "MetaClient: kUpdateStoresResponse"},
                                         tSenderCase{"dock", 4, "MetaClient: kCharacterChanged (SupplyDock)"},
                                         tSenderCase{"dock", 5, "MetaClient: kCharacterShipsChanged"}),
                         [](const testing::TestParamInfo<tSenderCase>& info) {
                             // Panel and code together, such as "ship4" and "dock4", since codes
                             // repeat between the panels and test names must be unique.
                             return std::string(info.param.fPanel) + std::to_string(info.param.fCode);
                         });

}  // namespace nShipYardPanelTest

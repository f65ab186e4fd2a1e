/*
 * Drives the dock's single instance by hand: Enter, then frames that queue event codes and call
 * Update, then Exit. A recording client UI stands in for the real one, but the player, the event
 * queue and the cost table are the program's globals, so the fixture resets them around each test.
 * Leaving only pops the state manager, where this state was never pushed, so each test that enters
 * the state calls Exit itself.
 */
#include "states/campaign/SupplyDock.h"

#include "MetaClient/MetaClientSupplyDock/testing/SupplyDockFixture.h"
#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameStateMgr.h"
#include "missions/GameInfo.h"
#include "network/VQXPlayer.h"
#include "states/SupplyDockControls.h"
#include "states/campaign/testing/DebugKeysFixture.h"

#include <gtest/gtest.h>

namespace nSupplyDockScreenTest {

using nMetaClientTest::tRecordingClientUI;
using tState_Namespace_SupplyDock::SupplyDockShipCosts;
using tState_Namespace_SupplyDock::tState_SupplyDock;

// Outside the row and repair ranges, so it reaches the chosen ship's line, where it buys one
// shuttle at a cost of 1.
constexpr int32_t kShuttlesPlus = 0x11015;
// Marks a cost slot as not written. Zero would not do, because Done writes 0 for a line without
// purchases.
constexpr int32_t kUntouched = 77;

tGameEvent Event(uint32_t type)
{
    tGameEvent event;
    event.fType = type;
    return event;
}

class SupplyDockScreenTest : public testing::Test {
protected:
    void SetUp() override
    {
        nMetaClient::SetClientUI(&fUI);
        // The fighter lists depend on the difficulty's year, so it is fixed here and not left to
        // an earlier test.
        GameInfo().SetDifficulty(2);
        Drain();
        SupplyDockShipCosts.fill(kUntouched);
    }
    void TearDown() override
    {
        // Some tests end with events still queued, which would otherwise reach the next test's
        // first frame.
        Drain();
        ProgramPlayer().SetNumOfShips(0);
        nMetaClient::SetClientUI(nullptr);
    }

    static void Drain()
    {
        tGameEvent event;
        while (tGameStateMgr::GetNextEvent(event)) {}
    }

    // Ships with the fixture's stores; the ships listed in noMissiles carry none.
    static void GiveShips(uint32_t count, std::initializer_list<uint32_t> noMissiles = {})
    {
        tVQXPlayer& player = ProgramPlayer();
        player.SetNumOfShips(count);
        for (uint32_t i = 0; i < count; ++i) {
            // Made afresh for each ship, so taking the missiles from one does not affect the next.
            tStoresState stores = nSupplyDockTest::ShipStores();
            for (uint32_t index : noMissiles)
                if (index == i)
                    stores.fMissiles = tStoresState::tMissileInfo();
            const tDamageState damage;
            const tOfficerList officers;
            player.SetShipSnapshot(tShipSystemMask(&damage, &stores, &officers, 0), i);
            // An empty class name adds no class cost and finds no specification, so a ship's total
            // is its extra value of 5 plus its purchases.
            player.SetShipClassName("", i);
            player.SetShipExtraValue(5, i);
        }
    }

    // The ship must be one GiveShips has made, as the snapshot is used without a check.
    static int32_t Shuttles(uint32_t ship) { return ProgramPlayer().GetShipSnapshot(ship)->GetShuttleStock(0); }

    // Queues the events, then runs one frame.
    void Frame(std::initializer_list<uint32_t> events = {})
    {
        for (uint32_t type : events)
            tGameStateMgr::QueueEvent(Event(type));
        fState.Update();
    }

    tRecordingClientUI fUI;
    tState_SupplyDock& fState = tState_SupplyDock::Instance();
};

TEST_F(SupplyDockScreenTest, FiveShipsGiveThreeLinesAndDoneWritesTheirCostsAndStores)
{
    GiveShips(5);
    ASSERT_TRUE(fState.Enter());
    EXPECT_TRUE(fUI.mIsShown("MPSpacedock"));
    EXPECT_EQ(fUI.fCommands["Done"], 0x11002);
    // The lines appear only in this first frame; Enter alone builds none.
    Frame();
    ASSERT_EQ(fState.GetLineCount(), 3);
    EXPECT_EQ(fState.GetSelectedShip(), 0);
    EXPECT_TRUE(fUI.mIsShown("SDship3"));
    // The three ships' extra words; nothing bought yet.
    Frame();
    // Three lines at 5 each; the fourth and fifth ships have no line and do not count.
    EXPECT_EQ(fUI.fTexts["Spacedock_Total_Cost"], "15");
    // No row was chosen by hand: building the lines chose ship 0, so the purchase goes there and
    // its stock rises from 2 to 3.
    Frame({kShuttlesPlus});
    Frame({tState_SupplyDock::kDone});
    EXPECT_EQ(fState.GetLineCount(), 0);
    EXPECT_EQ(SupplyDockShipCosts[0], 1);
    EXPECT_EQ(SupplyDockShipCosts[1], 0);
    EXPECT_EQ(SupplyDockShipCosts[2], 0);
    for (size_t slot = 3; slot < SupplyDockShipCosts.size(); ++slot)
        EXPECT_EQ(SupplyDockShipCosts[slot], kUntouched) << slot;
    EXPECT_EQ(Shuttles(0), 3);
    EXPECT_EQ(Shuttles(1), 2);
    // The fourth and fifth ships keep their stores, missiles too.
    EXPECT_EQ(ProgramPlayer().GetShipSnapshot(3)->GetStoresState().GetMissileInfo().TotalMissiles(), 12);
    EXPECT_EQ(Shuttles(4), 2);
    // Done has already deleted the lines, so this also runs Exit with none left.
    EXPECT_TRUE(fState.Exit());
    EXPECT_FALSE(fUI.mIsShown("MPSpacedock"));
}

// Runs the same leave once per key code.
class SupplyDockLeaveTest : public SupplyDockScreenTest, public testing::WithParamInterface<int32_t> {};

TEST_P(SupplyDockLeaveTest, EnterOrEscapeLeaveTheShipsAndTheCostsAsTheyWere)
{
    GiveShips(2);
    fState.Enter();
    Frame();
    tGameEvent key;
    key.fType = tGameEvent::kKeyDown;
    key.fKey = GetParam();
    // The filter rewrites the type, and that type is queued below, as a real key press would
    // arrive.
    fState.FilterKeyDown(key);
    // The first purchase reaches ship 0's line and is lost with it. The leave ends the frame, so
    // the second purchase and Done are not handled; had Done run, the costs would no longer be 77.
    Frame({kShuttlesPlus, key.fType, kShuttlesPlus, tState_SupplyDock::kDone});
    EXPECT_EQ(Shuttles(0), 2);
    for (int32_t cost : SupplyDockShipCosts)
        EXPECT_EQ(cost, kUntouched);
    // The events after the leave stay queued for the next state.
    EXPECT_EQ(tGameStateMgr::QueuedEventCount(), 2);
    fState.Exit();
}

INSTANTIATE_TEST_SUITE_P(Keys, SupplyDockLeaveTest, testing::Values(258, 259));

TEST_F(SupplyDockScreenTest, DoneAfterNothingBoughtWritesZeroPerLine)
{
    GiveShips(2);
    fState.Enter();
    Frame();
    Frame({tState_SupplyDock::kDone});
    EXPECT_EQ(SupplyDockShipCosts[0], 0);
    EXPECT_EQ(SupplyDockShipCosts[1], 0);
    // Two ships make two lines, so the third slot is not written.
    EXPECT_EQ(SupplyDockShipCosts[2], kUntouched);
    fState.Exit();
}

TEST_F(SupplyDockScreenTest, TheNextShipShowsTheSameKindWhenItHasIt)
{
    // Only the ship at index 1, the second, is without missiles.
    GiveShips(3, {1});
    fState.Enter();
    Frame();
    // The radio counts from 1, so 2 asks for item 1, the missiles.
    fUI.fValues["MPSpacedock/MetaSpacedockRadio"] = 2;
    Frame({tState_SupplyDock::kRadio});
    EXPECT_EQ(fState.GetSelectedKind(), tSupplyDockShipInfo::kMissiles);
    // Ship 3 has missiles: they show.
    Frame({tState_SupplyDock::kRowRadio + 2});
    EXPECT_EQ(fState.GetSelectedShip(), 2);
    EXPECT_EQ(fState.GetSelectedKind(), tSupplyDockShipInfo::kMissiles);
    // The row left behind is inactive and reports no item.
    EXPECT_EQ(fState.GetLine(0)->GetSelectedItem(), -1);
    // Ship 2 has none: its first item.
    Frame({tState_SupplyDock::kRowRadio + 1});
    EXPECT_EQ(fState.GetSelectedKind(), tSupplyDockShipInfo::kShuttles);
    EXPECT_FALSE(fUI.mIsAvailable("MPSpacedock/SpacedockRadio_Missiles"));
    // A radio value outside 1..4 selects nothing new; a repair button chooses its row.
    fUI.fValues["MPSpacedock/MetaSpacedockRadio"] = 9;
    // Radio value 9 asks for item 8, which does not exist, so shuttles stay. The repair code then
    // chooses row 0, which shows shuttles too, although missiles were showing when it was left:
    // the kind follows the last ship, not the row's own past.
    Frame({tState_SupplyDock::kRadio, tState_SupplyDock::kRepair});
    EXPECT_EQ(fState.GetSelectedShip(), 0);
    EXPECT_EQ(fState.GetSelectedKind(), tSupplyDockShipInfo::kShuttles);
    fState.Exit();
}

TEST_F(SupplyDockScreenTest, APlayerWithoutShipsHasNoLinesAndNoCost)
{
    GiveShips(0);
    fState.Enter();
    // With no line to take them, the purchase, the row choice, the reset and the radio all have to
    // pass without effect.
    Frame({kShuttlesPlus, tState_SupplyDock::kRowRadio, tState_SupplyDock::kReset, tState_SupplyDock::kRadio});
    Frame();
    EXPECT_EQ(fState.GetLineCount(), 0);
    EXPECT_EQ(fUI.fTexts["Spacedock_Total_Cost"], "0");
    // Done has no lines to go through and so writes no cost, not even a 0.
    Frame({tState_SupplyDock::kDone});
    for (int32_t cost : SupplyDockShipCosts)
        EXPECT_EQ(cost, kUntouched);
    fState.Exit();
}

TEST_F(SupplyDockScreenTest, PageKeysPostTheirEventsOnlyWithDebugKeys)
{
    nCampaignTest::tDebugKeysIni ini("supply_dock");
    ASSERT_TRUE(ini.IsOpen());
    // The state is not entered here, as the filter uses neither the lines nor the scene.
    const auto filtered = [this](int32_t key) { return nCampaignTest::FilteredKey(fState, key); };
    EXPECT_EQ(filtered(261), tGameEvent::kKeyDown);
    EXPECT_EQ(filtered(262), tGameEvent::kKeyDown);
    // The setting is asked for at each page key, so the same state obeys it from the next key on.
    ASSERT_TRUE(ini.SwitchOn());
    EXPECT_EQ(filtered(261), tState_SupplyDock::kPageUp);
    EXPECT_EQ(filtered(262), tState_SupplyDock::kPageDown);
    // A key the screen does not use keeps its type even with the debug keys on.
    EXPECT_EQ(filtered(65), tGameEvent::kKeyDown);
}

}  // namespace nSupplyDockScreenTest

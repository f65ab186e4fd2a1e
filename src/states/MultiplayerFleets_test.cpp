// The lobby's fleets and ship choice: positions filled from the front, compacting, the
// era's limit on the browser, hull stepping, the computer players' fleets and the
// supply dock's credit and refits.
#include "network/VQXPlayer.h"
#include "states/testing/LobbyScreenTest.h"

#include <gtest/gtest.h>

namespace nMultiplayerFleetsTest {

using nMultiplayerTest::ClashRecord;
using tLobby = tState_Namespace_Multiplayer::tState_Multiplayer;

// Adds two shortcuts to the lobby fixture: one goes through the library as a player would, the
// other reads the whole fleet back so that order and gaps can be compared at once.
class LobbyFleets : public nMultiplayerTest::LobbyScreenTest {
protected:
    // Position k's choose button, a hull button (none: the library's first hull) and the
    // ship shown taken.
    void Take(int32_t k, uint32_t hullButton = 0)
    {
        // The choose button opens the library, so the hull and take buttons must follow it in this
        // order.
        Do(tLobby::kFirstLoadFleet + static_cast<uint32_t>(k));
        if (hullButton != 0)
            Do(hullButton);
        Do(tLobby::kTakeShip);
    }
    std::vector<std::string> OwnClasses()
    {
        // An empty position gives an empty string, so the result keeps one name per position and
        // shows where the gaps are.
        std::vector<std::string> names;
        for (const auto& record : Lobby().mOwnFleet())
            names.push_back(record.fClassName);
        return names;
    }
};

TEST_F(LobbyFleets, APositionIsFilledFromTheFront)
{
    // Two machines join and the lobby runs on index 1, the guest's. Player ids start at 1, so his
    // entry is 2.
    Join(2, 1);
    Open();
    // The third position is asked for while the fleet is empty, so the choice falls to position 0.
    Do(tLobby::kFirstLoadFleet + 2);
    EXPECT_EQ(Lobby().mPosition(), 0);
    EXPECT_STREQ(Lobby().mCurrentScene(), "VesselLibrary");
    Do(tLobby::kTakeShip);
    EXPECT_STREQ(Lobby().mCurrentScene(), "multiplayer");
    // The same button now gives position 1, since position 0 is filled and the first free place
    // wins.
    Do(tLobby::kFirstLoadFleet + 2);
    EXPECT_EQ(Lobby().mPosition(), 1);
    Do(tLobby::kTakeShip);
    EXPECT_EQ(OwnClasses(), (std::vector<std::string>{"VFF", "VFF", "", "", "", ""}));
    EXPECT_EQ(fServices.fPlayer.GetNumOfShips(), 2u);
    EXPECT_EQ(Lobby().mText("FleetType2"), "VFF");
}

TEST_F(LobbyFleets, ClearingAPositionMovesTheLaterShipsDown)
{
    Join(2, 1);
    Open();
    Take(0);
    Take(1, tLobby::kLightCruiser);
    Take(2, tLobby::kHeavyCruiser);
    ASSERT_EQ(OwnClasses(), (std::vector<std::string>{"VFF", "VCL", "VCA", "", "", ""}));
    ASSERT_EQ(fServices.fPlayer.GetNumOfShips(), 3u);
    // The host's copy of the entry holds the sum of the class values: VFF 60, VCL 100 and VCA 140
    // make 300.
    EXPECT_EQ(Machine(0).Entry(2)->fFleetValue2, 60 + 100 + 140);
    // Unticking a position's box clears it. VCL then moves from position 1 to 0 and VCA from 2 to
    // 1, which leaves no gap.
    Click(tLobby::kFirstFleetReady, 0);
    EXPECT_EQ(OwnClasses(), (std::vector<std::string>{"VCL", "VCA", "", "", "", ""}));
    EXPECT_EQ(fServices.fPlayer.GetNumOfShips(), 2u);
    // The player record must be compacted along with the lobby's own list, or the two would
    // disagree about which ship stands where.
    EXPECT_STREQ(fServices.fPlayer.GetShipClassName(0), "VCL");
    EXPECT_EQ(Lobby().mText("FleetType1"), "VCL");
    // The row that lost its ship has to be blanked too, otherwise VCA would show twice.
    EXPECT_EQ(Lobby().mText("FleetType3"), "");
    EXPECT_EQ(Machine(0).Entry(2)->fFleetValue1, 2);
    EXPECT_EQ(Machine(0).Entry(2)->fFleetValue2, 100 + 140);
}

TEST_F(LobbyFleets, AClassLaterThanTheEraIsNeverTaken)
{
    Join(2, 1);
    Open();
    // Heavy cruisers of race 0 at era 1 (year 7): VCA, never the VCX of year 30.
    Take(0, tLobby::kHeavyCruiser);
    // Position 1 is used from here on, so the VCA taken at position 0 stays as the mark of what
    // was accepted.
    Do(tLobby::kFirstLoadFleet + 1);
    Do(tLobby::kHeavyCruiser);
    // Several steps are made because a single one could miss the later class further along the
    // list.
    for (int n = 0; n < 3; ++n) {
        Do(tLobby::kSeeNext);
        EXPECT_EQ(Lobby().mBrowser()->mClassName(Lobby().mBrowser()->mGetIndex()), "VCA");
    }
    Do(tLobby::kGoBack);
    Do(tLobby::kGoBack);
    EXPECT_STREQ(Lobby().mCurrentScene(), "multiplayer");
    // Race 2 has only a late heavy cruiser: the browser stops on it and nothing is taken.
    Do(tLobby::kFirstLoadFleet + 1);
    // One step back from the library leads to where another race can be picked, which is why the
    // race button follows it.
    Do(tLobby::kGoBack);
    Do(tLobby::kFirstBrowserRace + 2);
    Do(tLobby::kHeavyCruiser);
    EXPECT_EQ(Lobby().mBrowser()->mClassName(Lobby().mBrowser()->mGetIndex()), "SCX");
    Do(tLobby::kSeeNext);
    EXPECT_EQ(Lobby().mBrowser()->mClassName(Lobby().mBrowser()->mGetIndex()), "SCX");
    // Taking is refused here although the browser shows a ship: the fleet still holds just the VCA
    // from before.
    Do(tLobby::kTakeShip);
    EXPECT_EQ(OwnClasses(), (std::vector<std::string>{"VCA", "", "", "", "", ""}));
}

TEST_F(LobbyFleets, HullSteppingWrapsFromDreadnoughtToFrigate)
{
    // Era 2 puts no early year on the classes, so the late ships do not get in the way of the
    // stepping.
    Join(2, 1, ClashRecord(0, 2));
    Open();
    // Hull values have a gap while the shown index does not: frigate 0, light cruiser 2, heavy
    // cruiser 3 and dreadnought 4 show as 0, 1, 2 and 3. Next from frigate therefore gives hull 2,
    // shown as 1, and next from dreadnought wraps to 0.
    const struct {
        uint32_t fButton;
        uint32_t fStep;
        int32_t fHull;
        int32_t fShown;
    } kCases[] = {{tLobby::kDreadnought, tLobby::kHullNext, 0, 0},
                  {tLobby::kHeavyCruiser, tLobby::kHullNext, 4, 3},
                  {tLobby::kFrigate, tLobby::kHullNext, 2, 1},
                  {tLobby::kFrigate, tLobby::kHullPrior, 4, 3},
                  {tLobby::kLightCruiser, tLobby::kHullPrior, 0, 0}};
    for (const auto& c : kCases) {
        Do(tLobby::kFirstLoadFleet);
        Do(c.fButton);
        Do(c.fStep);
        EXPECT_EQ(Lobby().mHullType(), c.fHull) << c.fButton;
        EXPECT_EQ(Value(tLobby::kHullTypeShown), c.fShown) << c.fButton;
        // Taking the ship closes the library, so the next case can start from the main scene
        // again.
        Do(tLobby::kTakeShip);
    }
}

TEST_F(LobbyFleets, AComputerPlayersFleetIsStoredInItsRecordAndSentWithItsId)
{
    Join(2, 0);
    Open();
    Click(tLobby::kFirstType + 2, 0);
    // The new computer player gets its name in the slot when the refresh asked for here runs in
    // the next step.
    Lobby().mSetRefresh(true);
    Step();
    ASSERT_EQ(Lobby().mSlotName(2), "AIPlayers 0=");
    // Switches the fleet view from the host's own ships to the computer player in slot 2, so the
    // ship chosen next goes to that player.
    Click(tLobby::kFirstFleetView + 2, 1);
    EXPECT_EQ(Value(tLobby::kFleetTitle), 1);
    Do(tLobby::kFirstLoadFleet);
    Do(tLobby::kDreadnought);
    // The main scene is not shown while the library is: its controls hold nothing then.
    fControls.fControlValues.clear();
    Do(tLobby::kTakeShip);
    EXPECT_EQ(Value(tLobby::kFleetTitle), 1) << "shown again with the main scene";
    ASSERT_EQ(fServices.fInfo.ComputerFleets().size(), 1u);
    const tComputerFleet& record = *fServices.fInfo.ComputerFleets()[0];
    EXPECT_EQ(record.fShips[0].fClassName, "VDN");
    EXPECT_EQ(record.fFleetPoints, 200);
    // The host's own first position stays empty, which shows that the two fleets are kept apart.
    EXPECT_TRUE(Lobby().mOwnFleet()[0].fClassName.empty());
    Step();
    // The other machine must read its player list again before it knows the computer player, whose
    // id 3 follows the two humans' 1 and 2.
    Machine(1).fNet.RefreshPlayerList();
    ASSERT_NE(Machine(1).Entry(3), nullptr);
    EXPECT_EQ(Machine(1).Entry(3)->fFleetValue2, 200);
    EXPECT_EQ(Machine(1).Entry(3)->fFleetValue1, 1);
}

TEST_F(LobbyFleets, AComputerSlotWithoutARecordHasNoFleet)
{
    Join(2, 0);
    Open();
    // A slot with no computer fleet behind it gives null, and the two totals must cope with that
    // by returning 0.
    EXPECT_EQ(Lobby().GetFleet(4), nullptr);
    EXPECT_EQ(Lobby().FleetPoints(4), 0);
    EXPECT_EQ(Lobby().CountPresentShips(4), 0);
}

TEST_F(LobbyFleets, TheSupplyDockGetsTheCreditLeftAndItsRefitsCountOnReturn)
{
    Join(2, 1);
    Open();
    Take(0, tLobby::kDreadnought);
    EXPECT_TRUE(fControls.fDisabled[static_cast<int32_t>(tLobby::kSupplyDock)]) << "no supply dock state";
    nShellTest::tRecordingState dock("SupplyDock", nullptr);
    // The button's state is worked out when this is called, so it has to run after the dock state
    // exists.
    Lobby().UpdateSupplyDockButton();
    EXPECT_FALSE(fControls.fDisabled[static_cast<int32_t>(tLobby::kSupplyDock)]);
    Do(tLobby::kSupplyDock);
    ASSERT_STREQ(Current(), "SupplyDock");
    // The credit is the limit less the fleet's points: 500 - 200 leaves 300 to spend on refits.
    EXPECT_EQ(fServices.fPlayer.GetCredit(), 500 - 200);
    // One cost for each position; the lobby reads them when the dock returns to it.
    fServices.fRefitCosts = {25, 0, 0, 0, 0, 0};
    ASSERT_TRUE(ReturnToPreviousScreen());
    Step();
    ASSERT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(Lobby().mExtraPoints(1, 0), 25);
    // The refit cost is added to the class value, 200 + 25, and the new total is sent to the host
    // again.
    EXPECT_EQ(Machine(0).Entry(2)->fFleetValue2, 225);
    EXPECT_EQ(Lobby().mText("FleetType1"), "VDN");
    // Over the limit the credit is none.
    tNetMsg_kSetPlayerBPVLimit limit;
    limit.fPlayerId = 2;
    limit.fFleetPointLimit = 100;
    // The host sends the new limit for player 2, and the refresh below takes it from the entry
    // into the lobby's slot.
    Machine(0).fNet.QueueMsg(limit, tNetMsgId::kSetPlayerBPVLimit, -1, -1.0);
    Step();
    Lobby().RefreshPlayers();
    Do(tLobby::kSupplyDock);
    ASSERT_STREQ(Current(), "SupplyDock");
    // 100 - 225 would be -125, so the credit is held at 0 instead of going negative.
    EXPECT_EQ(fServices.fPlayer.GetCredit(), 0);
}

}  // namespace nMultiplayerFleetsTest

namespace nMultiplayerFleetsTest {

// A refresh in the frame after the click, before the ready message has run here, keeps
// the box ticked; so does a team chosen, which the refresh shows again.
TEST_F(LobbyFleets, TheHostsReadyBoxAndTeamStayThroughLaterRefreshes)
{
    Join(2, 0);
    Open();
    // A ship is needed first, because a ready without one is refused when the mission asks for
    // ships.
    Take(0);
    Click(tLobby::kFirstReady, 1);
    ASSERT_EQ(Value(tLobby::kFirstReady), 1);
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Here().Entry(1)->fReady, 1);
    EXPECT_EQ(Machine(1).Entry(1)->fReady, 1);
    EXPECT_EQ(Value(tLobby::kFirstReady), 1);
    Do(tLobby::kStart);
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Value(tLobby::kFirstReady), 1);
    // The host is ready, so the first unready slot that the start finds is the other player's, 1.
    EXPECT_EQ(Lobby().mBootCandidate(), 1);
    // Teams run from 0 to 5, so the step after team 5 comes back to 0.
    const int32_t team = (Value(tLobby::kFirstTeam) + 1) % 6;
    Do(tLobby::kFirstTeam);
    Step();
    Lobby().RefreshPlayers();
    EXPECT_EQ(Value(tLobby::kFirstTeam), team);
    // The team travels in the entry's tag, so the other machine's copy must agree with the
    // control.
    EXPECT_EQ(Machine(1).Entry(1)->fTag, team);
}

}  // namespace nMultiplayerFleetsTest

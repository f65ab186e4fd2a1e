/*
 * Drives the mission controller through its states with a hand-stepped clock and a recording user
 * interface, and checks countdowns, scenes, team setup and the start of battle. The fixture
 * replaces the controller singleton around each test and gives the locked character the id of the
 * local team, so a pushed mission finds its player. A usual run pushes a mission (state 2),
 * delivers a go (state 3) and calls CheckMissionStart, which enters the battle state and returns
 * to 0. A second group needs no fixture and calls the static AdjustReturnedStores on plain store
 * records.
 */
#include "MetaClient/MetaClientMission/MissionCtrlC.h"

#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "MetaClient/testing/FakePanels.h"
#include "MetaClient/testing/RecordedBattleState.h"
#include "common/Debug/Exception.h"
#include "missions/GameInfo.h"
#include "missions/LobbySetup.h"
#include "shipsys/records/StoresState.h"

#include <gtest/gtest.h>

namespace nMissionCtrlCTest {

using namespace nMetaClientTest;
using nStoredProcedureArguments::tPushMatchedMission;
using nStoredProcedureArguments::tReadyToPlayRequest;

// Shared by the fixture's locked character and the first team of MakeMission; the two must agree
// for the controller to recognise the local player.
constexpr uint32_t kAliceId = 41;

// Reads the time through a reference, so a test moves the clock by changing its own variable. That
// variable must outlive the clock, which the controller owns once SetClock has taken it.
class tStepClock : public tClock {
public:
    explicit tStepClock(uint32_t& now) : fNow(now) {}
    uint32_t GetTime() override { return fNow; }
    double GetSeconds() override { return fNow / 1000.0; }

private:
    uint32_t& fNow;
};

using tRunCampaignState = nMetaClientTest::tRecordedBattleState;

tShip MakeShip(uint32_t id, const char* className)
{
    tShip ship;
    ship.SetID(nDatabase::tID(id));
    ship.SetShipClassName(className);
    return ship;
}

// A local team of three ships and a computer team of two.
tMatchedMission MakeMission(int32_t column)
{
    // Ship ids 7 to 9 and 20 to 21 do not overlap, so a test that finds id 21 knows it came from
    // the computer team. Only the hex column varies; the row stays 2.
    tMatchedMission mission;
    mission.fMissionName = "Errand";
    mission.fHex = tHexPoint(column, 2);
    mission.fValueE = 0x101;
    tPlayingTeamInfo local;
    local.fName = "alice";
    local.fCharacter = nDatabase::tID(kAliceId);
    local.fSlotIndex = 0;
    local.fRace = 3;
    local.fShips = {MakeShip(7, "F-FF"), MakeShip(8, "F-CL"), MakeShip(9, "F-CA")};
    tPlayingTeamInfo computer;
    computer.fName = "raider";
    computer.fCharacter = nDatabase::tID(90);
    computer.fSlotIndex = 1;
    computer.fSlotKind = 1;
    computer.fIsComputer = true;
    computer.fShips = {MakeShip(20, "K-FF"), MakeShip(21, "K-CL")};
    mission.fPlayingTeams = {local, computer};
    return mission;
}

// Builds a go message with no return address. In these tests mode 0 moves the controller to state
// 3 and mode 1 leaves it alone; the list names the characters reported missing, and an empty list
// means that nobody is.
std::unique_ptr<tReadyToPlayRequest> Go(uint32_t mode, const std::vector<nDatabase::tID>& characters)
{
    return std::make_unique<tReadyToPlayRequest>(tRefPtr<nSwitch::tAddress>(), 0, mode, characters);
}

class MissionCtrlCTest : public PanelMgrFixture {
protected:
    void SetUp() override
    {
        PanelMgrFixture::SetUp();
        // Drops any controller left by an earlier test, so the clock set below goes to a fresh
        // one.
        tMissionCtrlC::ResetInstance();
        ProgramPlayer().GetLockedCharacter()->SetID(nDatabase::tID(kAliceId));
        fCtrl().SetClock(std::make_unique<tStepClock>(fNow));
    }
    void TearDown() override
    {
        // The reset comes while fNow still exists, because the controller's clock holds a
        // reference to it. The script teams live in the global game info and would otherwise leak
        // into the next test.
        tMissionCtrlC::ResetInstance();
        GameInfo().ClearScriptTeams();
        PanelMgrFixture::TearDown();
    }
    static tMissionCtrlC& fCtrl() { return tMissionCtrlC::Instance(); }
    // Ticks once however large the step is, which lets a test tell one long gap from several short
    // ones. The unsigned addition wraps past zero by design.
    void Advance(uint32_t milliseconds)
    {
        fNow += milliseconds;
        fCtrl().Tick();
    }
    // Both paths get the same message and differ only in the call, so any difference in the result
    // comes from being host or not.
    void Push(bool host, int32_t column = 7)
    {
        const auto push =
            std::make_unique<tPushMatchedMission>(tRefPtr<nSwitch::tAddress>(), 0, MakeMission(column), 30000);
        if (host)
            fCtrl().HostNewMission(*push);
        else
            fCtrl().PlayNewMission(*push);
    }

    // This start lies 4096 ms before the 32-bit limit, so a test that advances further than that
    // crosses it.
    uint32_t fNow = 0xFFFFF000u;  // the tick wraps during the tests
};

// One wait in milliseconds and the countdown in seconds expected from it.
struct tWaitCase {
    uint32_t fMilliseconds;
    int32_t fSeconds;
};

class MissionCtrlCWait : public MissionCtrlCTest, public testing::WithParamInterface<tWaitCase> {};

TEST_P(MissionCtrlCWait, TheResponseWaitIsWholeSecondsPlusFive)
{
    GameInfo().SetGameType(5);
    // Both waits get the same value because state 1 loads countdown A from the response wait and
    // state 2 loads countdown B from the ready wait.
    fCtrl().SetResponseWait(GetParam().fMilliseconds);
    fCtrl().SetReadyWait(GetParam().fMilliseconds);
    fCtrl().SetState(1);
    EXPECT_EQ(fCtrl().GetCountdownA(), GetParam().fSeconds);
    EXPECT_EQ(fCtrl().GetCountdownAText(), std::to_string(GetParam().fSeconds));
    // Countdown B has not been loaded yet in state 1, so its text is still zero.
    EXPECT_EQ(fCtrl().GetCountdownBText(), "0");
    fCtrl().SetState(2);
    EXPECT_EQ(fCtrl().GetCountdownB(), GetParam().fSeconds);
}

// The division drops the remainder: 14999 ms gives 14, plus 5 is 19. A wait of zero still leaves
// five seconds.
INSTANTIATE_TEST_SUITE_P(Cases, MissionCtrlCWait,
                         testing::Values(tWaitCase{14999, 19}, tWaitCase{0, 5}, tWaitCase{30000, 35}));

TEST_F(MissionCtrlCTest, ACountdownMovesOnlyAfterMoreThanASecondAcrossTheTickWrap)
{
    GameInfo().SetGameType(5);
    fCtrl().SetResponseWait(0);
    fCtrl().SetState(1);
    // Exactly 1000 ms is not enough; the 1 ms that follows makes 1001 and takes the count from 5
    // to 4.
    Advance(1000);
    EXPECT_EQ(fCtrl().GetCountdownA(), 5);
    Advance(1);
    EXPECT_EQ(fCtrl().GetCountdownA(), 4);
    EXPECT_EQ(fUI.fTexts["CountdownTimerA"], "4");
    // Much later is still one second.
    Advance(60000);
    EXPECT_EQ(fCtrl().GetCountdownA(), 3);
    // From 3 to 2: the L4 lines, not the number.
    Advance(1001);
    // The count and its text part here: the count is 2 while the text keeps the 3 of the step
    // before. The next step shows 1, so the number 2 is never displayed.
    EXPECT_EQ(fCtrl().GetCountdownA(), 2);
    EXPECT_EQ(fCtrl().GetCountdownAText(), "3");
    const std::string text = fCtrl().GetBriefingText();
    EXPECT_EQ(text, std::string("\n") + tMissionCtrlC::kLine1 + "\n\n" + tMissionCtrlC::kLine2 + "\n\n\n" +
                        tMissionCtrlC::kLine4 + "\n\n");
    EXPECT_EQ(fUI.fTexts["PreBriefingTextBox"], text);
    Advance(1001);
    EXPECT_EQ(fCtrl().GetCountdownAText(), "1");
}

TEST_F(MissionCtrlCTest, ACountdownBelowZeroHidesTheScenesAndSelectsTheMapSendingNothing)
{
    GameInfo().SetGameType(5);
    EnterAs(5);
    ChooseTab(1);
    fCtrl().SetResponseWait(0);
    fCtrl().SetState(1);
    EXPECT_TRUE(fUI.mIsShown("P_PreBriefing"));
    EXPECT_TRUE(fUI.mIsShown("Briefing_Timer_A"));
    // A zero wait starts at 5, so six steps go 4, 3, 2, 1, 0, -1. Zero itself does not end the
    // wait; the sixth step does.
    for (int i = 0; i < 6; ++i)
        Advance(1001);
    EXPECT_EQ(fCtrl().GetState(), 0);
    EXPECT_FALSE(fUI.mIsShown("P_PreBriefing"));
    EXPECT_FALSE(fUI.mIsShown("Briefing_Timer_A"));
    EXPECT_FALSE(fUI.mIsShown("Briefing_Timer_B"));
    // Tab 1 was chosen at the start, so this value shows that the controller itself moved the
    // navigator to the map.
    EXPECT_EQ(fUI.fValues[tRecordingClientUI::Key(tPanelMgr::kFrameScene, tPanelMgr::kNavigatorRadio)], 1);
}

TEST_F(MissionCtrlCTest, TheSinglePlayerCampaignShowsNothingAndNeverRunsOut)
{
    GameInfo().SetGameType(4);
    fCtrl().SetResponseWait(0);
    fCtrl().SetState(1);
    // Ten steps would be more than enough to end a five-second wait in game type 5, as the test
    // above shows. Here the countdown is not even loaded and keeps its initial value.
    for (int i = 0; i < 10; ++i)
        Advance(1001);
    EXPECT_EQ(fCtrl().GetState(), 1);
    EXPECT_EQ(fCtrl().GetCountdownA(), tMissionCtrlC::kInitialCountdown);
    EXPECT_TRUE(fUI.fShown.empty());
    EXPECT_TRUE(fCtrl().GetBriefingText().empty());
}

TEST_F(MissionCtrlCTest, ARaceOutsideTheTableShowsNoRaceSceneButBothTimers)
{
    GameInfo().SetGameType(5);
    ProgramPlayer().GetLockedCharacter()->SetRace(9);
    fCtrl().SetState(2);
    // Compares the whole set of shown scenes, so an unexpected race scene would fail the test as
    // well as a missing timer.
    EXPECT_EQ(fUI.fShown, (std::set<std::string>{"Briefing_Timer_A", "Briefing_Timer_B"}));
    EXPECT_EQ(tMissionCtrlC::RaceSceneName(0), "V_PreBriefing");
    EXPECT_EQ(tMissionCtrlC::RaceSceneName(8), "B_PreBriefing");
    // An index outside the table yields an empty name rather than a read out of bounds.
    EXPECT_EQ(tMissionCtrlC::RaceSceneName(-1), "");
}

class MissionCtrlCStart : public MissionCtrlCTest, public testing::WithParamInterface<int32_t> {};

TEST_P(MissionCtrlCStart, TheGoStartsTheBattleStateOnceAndReturnsToIdle)
{
    // Created before the push so that the battle state is in place when the controller asks for
    // it.
    tRunCampaignState runCampaign;
    GameInfo().SetGameType(GetParam());
    Push(true);
    EXPECT_EQ(fCtrl().GetState(), 2);
    EXPECT_TRUE(fCtrl().IsHost());
    fCtrl().ReadyToPlay(*Go(0, {}));
    EXPECT_EQ(fCtrl().GetState(), 3);
    EXPECT_FALSE(fCtrl().ArePlayersMissing());
    fCtrl().CheckMissionStart();
    // The first call has already put the controller back to state 0, so the second finds nothing
    // to start and the entry count stays at 1.
    fCtrl().CheckMissionStart();
    EXPECT_EQ(runCampaign.fEntered, 1);
    EXPECT_EQ(fCtrl().GetState(), 0);
    // Runs while runCampaign is still alive, since that local is destroyed only at the end of the
    // body.
    tGameStateMgr::ResetForTesting();
}

// Runs for game type 4 as well as 5: the single-player campaign shows no countdown, yet starts its
// battle the same way.
INSTANTIATE_TEST_SUITE_P(Cases, MissionCtrlCStart, testing::Values(4, 5));

TEST_F(MissionCtrlCTest, AGoBeforeAnyPushSetsStateThreeButStartsNoBattle)
{
    tRunCampaignState runCampaign;
    // State 1 is set by hand, so the controller waits without ever having received a mission. The
    // go is accepted, but the start check then stays in state 3.
    fCtrl().SetState(1);
    fCtrl().ReadyToPlay(*Go(0, {}));
    EXPECT_EQ(fCtrl().GetState(), 3);
    fCtrl().CheckMissionStart();
    EXPECT_EQ(runCampaign.fEntered, 0);
    EXPECT_EQ(fCtrl().GetState(), 3);
}

TEST_F(MissionCtrlCTest, AGoWithCharactersMarksTheirSlotsAndAnotherModeChangesNothing)
{
    Push(false);
    // Mode 1 names the local character, yet neither the state nor the slot changes, so the mode is
    // tested before the list is used.
    fCtrl().ReadyToPlay(*Go(1, {nDatabase::tID(kAliceId)}));
    EXPECT_EQ(fCtrl().GetState(), 2);
    EXPECT_EQ(fCtrl().GetTeams()[0].fState, 0);
    fCtrl().ReadyToPlay(*Go(0, {nDatabase::tID(kAliceId), nDatabase::tID(90)}));
    EXPECT_EQ(fCtrl().GetState(), 3);
    EXPECT_TRUE(fCtrl().ArePlayersMissing());
    // The count follows the characters named in the go, here 41 and 90, and not the slots marked.
    // It is therefore 2 although only the human slot is marked.
    EXPECT_EQ(fCtrl().GetMissingCount(), 2);
    EXPECT_EQ(fCtrl().GetTeams()[0].fState, 1);
    // The computer slot is not marked.
    EXPECT_EQ(fCtrl().GetTeams()[1].fState, 0);
    // The battle's start marks an absent human slot, never a computer one.
    fCtrl().MarkSlotAbsent(fCtrl().GetTeams()[1].fSlotIndex);
    EXPECT_EQ(fCtrl().GetTeams()[1].fState, 0);
    fCtrl().MarkSlotAbsent(fCtrl().GetTeams()[0].fSlotIndex);
    // A slot named in the go has state 1 and one absent at the battle's start has state 2, so the
    // later mark replaces the earlier.
    EXPECT_EQ(fCtrl().GetTeams()[0].fState, 2);
}

TEST_F(MissionCtrlCTest, SetupTeamsGivesTheLocalPlayerItsShipsAndTheHostTheComputerTeam)
{
    Push(true);
    EXPECT_EQ(ProgramPlayer().GetPlayerTeam(), 0);
    EXPECT_EQ(std::string(ProgramPlayer().GetShipClassName(0)), "F-FF");
    EXPECT_EQ(std::string(ProgramPlayer().GetShipClassName(2)), "F-CA");
    // Each slot keeps its ship's record.
    for (uint32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(ProgramPlayer().GetShipRecordID(slot), static_cast<int32_t>(7 + slot)) << slot;
    EXPECT_EQ(ProgramPlayer().GetLockedCharacter()->GetTeam(), 0);
    ASSERT_EQ(GameInfo().ScriptTeams().size(), 1u);
    // This reference is read only before the second push, which empties the list it points into.
    const tLobbyTeamEntry& team = *GameInfo().ScriptTeams()[0];
    EXPECT_EQ(team.fTeam, 1);
    EXPECT_EQ(team.fShips[0].fClassName, "K-FF");
    EXPECT_EQ(team.fShips[1].fId, 21);
    // The computer team has two ships, so the third entry must be marked as not in use.
    EXPECT_EQ(team.fShips[2].fInUse, 0);
    // A player who does not host adds no computer team.
    Push(false);
    EXPECT_TRUE(GameInfo().ScriptTeams().empty());
}

TEST_F(MissionCtrlCTest, TheAccessorsReadThePushedMission)
{
    // A negative column is included because hex arithmetic on signed values can go wrong below
    // zero. Columns 7, -3 and 3 all give 4 at row 2, while 5 gives 0.
    for (int32_t column : {7, -3}) {
        Push(false, column);
        EXPECT_EQ(fCtrl().GetBattleHexVariant(), 4);
    }
    Push(false, 3);
    EXPECT_EQ(fCtrl().GetBattleHexVariant(), 4);
    Push(false, 5);
    EXPECT_EQ(fCtrl().GetBattleHexVariant(), 0);
    EXPECT_TRUE(fCtrl().HasMission());
    EXPECT_TRUE(fCtrl().GetMissionFlag());
    EXPECT_EQ(fCtrl().GetMapModelName(), "space00.mod");
    EXPECT_EQ(fCtrl().GetMatchedMission().fMissionName, "Errand");
}

TEST_F(MissionCtrlCTest, CopyingOrAssigningTheControllerIsRefused)
{
    tMissionCtrlC other;
    // The copy is refused with an exception at run time, not by the compiler, so both forms have
    // to be executed to be tested.
    EXPECT_THROW(tMissionCtrlC copy(fCtrl()), nException::tInvalidAccess);
    EXPECT_THROW(other = fCtrl(), nException::tInvalidAccess);
}

}  // namespace nMissionCtrlCTest

namespace nMissionCtrlCStoresTest {

// Shuttle counts by kind before the adjustment, and the stores expected after it.
struct tStoresCase {
    std::array<int8_t, 4> fShuttles;  // e0..e3
    int8_t fPlainAfter;
    uint16_t fStoredAfter;
    int8_t fBombsAfter;
};

class MissionCtrlCStores : public testing::TestWithParam<tStoresCase> {};

TEST_P(MissionCtrlCStores, AReturningShipsShuttlesAdjustItsStores)
{
    const tStoresCase& c = GetParam();
    tStoresState stores;
    for (int i = 0; i < 4; ++i)
        stores.fShuttles[static_cast<size_t>(i)].fCount = c.fShuttles[static_cast<size_t>(i)];
    // The counts of all four kinds are added to the plain kind. The record starts empty, so the
    // missiles and bombs seen afterwards come from the shuttles alone.
    tMissionCtrlC::AdjustReturnedStores(stores);
    EXPECT_EQ(stores.fShuttles[0].fCount, c.fPlainAfter);
    EXPECT_EQ(stores.GetMissileInfo().fTotalStored, c.fStoredAfter);
    EXPECT_EQ(stores.fStockCount[tStoresState::kTransporterBombs], c.fBombsAfter);
    // The other kinds keep their counts.
    EXPECT_EQ(stores.fShuttles[3].fCount, c.fShuttles[3]);
}

// In the second row 1 + 2 + 3 + 4 gives 10 plain shuttles, the four e3 give 4 * 6 = 24 stored
// missiles and the two e1 give 2 bombs. The last row has three e2 and adds neither missiles nor
// bombs.
INSTANTIATE_TEST_SUITE_P(Cases, MissionCtrlCStores,
                         testing::Values(tStoresCase{{0, 0, 0, 0}, 0, 0, 0}, tStoresCase{{1, 2, 3, 4}, 10, 24, 2},
                                         tStoresCase{{5, 0, 0, 1}, 6, 6, 0}, tStoresCase{{2, 0, 3, 0}, 5, 0, 0}));

TEST(MissionCtrlCStoresRacks, MissilesBelowTwoAverageRackLoadsAreRebuiltToThem)
{
    tStoresState stores;
    tStoresState::tMissileInfo& missiles = stores.GetMissileInfo();
    missiles.fRackCapacity[0] = 4;
    missiles.fRacks[0] = 2;
    missiles.fReloadMultiple = 1;
    missiles.DistributeMissiles(2);
    // Confirms that the start really is below the limit of 8; otherwise the rebuild would not be
    // exercised.
    ASSERT_EQ(missiles.TotalMissiles(), 2);
    tMissionCtrlC::AdjustReturnedStores(stores);
    // Four a rack over two racks: two loads are eight.
    EXPECT_EQ(stores.GetMissileInfo().TotalMissiles(), 8);
    // At or above them nothing is rebuilt.
    stores.GetMissileInfo().DistributeMissiles(12);
    tMissionCtrlC::AdjustReturnedStores(stores);
    EXPECT_EQ(stores.GetMissileInfo().TotalMissiles(), 12);
}

}  // namespace nMissionCtrlCStoresTest

// The skirmish set-up screen on the recording UI with a fake catalogue, fleet and set-up
// object: its commands, keys, mission list, computer-side settings, races, hull types,
// supply dock and leaving.
#include "states/Skirmish.h"

#include "app/GameStateMgr.h"
#include "states/testing/SkirmishTestSupport.h"

#include <gtest/gtest.h>

namespace nSkirmishScreenTest {

using namespace tState_Namespace_Skirmish;
using nShellTest::tRecordingState;

using SkirmishTest = nSkirmishTest::SkirmishScreenTest;

TEST_F(SkirmishTest, TheScreenIsRegisteredUnderItsName)
{
    // Compares addresses: the lookup must give the very object the fixture drives.
    EXPECT_EQ(tGameStateMgr::FindStateByName("Skirmish"), &Screen());
}

// Checks what a plain opening leaves behind: bound names, the shown scene, the sorted list with
// row 0 selected, that row's briefing and map, and a line-up that is ready to start.
TEST_F(SkirmishTest, EnterBindsTheCommandsAndShowsTheSortedMissionsWithTheFirstOnesMap)
{
    Open();
    // Pins the size of the whole command binding, so adding or removing a bound command means
    // changing this number too.
    EXPECT_EQ(fUI.fBound.size(), 72u);
    EXPECT_EQ(fUI.fBound["StartGame"], 259);
    EXPECT_EQ(fUI.fBound["SkirmishSkill"], 0x1006B);
    EXPECT_EQ(fUI.mCount("show skirmish 1 table 640x480"), 1u);
    EXPECT_TRUE(fUI.fTextBindings.count("BriefingText"));
    EXPECT_TRUE(fUI.fTextBindings.count("SkirmishMapArea"));
    EXPECT_TRUE(fUI.fTextBindings.count("Contacting"));
    EXPECT_EQ(fControls.fLists[kMainListBox], (std::vector<std::string>{"Intercept", "Patrol Drill"}));
    EXPECT_EQ(fControls.fSelection[kMainListBox], 0);
    EXPECT_EQ(fControls.fNamedTexts["BriefingText"], "Stop the raiders.");
    EXPECT_EQ(Screen().mGetMapDisplay().mGetMode(), 1);
    EXPECT_EQ(Screen().mGetMapDisplay().mGetMapWidth(), 10);
    EXPECT_FALSE(fControls.fDisabled[kCmdStartGame]);
    EXPECT_EQ(fGame.fMissionRaces.front(), 0);
    // The default line-up.
    EXPECT_EQ(LineUp().GetClassName(0, 0), "VCA");
    EXPECT_TRUE(LineUp().IsReady(0, 0));
    EXPECT_EQ(LineUp().GetClassName(1, 0), "DCA");
    EXPECT_EQ(fServices.fEra, 2);
}

// The catalogue is emptied before Open because entering the screen fills the list.
TEST_F(SkirmishTest, AnEmptyCatalogueDisablesTheStart)
{
    fGame.fMissions.clear();
    Open();
    EXPECT_TRUE(fControls.fDisabled[kCmdStartGame]);
    EXPECT_FALSE(fControls.fDisabled[kCmdCustomize]) << "enabled again in every case";
    EXPECT_EQ(fControls.fNamedTexts["BriefingText"], kNoMissionsText);
    // The command is run directly, past the disabled button, to show that the start itself
    // refuses: the phase stays 0 and no ready message goes out.
    Run(kCmdStartGame);
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
    EXPECT_EQ(fServices.fReadySent, 0);
}

// The filter rewrites the event's type in place, so the helper returns the type after the call.
// Enter gives 259, the value bound to StartGame, in the three scenes visited; Escape gives 0x10022
// in the custom scene but 260 in the first and the advanced one.
TEST_F(SkirmishTest, EnterStartsEverywhereAndEscapeCancelsOnlyInTheBasicCustomScene)
{
    Open();
    const auto filtered = [&](int32_t key) {
        tGameEvent event;
        event.fType = tGameEvent::kKeyDown;
        event.fKey = key;
        Screen().FilterKeyDown(event);
        return event.fType;
    };
    EXPECT_EQ(filtered(kKeyEnter), 259u);
    EXPECT_EQ(filtered(kKeyEscape), 260u);
    Run(kCmdCustomize);
    EXPECT_EQ(filtered(kKeyEnter), 259u);
    EXPECT_EQ(filtered(kKeyEscape), 0x10022u);
    Run(kCmdAdvanced);
    EXPECT_STREQ(Screen().mGetCurrentSubScene(), tState_Skirmish::kAdvancedScene);
    EXPECT_EQ(filtered(kKeyEnter), 259u);
    EXPECT_EQ(filtered(kKeyEscape), 260u);
}

// Opening selects row 0, so the first selection of row 1 is a change and only shows that mission.
// The second finds the row already shown and starts it.
TEST_F(SkirmishTest, ASecondSelectionOfTheSameRowStartsTheBattle)
{
    Open();
    fControls.mSelectListRow(kMainListBox, 1);
    Run(kCmdListSelection);
    EXPECT_EQ(Screen().mGetShownMission(), "Patrol Drill");
    EXPECT_EQ(fControls.fNamedTexts["BriefingText"], "Drill the patrol.");
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
    Run(kCmdListSelection);
    // The posted start is taken in the same frame's loop; the hand-over is the next frame.
    EXPECT_NE(Screen().mGetStartPhase(), 0);
    EXPECT_EQ(fServices.fReadySent, 1);
    // Until this frame the start is only pending, with a phase other than 0. The hand-over then
    // records the started mission and puts the phase back to 0.
    Frame();
    EXPECT_EQ(fGame.fStarted, (std::vector<std::string>{"Patrol Drill 1 4"}));
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
    EXPECT_EQ(fServices.fPlayerRefreshes, 1);
}

// Starting from team 1 the cycle passes closed team 2 to reach 3, passes closed 4 to reach 5, then
// wraps to 0 and returns to 1.
TEST_F(SkirmishTest, TeamCyclingSkipsTheClosedTeamsAndWraps)
{
    fGame.fMissions.clear();
    // The screen's list and the descriptions behind the services are separate fakes; both are
    // emptied so that the added mission is the only one in either.
    fServices.fMissions.clear();
    AddMission("Closed", "Two teams closed.", {2, 4});
    OpenCustom();
    // A closed team sets the bit three above its number: team 2 sets bit 5 and team 4 sets bit 7,
    // together 160.
    EXPECT_EQ(Screen().mGetClosedTeams(), (1 << 5) | (1 << 7));
    std::vector<int32_t> teams{Screen().mGetComputerTeam(1)};
    for (int n = 0; n < 4; ++n) {
        Run(kCmdAI1Team);
        teams.push_back(Screen().mGetComputerTeam(1));
    }
    EXPECT_EQ(teams, (std::vector<int32_t>{1, 3, 5, 0, 1}));
    EXPECT_EQ(LineUp().GetTeam(1), 1);
    EXPECT_EQ(fControls.fControlValues[kTeamBox1], 1);
}

// The limit set last wins and drags the other along. With the maximum at 1, a minimum of 2 raises
// the maximum to 2; a maximum of 0 then pulls the minimum down to 0. Team sizes are clamped to 0
// to 2, so 7 becomes 2 and -3 becomes 0.
TEST_F(SkirmishTest, HullRangesFollowEachOtherAndSettingsStayInRange)
{
    OpenCustom();
    SetValue("cAITeam2MaxHull", 1);
    // Side 2's command is side 1's plus one, so the command numbers of the sides must stay
    // consecutive.
    Run(kCmdAI1MaxHull + 1);
    SetValue("cAITeam2MinHull", 2);
    Run(kCmdAI1MinHull + 1);
    EXPECT_EQ(Screen().mGetMinHull(2), 2);
    EXPECT_EQ(Screen().mGetMaxHull(2), 2);
    SetValue("cAITeam2MaxHull", 0);
    Run(kCmdAI1MaxHull + 1);
    EXPECT_EQ(Screen().mGetMinHull(2), 0);
    EXPECT_EQ(Screen().mGetMaxHull(2), 0);
    SetValue("cAITeamSize2", 7);
    Run(kCmdAI1TeamSize + 1);
    EXPECT_EQ(Screen().mGetTeamSize(2), 2);
    SetValue("cAITeamSize2", -3);
    Run(kCmdAI1TeamSize + 1);
    EXPECT_EQ(Screen().mGetTeamSize(2), 0);
}

TEST_F(SkirmishTest, ClearingAComputerReadyBoxEmptiesTheSlot)
{
    OpenCustom();
    // The ship boxes act on the chosen side, so the checks on line-up side 1 below hold only while
    // that choice is 1.
    ASSERT_EQ(Screen().mGetTeamChoice(), 1);
    SetValue("cAIShip1Ready", 0);
    Run(kCmdAIShip1Ready);
    // Clearing the box does more than drop the ready mark: the slot's race and class go as well.
    EXPECT_EQ(LineUp().GetRace(1, 0), kClearedRace);
    EXPECT_EQ(LineUp().GetClassName(1, 0), "");
    EXPECT_FALSE(LineUp().IsReady(1, 0));
}

// Six steps from race 0 visit 1 to 5 and then 0, as 6 and 7 are passed over. The first ship
// follows the race: VCA at race 0, PCA at race 3.
TEST_F(SkirmishTest, ThePlayerRaceCycleSkipsEmpiresWithoutAClass)
{
    OpenCustom();
    std::vector<int32_t> races;
    for (int n = 0; n < 6; ++n) {
        Run(kCmdPlayerRace);
        races.push_back(fPlayer.fRace);
    }
    // Races 0 to 5 have classes (5 a frigate only), 6 and 7 none.
    EXPECT_EQ(races, (std::vector<int32_t>{1, 2, 3, 4, 5, 0}));
    EXPECT_EQ(LineUp().GetClassName(0, 0), "VCA");
    Run(kCmdPlayerRace);
    Run(kCmdPlayerRace);
    Run(kCmdPlayerRace);
    ASSERT_EQ(fPlayer.fRace, 3);
    EXPECT_EQ(LineUp().GetClassName(0, 0), "PCA");
    Run(kCmdPlayerRace);
    Run(kCmdPlayerRace);
    Run(kCmdPlayerRace);
    EXPECT_EQ(fPlayer.fRace, 0) << "4, 5, then past 6 and 7";
    EXPECT_EQ(fServices.fCursorSets.back(), "race 0");
}

TEST_F(SkirmishTest, AnEmpireWithoutAHeavyCruiserCannotStartWithoutAShip)
{
    OpenCustom();
    // Five steps from race 0 reach race 5, whose only class is a frigate, so no default heavy
    // cruiser can fill the player's slot.
    for (int n = 0; n < 5; ++n)
        Run(kCmdPlayerRace);
    ASSERT_EQ(fPlayer.fRace, 5);
    EXPECT_EQ(LineUp().GetClassName(0, 0), "");
    EXPECT_TRUE(fControls.fDisabled[kCmdStartGame]);
    EXPECT_EQ(fControls.fNamedTexts["BriefingText"], kNoShipText);
    Run(kCmdStartGame);
    EXPECT_EQ(Screen().mGetStartPhase(), 0);
}

TEST_F(SkirmishTest, TheHullTypeArrowsWalkTheFourHullTypes)
{
    // A Vehlani class of every hull type of the arrows.
    std::string table = nSkirmishTest::SkirmishShipTable();
    using nShipTableTest::Line;
    table += Line({"Vehlani", "FF", "VFF", "FRIGATE", "60", "0", "A", "0.5", "4"});
    table += Line({"Vehlani", "CL", "VCL", "LIGHT_CRUISER", "110", "0", "A", "0.5", "4"});
    table += Line({"Vehlani", "DN", "VDN", "DREADNOUGHT", "200", "0", "A", "0.5", "4"});
    // The specs are replaced before the screen opens, so it works from the extended table from the
    // start.
    ShipSpecManager().Reset();
    ShipSpecManager().ParseTableText(table, "shiplist.txt", false);
    Open();
    Run(kCmdSelectShip1);
    ASSERT_STREQ(Screen().mGetCurrentSubScene(), tState_Skirmish::kShipScene);
    // Fixes the starting point at hull type 0, so the sequence below does not depend on the ship
    // selected first.
    Run(kCmdFrigate);
    ASSERT_EQ(Screen().mGetHullTypeShown(), 0);
    std::vector<int32_t> hulls;
    std::vector<int32_t> shown;
    for (int n = 0; n < 4; ++n) {
        Run(kCmdNextHullType);
        hulls.push_back(Screen().mGetHullTypeShown());
        shown.push_back(fControls.fControlValues[kHullTypeBox]);
    }
    // Hull type 1 is not among the arrows' types: the walk goes 0, 2, 3, 4 and back to 0. The box
    // has its own numbering, in which hull type 4 shows as 0 and hull type 0 as 1.
    EXPECT_EQ(hulls, (std::vector<int32_t>{2, 3, 4, 0}));
    EXPECT_EQ(shown, (std::vector<int32_t>{2, 3, 0, 1}));
}

// The first Back only closes the custom scene and stays in the skirmish state. The second finds no
// scene left to return to and leaves for the previous state.
TEST_F(SkirmishTest, BackAtTheBottomMarkerLeavesWithTheDefaultCursor)
{
    Open();
    Run(kCmdCustomize);
    Run(kCmdBack);
    EXPECT_STREQ(Current(), "skirmish");
    EXPECT_STREQ(Screen().mGetCurrentSubScene(), "skirmish");
    Run(kCmdBack);
    EXPECT_STREQ(Current(), "Previous");
    EXPECT_EQ(fServices.fCursorSets.back(), "Orvel");
}

TEST_F(SkirmishTest, WithoutASupplyDockStateBothButtonsAreDisabledAndTheFleetStays)
{
    OpenCustom();
    EXPECT_TRUE(fControls.fDisabled[kCmdSupplyDock]);
    EXPECT_TRUE(fControls.fDisabled[kCmdSupplyDockAI]);
    const std::vector<std::string> fleet = fServices.fFleet;
    // Both commands are run despite the disabled buttons: neither may change state or touch the
    // player's fleet and race.
    Run(kCmdSupplyDock);
    Run(kCmdSupplyDockAI);
    EXPECT_STREQ(Current(), "skirmish");
    EXPECT_EQ(fServices.fFleet, fleet);
    EXPECT_EQ(fPlayer.fRace, 0);
}

TEST_F(SkirmishTest, TheSupplyDockFitsAComputerSideAndTheDockedStatesComeBackToItsSlots)
{
    // Created before the screen opens, so that the dock state exists when the screen decides
    // whether its buttons are enabled.
    tRecordingState dock{"SupplyDock", &fLog};
    OpenCustom();
    EXPECT_FALSE(fControls.fDisabled[kCmdSupplyDockAI]);
    // Gives side 1 a second ship, so the state that comes back can be checked in a slot other than
    // the first.
    LineUp().SetClassName(1, 1, "DCA");
    Run(kCmdSupplyDockAI);
    ASSERT_STREQ(Current(), "SupplyDock");
    EXPECT_EQ(fServices.fFleet, (std::vector<std::string>{"DCA", "DCA"}));
    EXPECT_EQ(fPlayer.fRace, 1) << "the side's race";
    EXPECT_EQ(fServices.fCredit, 0x7FFF);
    // The dock leaves a fitted state in position 1.
    tShipSystemMask fitted;
    fitted.GetDamageState().fSystemMaximum[3] = 7;
    // Stands in for the dock's work: fleet position 1 must come back as slot 1 of side 1, not as
    // part of the player's own line-up.
    fServices.fStates[1] = fitted;
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_STREQ(Current(), "skirmish");
    EXPECT_STREQ(Screen().mGetCurrentSubScene(), tState_Skirmish::kCustomScene);
    EXPECT_EQ(LineUp().GetShipState(1, 1).GetDamageState().fSystemMaximum[3], 7);
    EXPECT_EQ(fServices.fFleet, (std::vector<std::string>{"VCA"})) << "the player's fleet restored";
    EXPECT_EQ(fPlayer.fRace, 0);
}

TEST_F(SkirmishTest, ExitReleasesEveryName)
{
    Open();
    // Leaves with the custom scene open on top of the first one, so Exit has to hide both and not
    // just the current scene.
    Run(kCmdCustomize);
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_TRUE(fUI.fBound.empty());
    EXPECT_TRUE(fUI.fTextBindings.empty());
    EXPECT_EQ(Screen().mGetMapDisplay().mGetFrame(), nullptr);
    EXPECT_TRUE(Screen().mGetMapDisplay().mGetObjects().empty());
    EXPECT_TRUE(Screen().mGetSubScenes().empty());
    EXPECT_FALSE(fUI.mIsShown("skirmish"));
    EXPECT_FALSE(fUI.mIsShown(tState_Skirmish::kCustomScene));
}

}  // namespace nSkirmishScreenTest

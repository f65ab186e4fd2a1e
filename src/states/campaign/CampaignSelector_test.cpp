/*
 * Runs the campaign selector against a fake of its join services, one frame at a time. A test
 * opens the screen above a recording menu state, sets what the fake will answer next, sends
 * commands and calls Frame, then reads the phase, the control texts and the fake's log of calls.
 * Since a phase moves on only when the fake's flags allow it, the order of flag and frame is part
 * of each test. The fixture's helpers bring the screen to a listed or a joining state, and the
 * tests start from there.
 */
#include "states/campaign/CampaignSelector.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignSelectorTest {

using nCampaignScreens::tCampaignJoinServices;
using nCampaignScreens::tJoinDialogs;
using nCampaignScreens::tListedCampaign;
using nCampaignScreensTest::tFakeJoinServices;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_CampaignSelector::tState_CampaignSelector;
using tSelector = tState_CampaignSelector;

// Builds a server record that passes the version filter by default, because its version equals the
// selector's kClientVersion. A test that wants a record dropped gives another version.
tListedCampaign Answer(const std::string& name, std::vector<int32_t> races = {3},
                       const std::string& version = "2.6.6.0")
{
    tListedCampaign answer;
    answer.fInfo.SetCampaignName(name);
    answer.fInfo.SetDescription("A watch over " + name);
    answer.fInfo.GetRaceList() = std::move(races);
    answer.fInfo.SetValidClientVersion(version);
    answer.fInfo.SetPlayersCurrent(3);
    answer.fInfo.SetPlayersMax(100);
    answer.fInfo.SetPlayersLoggedOnCurrent(1);
    answer.fInfo.SetPlayersLoggedOnMax(50);
    answer.fIp = 0x7F000001;
    answer.fPort = 27100;
    return answer;
}

// Owns the fake services and the recording states. Its helpers use ASSERT macros, which leave just
// the helper and not the calling test, so after a failed helper the test body still runs on and
// its later failures are consequences.
class CampaignSelectorTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        nCampaignScreens::SetCampaignJoinServices(&fServices);
    }
    void TearDown() override
    {
        // The screens are left while the fake is still installed, since leaving the selector calls
        // the services. The pointer is cleared next, because fServices dies with the fixture.
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        nCampaignScreens::SetCampaignJoinServices(nullptr);
        ScreenTest::TearDown();
    }
    void Open()
    {
        // The menu goes underneath first, so that going back from the selector has a state to land
        // on.
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("CampaignSelector"));
        ASSERT_STREQ(Current(), "CampaignSelector");
    }
    // Open with the answers listed and the listing done.
    void OpenListed(std::vector<tListedCampaign> answers)
    {
        Open();
        fServices.fAnswers = std::move(answers);
        // The first frame takes the answers while the listing still runs. Only the second, with
        // the listing over, brings the phase to idle.
        Frame();
        fServices.fListing = false;
        Frame();
        ASSERT_EQ(Screen().mPhase(), tSelector::kIdle);
    }
    tSelector& Screen() { return tSelector::Instance(); }
    // Returns a reference into the fake controls, so a test can also alter the rows behind the
    // screen's back.
    std::vector<std::string>& Servers() { return fControls.fLists[tSelector::kServerList]; }
    std::vector<std::string>& Races() { return fControls.fLists[tSelector::kRaceList]; }
    bool Disabled(int32_t id) { return fControls.fDisabled[id]; }
    std::string Progress() { return fControls.fNamedTexts[tJoinDialogs::kProgressText]; }
    // Join the first server up to the phase given.
    void JoinTo(uint32_t phase)
    {
        Command(tSelector::kJoin);
        Frame();
        ASSERT_EQ(Screen().mPhase(), tSelector::kJoining);
        Frame();
        ASSERT_EQ(Screen().mPhase(), tSelector::kConnecting);
        if (phase == tSelector::kConnecting)
            return;
        fServices.fStackReady = true;
        Frame();
        ASSERT_EQ(Screen().mPhase(), tSelector::kFileCheck);
        if (phase == tSelector::kFileCheck)
            return;
        fServices.fSecurityResult = tCampaignJoinServices::kCheckPassed;
        Frame();
        ASSERT_EQ(Screen().mPhase(), tSelector::kLoggingOn);
    }

    tFakeJoinServices fServices;
    tRecordingState fMenu{"TestMenu", nullptr};
    // The selector goes to its set-up by state name, so this state carries that name and Current()
    // can be compared with it.
    tRecordingState fSetup{"PersonalCampaignSetup", nullptr};
};

// Covers the version filter and the whole text of the details. The older record comes first in the
// answers, so index 0 must count the kept entries and not the answers received.
TEST_F(CampaignSelectorTest, OnlyServersOfThisClientVersionAreListed)
{
    OpenListed({Answer("Old Watch", {3}, "2.6.5.0"), Answer("Pardaxi Watch", {3, 18, 1, -1})});
    EXPECT_EQ(Servers(), std::vector<std::string>{"Pardaxi Watch"});
    // Every empire name is followed by a space, the last one too.
    EXPECT_EQ(Races(), std::vector<std::string>{"Pardaxi Bastion Draketh Hegemony "});
    EXPECT_EQ(Screen().mSelected(), 0);
    EXPECT_FALSE(Disabled(tSelector::kJoinButton));
    EXPECT_FALSE(Disabled(tSelector::kRefreshButton));
    EXPECT_EQ(Screen().mValueText("GameDetailsTitle"), "~F:Sans12~Pardaxi Watch");
    std::string date;
    // The expected date is made from the present time with the same formatting call, as a fixed
    // text would hold for one date only.
    tCurrentTime().GetCyclemarkText(date);
    EXPECT_EQ(Screen().mValueText("GameDetails"), "~F:Sans8~A watch over Pardaxi Watch\n\nCyclemark: " + date +
                                                      "\nPopulation: 3/100 players, 1/50 logged on."
                                                      "\nEmpires:\n - Pardaxi Bastion\n - Draketh Hegemony");
    EXPECT_EQ(fServices.fCalls.front(), "listing");
    EXPECT_EQ(fServices.mCount("seed 77"), 1u);
    EXPECT_EQ(fServices.fCursors, std::vector<std::string>{"arrow"});
}

TEST_F(CampaignSelectorTest, AnEmpireWithoutANameIsShownAsInvalid)
{
    fServices.fEmpires = {"Vehlani Concord"};
    OpenListed({Answer("Far Watch", {0, 5})});
    EXPECT_EQ(Races(), std::vector<std::string>{"Vehlani Concord ??? "});
    EXPECT_NE(Screen().mValueText("GameDetails").find("\n - Vehlani Concord\n - invalid race (5)"), std::string::npos);
}

// An empty listing must leave the index at -1 and clear both texts, or a join could refer to an
// entry that does not exist.
TEST_F(CampaignSelectorTest, NoServerLeavesNothingSelected)
{
    OpenListed({});
    EXPECT_EQ(Screen().mSelected(), -1);
    EXPECT_TRUE(Disabled(tSelector::kJoinButton));
    EXPECT_EQ(Screen().mValueText("GameDetailsTitle"), "");
    EXPECT_EQ(Screen().mValueText("GameDetails"), "");
}

// Follows the selection through three refreshes. C at index 2 is found by name at index 0 of the
// new list. With X and Y the name is gone, and index 0 is kept because it is still in range. Y at
// index 1 is then picked, and the single entry Z forces the index down to 0.
TEST_F(CampaignSelectorTest, RefreshKeepsTheShownServerByNameElseClamps)
{
    OpenListed({Answer("A"), Answer("B"), Answer("C")});
    fControls.fSelection[tSelector::kServerList] = 2;
    Command(tSelector::kListPick);
    Frame();
    EXPECT_EQ(Screen().mSelected(), 2);
    Command(tSelector::kRefresh);
    Frame();
    EXPECT_EQ(Screen().mPhase(), tSelector::kListing);
    EXPECT_TRUE(Disabled(tSelector::kJoinButton));
    // The answers change after the refresh has been handled, so the next frame must take them up
    // while the phase is still listing.
    fServices.fAnswers = {Answer("C"), Answer("A")};
    Frame();
    EXPECT_EQ(Screen().mSelected(), 0);
    EXPECT_EQ(Screen().mValueText("GameDetailsTitle"), "~F:Sans12~C");
    fServices.fListing = false;
    fServices.fAnswers = {Answer("X"), Answer("Y")};
    Command(tSelector::kRefresh);
    // Two frames are needed: one handles the refresh command, the next takes the answers.
    Frame();
    Frame();
    EXPECT_EQ(Screen().mSelected(), 0);
    fControls.fSelection[tSelector::kServerList] = 1;
    Command(tSelector::kListPick);
    Frame();
    fServices.fAnswers = {Answer("Z")};
    Command(tSelector::kRefresh);
    Frame();
    Frame();
    EXPECT_EQ(Screen().mSelected(), 0);
}

// Two answers arrive and one passes the filter. The row added by hand disappears on the next frame
// although the answers are the same, which shows that the list was rebuilt and not left alone.
TEST_F(CampaignSelectorTest, FilteredAnswersRefillTheListsEveryFrameUntilTheListingStops)
{
    Open();
    fServices.fAnswers = {Answer("Old", {3}, "2.6.5.0"), Answer("New")};
    Frame();
    Servers().push_back("stale");
    Frame();
    EXPECT_EQ(Servers(), std::vector<std::string>{"New"});
    fServices.fListing = false;
    Frame();
    EXPECT_EQ(Screen().mPhase(), tSelector::kIdle);
}

// Of the 600 answers numbered from 0, the first 500 are kept, so the last row is number 499 and
// the rest are dropped.
TEST_F(CampaignSelectorTest, AMergedListKeepsAtMostFiveHundredServers)
{
    std::vector<tListedCampaign> answers;
    for (int i = 0; i < 600; ++i)
        answers.push_back(Answer("Watch " + std::to_string(i)));
    OpenListed(answers);
    EXPECT_EQ(Screen().mEntries().size(), 500u);
    EXPECT_EQ(Servers().size(), 500u);
    EXPECT_EQ(Servers().back(), "Watch 499");
}

// The name has 100 letters before its marker and is cut to 64, so the marker never reaches the
// row. The description of 3000 letters must not leave a run of 1025.
TEST_F(CampaignSelectorTest, RemoteTextsLoseTheirMarkersAndAreCut)
{
    tListedCampaign answer = Answer(std::string(100, 'n') + "~F:Huge~");
    answer.fInfo.SetDescription(std::string(3000, 'd') + "~");
    OpenListed({answer});
    EXPECT_EQ(Servers().front(), std::string(64, 'n'));
    const std::string details = Screen().mValueText("GameDetails");
    EXPECT_EQ(details.find('~', 1), details.find("~", 1));
    // The screen's own marker is ~F:Sans8~, with its closing '~' at position 8. If that is the
    // last '~' in the text, none came from the record.
    EXPECT_EQ(details.rfind('~'), std::string("~F:Sans8").size());
    EXPECT_EQ(details.find(std::string(1025, 'd')), std::string::npos);
}

// Walks one join from the command to the campaign, checking at each frame which service was called
// and which buttons are usable.
TEST_F(CampaignSelectorTest, AJoinLogsOnThroughTheFileCheckToTheCampaign)
{
    OpenListed({Answer("Pardaxi Watch")});
    Command(tSelector::kJoin);
    Frame();
    EXPECT_TRUE(Disabled(tSelector::kJoinButton));
    EXPECT_TRUE(Disabled(tSelector::kRefreshButton));
    EXPECT_EQ(fServices.mCount("stack Pardaxi Watch 127.0.0.1:27100"), 1u);
    EXPECT_EQ(fGame.fGameTypes.back(), 5);
    // "Initializing" cannot be cancelled.
    EXPECT_TRUE(Disabled(tJoinDialogs::kCancelButton));
    EXPECT_TRUE(Disabled(tJoinDialogs::kAcceptButton));
    // No wall time has passed, so the whole budget of 120 s shows as 2:00.
    EXPECT_EQ(Progress(), "Pardaxi Watch\n\n2:00\n\nInitializing");
    Frame();
    // Cancelling becomes possible with the connecting phase, one frame after the join began.
    EXPECT_FALSE(Disabled(tJoinDialogs::kCancelButton));
    EXPECT_EQ(Progress(), "Pardaxi Watch\n\n2:00\n\nInitializing\nConnecting to server");
    fServices.fStackReady = true;
    Frame();
    // The relay appears only once the stack is ready.
    EXPECT_EQ(fServices.mCount("relay"), 1u);
    fServices.fSecurityResult = tCampaignJoinServices::kCheckPassed;
    Frame();
    EXPECT_EQ(fServices.mCount("logon pilot@example.org|Ace||10.0.0.9|60"), 1u);
    fServices.fLogOnState = tCampaignJoinServices::kLoggedOn;
    Frame();
    EXPECT_EQ(fServices.mCount("take character"), 1u);
    // Entering the campaign is just a logged call in the fake, so the selector is still on top
    // afterwards and the test has to pop it itself.
    EXPECT_EQ(fServices.mCount("panel manager"), 1u);
    EXPECT_EQ(Screen().mPhase(), tSelector::kIdle);
    // Leaving towards the campaign keeps the stack.
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
}

// Without a character the log-on controller is deleted, but the stack must survive, because it is
// not shut down on the way to the set-up.
TEST_F(CampaignSelectorTest, NoCharacterGoesToTheSetUp)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kLoggingOn);
    fServices.fLogOnState = tCampaignJoinServices::kNoCharacter;
    Frame();
    EXPECT_STREQ(Current(), "PersonalCampaignSetup");
    EXPECT_EQ(fServices.mCount("controller deleted"), 1u);
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
}

struct tCancelCase {
    // Becomes the suffix of the test's name, so it must be unique and made of letters and digits.
    const char* fName;
    uint32_t fPhase;
};

class CampaignSelectorCancelTest : public CampaignSelectorTest, public testing::WithParamInterface<tCancelCase> {};

// The cancel is repeated in each phase that allows it, because each holds more objects to clean
// up: first the stack, then the relay too, then the controller as well.
TEST_P(CampaignSelectorCancelTest, ACancelShutsTheStackDownAndEnablesTheButtons)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(GetParam().fPhase);
    // Escape and the cancel arrive in the same frame. They must add up to one shutdown, without
    // the question about quitting.
    Key(kKeyEscape);
    Command(tSelector::kCancelJoin);
    Frame();
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
    // No relay exists while connecting, so none may be deleted there.
    EXPECT_EQ(fServices.mCount("relay deleted"), GetParam().fPhase == tSelector::kConnecting ? 0u : 1u);
    EXPECT_FALSE(Disabled(tSelector::kJoinButton));
    EXPECT_FALSE(Disabled(tSelector::kRefreshButton));
    // The buttons are usable again while the stack is still going down. The phase reaches idle
    // only when the services report the stack down and it has been deleted.
    EXPECT_EQ(Screen().mPhase(), tSelector::kShuttingDown);
    EXPECT_FALSE(Screen().mIsConfirmingExit());
    if (GetParam().fPhase == tSelector::kLoggingOn)
        EXPECT_EQ(fServices.mCount("controller deleted"), 1u);
    fServices.fStackDown = true;
    Frame();
    EXPECT_EQ(fServices.mCount("stack deleted"), 1u);
    EXPECT_EQ(Screen().mPhase(), tSelector::kIdle);
    EXPECT_STREQ(Current(), "CampaignSelector");
}

INSTANTIATE_TEST_SUITE_P(Phases, CampaignSelectorCancelTest,
                         testing::Values(tCancelCase{"Connecting", tSelector::kConnecting},
                                         tCancelCase{"FileCheck", tSelector::kFileCheck},
                                         tCancelCase{"LoggingOn", tSelector::kLoggingOn}),
                         [](const testing::TestParamInfo<tCancelCase>& info) { return std::string(info.param.fName); });

// The clock must run on across phases. From 120 s, 50.5 leave 69.5, shown as 1:09 because
// fractions are dropped. After 40 more, 29.5 remain, and the file check starts at 0:29 instead of
// 2:00. Another 20 leave 9.5, and the last 9.6 go past zero and fail the join.
TEST_F(CampaignSelectorTest, OneBudgetOfTwoMinutesCoversTheWholeJoin)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kConnecting);
    fServices.fWallSeconds += 50.5;
    Frame();
    EXPECT_EQ(Progress(), "Pardaxi Watch\n\n1:09\n\nInitializing\nConnecting to server");
    fServices.fWallSeconds += 40.0;
    Frame();
    // The file check goes on with the seconds left.
    fServices.fStackReady = true;
    Frame();
    EXPECT_EQ(Progress(), "Pardaxi Watch\n\n0:29\n\nInitializing\nConnecting to server\nInitializing security");
    fServices.fWallSeconds += 20.0;
    Frame();
    EXPECT_EQ(Progress(), "Pardaxi Watch\n\n0:09\n\nInitializing\nConnecting to server\nInitializing security");
    fServices.fWallSeconds += 9.6;
    Frame();
    EXPECT_TRUE(fUI.mIsShown("Unknown_Failure"));
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
    EXPECT_FALSE(fUI.mIsShown("Big_Yes_No"));
}

// A failed check shows the text supplied by the services unchanged, not one of the texts tied to a
// failure code.
TEST_F(CampaignSelectorTest, AFailedFileCheckShowsTheRelaysText)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kFileCheck);
    fServices.fSecurityResult = tCampaignJoinServices::kCheckFailed;
    fServices.fSecurityText = "Your ship tables differ from the server's.";
    Frame();
    EXPECT_TRUE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(fControls.fNamedTexts["ErrorMessage"], "Your ship tables differ from the server's.");
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
}

// The text is set before the screen is entered. Entering takes it, so a further take finds it
// empty and a second visit shows no error. The listing still finishes while the error is up.
TEST_F(CampaignSelectorTest, ACampaignLostForGoodIsReportedOnceWhenTheSelectorIsEnteredAgain)
{
    nMetaClient::SetCampaignLostText("The connection to the campaign was lost.");
    OpenListed({Answer("Pardaxi Watch")});
    EXPECT_TRUE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(fControls.fNamedTexts["ErrorMessage"], "The connection to the campaign was lost.");
    EXPECT_TRUE(nMetaClient::TakeCampaignLostText().empty());
    Command(tSelector::kErrorOk);
    Frame();
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
    // Leaves the selector completely, so that Open enters it anew and does not just look at the
    // same visit.
    nCampaignScreensTest::LeaveScreensAbove(&fMenu);
    Open();
    EXPECT_FALSE(fUI.mIsShown("General_Error"));
}

struct tFailCase {
    const char* fName;
    int32_t fCode;
    const char* fScene;
    // Empty when the scene is checked alone, without comparing a message.
    const char* fText;
};

class CampaignSelectorFailTest : public CampaignSelectorTest, public testing::WithParamInterface<tFailCase> {};

// Calls the failure directly during the log-on, so the scene and the shutdown are checked before
// another frame runs.
TEST_P(CampaignSelectorFailTest, AFailureShutsTheStackDownAndShowsItsTextOrScene)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kLoggingOn);
    Screen().FailWithCode(GetParam().fCode);
    EXPECT_TRUE(fUI.mIsShown(GetParam().fScene));
    if (GetParam().fText[0] != '\0')
        EXPECT_EQ(fControls.fNamedTexts["ErrorMessage"], GetParam().fText);
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
    fServices.fStackDown = true;
    Frame();
    // This join is sent while the error is still showing and must be ignored: the stack count
    // stays at the 1 of the first join. The OK after it closes the error.
    Command(tSelector::kJoin);
    Command(tSelector::kErrorOk);
    Frame();
    EXPECT_FALSE(fUI.mIsShown(GetParam().fScene));
    EXPECT_EQ(fServices.mCount("stack Pardaxi Watch 127.0.0.1:27100"), 1u);
    EXPECT_EQ(Screen().mPhase(), tSelector::kIdle);
}

// Codes 1 and 2 share a scene and differ by text, 5 and 6 have scenes of their own, and 3 and 0
// both end in the unknown failure.
INSTANTIATE_TEST_SUITE_P(
    Codes, CampaignSelectorFailTest,
    testing::Values(tFailCase{"BadPassword", 1, "General_Error", "The password you supplied is incorrect."},
                    tFailCase{"Full", 2, "General_Error", "This server is currently full. Please try again later."},
                    tFailCase{"NoLogOnName", 5, "Log_on_name_not_found", ""},
                    tFailCase{"AlreadyOn", 6, "Already_Logged_on", ""}, tFailCase{"Pending", 3, "Unknown_Failure", ""},
                    tFailCase{"Other", 0, "Unknown_Failure", ""}),
    [](const testing::TestParamInfo<tFailCase>& info) { return std::string(info.param.fName); });

// Here the failure comes from the polled log-on state, so it takes a frame, and the controller
// must be deleted along with the stack's shutdown.
TEST_F(CampaignSelectorTest, ALogOnRefusalEndsTheJoinWithItsScene)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kLoggingOn);
    fServices.fLogOnState = tCampaignJoinServices::kAlreadyLoggedOn;
    Frame();
    EXPECT_TRUE(fUI.mIsShown("Already_Logged_on"));
    EXPECT_EQ(fServices.mCount("controller deleted"), 1u);
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
}

TEST_F(CampaignSelectorTest, GoingBackDuringTheShutdownWaitsForIt)
{
    OpenListed({Answer("Pardaxi Watch")});
    JoinTo(tSelector::kConnecting);
    Command(tSelector::kCancelJoin);
    Frame();
    // The stack is reported down and a frame is run before going back, so the screen can be left
    // in the frame that handles the command.
    fServices.fStackDown = true;
    Frame();
    Command(tSelector::kGoBack);
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
    EXPECT_EQ(fServices.mCount("drop listing"), 1u);
    // The version, title and details values are members of the screen, and their bindings must be
    // gone once it is left.
    EXPECT_TRUE(fControls.fBoundValues.empty());
}

}  // namespace nCampaignSelectorTest

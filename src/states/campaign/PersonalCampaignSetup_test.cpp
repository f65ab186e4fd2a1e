/*
 * Drives the character set-up screen, and at the end the plain race screen, against fake services,
 * controls and scenes. A test sets the state that the fake server will report, sends commands,
 * runs a frame and checks the phase, the scenes shown and the log of service calls. Time is faked
 * as well, so the join's countdown is tested by adding seconds. Races are given as indices from 0,
 * while mRaceNumber counts from 1.
 */
#include "states/campaign/PersonalCampaignSetup.h"

#include "app/GameStateMgr.h"
#include "states/campaign/Race.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignSetupTest {

using nCampaignScreens::tCampaignJoinServices;
using nCampaignScreensTest::tFakeJoinServices;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tState_Namespace_Race::tState_PersonalCampaignSetup;
using tState_Namespace_Race::tState_Race;
using tSetup = tState_PersonalCampaignSetup;

// Starts every test with a stack that exists and a player named Rook, so that Join can be sent as
// soon as Open returns.
class CampaignSetupTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        nCampaignScreens::SetCampaignJoinServices(&fServices);
        fServices.fStack = true;
        fServices.fStackName = "Pardaxi Watch";
        fPlayer.fName = "Rook";
    }
    void TearDown() override
    {
        // The screens must go while the fake is still set, because Exit calls the join services.
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        nCampaignScreens::SetCampaignJoinServices(nullptr);
        ScreenTest::TearDown();
    }
    // Sets races and player first, since Enter reads both during the push. A failed ASSERT here
    // leaves this helper but not the test that called it.
    void Open(std::vector<int32_t> races, int32_t playerRace = 0)
    {
        fServices.fStackInfo.GetRaceList() = std::move(races);
        fPlayer.fRace = playerRace;
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("PersonalCampaignSetup"));
        ASSERT_STREQ(Current(), "PersonalCampaignSetup");
    }
    // All the codes are queued before the one frame runs, so a test can check how commands of the
    // same frame affect each other.
    void Do(std::initializer_list<uint32_t> codes)
    {
        for (uint32_t code : codes)
            Command(code);
        Frame();
    }
    tSetup& Screen() { return tSetup::Instance(); }
    // Stands in for typing by writing to the value that the screen has bound, so the screen must
    // be open.
    void TypePassword(const std::string& text)
    {
        auto* value = dynamic_cast<tValueI<tString>*>(fControls.fBoundValues[tSetup::kPasswordValue]);
        ASSERT_NE(value, nullptr);
        value->Set(tString(text.c_str()));
    }

    tFakeJoinServices fServices;
    tRecordingState fMenu{"TestMenu", nullptr};
};

TEST_F(CampaignSetupTest, EnterChoosesTheFirstAllowedRaceFromThePlayersOwn)
{
    // Index 4 is number 5 and not allowed; the next allowed index is 5, so the screen shows 6 and
    // the player's race becomes 5.
    Open({1, 3, 5}, 4);
    EXPECT_EQ(Screen().mRaceNumber(), 6);
    EXPECT_EQ(fPlayer.fRace, 5);
    EXPECT_EQ(Screen().mRaceInfo(), "~F:Sans10~RwhVOText 0=\n\nRwhVOText 1=\n\nRwhVOText 2=\n\nRwhVOText 3=\n\n"
                                    "RwhVOText 4=\n\n");
    EXPECT_EQ(fServices.fCursors.back(), "ruvash");
    EXPECT_EQ(fUI.mCount("show PersonalCampaignSetup 1 table 640x480"), 1u);
}

// An empty list allows no race, so neither Enter nor NextRace moves away from index 2, number 3.
TEST_F(CampaignSetupTest, NoAllowedRaceLeavesTheRaceAsItWas)
{
    Open({}, 2);
    EXPECT_EQ(Screen().mRaceNumber(), 3);
    Do({tSetup::kNextRace});
    EXPECT_EQ(Screen().mRaceNumber(), 3);
    EXPECT_EQ(fPlayer.fRace, 2);
}

// The search comes back round to the race it started from, so number 4 stays in both directions.
TEST_F(CampaignSetupTest, WithOneAllowedRaceBothDirectionsStayOnIt)
{
    Open({3});
    EXPECT_EQ(Screen().mRaceNumber(), 4);
    Do({tSetup::kNextRace});
    EXPECT_EQ(Screen().mRaceNumber(), 4);
    Do({tSetup::kPreviousRace});
    EXPECT_EQ(Screen().mRaceNumber(), 4);
}

TEST_F(CampaignSetupTest, TwoStepsInOneFrameMoveOneRaceAndTheLastWins)
{
    Open({0, 1, 2, 3});
    // From number 1, two steps in one frame reach 2 and not 3. In the next pair PreviousRace comes
    // last, giving 1, and a further step back wraps to 4.
    Do({tSetup::kNextRace, tSetup::kNextRace});
    EXPECT_EQ(Screen().mRaceNumber(), 2);
    Do({tSetup::kNextRace, tSetup::kPreviousRace});
    EXPECT_EQ(Screen().mRaceNumber(), 1);
    Do({tSetup::kPreviousRace});
    EXPECT_EQ(Screen().mRaceNumber(), 4);
    // A click on a race not allowed takes the next allowed one above it.
    Screen().mClickRace(6);
    Frame();
    EXPECT_EQ(Screen().mRaceNumber(), 1);
    Screen().mClickRace(3);
    Frame();
    EXPECT_EQ(Screen().mRaceNumber(), 3);
}

// Index 6 has no text to show, so the font tag stands alone.
TEST_F(CampaignSetupTest, ARaceWithoutATextShowsOnlyTheFont)
{
    Open({6});
    EXPECT_EQ(Screen().mRaceInfo(), "~F:Sans10~");
}

TEST_F(CampaignSetupTest, APasswordIsAskedForAndAskedAgainAfterAWrongOne)
{
    Open({3});
    Do({tSetup::kJoin});
    EXPECT_EQ(Screen().mPhase(), tSetup::kCreating);
    // The fields are log-on name, character name, password, race index and seconds. The password
    // is still empty and the race is index 3, not number 4.
    EXPECT_EQ(fServices.mCount("create pilot@example.org|Rook||3|120"), 1u);
    fServices.fCreateState = tCampaignJoinServices::kBadPassword;
    Frame();
    EXPECT_EQ(Screen().mPhase(), tSetup::kPassword);
    EXPECT_TRUE(fUI.mIsShown("Password"));
    EXPECT_EQ(fControls.fNamedTexts["BigYesNoMessage"], "This server requires a password.");
    TypePassword("wrong secret");
    fServices.fCreateState = tCampaignJoinServices::kCreatePending;
    Do({tSetup::kPasswordGiven});
    EXPECT_FALSE(fUI.mIsShown("Password"));
    EXPECT_EQ(fServices.mCount("create pilot@example.org|Rook|wrong secret|3|120"), 1u);
    // Sent, so no longer kept.
    EXPECT_EQ(Screen().mServerPassword(), "");
    // This refusal follows a typed password, so an error appears where the first refusal opened
    // the dialog.
    fServices.fCreateState = tCampaignJoinServices::kBadPassword;
    Frame();
    EXPECT_TRUE(fUI.mIsShown("General_Error"));
    EXPECT_EQ(fControls.fNamedTexts["ErrorMessage"], "The password you supplied is incorrect.");
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
    // Join is dropped because the error box is open; its OK then brings the password dialog back.
    Do({tSetup::kJoin, tSetup::kErrorOk});
    EXPECT_EQ(Screen().mPhase(), tSetup::kPassword);
    EXPECT_TRUE(fUI.mIsShown("Password"));
    TypePassword("right secret");
    fServices.fCreateState = tCampaignJoinServices::kCreated;
    // The first frame sends the request, and the next one reads kCreated and starts the log-on.
    Do({tSetup::kPasswordGiven});
    Frame();
    EXPECT_EQ(Screen().mPhase(), tSetup::kLoggingOn);
    fServices.fLogOnState = tCampaignJoinServices::kLoggedOn;
    Frame();
    EXPECT_EQ(fServices.mCount("take character"), 1u);
    EXPECT_EQ(fServices.mCount("panel manager"), 1u);
    EXPECT_EQ(fServices.fCharacterName, "Rook");
    EXPECT_EQ(fServices.fCharacterRace, 3);
    // The log-on set fKeepServer, so leaving the screen must not shut the stack down.
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
}

// Cancelling deletes the controller but leaves the stack, so another Join can follow without a new
// connection.
TEST_F(CampaignSetupTest, CancellingThePasswordEmptiesItAndKeepsTheConnection)
{
    Open({3});
    Do({tSetup::kJoin});
    fServices.fCreateState = tCampaignJoinServices::kBadPassword;
    Frame();
    TypePassword("half typed");
    Do({tSetup::kPasswordCancelled});
    EXPECT_EQ(Screen().mPhase(), tSetup::kIdle);
    EXPECT_EQ(Screen().mServerPassword(), "");
    EXPECT_EQ(fServices.mCount("controller deleted"), 1u);
    EXPECT_TRUE(fServices.fStack);
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
}

// A state reported by the creation and the scene expected for it; fName becomes part of the test's
// name.
struct tSetupFailCase {
    const char* fName;
    int32_t fState;
    const char* fScene;
};

class CampaignSetupFailTest : public CampaignSetupTest, public testing::WithParamInterface<tSetupFailCase> {};

TEST_P(CampaignSetupFailTest, ACreationFailureKeepsTheStackAndShowsItsScene)
{
    Open({3});
    Do({tSetup::kJoin});
    fServices.fCreateState = GetParam().fState;
    Frame();
    EXPECT_TRUE(fUI.mIsShown(GetParam().fScene));
    EXPECT_EQ(fServices.mCount("controller deleted"), 1u);
    EXPECT_EQ(fServices.mCount("stack shutdown"), 0u);
    // Back in kIdle, the screen can take another Join once the error is closed.
    EXPECT_EQ(Screen().mPhase(), tSetup::kIdle);
}

INSTANTIATE_TEST_SUITE_P(States, CampaignSetupFailTest,
                         testing::Values(tSetupFailCase{"BadName", 9, "Character_name_invalid"},
                                         tSetupFailCase{"Full", 2, "General_Error"},
                                         tSetupFailCase{"Other", 0, "Unknown_Failure"}),
                         [](const testing::TestParamInfo<tSetupFailCase>& info) {
                             // GoogleTest accepts letters, digits and underscores here, and the
                             // names must differ from one another.
                             return std::string(info.param.fName);
                         });

TEST_F(CampaignSetupTest, TheCreationAndLogOnShareOneBudget)
{
    Open({3});
    Do({tSetup::kJoin});
    // 100 of the 120 seconds are gone, leaving 0:20. The log-on starts from the same 0:20, and
    // 20.5 seconds more exceed the budget although the log-on itself took far less than 120.
    fServices.fWallSeconds += 100.0;
    Frame();
    EXPECT_EQ(fControls.fNamedTexts["BigYesNoMessage"], "Pardaxi Watch\n\n0:20\n\nCreating character on server");
    fServices.fCreateState = tCampaignJoinServices::kCreated;
    Frame();
    EXPECT_EQ(fControls.fNamedTexts["BigYesNoMessage"],
              "Pardaxi Watch\n\n0:20\n\nCreating character on server\nLogging on to server");
    fServices.fWallSeconds += 20.5;
    Frame();
    EXPECT_TRUE(fUI.mIsShown("Unknown_Failure"));
}

TEST_F(CampaignSetupTest, GoingBackShutsTheStackDownFirst)
{
    Open({3});
    // The first frame only begins the shutdown, so the screen is still current. It returns to the
    // menu in the frame that finds the stack down.
    Do({tSetup::kGoBack});
    EXPECT_EQ(fServices.mCount("stack shutdown"), 1u);
    EXPECT_STREQ(Current(), "PersonalCampaignSetup");
    fServices.fStackDown = true;
    Frame();
    EXPECT_STREQ(Current(), "TestMenu");
    EXPECT_EQ(fServices.mCount("stack deleted"), 1u);
}

// Uses the same fakes for the other race screen, which is pushed by its own name and needs no list
// of allowed races.
class RaceScreenTest : public CampaignSetupTest {
protected:
    void OpenRace()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName("New_VRace"));
        ASSERT_STREQ(Current(), "New_VRace");
    }
    tState_Race& Race() { return tState_Race::Instance(); }
};

TEST_F(RaceScreenTest, TheArrowsWrapRoundTheEightRaces)
{
    OpenRace();
    EXPECT_EQ(Race().mRaceNumber(), 1);
    Do({tState_Race::kScrollLeft});
    EXPECT_EQ(Race().mRaceNumber(), 8);
    EXPECT_EQ(fPlayer.fRace, 7);
    Do({tState_Race::kScrollRight});
    EXPECT_EQ(Race().mRaceNumber(), 1);
    // Here each command counts: three in one frame go from 1 to 4, whereas the set-up screen would
    // move one race.
    Do({tState_Race::kScrollRight, tState_Race::kScrollRight, tState_Race::kScrollRight});
    EXPECT_EQ(Race().mRaceNumber(), 4);
    EXPECT_EQ(fUI.fValues["New_VRace/RacePortrait"], 4);
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_EQ(fPlayer.fRace, 3);
    EXPECT_EQ(fServices.fCursors.back(), "pardaxi");
    EXPECT_TRUE(fControls.fBoundValues.empty());
}

TEST_F(RaceScreenTest, EscapeAsksBeforeTheGameEnds)
{
    OpenRace();
    Key(kKeyEscape);
    // The open confirmation swallows the scroll, so the number stays 1. After a cancel, a scroll
    // in the same frame works again and gives 2.
    Do({tState_Race::kScrollRight});
    EXPECT_EQ(Race().mRaceNumber(), 1);
    Do({tState_Race::kCancelQuit, tState_Race::kScrollRight});
    EXPECT_EQ(Race().mRaceNumber(), 2);
    Do({tState_Race::kExitGame, tState_Race::kConfirmQuit});
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
}

}  // namespace nCampaignSetupTest

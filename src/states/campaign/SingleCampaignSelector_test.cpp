/*
 * Tests the campaign selector by pushing it through the game state manager and running it frame by
 * frame against recording fakes. The fake services log their calls as text and have switches such
 * as fAddressesKnown, fLogOnState, fRemaining and fDown, which a test sets between frames to move
 * the servers and the log-on forward. Expectations then read the call log, the fake lists, the
 * shown scenes and the current state. The selector is one object shared by the tests, so its
 * members can carry values over from an earlier test.
 */
#include "states/campaign/SingleCampaignSelector.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "common/Log/LogTestSupport.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/campaign/testing/FakeSingleCampaignServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSingleCampaignSelectorTest {

using nCampaignScreens::tSingleCampaignServices;
using nCampaignScreensTest::tFakeSingleCampaignServices;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tSelector = tState_Namespace_SingleCampaignSelector::tState_SingleCampaignSelector;

// 2026-03-04 05:06:00 UTC.
constexpr int32_t kSaveTime = 1772600760;

// Puts a recording menu state below the selector and a recording "PanelMgr" state where the
// campaign client would open, so a successful log-on has a screen to push.
class SingleCampaignSelectorTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // The date column shows local time, so the expected texts hold for one time zone. The old
        // value is kept to be restored, and fHadZone tells an unset variable from an empty one.
        const char* zone = std::getenv("TZ");
        fSavedZone = zone != nullptr ? zone : "";
        fHadZone = zone != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        nCampaignScreens::SetSingleCampaignServices(&fServices);
        gLoadIndex = -1;
        // Starts as true so that a test can see Enter clear it.
        gCampaignStartFlag = true;
    }
    void TearDown() override
    {
        // The screens are left while the fake is still installed, because the selector's Exit
        // calls the services and would otherwise reach the program's own.
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        nCampaignScreens::SetSingleCampaignServices(nullptr);
        gLoadIndex = -1;
        gCampaignStartFlag = false;
        if (fHadZone)
            setenv("TZ", fSavedZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        ScreenTest::TearDown();
    }
    // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName(tSelector::kScene));
        ASSERT_STREQ(Current(), tSelector::kScene);
    }
    tSelector& Screen() { return tSelector::Instance(); }
    std::vector<std::string>& Column(int32_t id) { return fControls.fLists[id]; }
    bool Enabled(const char* control)
    {
        // The fake's keys are scene and control joined by a slash, such as
        // "SingleCampaignSelector/LoadGame".
        return fUI.fSceneControlsEnabled[std::string(tSelector::kScene) + "/" + control];
    }
    // Loads the selected save up to the log-on.
    void LoadToLogOn()
    {
        Command(tSelector::kLoadGame);
        // The first frame handles the command and launches the servers. The second finds their
        // addresses known and begins the log-on.
        Frame();
        Frame();
        ASSERT_TRUE(Screen().mIsLoggingOn());
    }

    std::string fSavedZone;
    bool fHadZone = false;
    tFakeSingleCampaignServices fServices;
    std::vector<std::string> fLog;
    tRecordingState fMenu{"menu", &fLog};
    tRecordingState fPanels{"PanelMgr", &fLog};
};

TEST_F(SingleCampaignSelectorTest, WithoutASaveLoadAndDeleteAreDisabledAndNothingIsSelected)
{
    Open();
    EXPECT_TRUE(Column(tSelector::kGameList).empty());
    EXPECT_FALSE(Enabled("LoadGame"));
    EXPECT_FALSE(Enabled("DeleteGame"));
    EXPECT_EQ(Screen().mSelected(), -1);
    EXPECT_FALSE(gCampaignStartFlag);
    // One entry shows that Enter seeded the random numbers once, with the fake clock's seconds.
    EXPECT_EQ(fServices.fSeeds, (std::vector<uint32_t>{77}));
    EXPECT_EQ(fServices.fScanned, (std::vector<std::string>{".\\MetaAssets\\db"}));
    EXPECT_FALSE(fPlayer.fApplySaved);
    // Loading nothing starts nothing.
    Command(tSelector::kLoadGame);
    Frame();
    EXPECT_FALSE(fServices.Called("make stack"));
}

TEST_F(SingleCampaignSelectorTest, SavesAreListedWithTheirEmpireAndLocalTimeAndTheListsActAsOne)
{
    fServices.AddSave("Road", kSaveTime, 1);
    fServices.AddSave("Far", kSaveTime + 60, 7);
    Open();
    EXPECT_EQ(Column(tSelector::kGameList), (std::vector<std::string>{"Road", "Far"}));
    EXPECT_EQ(Column(tSelector::kRaceList), (std::vector<std::string>{"Draketh Dominion", "???"}));
    EXPECT_EQ(Column(tSelector::kDateList), (std::vector<std::string>{"2026.3.4.5.6", "2026.3.4.5.7"}));
    EXPECT_TRUE(Enabled("LoadGame"));
    EXPECT_TRUE(Enabled("DeleteGame"));
    EXPECT_EQ(Screen().mSelected(), 0);

    // A click is imitated in two parts: the row in the fake list, and an event naming that list.
    // The other two lists must then follow to row 1.
    fControls.fSelection[tSelector::kDateList] = 1;
    tGameEvent pick;
    pick.fType = tSelector::kListPick;
    pick.fData[0] = static_cast<uint32_t>(tSelector::kDateList);
    tGameStateMgr::QueueEvent(pick);
    Frame();
    EXPECT_EQ(Screen().mSelected(), 1);
    for (int32_t list : {tSelector::kGameList, tSelector::kRaceList, tSelector::kDateList})
        EXPECT_EQ(fControls.fSelection[list], 1);
}

TEST_F(SingleCampaignSelectorTest, ACountMismatchIsReportedAndListsTheShorter)
{
    tTestLogFile log;
    fServices.AddSave("Road", kSaveTime, 1);
    fServices.AddSave("Far", kSaveTime, 2);
    // Leaves two campaigns but one save. The check writes its text to the log and the screen
    // carries on with the one row both lists share.
    fServices.fSaves.pop_back();
    Open();
    EXPECT_EQ(Column(tSelector::kGameList), (std::vector<std::string>{"Road"}));
    EXPECT_NE(log.Messages().find("campaignList.size() == dbList.size()"), std::string::npos) << log.Messages();
}

TEST_F(SingleCampaignSelectorTest, DeletingTheLastSaveDisablesLoadAndDelete)
{
    fServices.AddSave("Road", kSaveTime, 1);
    Open();
    Command(tSelector::kDeleteGame);
    Frame();
    // Nothing was clicked: the selection was already on row 0 because FillLists clamps -1 to it.
    EXPECT_TRUE(fServices.Called("delete 0"));
    EXPECT_TRUE(Column(tSelector::kGameList).empty());
    EXPECT_FALSE(Enabled("LoadGame"));
    EXPECT_FALSE(Enabled("DeleteGame"));
    EXPECT_EQ(Screen().mSelected(), -1);
}

TEST_F(SingleCampaignSelectorTest, ALoadIndexLoadsThatSaveAtEnterOnceAndLogsOnToTheCampaignClient)
{
    fServices.AddSave("Road", kSaveTime, 0);
    fServices.AddSave("Far", kSaveTime, 0);
    // The wanted save differs from the first two in race and character name, so the player's
    // values below show that index 2 was opened and not the default row 0.
    fServices.AddSave("Draketh Road", kSaveTime, 1, "Vask");
    gLoadIndex = 2;
    Open();
    EXPECT_EQ(gLoadIndex, -1);
    EXPECT_TRUE(fServices.Called("current 2"));
    EXPECT_TRUE(fServices.Called("profile SinglePlayer"));
    EXPECT_EQ(Screen().mLoadingScene(), "D_Loading");
    EXPECT_TRUE(fUI.mIsShown("D_Loading"));
    EXPECT_EQ(fPlayer.fName, "Vask");
    EXPECT_EQ(fPlayer.fRace, 1);
    EXPECT_EQ(fPlayer.fUIType, 2);
    // The servers are launched during Enter, before a frame has run.
    EXPECT_EQ(fServices.fLaunched, fServices.fServerCount);
    EXPECT_EQ(fGame.fGameTypes.back(), 4);
    // One frame is enough here, as the load itself already ran in Enter.
    Frame();
    EXPECT_TRUE(fServices.Called("log on Vask/Vask// 600"));
    fServices.fLogOnState = tSingleCampaignServices::kLoggedOn;
    Frame();
    EXPECT_TRUE(fServices.Called("take character"));
    EXPECT_STREQ(Current(), "PanelMgr");
    EXPECT_FALSE(gCampaignStartFlag);
    // The selector has been left for the campaign client, yet its Exit must not stop the servers
    // the client uses.
    EXPECT_FALSE(fServices.Called("shutdown"));
}

TEST_F(SingleCampaignSelectorTest, ARefusedLoadLeavesTheScreenUnchangedAndStartsNothing)
{
    fServices.AddSave("Road", kSaveTime, 1);
    // The fake still records "current 0" but refuses it, so the load ends before a stack is made.
    fServices.fRefuseLoad = true;
    gLoadIndex = 0;
    Open();
    EXPECT_TRUE(fServices.Called("current 0"));
    EXPECT_EQ(gLoadIndex, -1);
    EXPECT_FALSE(fServices.Called("make stack"));
    // The name may be left from an earlier test, since Enter does not clear it; what counts is
    // that the scene is not shown.
    EXPECT_TRUE(Screen().mLoadingScene().empty() || !fUI.mIsShown(Screen().mLoadingScene()));
    EXPECT_EQ(Screen().mSelected(), 0);
    Frame();
    EXPECT_FALSE(Screen().mIsLoggingOn());
    // Not tried again by the next Enter.
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_TRUE(tGameStateMgr::PushStateByName(tSelector::kScene));
    EXPECT_EQ(std::count(fServices.fCalls.begin(), fServices.fCalls.end(), "current 0"), 1);
}

TEST_F(SingleCampaignSelectorTest, TheExitConfirmationIsNotOfferedWhileALoadRuns)
{
    fServices.AddSave("Road", kSaveTime, 1);
    // Holds the load at the waiting stage. Once the log-on began, Update would stop reading events
    // and Escape would prove nothing about fBusy.
    fServices.fAddressesKnown = false;
    Open();
    // Escape works before the load, which shows that the load is what blocks it later.
    Key(kKeyEscape);
    Frame();
    EXPECT_TRUE(fUI.mIsShown(kExitConfirmScene));
    Command(tSelector::kCancelQuit);
    Frame();
    Command(tSelector::kLoadGame);
    Frame();
    Key(kKeyEscape);
    Frame();
    EXPECT_FALSE(fUI.mIsShown(kExitConfirmScene));
}

// One way for the log-on to fail: the state the fake reports, the seconds left and the error scene
// expected. The last case alone runs out of time.
struct tLogOnErrorCase {
    const char* fName;
    int32_t fState;
    double fRemaining;
    const char* fScene;
};

class SingleCampaignSelectorErrorTest : public SingleCampaignSelectorTest,
                                        public testing::WithParamInterface<tLogOnErrorCase> {};

// The fake fails the test when the stack's shutdown begins while the controller lives.
TEST_P(SingleCampaignSelectorErrorTest, ALogOnErrorDiscardsTheControllerThenStopsTheStack)
{
    fServices.AddSave("Road", kSaveTime, 1);
    Open();
    LoadToLogOn();
    // Makes sure there is a controller to discard, so that its absence later means something.
    ASSERT_TRUE(fServices.fController);
    fServices.fLogOnState = GetParam().fState;
    fServices.fRemaining = GetParam().fRemaining;
    Frame();
    EXPECT_FALSE(fServices.fController);
    EXPECT_TRUE(fServices.Called("shutdown"));
    EXPECT_EQ(Screen().mErrorScene(), GetParam().fScene);
    EXPECT_TRUE(fUI.mIsShown(GetParam().fScene));
    // LoadGame had set type 4; stopping the stack sets it back to 0.
    EXPECT_EQ(fGame.fGameTypes.back(), 0);
    // Down: the stack is deleted and a new load may start.
    fServices.fDown = true;
    // This frame goes to finishing the shutdown, and Update returns before reading events. The OK
    // command therefore gets a frame of its own.
    Frame();
    EXPECT_TRUE(fServices.Called("delete stack"));
    Command(tSelector::kErrorOk);
    Frame();
    EXPECT_FALSE(Screen().mIsErrorShown());
    EXPECT_FALSE(fUI.mIsShown("D_Loading"));
}

INSTANTIATE_TEST_SUITE_P(States, SingleCampaignSelectorErrorTest,
                         testing::Values(tLogOnErrorCase{"NoCharacter", 5, 600.0, "Log_on_name_not_found"},
                                         tLogOnErrorCase{"AlreadyOn", 6, 600.0, "Already_Logged_on"},
                                         tLogOnErrorCase{"BadName", 9, 600.0, "Character_name_invalid"},
                                         tLogOnErrorCase{"Failed", 0, 600.0, "Unknown_Failure"},
                                         tLogOnErrorCase{"TimedOut", 3, 0.0, "Unknown_Failure"}),
                         [](const testing::TestParamInfo<tLogOnErrorCase>& info) {
                             // Becomes part of the test's name, so it may hold only letters and
                             // digits, without spaces.
                             return std::string(info.param.fName);
                         });

TEST_F(SingleCampaignSelectorTest, AStackLeftRunningIsShutDownAtEnterAndDeletedOnceDown)
{
    fServices.fStack = true;
    Open();
    EXPECT_TRUE(fServices.Called("shutdown"));
    // The stack is not down yet, so this frame may not delete it. The frame after fDown is set
    // does.
    Frame();
    EXPECT_FALSE(fServices.Called("delete stack"));
    fServices.fDown = true;
    Frame();
    EXPECT_TRUE(fServices.Called("delete stack"));
    EXPECT_STREQ(Current(), tSelector::kScene);
}

}  // namespace nSingleCampaignSelectorTest

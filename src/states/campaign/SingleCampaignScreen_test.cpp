/*
 * Drives the single-player campaign screen frame by frame against fake services and checks what it
 * shows, asks for and leaves behind. The fixture writes template files into a temporary folder,
 * opens the screen above a recording menu state, sends commands and clicks, and calls Frame() so
 * that the screen acts on them. A start runs in a fixed order: database and stack, one server
 * launch a frame, loading pictures, character creation, log-on, campaign client. The helpers stop
 * at successive points of that path, so a test can begin where its own case does. The thread pool,
 * the current folder and the start flag are process-wide, hence the set-up and restoring around
 * each test.
 */
#include "states/campaign/SingleCampaignScreen.h"

#include "MetaClient/PanelMgrGlobals.h"
#include "app/GameStateMgr.h"
#include "app/PauseClock.h"
#include "common/Log/LogTestSupport.h"
#include "common/Thread/ThreadPool.h"
#include "platform/FileAccess.h"
#include "platform/Folders.h"
#include "platform/testing/FolderTestSupport.h"
#include "states/campaign/CampaignTemplates.h"
#include "states/campaign/SingleCampaignParts.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/campaign/testing/FakeSingleCampaignServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nSingleCampaignScreenTest {

using nCampaignScreensTest::tFakeSingleCampaignServices;
using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tScreen = tState_Namespace_SingleCampaignScreen::tState_SingleCampaignScreen;
using nCampaignScreens::tSingleCampaignServices;

// Relative path: it resolves inside the temporary tree because SetUp makes that tree the current
// folder.
constexpr const char* kFolder = "Assets/Scripts/Campaigns/";

// Builds the text of a template file. Races {0, 3} give the lines "r0 = 0" and "r1 = 3" under
// [Races]; an empty list leaves the section without entries, which is the case of a template that
// allows no race.
std::string Template(const std::string& name, const std::vector<int32_t>& races)
{
    std::string text = "Name = \"" + name + "\"\r\nDescription = \"The " + name + " campaign\"\r\n[Races]\r\n";
    for (size_t i = 0; i < races.size(); ++i)
        text += "r" + std::to_string(i) + " = " + std::to_string(races[i]) + "\r\n";
    return text;
}

class SingleCampaignScreenTest : public ScreenTest {
protected:
    // The services are installed before a screen is opened, so the screen meets the fake from its
    // first call.
    void SetUp() override
    {
        ScreenTest::SetUp();
        fSavedFolder = nPlatform::CurrentFolder();
        ASSERT_TRUE(nPlatform::ChangeFolder(fTree.Path()));
        nCampaignScreens::SetSingleCampaignServices(&fServices);
        // 0.5 and 1234 are marker values. The launch sets 0 and 99999999, so a test that reads
        // these back knows the saved timing was restored and not merely left at some default.
        tThreadPool::Instance()->SetDelayMultiple(0.5f);
        tThreadPool::Instance()->SetBlockSize(1234);
        gCampaignStartFlag = false;
        fPlayer.fName = "Kira";
    }
    void TearDown() override
    {
        // Screens are left while the fake is still installed, because leaving during a launch
        // calls its shutdown. The current folder is put back afterwards, before fTree is destroyed
        // with the fixture.
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        nCampaignScreens::SetSingleCampaignServices(nullptr);
        gCampaignStartFlag = false;
        nPlatform::ChangeFolder(fSavedFolder);
        ScreenTest::TearDown();
    }
    // Three templates in name order, so the list rows are 0, 1 and 2. They cover a choice of
    // races, a single race and none; the last also has its extension in capitals.
    void WriteTemplates()
    {
        fTree.Write(std::string(kFolder) + "marches.mct", Template("Border Marches", {0, 1, 2, 3}));
        fTree.Write(std::string(kFolder) + "watch.mct", Template("Pardaxi Watch", {3}));
        fTree.Write(std::string(kFolder) + "none.MCT", Template("Quiet Reach", {}));
    }
    // The menu goes underneath first, which gives the screen a state to fall back to when it is
    // left.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(tGameStateMgr::PushStateByName(tScreen::kScene));
        ASSERT_STREQ(Current(), tScreen::kScene);
    }
    tScreen& Screen() { return tScreen::Instance(); }
    std::vector<std::string>& Maps() { return fControls.fLists[tScreen::kMapList]; }
    // The selection is set before the command because the command carries no row itself.
    void Pick(int32_t row)
    {
        fControls.fSelection[tScreen::kMapList] = row;
        Command(tScreen::kListPick);
        Frame();
    }
    // Starts the first template and launches every server (no picture is clicked).
    void StartAndLaunch()
    {
        WriteTemplates();
        Open();
        Command(tScreen::kBeginNewCampaign);
        Frame();
        // Runs one frame more than there are servers. With 11 servers, frames 1 to 11 launch one
        // each, and the twelfth finds none left and turns the starting flag on.
        for (uint32_t i = 0; i <= fServices.fServerCount; ++i)
            Frame();
        ASSERT_TRUE(Screen().mIsServersStarting());
    }
    // Then clicks the pictures through and lets creation begin.
    void StartToCreation()
    {
        StartAndLaunch();
        // One click a frame until the last picture has been clicked away. Loader mode ends in that
        // frame, and creation begins in the one after it, hence the extra Frame() below.
        while (Screen().mIsLoaderMode()) {
            Mouse(tScreen::kLoaderClick);
            Frame();
        }
        Frame();
        ASSERT_TRUE(Screen().mIsCreatingCharacter());
    }
    std::string Progress() { return fControls.fNamedTexts["BigYesNoMessage"]; }

    nPlatform::tTestFolder fTree;
    std::string fSavedFolder;
    tFakeSingleCampaignServices fServices;
    // Declared ahead of the two states, which take its address when they are constructed.
    std::vector<std::string> fLog;
    tRecordingState fMenu{"menu", &fLog};
    tRecordingState fPanels{"PanelMgr", &fLog};
};

// The files are written out of order and with mixed extension case, so the expected list proves
// the sorting, the case-blind extension test and the skipping of c.txt. The extra section line is
// what makes bad.mct unreadable.
TEST_F(SingleCampaignScreenTest, TemplatesAreListedByNameAndAnUnreadableOneIsLeftOutWithALine)
{
    tTestLogFile log;
    fTree.Write(std::string(kFolder) + "b.mct", Template("b", {0}));
    fTree.Write(std::string(kFolder) + "A.MCT", Template("A", {0}));
    fTree.Write(std::string(kFolder) + "c.txt", Template("c", {0}));
    fTree.Write(std::string(kFolder) + "bad.mct", Template("bad", {0}) + "[Races//x]\r\n");
    Open();
    EXPECT_EQ(Maps(), (std::vector<std::string>{"A", "b"}));
    const std::string messages = log.Messages();
    const std::string line = "The campaign template bad.mct is left out";
    ASSERT_NE(messages.find(line), std::string::npos) << messages;
    // The second search begins one character past the first hit, so finding nothing means the line
    // was logged exactly once.
    EXPECT_EQ(messages.find(line, messages.find(line) + 1), std::string::npos) << messages;
}

// fPlayerRace is the race held before the pick, fRace the one expected after it.
struct tSelectCase {
    const char* fName;
    int32_t fRow;
    int32_t fPlayerRace;
    std::set<int32_t> fAllowed;
    int32_t fRace;
};

class SingleCampaignSelectTest : public SingleCampaignScreenTest, public testing::WithParamInterface<tSelectCase> {};

TEST_P(SingleCampaignSelectTest, SelectingATemplateShowsItAndMovesTheRaceToAnAllowedOne)
{
    WriteTemplates();
    Open();
    ASSERT_EQ(Maps(), (std::vector<std::string>{"Border Marches", "Pardaxi Watch", "Quiet Reach"}));
    // Set after Open(), so that the pick, and not the opening of the screen, is what has to deal
    // with this race.
    fPlayer.fRace = GetParam().fPlayerRace;
    Pick(GetParam().fRow);
    const tCampaignInfo& campaign = Screen().mCampaigns()[static_cast<size_t>(GetParam().fRow)];
    EXPECT_EQ(Screen().mValueText("MapDetailsTitle"), "~F:Sans12~" + campaign.GetCampaignName());
    EXPECT_EQ(Screen().mValueText("MapDetails"), "~F:Sans10~The " + campaign.GetCampaignName() + " campaign");
    EXPECT_EQ(Screen().mAllowedRaces(), GetParam().fAllowed);
    EXPECT_EQ(fPlayer.fRace, GetParam().fRace);
    // The logo value counts from one and the race from zero: race 3 shows logo 4.
    EXPECT_EQ(Screen().mRaceLogo(), GetParam().fRace + 1);
}

// Race 2 is allowed in the first template and stays. Race 0 is not in {3} and moves to 3. With
// nothing allowed there is no race to move to, so 5 is kept.
INSTANTIATE_TEST_SUITE_P(Templates, SingleCampaignSelectTest,
                         testing::Values(tSelectCase{"BorderMarches", 0, 2, {0, 1, 2, 3}, 2},
                                         tSelectCase{"OnlyRaceThree", 1, 0, {3}, 3},
                                         tSelectCase{"NoRaceAllowed", 2, 5, {}, 5}),
                         [](const testing::TestParamInfo<tSelectCase>& info) { return std::string(info.param.fName); });

// Logo 10 is race 9, the last one; a step forward has to give logo 1 and race 0, not logo 11. The
// second half changes the logo directly and lets a frame carry it over to the player.
TEST_F(SingleCampaignScreenTest, TheRaceStepWrapsFromTenToOne)
{
    fTree.Write(std::string(kFolder) + "all.mct", Template("All", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    Open();
    Screen().mSetRaceLogo(10);
    Screen().RaceStep(1);
    EXPECT_EQ(Screen().mRaceLogo(), 1);
    EXPECT_EQ(fPlayer.fRace, 0);
    // A race chosen in the scene is taken as it is when allowed.
    Screen().mSetRaceLogo(4);
    Frame();
    EXPECT_EQ(Screen().mRaceLogo(), 4);
    EXPECT_EQ(fPlayer.fRace, 3);
}

TEST_F(SingleCampaignScreenTest, TheStartMakesTheDatabaseAndLaunchesAServerAFrameWithTheStagesAndGauge)
{
    WriteTemplates();
    Open();
    fPlayer.fRace = 1;
    Pick(0);
    Screen().mSetCharacterName("Vask");
    // The list values count from one while the campaign stores from zero: skill 2 becomes
    // difficulty 1, and era 1 becomes era 0.
    fUI.fValues["SingleCampaignScreen/SingleCampaignSkill"] = 2;
    Command(tScreen::kSkill);
    fUI.fValues["SingleCampaignScreen/SingleCampaignEra"] = 1;
    Command(tScreen::kEra);
    Command(tScreen::kBeginNewCampaign);
    Frame();

    ASSERT_EQ(fServices.fCreated.size(), 1u);
    const tCampaignInfo& made = fServices.fCreated[0];
    EXPECT_EQ(made.GetCampaignName(), "Border Marches");
    EXPECT_EQ(made.GetCampaignEra(), 0);
    EXPECT_EQ(made.GetCampaignDifficulty(), 1);
    EXPECT_EQ(made.GetCharacterName(), "Vask");
    EXPECT_EQ(made.GetCharacterRace(), 1);
    // The database folder is scanned for existing saves, from which the free name of the new one
    // follows.
    EXPECT_EQ(fServices.fScanned, (std::vector<std::string>{".\\MetaAssets\\db"}));
    EXPECT_EQ(fPlayer.fName, "Vask");
    EXPECT_TRUE(fServices.Called("profile SinglePlayer"));
    EXPECT_TRUE(fServices.Called("make stack"));
    EXPECT_EQ(fGame.fGameTypes.back(), 4);
    EXPECT_TRUE(fUI.mIsShown("D_MetaLoader1"));
    EXPECT_EQ(tThreadPool::Instance()->GetDelayMultiple(), 0.0f);
    EXPECT_EQ(tThreadPool::Instance()->GetBlockSize(), 99999999u);

    std::vector<int32_t> stages;
    // The frame that handled the start launched nothing, so launch i + 1 belongs to pass i. The
    // gauge counts servers launched, while the stage follows from the server's index.
    for (uint32_t i = 0; i < fServices.fServerCount; ++i) {
        Frame();
        ASSERT_EQ(fServices.fLaunched, i + 1);
        stages.push_back(Screen().mLaunchStage());
        EXPECT_EQ(fControls.fControlValues[tScreen::kGauge], static_cast<int32_t>(i) + 1);
        EXPECT_FALSE(Screen().mIsServersStarting());
    }
    // The stages split 11 servers into quarters by index * 4 / 11 + 1 in whole numbers: index 2
    // gives 8 / 11 + 1 = 1, index 3 gives 12 / 11 + 1 = 2, and index 9 gives 36 / 11 + 1 = 4.
    EXPECT_EQ(stages, (std::vector<int32_t>{1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4}));
    EXPECT_EQ(fControls.fControlRanges[tScreen::kGauge], (std::pair<int32_t, int32_t>{0, 11}));
    // No picture moved on: none was shown 60,000 ms.
    EXPECT_EQ(Screen().mLoaderStage(), 1);
    Frame();
    EXPECT_TRUE(Screen().mIsServersStarting());

    // Creation has to wait for the pictures even though the servers are already launched. Four
    // clicks pass stages 1 to 4; the fourth ends loader mode but leaves picture 4 on screen.
    for (int32_t click = 1; click <= 4; ++click) {
        EXPECT_TRUE(Screen().mIsLoaderMode());
        EXPECT_FALSE(fServices.Called("create Vask/Vask//1 600"));
        Mouse(tScreen::kLoaderClick);
        Frame();
    }
    EXPECT_FALSE(Screen().mIsLoaderMode());
    EXPECT_TRUE(fUI.mIsShown("D_MetaLoader4"));
    Frame();
    EXPECT_TRUE(fServices.Called("make controller"));
    EXPECT_TRUE(fServices.Called("create Vask/Vask//1 600"));
    EXPECT_EQ(Progress(), "Creating character on server . . .\n\n\n10:00");

    // The frame that sees the character created also starts the log-on, with a fresh limit of 600
    // seconds.
    fServices.fCreateState = tSingleCampaignServices::kCreated;
    Frame();
    EXPECT_TRUE(fServices.Called("limit 600"));
    EXPECT_TRUE(Screen().mIsLoggingOn());
    fServices.fLogOnState = tSingleCampaignServices::kLoggedOn;
    Frame();
    EXPECT_TRUE(fServices.Called("take character"));
    EXPECT_TRUE(gCampaignStartFlag);
    EXPECT_STREQ(Current(), "PanelMgr");
    // Left for the campaign client: the stack runs on, the pool's timing is back.
    EXPECT_FALSE(fServices.Called("shutdown"));
    EXPECT_EQ(tThreadPool::Instance()->GetDelayMultiple(), 0.5f);
    EXPECT_EQ(tThreadPool::Instance()->GetBlockSize(), 1234u);
}

// The timer counts microseconds, so the start is placed 30,000 ms before the 32-bit millisecond
// count wraps to zero. The minute then spans the wrap, and an elapsed time taken by unsigned
// subtraction still comes out right where comparing absolute times would not.
TEST_F(SingleCampaignScreenTest, APictureMovesToItsStageOnlyOnceShownLongerThanAMinuteAlsoPastTheClocksWrap)
{
    // The clock's milliseconds wrap 30 s after the first picture shows.
    Advance((int64_t{1} << 32) * 1000 - 30000000 - static_cast<int64_t>(GetRealTimer().Now()));
    WriteTemplates();
    Open();
    Command(tScreen::kBeginNewCampaign);
    Frame();
    for (int32_t i = 0; i < 5; ++i)
        Frame();
    EXPECT_EQ(Screen().mLoaderStage(), 1);
    // 59,999 ms is still too short, and 2 ms more passes the 60,000 ms limit. By then seven
    // servers are launched; the seventh has index 6 and asks for stage 3, so the picture jumps
    // from 1 to 3 without showing 2.
    Advance(59999000);
    Frame();
    EXPECT_EQ(Screen().mLoaderStage(), 1);
    Advance(2000);
    Frame();
    EXPECT_EQ(Screen().mLaunchStage(), 3);
    EXPECT_EQ(Screen().mLoaderStage(), 3);
    EXPECT_TRUE(fUI.mIsShown("V_MetaLoader3"));
    EXPECT_FALSE(fUI.mIsShown("V_MetaLoader1"));
}

// fCreation chooses the phase that fails, and fState is the code the fake reports in it.
struct tErrorCase {
    const char* fName;
    bool fCreation;
    int32_t fState;
    const char* fScene;
};

class SingleCampaignErrorTest : public SingleCampaignScreenTest, public testing::WithParamInterface<tErrorCase> {};

TEST_P(SingleCampaignErrorTest, AFailedCreationOrLogOnShowsItsSceneAndTheStackStays)
{
    StartToCreation();
    if (GetParam().fCreation) {
        fServices.fCreateState = GetParam().fState;
    } else {
        // Creation must succeed and get its own frame first, since the log-on state matters once
        // the log-on has begun.
        fServices.fCreateState = tSingleCampaignServices::kCreated;
        Frame();
        fServices.fLogOnState = GetParam().fState;
    }
    Frame();
    EXPECT_TRUE(Screen().mIsErrorShown());
    EXPECT_EQ(Screen().mErrorScene(), GetParam().fScene);
    EXPECT_TRUE(fUI.mIsShown(GetParam().fScene));
    EXPECT_FALSE(fServices.Called("shutdown"));
    EXPECT_STREQ(Current(), tScreen::kScene);
    // A failed log-on also drops the controller while the stack keeps running, which is what
    // allows a retry without starting the servers again.
    if (!GetParam().fCreation)
        EXPECT_FALSE(fServices.fController);
    Command(tScreen::kErrorOk);
    Frame();
    EXPECT_FALSE(Screen().mIsErrorShown());
    EXPECT_FALSE(fUI.mIsShown(GetParam().fScene));
}

// Code 9 appears in both phases to show that creation and log-on lead to the same scene for it.
INSTANTIATE_TEST_SUITE_P(States, SingleCampaignErrorTest,
                         testing::Values(tErrorCase{"NoCharacter", false, 5, "Log_on_name_not_found"},
                                         tErrorCase{"AlreadyOn", false, 6, "Already_Logged_on"},
                                         tErrorCase{"BadName", false, 9, "Character_name_invalid"},
                                         tErrorCase{"Failed", false, 0, "Unknown_Failure"},
                                         tErrorCase{"CreationRefused", true, 9, "Character_name_invalid"}),
                         [](const testing::TestParamInfo<tErrorCase>& info) { return std::string(info.param.fName); });

TEST_F(SingleCampaignScreenTest, TheCountdownShowsMinutesAndTwoDigitSeconds)
{
    StartToCreation();
    EXPECT_EQ(Progress(), "Creating character on server . . .\n\n\n10:00");
    // Fractions are cut off, not rounded: 599.4 becomes 599 = 9 * 60 + 59, and 9.5 becomes 9,
    // padded to "09".
    const std::vector<std::pair<double, const char*>> shown = {{599.4, "9:59"}, {9.5, "0:09"}, {1.0, "0:01"}};
    for (const auto& [seconds, text] : shown) {
        fServices.fRemaining = seconds;
        Frame();
        EXPECT_EQ(Progress(), std::string("Creating character on server . . .\n\n\n") + text);
    }
    // No time left counts as a failure even though the fake has reported no error code.
    fServices.fRemaining = 0.0;
    Frame();
    EXPECT_EQ(Screen().mErrorScene(), "Unknown_Failure");
}

// Two frames are enough: the first handles the start, the second launches one server, so the
// screen is left with the launch half done. Leaving has to shut the stack down, drain it and
// return the game type to 0.
TEST_F(SingleCampaignScreenTest, LeavingDuringTheLaunchStopsTheStackAndPutsThePoolTimingBack)
{
    WriteTemplates();
    Open();
    Command(tScreen::kBeginNewCampaign);
    Frame();
    Frame();
    ASSERT_EQ(fServices.fLaunched, 1u);
    // Escape is no exit while the start runs.
    Key(kKeyEscape);
    Frame();
    EXPECT_FALSE(fUI.mIsShown(kExitConfirmScene));
    ASSERT_TRUE(tGameStateMgr::PopState());
    EXPECT_TRUE(fServices.Called("shutdown"));
    EXPECT_GE(fServices.fDrains, 1);
    EXPECT_EQ(tThreadPool::Instance()->GetDelayMultiple(), 0.5f);
    EXPECT_EQ(tThreadPool::Instance()->GetBlockSize(), 1234u);
    EXPECT_EQ(fGame.fGameTypes.back(), 0);
}

// Covers the stretch after the last picture, when loader mode is over but the start has not
// finished.
TEST_F(SingleCampaignScreenTest, TheExitConfirmationIsNotOfferedWhileAStartRuns)
{
    fServices.fAddressesKnown = false;
    StartAndLaunch();
    while (Screen().mIsLoaderMode()) {
        Mouse(tScreen::kLoaderClick);
        Frame();
    }
    Key(kKeyEscape);
    Frame();
    EXPECT_FALSE(fUI.mIsShown(kExitConfirmScene));
    EXPECT_FALSE(Screen().mIsConfirmingExit());
}

// The failed log-on leaves a running stack behind. Going back asks for its shutdown, then the
// screen stays current until the services report it down; deletion and the return to the menu
// happen in that same later frame.
TEST_F(SingleCampaignScreenTest, GoingBackWaitsForTheStackToBeDownBeforeDeletingIt)
{
    StartToCreation();
    fServices.fCreateState = tSingleCampaignServices::kCreated;
    Frame();
    fServices.fLogOnState = tSingleCampaignServices::kFailed;
    Frame();
    Command(tScreen::kErrorOk);
    Frame();
    Command(kCmdBack);
    Frame();
    EXPECT_TRUE(fServices.Called("shutdown"));
    Frame();
    EXPECT_STREQ(Current(), tScreen::kScene);
    EXPECT_FALSE(fServices.Called("delete stack"));
    fServices.fDown = true;
    Frame();
    EXPECT_TRUE(fServices.Called("delete stack"));
    EXPECT_STREQ(Current(), "menu");
}

// The plain name and the one numbered 2 are taken, so the count goes on to 3 and neither save is
// overwritten.
TEST_F(SingleCampaignScreenTest, ANewCampaignTakesTheNextFreeSaveName)
{
    fServices.AddSave("Border Marches", 0, 0);
    fServices.AddSave("Border Marches 2", 0, 0);
    WriteTemplates();
    Open();
    Command(tScreen::kBeginNewCampaign);
    Frame();
    ASSERT_EQ(fServices.fCreated.size(), 1u);
    EXPECT_EQ(fServices.fCreated[0].GetCampaignName(), "Border Marches 3");
}

TEST(SingleCampaignParts, StagesNamesAndTexts)
{
    // A total of zero gives the last stage instead of a division by zero. With 255 of 255 the
    // quarter formula would reach 5, so the result is held at 4.
    EXPECT_EQ(nCampaignScreens::LoaderStageOf(0, 0), 4);
    EXPECT_EQ(nCampaignScreens::LoaderStageOf(0, 1), 1);
    EXPECT_EQ(nCampaignScreens::LoaderStageOf(255, 255), 4);
    const auto same = [](const std::string& name) { return name; };
    EXPECT_EQ(nCampaignScreens::FreeSaveName("Road", {}, same), "Road");
    // The lowest free number is used, not one past the highest: "Road 3" exists, yet the gap at 2
    // is filled.
    EXPECT_EQ(nCampaignScreens::FreeSaveName("Road", {"Road", "Road 3"}, same), "Road 2");
    EXPECT_EQ(nCampaignScreens::CountdownText("t", 61), "t\n\n1:01");
    EXPECT_TRUE(nCampaignScreens::IsCampaignTemplateName("x.McT"));
    // A bare extension has no name in front of it and is refused; "x.mcta" fails because the
    // extension must end the name.
    EXPECT_FALSE(nCampaignScreens::IsCampaignTemplateName(".mct"));
    EXPECT_FALSE(nCampaignScreens::IsCampaignTemplateName("x.mcta"));
}

}  // namespace nSingleCampaignScreenTest

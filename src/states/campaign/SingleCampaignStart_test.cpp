// The single-player campaign's screens on the program's services against the landed
// servers in this process (the sample campaign, copied into a test folder with its
// template among the single-player templates): a new campaign launched a server a frame,
// its character created and logged on to the campaign client; the stack stopped; the
// campaign saved, listed by the selector, loaded and logged on again.
#include "Meta/MetaDatabase/ClientCharacter.h"
#include "Meta/MetaDatabase/FileDB/VQXFileDatabaseMgr.h"
#include "Meta/Servers/testing/ServerTestBench.h"
#include "MetaClient/MainThreadQueue.h"
#include "MetaClient/PanelMgrGlobals.h"
#include "MetaClient/testing/SampleCampaignServers.h"
#include "app/GameStateMgr.h"
#include "network/VQXPlayer.h"
#include "platform/FileAccess.h"
#include "states/campaign/SingleCampaignParts.h"
#include "states/campaign/SingleCampaignScreen.h"
#include "states/campaign/SingleCampaignSelector.h"
#include "states/campaign/SingleCampaignServices.h"
#include "states/campaign/testing/FakeJoinServices.h"
#include "states/testing/ScreenTestSupport.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nSingleCampaignStartTest {

using nScreenTest::ScreenTest;
using nShellTest::tRecordingState;
using tScreen = tState_Namespace_SingleCampaignScreen::tState_SingleCampaignScreen;
using tSelector = tState_Namespace_SingleCampaignSelector::tState_SingleCampaignSelector;

constexpr uint32_t kStepMs = 10;
// Heartbeat steps before a wait is given up (ten minutes of the servers' clock).
constexpr uint32_t kSteps = 60000;

class SingleCampaignStart : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        fBench = std::make_unique<nServerTest::tServerTestBench>();
        nMetaClientTest::WriteSampleCampaign(
            fFolder, {"Database", "ClockServer", "ShipServer", "NotifyServer", "CharacterServer", "MapServer"});
        std::filesystem::create_directories(fFolder / "assets/scripts/campaigns");
        std::filesystem::copy_file(fFolder / "assets/campaigns/Frontier.mct",
                                   fFolder / "assets/scripts/campaigns/Frontier.mct");
        fOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
        RegisterCampaignServers();
        nCampaignScreens::SetSingleCampaignServices(nullptr);
        nMetaClient::SetCampaignDatabases(nullptr);
        fPlayer.fName = "Kira";
    }
    void TearDown() override
    {
        nCampaignScreensTest::LeaveScreensAbove(&fMenu);
        StopStack();
        tVQXFileDatabaseMgr::ResetInstance();
        std::filesystem::current_path(fOldFolder);
        tServerSettings::ResetInstance();
        tCommonSettings::ResetInstance();
        gCampaignStartFlag = false;
        fBench.reset();
        ScreenTest::TearDown();
    }
    // One frame of the game: the current state, the pool and the client's queue, then a
    // step of the servers' clock.
    void GameFrame()
    {
        Frame();
        fBench->Pump();
        nMetaClient::RunMainThreadQueue();
        fBench->Clock().Advance(kStepMs);
    }
    // Frames (clicking through the loading pictures) until done; false past the bound.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (uint32_t step = 0; step < kSteps; ++step) {
            if (done())
                return true;
            if (tScreen::Instance().mIsLoaderMode())
                Mouse(tScreen::kLoaderClick);
            GameFrame();
        }
        return done();
    }
    void StopStack()
    {
        if (!nCampaignScreens::StopSinglePlayerStack())
            return;
        EXPECT_TRUE(FramesUntil([] { return nCampaignScreens::FinishSinglePlayerStack(); })) << "the stack's end";
    }
    static tClientCharacter Character()
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        return character.Get() != nullptr ? tClientCharacter(*character.Get()) : tClientCharacter();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fOldFolder;
    std::unique_ptr<nServerTest::tServerTestBench> fBench;
    std::vector<std::string> fLog;
    tRecordingState fMenu{"menu", &fLog};
    tRecordingState fPanels{"PanelMgr", &fLog};
};

TEST_F(SingleCampaignStart, ANewCampaignReachesTheCampaignClientAndItsSaveLoadsAgain)
{
    ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
    ASSERT_TRUE(tGameStateMgr::PushStateByName(tSelector::kScene));
    ASSERT_TRUE(fControls.fLists[tSelector::kGameList].empty());
    Command(tSelector::kNewGame);
    Frame();
    ASSERT_STREQ(Current(), tScreen::kScene);
    EXPECT_EQ(fControls.fLists[tScreen::kMapList], (std::vector<std::string>{"Frontier"}));

    Command(tScreen::kBeginNewCampaign);
    ASSERT_TRUE(FramesUntil([] { return std::string(Current()) == "PanelMgr" || tScreen::Instance().mIsErrorShown(); }))
        << "the campaign client";
    ASSERT_STREQ(Current(), "PanelMgr") << tScreen::Instance().mErrorScene();
    EXPECT_TRUE(gCampaignStartFlag);
    const tClientCharacter made = Character();
    EXPECT_TRUE(made.GetID().IsValid());
    EXPECT_EQ(made.GetCharacterName(), "Kira");
    EXPECT_EQ(made.GetLogonName(), "Kira");
    EXPECT_TRUE(nPlatform::IsFolder(fFolder / "MetaAssets/db/saves"));

    // The campaign client saves and leaves: the selector shuts the stack down and lists
    // the save.
    tVQXFileDatabaseMgr::Instance()->SaveDatabase("Road");
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_TRUE(tGameStateMgr::PopState());
    ASSERT_STREQ(Current(), tSelector::kScene);
    ASSERT_TRUE(FramesUntil([] { return gCampaignServerManager == nullptr; })) << "the stack's end";
    Command(tSelector::kGoBack);
    Frame();
    ASSERT_STREQ(Current(), "menu");
    ASSERT_TRUE(tGameStateMgr::PushStateByName(tSelector::kScene));
    // Beside "Road" the database may have saved its automatic save of a turn.
    const std::vector<std::string>& saves = fControls.fLists[tSelector::kGameList];
    const auto road = std::find(saves.begin(), saves.end(), "Road");
    ASSERT_NE(road, saves.end());
    fControls.fSelection[tSelector::kGameList] = static_cast<int32_t>(road - saves.begin());
    tGameEvent pick;
    pick.fType = tSelector::kListPick;
    pick.fData[0] = static_cast<uint32_t>(tSelector::kGameList);
    tGameStateMgr::QueueEvent(pick);
    Frame();
    ASSERT_EQ(tSelector::Instance().mSelected(), road - saves.begin());
    Command(tSelector::kLoadGame);
    ASSERT_TRUE(FramesUntil([] {
        return std::string(Current()) == "PanelMgr" || tSelector::Instance().mIsErrorShown();
    })) << "the campaign client";
    ASSERT_STREQ(Current(), "PanelMgr") << tSelector::Instance().mErrorScene();
    EXPECT_EQ(Character().GetID(), made.GetID());
    EXPECT_EQ(fPlayer.fName, "Kira");
}

}  // namespace nSingleCampaignStartTest

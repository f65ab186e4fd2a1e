/*
 * Drives the hub screen through the state manager with a recording UI in place of the client's.
 * The fixture starts a known player, a test opens the hub over a recording menu state, then each
 * command queues one event and runs one update. Expectations read the UI's log of calls, the
 * player's hull type and the manager's current state. The hub is one instance shared by the whole
 * program, so the tests also check what it leaves behind when it closes.
 */
#include "states/campaign/CampaignState.h"

#include "MetaClient/testing/RecordingClientUI.h"
#include "app/GameStateMgr.h"
#include "app/testing/ShellTestSupport.h"
#include "network/VQXPlayer.h"
#include "states/FrontEndScreen.h"
#include "states/campaign/testing/DebugKeysFixture.h"
#include "states/campaign/testing/MedalsPlayer.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nCampaignHubTest {

using nMetaClientTest::tRecordingClientUI;
using nShellTest::tRecordingState;
using tState_Namespace_Campaign::tState_Campaign;

class CampaignHubTest : public nShellTest::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        fIni.emplace("CampaignHubTest");
        ASSERT_TRUE(fIni->IsOpen());
        nMetaClient::SetClientUI(&fUI);
        // The program's player outlives a test, so its old world is kept here and put back in
        // TearDown.
        fSavedWorld = nCampaignTest::StartMedalsPlayer();
        ProgramPlayer().SetPlayerName(tString("Kirra"));
        ProgramPlayer().SetDifficultyLevel(1);
        ProgramPlayer().SetShipType(0, 0);
    }
    void TearDown() override
    {
        ProgramPlayer().SetWorld(fSavedWorld);
        nMetaClient::SetClientUI(nullptr);
        fIni.reset();
        ShellTest::TearDown();
    }

    // Pushing from the menu keeps the menu stacked below the hub, which is what the last go back
    // returns to. The log is cleared last, so a test sees only what follows the opening.
    void Open()
    {
        ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
        ASSERT_TRUE(fMenu.PushIfCurrent(tState_Campaign::kName));
        ASSERT_EQ(tGameStateMgr::GetCurrentState(), &Hub());
        fLog.clear();
    }
    void Command(uint32_t type)
    {
        tGameEvent event;
        event.fType = type;
        tGameStateMgr::QueueEvent(event);
        tGameStateMgr::UpdateCurrentState();
    }
    void Overlay() { Hub().DrawOverlay(nullptr); }
    static tState_Campaign& Hub() { return tState_Campaign::Instance(); }
    static const char* Current()
    {
        tGameState* state = tGameStateMgr::GetCurrentState();
        return state != nullptr ? state->GetName() : "";
    }
    // Walks the log backwards to the newest scene shown. The space in "show " keeps "showloaded
    // systemicons" from matching. From "show shipHull 1 table 640x480" the next space is at 13, so
    // 13 - 5 = 8 characters give "shipHull". The result is empty when nothing was shown.
    std::string LastShown() const
    {
        for (auto line = fUI.fLog.rbegin(); line != fUI.fLog.rend(); ++line)
            if (line->rfind("show ", 0) == 0)
                return line->substr(5, line->find(' ', 5) - 5);
        return "";
    }

    std::optional<nCampaignTest::tDebugKeysIni> fIni;
    tRecordingClientUI fUI;
    tVQXPlayerWorld fSavedWorld;
    std::vector<std::string> fLog;
    // Writes into fLog, so it has to be declared after it.
    tRecordingState fMenu{"SelectGame", &fLog};
};

struct tFirstScene {
    uint32_t fUIType;
    const char* fScene;
    bool fNameOnFirstFrame;
};

class CampaignHubFirstSceneTest : public CampaignHubTest, public testing::WithParamInterface<tFirstScene> {};

TEST_P(CampaignHubFirstSceneTest, TheInterfaceTypeChoosesTheFirstSceneAndWhenTheNameIsWritten)
{
    // The interface type is set through the difficulty level: 0 must open "campaign" and 1 must
    // open "shipHull".
    ProgramPlayer().SetDifficultyLevel(GetParam().fUIType);
    Open();
    EXPECT_EQ(fUI.mCount("showloaded systemicons"), 1u);
    EXPECT_EQ(fUI.fLog.back(), std::string("show ") + GetParam().fScene + " 1 table 640x480");
    EXPECT_EQ(fUI.fCommands.size(), 12u);
    EXPECT_EQ(fUI.fCommands["Frigate"], 0x1000b);
    Overlay();
    // On "shipHull" the first overlay must leave the name unwritten; it waits for the next scene.
    EXPECT_EQ(fUI.mCount("text PlayerName1 Kirra"), GetParam().fNameOnFirstFrame ? 1u : 0u);
    Command(tState_Campaign::kNextOne);
    EXPECT_EQ(LastShown(), "playerOptions");
    // The second overlay proves that the name is not written again on a later frame.
    Overlay();
    Overlay();
    EXPECT_EQ(fUI.fTexts["PlayerName1"], "Kirra");
    EXPECT_EQ(fUI.mCount("text PlayerName1 Kirra"), 1u) << "written once";
}

INSTANTIATE_TEST_SUITE_P(UIType, CampaignHubFirstSceneTest,
                         testing::Values(tFirstScene{0, "campaign", true}, tFirstScene{1, "shipHull", false}));

TEST_F(CampaignHubTest, EscapeQuitsAtOnceAndEnterChangesNothing)
{
    Open();
    // An unchanged count of UI calls shows that Enter neither changed a scene nor wrote a text.
    const size_t calls = fUI.fLog.size();
    Command(tCampaignState::kEnterEvent);
    EXPECT_EQ(Current(), std::string(tState_Campaign::kName));
    EXPECT_EQ(fUI.fLog.size(), calls);
    Command(tCampaignState::kEscapeEvent);
    EXPECT_TRUE(tGameStateMgr::IsShuttingDown());
    // No confirmation and no other screen entered; the opener below is left as the
    // program quits.
    EXPECT_EQ(fLog, (std::vector<std::string>{"SelectGame exit"}));
}

TEST_F(CampaignHubTest, AHullThenNextOneThenThreeGoBacksWalkBackToTheOpener)
{
    Open();
    // Two class picks in a row, so the walk back is longer than the list of distinct scenes. From
    // "playerOptions" the first go back shows "VesselLibrary" with hull type 4, "shipHull" is on
    // show after the third, and the fourth returns to the menu.
    Command(tState_Campaign::kFrigate);
    Command(tState_Campaign::kDreadnought);
    EXPECT_EQ(LastShown(), "VesselLibrary");
    EXPECT_EQ(ProgramPlayer().GetShipType(0), 4);
    ASSERT_NE(Hub().GetShipUI(), nullptr);
    Command(tState_Campaign::kNextOne);
    EXPECT_EQ(LastShown(), "playerOptions");
    // A class pick leaves no ship in the fleet.
    EXPECT_EQ(ProgramPlayer().GetNumOfShips(), 0u);
    Command(tState_Campaign::kGoBack);
    EXPECT_EQ(LastShown(), "VesselLibrary");
    EXPECT_EQ(ProgramPlayer().GetShipType(0), 4) << "the last hull list";
    Command(tState_Campaign::kGoBack);
    Command(tState_Campaign::kGoBack);
    EXPECT_EQ(LastShown(), "shipHull");
    Command(tState_Campaign::kGoBack);
    EXPECT_EQ(Current(), std::string("SelectGame"));
    // Nothing of the hub may stay in the UI, and the history must be empty, since the next opening
    // uses the same instance.
    EXPECT_FALSE(fUI.mIsShown("systemicons"));
    EXPECT_TRUE(fUI.fCommands.empty());
    EXPECT_EQ(fUI.fTexts.count("PlayerName1"), 0u);
    EXPECT_TRUE(Hub().GetSceneHistory().empty());
}

TEST_F(CampaignHubTest, TheDebugFunctionKeysNeedTheSetting)
{
    struct tRow {
        int32_t fKey;
        uint32_t fEvent;
    };
    // Keys and events run in opposite directions: F7 is 277 and gives 518, while F9 is 279 and
    // gives 516.
    const tRow rows[] = {{277, 518}, {278, 517}, {279, 516}};
    // Until the setting is on, the filter must hand these keys through as plain key-down events.
    for (const tRow& row : rows)
        EXPECT_EQ(nCampaignTest::FilteredKey(Hub(), row.fKey), tGameEvent::kKeyDown) << row.fKey;
    ASSERT_TRUE(fIni->SwitchOn());
    for (const tRow& row : rows)
        EXPECT_EQ(nCampaignTest::FilteredKey(Hub(), row.fKey), row.fEvent) << row.fKey;
    EXPECT_EQ(nCampaignTest::FilteredKey(Hub(), kKeyEnter), 259u);
    EXPECT_EQ(nCampaignTest::FilteredKey(Hub(), kKeyEscape), 258u);
    EXPECT_EQ(nCampaignTest::FilteredKey(Hub(), 'a'), tGameEvent::kKeyDown);
}

TEST_F(CampaignHubTest, WithAnEmptyStackTheLastGoBackLeavesTheScreenCurrentWithNoScene)
{
    // Switching instead of pushing leaves no state below the hub, so the walk back has nowhere to
    // return to.
    ASSERT_TRUE(tGameStateMgr::SwitchState(&Hub()));
    Command(tState_Campaign::kGoBack);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &Hub());
    EXPECT_EQ(Hub().GetCurrentScene(), nullptr);
    EXPECT_FALSE(fUI.mIsShown("shipHull"));
    // A further go back with no scene on show and no history must change nothing.
    Command(tState_Campaign::kGoBack);
    EXPECT_EQ(tGameStateMgr::GetCurrentState(), &Hub());
}

}  // namespace nCampaignHubTest

// The mission road against the landed servers in this process: the database, clock,
// notification, news, character, ship, mission-matcher, score and map servers of the
// sample's single-player profile over the sample campaign ("Frontier"), with settings
// of the test's own that make a move lead to a match (moves of 2 s, every move screened
// in, one mission profile a move, the errand not kept out of another empire's hex) and
// the campaign's mission plug-ins. Alice is created and logged on through the character
// server; the map panel is made by its creator over the recording UI, the mission panel
// (which makes the relay) by the panel manager's tab of the single-player campaign. A
// click on a neighbouring hex moves her, and the matcher's offer of the Vehlani errand
// (its courier team) is listed in entry 0. Play reaches the matcher, whose push (alice
// hosting) is answered; its go moves the controller to state 3 and the next check
// starts the recorded battle state. A won battle's result reported reaches the score
// server, which stores her prestige (read back from the character server); nothing is
// refused.
#include "MetaClient/MetaClientMission/MetaClientMissionPanel.h"
#include "MetaClient/MetaClientMission/MetaClientMissionPanelCreator.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "MetaClient/MetaClientMission/MissionRelayC.h"
#include "MetaClient/PanelMgrServices.h"
#include "MetaClient/testing/RecordedBattleState.h"
#include "MetaClient/testing/ServersInProcessFixture.h"
#include "app/GameState.h"
#include "app/GameStateMgr.h"
#include "common/Log/LogTestSupport.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nMissionRoadAgainstServersTest {

using nMetaClientTest::ServersInProcessFixture;

using tRunCampaignState = nMetaClientTest::tRecordedBattleState;

class MissionRoadAgainstServers : public ServersInProcessFixture {
protected:
    MissionRoadAgainstServers()
        : ServersInProcessFixture({"Database", "ClockServer", "ShipServer", "NewsServer", "NotifyServer",
                                   "CharacterServer", "MissionMatcherServer", "DataServer", "MapServer"})
    {
    }
    void SetUp() override
    {
        tMissionCtrlC::ResetInstance();
        ServersInProcessFixture::SetUp();
    }
    void PrepareSettings() override
    {
        // The matcher reads the campaign's missions from their plug-ins.
        std::filesystem::copy(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "assets/scripts",
                              fFolder.Path() / std::filesystem::path("assets/scripts"),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::skip_existing);
        Edit("Profiles/MetaMap.gf", "MovementDelayInMilliseconds = 60000", "MovementDelayInMilliseconds = 2000");
        Edit("Profiles/SinglePlayer/Movement.gf", "MovementDelayInMilliseconds = 20000",
             "MovementDelayInMilliseconds = 2000");
        Edit("Profiles/MissionMatching.gf", "ChanceMove = 0", "ChanceMove = 100");
        Edit("Profiles/MissionMatching.gf", "Move = 0", "Move = 1");
        // The errand is looked for in the own empire's hexes; she moves into a hex of
        // another empire's.
        Edit("Profiles/MissionMatching.gf", "LookingForOwnHexInEnemy = -10000", "LookingForOwnHexInEnemy = 0");
        Edit("Profiles/MissionMatching.gf", "LookingForEnemyHexInOwn = -10000", "LookingForEnemyHexInOwn = 0");
    }
    void BeforeShutdown() override
    {
        fMissions = nullptr;
        tMissionCtrlC::ResetInstance();
    }
    tMetaClientMissionPanel* fMissions = nullptr;
};

TEST_F(MissionRoadAgainstServers, AMovesOfferedErrandIsPlayedAndItsResultScored)
{
    const tTestLogFile log;
    const tClientCharacter alice = LogOnAlice();
    ASSERT_NE(alice.GetID().Get(), 0u);
    tMetaClientMapPanel* panel = ShowMapPanel();
    ASSERT_NE(panel, nullptr);
    // The panel manager of the single-player campaign with the mission panel on its tab.
    nPanelMgrSlots::RegisterTabPanel(tMetaClientMissionPanel::kTab, [] {
        return dynamic_cast<tMetaClientMissionPanel*>(tMetaClientMissionPanelCreator().CreateHandler());
    });
    EnterAs(4);
    fMissions = tMetaClientMissionPanel::Find();
    ASSERT_NE(fMissions, nullptr);
    const tHexPoint start = alice.GetLocation();
    ASSERT_TRUE(PumpWithin(10000, [&] { return panel->GetMapWidth() > 0 && !panel->IsOffScreen(start); }))
        << log.Contents();
    const int32_t height = panel->GetMapHeight();
    const tHexPoint to(start.GetColumn(), start.GetRow() + 1 < height ? start.GetRow() + 1 : start.GetRow() - 1);
    panel->OnClick(panel->HexToScreen(to), Window());
    const auto offered = [&] { return !fMissions->GetEntries()[0].fText.empty(); };
    ASSERT_TRUE(PumpWithin(30000, offered)) << log.Contents();
    // The errand's courier, the team offered to her.
    EXPECT_EQ(fMissions->GetEntries()[0].fText, "Courier");
    const int32_t prestige = alice.GetCurrentPrestige();
    const int32_t lifetime = alice.GetLifetimePrestige();

    // Play: the choice reaches the matcher, whose push (alice hosting) is answered; its
    // go moves the controller to state 3, and the next check starts the battle state.
    tRunCampaignState runCampaign;
    fMissions->ChooseMission(0, true);
    tMissionCtrlC& ctrl = tMissionCtrlC::Instance();
    ASSERT_TRUE(PumpWithin(30000, [&] { return ctrl.GetState() == 3; })) << "state " << ctrl.GetState() << "\n"
                                                                         << log.Contents();
    EXPECT_TRUE(ctrl.IsHost());
    EXPECT_EQ(ctrl.GetMatchedMission().fMissionName, "Errand");
    ctrl.CheckMissionStart();
    EXPECT_EQ(runCampaign.fEntered, 1);
    EXPECT_EQ(ctrl.GetState(), 0);

    // A won battle's result of her team: the score server stores her prestige.
    tScriptResultRecord won;
    won.fTeam = ProgramPlayer().GetLockedCharacter()->GetTeam();
    won.fWord1 = 1;
    won.fWord2 = 120;
    won.fWord3 = 0;
    won.fFlag2 = true;
    ProgramScriptManager().ScriptRecords() = {won};
    ctrl.ReportMissionComplete();
    std::optional<tClientCharacter> after;
    // Her character read back every 100 steps.
    int steps = 0;
    ASSERT_TRUE(PumpWithin(30000, [&] {
        if (++steps % 100 != 0)
            return false;
        after = ClientCharacter(alice.GetID());
        return after && after->GetLifetimePrestige() != lifetime;
    })) << log.Contents();
    EXPECT_EQ(after->GetLifetimePrestige(), lifetime + 120);
    EXPECT_GE(after->GetCurrentPrestige(), prestige + 120);
    ASSERT_NE(ctrl.GetRelay(), nullptr);
    EXPECT_EQ(ctrl.GetRelay()->RefusedCount(), 0u);
    EXPECT_EQ(panel->RefusedCount(), 0u);
    EXPECT_EQ(Count(log.Contents(), "refused"), 0u) << log.Contents();
    tGameStateMgr::ResetForTesting();
}

}  // namespace nMissionRoadAgainstServersTest

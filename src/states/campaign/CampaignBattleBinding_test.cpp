// The battle's campaign seams as the program binds them: in a campaign game with a
// pushed mission the space model, the background preset and the script texts' system
// come from the mission controller's copy; in a skirmish, or before a push, the battle keeps its own.
#include "states/campaign/CampaignBattleBinding.h"

#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/session/SessionProgram.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace nCampaignBattleBindingTest {

class CampaignBattleBindingTest : public testing::Test {
protected:
    void SetUp() override
    {
        tMissionCtrlC::ResetInstance();
        fOldType = GameInfo().GetGameType();
    }
    void TearDown() override
    {
        tMissionCtrlC::ResetInstance();
        GameInfo().SetGameType(fOldType);
    }
    static void Push()
    {
        tMatchedMission mission;
        mission.fMissionName = "Errand";
        mission.fMapName = "space07.mod";
        mission.fHex = tHexPoint(7, 2);
        nStoredProcedureArguments::tPushMatchedMission push(tRefPtr<nSwitch::tAddress>(), 0, mission, 30000);
        tMissionCtrlC::Instance().PlayNewMission(push);
    }
    static std::string System() { return ProgramScriptManager().ExpandTokens("[SYSTEM_NAME]"); }

    int32_t fOldType = 0;
};

TEST_F(CampaignBattleBindingTest, ACampaignBattleTakesThePushedMissionsModelAndSystem)
{
    GameInfo().SetGameType(4);
    const std::string standIn = System();
    EXPECT_EQ(nCampaignBattleBinding::SpaceModelName(), "");
    EXPECT_EQ(ProgramCampaignPreset(), 0);
    Push();
    EXPECT_EQ(nCampaignBattleBinding::SpaceModelName(), "space07.mod");
    // Column 7: 49 mod 5.
    EXPECT_EQ(ProgramCampaignPreset(), 4);
    tMatchedMission copy;
    ASSERT_TRUE(nCampaignBattleBinding::MatchedMission(copy));
    EXPECT_EQ(copy.fMissionName, "Errand");
    EXPECT_EQ(System(), "System 7x.2y");

    // Not in a skirmish.
    GameInfo().SetGameType(1);
    EXPECT_EQ(nCampaignBattleBinding::SpaceModelName(), "");
    EXPECT_FALSE(nCampaignBattleBinding::MatchedMission(copy));
    EXPECT_EQ(ProgramCampaignPreset(), 0);
    EXPECT_EQ(System(), standIn);
}

}  // namespace nCampaignBattleBindingTest

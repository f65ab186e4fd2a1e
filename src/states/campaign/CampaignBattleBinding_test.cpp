// The battle's campaign seams as the program binds them: in a campaign game with a
// pushed mission the space model, the background preset and the script texts' system
// come from the mission controller's copy, a real session's teams take their campaign
// identifiers from its team slots, and the battle's real ships take their campaign
// records' states and write them back as they leave; in a skirmish, or before a push,
// the battle keeps its own.
#include "states/campaign/CampaignBattleBinding.h"

#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/PushMatchedMission.h"
#include "Meta/MetaDatabase/StoredProcedures/MissionProcedures/ReadyToPlayRequest.h"
#include "MetaClient/MetaClientMission/MissionCtrlC.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "entity/teams/Team.h"
#include "entity/teams/TeamMgr.h"
#include "missions/GameInfo.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "network/VQXPlayer.h"
#include "network/session/SessionProgram.h"
#include "network/session/testing/SessionTestSupport.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/FactoryWeaponMaker.h"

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
    static void Push(const std::vector<tPlayingTeamInfo>& teams = {})
    {
        tMatchedMission mission;
        mission.fMissionName = "Errand";
        mission.fMapName = "space07.mod";
        mission.fHex = tHexPoint(7, 2);
        mission.fPlayingTeams = teams;
        nStoredProcedureArguments::tPushMatchedMission push(tRefPtr<nSwitch::tAddress>(), 0, mission, 30000);
        tMissionCtrlC::Instance().PlayNewMission(push);
    }
    // A team slot of that team index and character with one ship record.
    static tPlayingTeamInfo Slot(int32_t team, uint32_t character, const tShip& ship)
    {
        tPlayingTeamInfo slot;
        slot.fSlotIndex = team;
        slot.fCharacter = nDatabase::tID(character);
        slot.fIsComputer = true;
        slot.fShips.push_back(ship);
        return slot;
    }
    // The first ship record of the pushed mission's slot of that team index.
    static tShip RecordOf(int32_t team)
    {
        for (const tPlayingTeamInfo& slot : tMissionCtrlC::Instance().GetMatchedMission().fPlayingTeams)
            if (slot.fSlotIndex == team && !slot.fShips.empty())
                return slot.fShips.front();
        return tShip();
    }
    static tShipSystemMask Capture(tEntityShip& ship)
    {
        tShipSystemMask mask;
        mask.CaptureShip(&ship);
        return mask;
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

// The teams of a real session's world, bound as a campaign battle's start binds them:
// a team whose index a slot of the pushed mission has takes that slot's character as its
// campaign identifier; another team, or any team in a skirmish, none.
TEST_F(CampaignBattleBindingTest, ASessionsTeamsTakeTheirSlotsCharactersInACampaign)
{
    nSessionTest::tWorldSetup s;
    ASSERT_TRUE(s.fSession->Initialize());
    nCampaignBattleBinding::BindToSession(*s.fSession);
    GameInfo().SetGameType(4);
    Push({Slot(2, 41, tShip()), Slot(3, 57, tShip())});
    tTeamMgr& teams = *s.fSession->Teams();
    EXPECT_EQ(teams.GetTeam(2)->GetCampaignTeamID(), 41);
    EXPECT_EQ(teams.GetTeam(3)->GetCampaignTeamID(), 57);
    EXPECT_EQ(teams.GetTeam(4)->GetCampaignTeamID(), tTeamMgr::kNotLookedUp);
    int32_t identifier = 0;
    GameInfo().SetGameType(1);
    EXPECT_FALSE(nCampaignBattleBinding::MatchedMissionTeam(2, identifier));
    s.fSession->Shutdown();
}

// A real ship of the slot's team whose session slot is its record's ID takes the
// record's damage, stores and officers and its name; one of another team, or of slot 0
// (no campaign ship), keeps its own. Leaving the session's world, the ship's state goes
// back into the controller's record: its damage as it left, its stores adjusted for
// the craft aboard.
TEST_F(CampaignBattleBindingTest, ARealShipTakesItsRecordAndLeavesItsStateInIt)
{
    AnchorFactoryWeaponMaker();
    nSessionTest::tWorldSetup s;
    ASSERT_TRUE(s.fSession->Initialize());
    nCampaignBattleBinding::BindToSession(*s.fSession);
    GameInfo().SetGameType(4);
    int32_t nextId = 5;
    const auto build = [&](int32_t team, int32_t slot) {
        tEntityShip* ship =
            CreateShipFromSpec(s.fEntities, nShipRows::StockedCruiser("VCA"), nextId++, false, "Given", 0);
        if (ship != nullptr) {
            s.fSession->Teams()->GetTeam(team);
            ship->SetTeam(team, 0);
            ship->SetSessionSlot(slot);
        }
        return ship;
    };
    std::unique_ptr<tEntityShip> fresh(build(2, 0));
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh->GetSystems(), nullptr);
    // The record: the ship's state with the bridge gone and the forward hull halved.
    tShipSystemMask docked = Capture(*fresh);
    tDamageState& damage = docked.GetDamageState();
    ASSERT_GT(damage.fSystemMaximum[tDamageState::kBridge], 0);
    damage.fSystemBoxes[tDamageState::kBridge] = 0;
    damage.fSystemBoxes[tDamageState::kForwardHull] =
        static_cast<int8_t>(damage.fSystemMaximum[tDamageState::kForwardHull] / 2);
    tShip record;
    record.SetID(nDatabase::tID(77));
    record.SetName("Vigilant");
    record.SetShipClassName("VCA");
    record.SetDamageState(damage);
    record.SetStoresState(docked.GetStoresState());
    record.SetOfficers(docked.GetOfficerList());
    Push({Slot(2, 41, record)});

    tEntityShip* made = build(2, 77);
    std::unique_ptr<tEntityShip> stranger(build(3, 77));
    std::unique_ptr<tEntityShip> unslotted(build(2, 0));
    ASSERT_TRUE(made && stranger && unslotted);
    ASSERT_EQ(RecordOf(2).GetID().Get(), 77u);
    ASSERT_EQ(made->GetTeam(), 2);
    ASSERT_EQ(made->GetSessionSlot(), 77);
    nCampaignBattleBinding::CampaignShipMade(*made);
    nCampaignBattleBinding::CampaignShipMade(*stranger);
    nCampaignBattleBinding::CampaignShipMade(*unslotted);
    // As the record's state applied to a ship of the class.
    std::unique_ptr<tEntityShip> reference(build(2, 0));
    ASSERT_NE(reference, nullptr);
    tShipSystemMask recorded = Capture(*reference);
    recorded.SetParts(&damage, &docked.GetStoresState(), &docked.GetOfficerList());
    recorded.ApplyToShip(reference.get());
    const tDamageState applied = Capture(*made).GetDamageState();
    EXPECT_TRUE(applied == Capture(*reference).GetDamageState());
    EXPECT_EQ(applied.fSystemBoxes[tDamageState::kBridge], 0);
    EXPECT_EQ(applied.fSystemBoxes[tDamageState::kForwardHull], damage.fSystemBoxes[tDamageState::kForwardHull]);
    EXPECT_STREQ(made->GetInstanceName(), "Vigilant");
    const tDamageState own = Capture(*fresh).GetDamageState();
    EXPECT_TRUE(Capture(*stranger).GetDamageState() == own);
    EXPECT_TRUE(Capture(*unslotted).GetDamageState() == own);
    EXPECT_STREQ(stranger->GetInstanceName(), fresh->GetInstanceName());

    // In the battle the forward hull falls to 1 box and a scatter pack comes aboard.
    tShipSystemMask fought = Capture(*made);
    fought.GetDamageState().fSystemBoxes[tDamageState::kForwardHull] = 1;
    fought.GetStoresState().fShuttles[tStoresState::kScatterPacks].fCount = 1;
    fought.ApplyToShip(made);
    const tShipSystemMask before = Capture(*made);
    tStoresState adjusted = before.GetStoresState();
    tMissionCtrlC::AdjustReturnedStores(adjusted);
    const int32_t id = made->fID;
    ASSERT_TRUE(s.fEntities.AddEntity(made));
    s.fEntities.RemoveEntity(id);
    const tShip stored = RecordOf(2);
    EXPECT_TRUE(stored.GetDamageStateConst() == before.GetDamageState());
    EXPECT_EQ(stored.GetDamageStateConst().fSystemBoxes[tDamageState::kForwardHull], 1);
    EXPECT_EQ(stored.GetStoresStateConst().fShuttles[tStoresState::kPlainShuttles].fCount,
              adjusted.fShuttles[tStoresState::kPlainShuttles].fCount);
    EXPECT_EQ(stored.GetStoresStateConst().GetMissileInfo().fTotalStored, adjusted.GetMissileInfo().fTotalStored);
    s.fSession->Shutdown();
}

// The go-play answer stops the player record writing its saved snapshots into the
// battle's ships: a campaign battle's ships take their records'.
TEST_F(CampaignBattleBindingTest, TheGoPlayAnswerStopsThePlayerRecordsSnapshots)
{
    GameInfo().SetGameType(4);
    Push();
    ProgramPlayer().SetApplySnapshots(true);
    nStoredProcedureArguments::tReadyToPlayRequest request;
    tMissionCtrlC::Instance().ReadyToPlay(request);
    EXPECT_EQ(tMissionCtrlC::Instance().GetState(), 3);
    EXPECT_FALSE(ProgramPlayer().GetApplySnapshots());
}

}  // namespace nCampaignBattleBindingTest

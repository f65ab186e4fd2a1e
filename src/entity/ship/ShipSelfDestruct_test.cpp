// The science officer's self-destruct on a ship of the battle world: the countdown ends
// in the ship's death on the machine that drives it, and the local player's control
// passes to a teammate first.
#include "entity/binding/ShipSystemsFactory.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/FlightTestSupport.h"
#include "entity/testing/RecordedRuns.h"
#include "network/msg/NetMsgEntity.h"
#include "network/msg/NetMsgId.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/testing/ShipRows.h"

#include <gtest/gtest.h>

namespace nShipSelfDestructTest {

using namespace nShipTest;

namespace {

class ShipSelfDestruct : public ::testing::Test {
protected:
    ShipSelfDestruct()
    {
        fWorld.fManager.Services().fTeams = &fTeams;
        // The team first: joining a team that does not exist yet leaves a ship on none.
        fTeams.GetTeam(0);
        fPlayer = Add(tFlightWorld::kLocalID);
        fMate = Add(tFlightWorld::kLocalID + 1);
        EXPECT_TRUE(fWorld.fManager.SetPlayersShip(fPlayer->fID));
    }
    ~ShipSelfDestruct() override { fWorld.fManager.Services().fTeams = &fWorld.fTeams; }

    tEntityShip* Add(int32_t id)
    {
        tEntityShip* ship = fWorld.AddShip(id);
        ship->SetTeam(0, 0);
        return ship;
    }
    static tScienceOfficerSystem* Science(tEntityShip& ship)
    {
        return ship.GetSystems() != nullptr ? ship.GetSystems()->GetScienceOfficer() : nullptr;
    }
    // The countdown started and run out in the officer's own steps.
    static void CountDown(tEntityShip& ship)
    {
        tScienceOfficerSystem* science = Science(ship);
        ASSERT_NE(science, nullptr);
        science->ToggleSelfDestruct();
        science->Update(0.25f);
        science->Update(0.25f);
    }

    // Made before the world, so that it is still in place when the ships are made.
    tShipSystemsMakerScope fScope{[](tEntityShip& ship, int32_t, tShipServices& services) -> tShipSystems* {
        auto* set = new tShipSystemsExt(&ship, services);
        BuildShipSystems(*set, nShipRows::Cruiser());
        return set;
    }};
    tFlightWorld fWorld;
    tTeamMgr fTeams{fWorld.fManager};
    tEntityShip* fPlayer = nullptr;
    tEntityShip* fMate = nullptr;
};

TEST_F(ShipSelfDestruct, ThePlayersControlPassesToATeammateBeforeTheShipDies)
{
    ASSERT_NE(fTeams.FindTeam(0), nullptr);
    // The hand-over looks for teammates on the dying ship's own team.
    EXPECT_EQ(fPlayer->GetTeam(), 0);
    EXPECT_EQ(fMate->GetTeam(), 0);
    EXPECT_TRUE(fTeams.FindTeam(0)->HasMember(fPlayer->fID));
    EXPECT_TRUE(fTeams.FindTeam(0)->HasMember(fMate->fID));
    EXPECT_FALSE(fMate->GetSystems()->GetBridgeGroup()->IsCaptured());
    EXPECT_TRUE(fWorld.fManager.IsControlledLocally(fMate->fID));
    CountDown(*fPlayer);
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), fMate->fID);
    const auto kills = fWorld.fSent.Of(tNetMsgId::kKillEntity);
    ASSERT_EQ(kills.size(), 1u);
    EXPECT_EQ(kills[0].fTarget, fPlayer->fID);
    // The ship explodes: not the quiet leave.
    EXPECT_EQ(tRecordingNet::Body<tNetMsg_kKillEntity>(kills[0]).fFlag, 1);
    // It ends where its kill message runs, here as on every other machine.
    EXPECT_TRUE(fPlayer->fIsAlive);
    EXPECT_EQ(RunRecorded(fWorld.fSent, fWorld.fManager, tNetMsgId::kKillEntity), 1);
    EXPECT_FALSE(fPlayer->fIsAlive);
}

TEST_F(ShipSelfDestruct, ATeammatesSelfDestructLeavesThePlayersShip)
{
    CountDown(*fMate);
    EXPECT_EQ(RunRecorded(fWorld.fSent, fWorld.fManager, tNetMsgId::kKillEntity), 1);
    EXPECT_FALSE(fMate->fIsAlive);
    EXPECT_TRUE(fPlayer->fIsAlive);
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), fPlayer->fID);
    EXPECT_EQ(fWorld.fSent.Of(tNetMsgId::kKillEntity).size(), 1u);
}

TEST_F(ShipSelfDestruct, ACopyOfAShipDrivenElsewhereWaitsForItsDriver)
{
    tEntityShip* remote = fWorld.AddShip(tFlightWorld::kRemoteID);
    CountDown(*remote);
    EXPECT_TRUE(remote->fIsAlive);
    EXPECT_TRUE(fWorld.fSent.Of(tNetMsgId::kKillEntity).empty());
}

}  // namespace

}  // namespace nShipSelfDestructTest

// The take-over of the battle screen's services on the entities of the entities' test
// world: the player's ship changes only to a live ship this machine drives, the AI lets
// go of it (also when the player had no ship) and takes the former one, and a script
// event reaches the mission scripts only when the entity's script mask holds it.
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/FlightTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nFleetServicesTest {

namespace {

constexpr int32_t kFirst = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kSecond = kFirst + 1;
constexpr int32_t kRemote = nShipTest::tFlightWorld::kRemoteID;
constexpr uint32_t kTakenOver = 0x20000;

class tWorldServices final : public tState_Namespace_Tactical::tBattleScreenServices {
public:
    explicit tWorldServices(tEntityMgr& entities) : fEntities(entities) {}
    tEntityMgr& mEntities() override { return fEntities; }
    tEntityMgr& fEntities;
};

class FleetServices : public ::testing::Test {
protected:
    nShipTest::tFlightWorld fWorld;
    tWorldServices fServices{fWorld.fManager};
};

TEST_F(FleetServices, TheTakeOverHandsTheShipFromTheAIToThePlayer)
{
    tEntityShip* first = fWorld.AddShip(kFirst);
    tEntityShip* second = fWorld.AddShip(kSecond, {0, 200, 0});
    fWorld.AddShip(kRemote, {0, 400, 0});
    for (tEntityShip* ship : {first, second})
        ship->SetAIControlled(true);
    // Nothing for what is no live ship driven here.
    for (const int32_t id : {kRemote, 999, -1}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(fServices.mSetPlayersShip(id));
        EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), -1);
    }
    // Without a former ship the first is still taken from the AI.
    EXPECT_TRUE(fServices.mSetPlayersShip(kFirst));
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), kFirst);
    EXPECT_FALSE(first->IsAIControlled());
    // The second: the AI lets go of it and takes the first again.
    fWorld.fAI.fCalls.clear();
    EXPECT_TRUE(fServices.mSetPlayersShip(kSecond));
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), kSecond);
    EXPECT_FALSE(second->IsAIControlled());
    EXPECT_EQ(fWorld.fAI.fCalls,
              (std::vector<std::string>{"suspend " + std::to_string(kSecond), "add " + std::to_string(kFirst)}));
    EXPECT_TRUE(first->IsAIControlled());
    EXPECT_FALSE(fServices.mSetPlayersShip(kRemote));
    EXPECT_EQ(fWorld.fManager.GetPlayerShipID(), kSecond);
}

TEST_F(FleetServices, AScriptEventReachesTheScriptsWhenTheEntityAsksForIt)
{
    tEntityShip* first = fWorld.AddShip(kFirst);
    first->SetTeam(2, 0);
    fServices.mNotifyScript(kFirst, kTakenOver, kSecond);
    fServices.mNotifyScript(999, kTakenOver, kSecond);
    EXPECT_TRUE(fWorld.fScripts.fCalls.empty());
    first->ApplyScriptNotify(0, kTakenOver);
    // The take-over event stays armed: it is told each time.
    for (int32_t i = 0; i < 2; ++i)
        fServices.mNotifyScript(kFirst, kTakenOver, kSecond);
    ASSERT_EQ(fWorld.fScripts.fCalls.size(), 2u);
    for (const nEntityTest::tNotifyCall& call : fWorld.fScripts.fCalls) {
        EXPECT_EQ(call.fTeam, 2);
        EXPECT_EQ(call.fId, kFirst);
        EXPECT_EQ(call.fEvent, kTakenOver);
        EXPECT_EQ(call.fD1, kSecond);
    }
}

}  // namespace

}  // namespace nFleetServicesTest

// The program's binding of the mission scripts' goal-indicator message: once the battle
// screen binds it, message 77 through the program's script manager sets the goal of a
// ship of the program's world.
#include "battle/screen/BattleScreenServices.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "missions/MissionScriptMgr.h"
#include "missions/ProgramScripts.h"
#include "missions/testing/RecordingScriptNet.h"
#include "network/msg/NetMsgId.h"
#include "network/msg/NetMsgScript.h"

#include <gtest/gtest.h>

namespace nProgramBattleGoalsTest {

constexpr int32_t kCarrier = 2001;
constexpr int32_t kGoal = 2002;

tEntityShip* AddShip(tEntityMgr& world, int32_t id, const tVector3& at)
{
    auto* ship = new tEntityShip(world);
    ship->fID = id;
    ship->LoadModel("");
    ship->SetRadius(10.0f);
    ship->tEntity::SetPosition(at);
    EXPECT_TRUE(world.AddEntity(ship));
    return ship;
}

bool SendGoal(int32_t show, int32_t target, int32_t ship)
{
    tNetMsg_kSetGoalIndicator message;
    message.fShow = show;
    message.fTarget = target;
    message.fColumn = 3;
    message.fRow = 4;
    message.fShipId = ship;
    return nScriptHostTest::RunMessage(ProgramScriptManager(), tNetMsgId::kSetGoalIndicator,
                                       nScriptHostTest::BodyOf(message));
}

TEST(ProgramBattleGoals, TheScriptsGoalMessageSetsTheGoalOfAShipOfTheProgramsWorld)
{
    tEntityMgr& world = EntityMgr();
    tEntityShip* carrier = AddShip(world, kCarrier, {10, 20, 0});
    AddShip(world, kGoal, {300, -40, 0});
    ProgramScriptManager().Parts().fGoalIndicator = {};
    ASSERT_TRUE(SendGoal(1, kGoal, kCarrier));
    EXPECT_EQ(carrier->fGoalIndicatorShown, 0) << "not bound yet";

    tState_Namespace_Tactical::BattleScreenServices().mBindGoalIndicators();
    ASSERT_TRUE(SendGoal(1, kGoal, kCarrier));
    EXPECT_EQ(carrier->fGoalIndicatorShown, 1);
    EXPECT_EQ(carrier->fGoalPoint, tVector3(300, -40, 0));
    // Without a mission map a cell's point is unknown: the goal stays.
    ASSERT_TRUE(SendGoal(1, -1, kCarrier));
    EXPECT_EQ(carrier->fGoalIndicatorShown, 1);
    EXPECT_EQ(carrier->fGoalPoint, tVector3(300, -40, 0));
    ASSERT_TRUE(SendGoal(0, -1, kCarrier));
    EXPECT_EQ(carrier->fGoalIndicatorShown, 0);
    world.RemoveAllEntities();
}

}  // namespace nProgramBattleGoalsTest

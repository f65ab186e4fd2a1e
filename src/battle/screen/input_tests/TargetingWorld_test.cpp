#include "battle/screen/TacticalTargeting.h"

#include <gtest/gtest.h>

#include <vector>

#include "entity/specs/EntityBits.h"
#include "entity/testing/FlightTestSupport.h"

namespace nTargetingWorldTest {

using tState_Namespace_Tactical::tEntityTargetingWorld;

constexpr int32_t kOwn = nShipTest::tFlightWorld::kLocalID;
constexpr int32_t kHiddenShip = kOwn + 1;
constexpr int32_t kEnemy = 2001;
constexpr int32_t kWeapon = 2002;
constexpr int32_t kPlanet = 2003;

class TargetingWorld : public ::testing::Test {
protected:
    nEntityTest::tProbeBody* AddBody(int32_t id, bool ship, const tVector3& at)
    {
        auto* body = new nEntityTest::tProbeBody(id, ship);
        body->SetPosition(at);
        body->SetRadius(5.0f);
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        return body;
    }

    nShipTest::tFlightWorld fWorld;
    tEntityTargetingWorld fTargeting{fWorld.fManager};
};

TEST_F(TargetingWorld, AnswersFromTheEntitiesOfTheManager)
{
    EXPECT_EQ(fTargeting.PlayerShipId(), -1);
    EXPECT_EQ(fTargeting.FirstId(), -1);
    tEntityShip* own = fWorld.AddShip(kOwn);
    own->SetTeam(1, 0);
    tEntityShip* hidden = fWorld.AddShip(kHiddenShip, {0, 300, 0});
    hidden->SetIntelligenceLevel(13);
    hidden->SetWarpingOut(true);
    nEntityTest::tProbeBody* enemy = AddBody(kEnemy, true, {100, 0, 0});
    enemy->SetTeam(2, 0);
    enemy->AddProperty(kPropertyTargetable);
    nEntityTest::tProbeBody* weapon = AddBody(kWeapon, false, {0, 50, 0});
    weapon->AddClassification(kEntityWeapon);
    weapon->SetTargetID(kOwn);
    nEntityTest::tProbeBody* planet = AddBody(kPlanet, true, {0, 0, 500});
    planet->AddClassification(kEntityPlanet);
    fWorld.fTeams.fRelations[{2, 1}] = 5;
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kOwn));

    EXPECT_EQ(fTargeting.PlayerShipId(), kOwn);
    std::vector<int32_t> forwards, backwards;
    for (int32_t id = fTargeting.FirstId(); id >= 0; id = fTargeting.NextId(id))
        forwards.push_back(id);
    for (int32_t id = fTargeting.LastId(); id >= 0; id = fTargeting.PreviousId(id))
        backwards.insert(backwards.begin(), id);
    EXPECT_EQ(forwards.size(), 5u);
    EXPECT_EQ(forwards, backwards);
    EXPECT_EQ(fTargeting.NextId(999), -1);

    EXPECT_TRUE(fTargeting.Exists(kEnemy));
    EXPECT_FALSE(fTargeting.Exists(999));
    EXPECT_TRUE(fTargeting.IsShip(kEnemy));
    EXPECT_FALSE(fTargeting.IsShip(kWeapon));
    EXPECT_TRUE(fTargeting.IsWeapon(kWeapon));
    EXPECT_TRUE(fTargeting.IsPlanet(kPlanet));
    EXPECT_FALSE(fTargeting.IsPlanet(kEnemy));
    EXPECT_TRUE(fTargeting.IsTargetable(kEnemy));
    EXPECT_FALSE(fTargeting.IsTargetable(kWeapon));
    EXPECT_TRUE(fTargeting.HasWarpedOut(kHiddenShip));
    EXPECT_FALSE(fTargeting.HasWarpedOut(kEnemy));
    EXPECT_EQ(fTargeting.TargetOf(kWeapon), kOwn);
    EXPECT_EQ(fTargeting.TargetOf(999), -1);
    EXPECT_EQ(fTargeting.VisibilityToPlayer(kHiddenShip), 13);
    EXPECT_EQ(fTargeting.RelationToPlayer(kEnemy), 5);
    EXPECT_EQ(fTargeting.RelationToPlayer(999), 0);
    EXPECT_FLOAT_EQ(fTargeting.SurfaceDistanceToPlayer(kEnemy), 85.0f);
}

}  // namespace nTargetingWorldTest

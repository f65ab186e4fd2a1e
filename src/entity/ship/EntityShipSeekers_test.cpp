// The list of seekers heading for a ship.
#include <gtest/gtest.h>

#include <vector>

#include "entity/testing/SeekerTestSupport.h"

namespace nEntityShipSeekersTest {

using nSeekerTest::tSeekerWorld;

TEST(EntityShipIncomingSeekers, ListsTheLiveSeekersAimedAtTheShipLowestIdFirst)
{
    tSeekerWorld world;
    tEntityShip* shooter = world.Ship(tSeekerWorld::kShooter, {-100, 0, 0});
    tEntityShip* target = world.Ship(tSeekerWorld::kTarget, {0, 0, 0});
    EXPECT_TRUE(target->GetIncomingSeekers().empty());
    shooter->fTargetID = tSeekerWorld::kTarget;

    // Launched in an order unlike their ids: drone, plasma torpedo, drone.
    world.Launch(25, 12.0f, 0, 0, tSeekerWorld::kTarget, 1305);
    world.Launch(0, 20.0f, 0, 0, tSeekerWorld::kTarget, 1301);
    tEntity_Seeker* ended = world.Launch(26, 12.0f, 0, 0, tSeekerWorld::kTarget, 1303);
    world.Launch(25, 12.0f, 0, 0, tSeekerWorld::kShooter, 1302);
    EXPECT_EQ(target->GetIncomingSeekers(), (std::vector<int32_t>{1301, 1303, 1305}));
    EXPECT_EQ(shooter->GetIncomingSeekers(), (std::vector<int32_t>{1302}));

    ended->Destroy();
    EXPECT_EQ(target->GetIncomingSeekers(), (std::vector<int32_t>{1301, 1305}));
    world.Step();
    EXPECT_EQ(target->GetIncomingSeekers(), (std::vector<int32_t>{1301, 1305}));
}

}  // namespace nEntityShipSeekersTest

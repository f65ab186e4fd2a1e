// The list of seekers heading for a ship.
#include "entity/specs/ShipEnums.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/SeekerTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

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

// With craft the list also holds the live fighters and shuttles aimed at the ship,
// among the seekers by id; other ships aimed at it, and craft aimed elsewhere, never.
TEST(EntityShipIncomingSeekers, WithCraftAlsoListsTheLiveFightersAndShuttlesAimedAtTheShip)
{
    tSeekerWorld world;
    tEntityShip* shooter = world.Ship(tSeekerWorld::kShooter, {-100, 0, 0});
    tEntityShip* target = world.Ship(tSeekerWorld::kTarget, {0, 0, 0});
    shooter->fTargetID = tSeekerWorld::kTarget;
    const auto craft = [&](int32_t id, int32_t hull, int32_t aimedAt) {
        tEntityShip* ship = world.Ship(id, {-50, 0, 0});
        tEntityShipTestAccess::HullType(*ship) = hull;
        ship->fTargetID = aimedAt;
        return ship;
    };
    craft(1110, kHullFTR, tSeekerWorld::kTarget);
    craft(1104, kHullSHT, tSeekerWorld::kTarget);
    craft(1106, -1, tSeekerWorld::kTarget);
    craft(1108, kHullFTR, tSeekerWorld::kShooter);
    tEntityShip* lost = craft(1112, kHullFTR, tSeekerWorld::kTarget);
    lost->fIsAlive = false;
    world.Launch(25, 12.0f, 0, 0, tSeekerWorld::kTarget, 1305);
    world.Launch(0, 20.0f, 0, 0, tSeekerWorld::kTarget, 1301);

    EXPECT_EQ(target->GetIncomingSeekers(), (std::vector<int32_t>{1301, 1305}));
    EXPECT_EQ(target->GetIncomingSeekers(true), (std::vector<int32_t>{1104, 1110, 1301, 1305}));
    EXPECT_TRUE(shooter->GetIncomingSeekers().empty());
    EXPECT_EQ(shooter->GetIncomingSeekers(true), (std::vector<int32_t>{1108}));
}

}  // namespace nEntityShipSeekersTest

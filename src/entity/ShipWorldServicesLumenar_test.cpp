// What the Lumenar banks ask of the world through a ship's services: new entity IDs,
// surface distances and the traits of the threats around the ship.
#include <gtest/gtest.h>

#include "entity/EntityShip.h"
#include "entity/ShipWorldServices.h"
#include "entity/testing/EntityFakes.h"

namespace {

// A world whose entities are given their ID and position before they join the manager.
struct ShipWorldServicesLumenar : ::testing::Test {
    nEntityTest::tWorld fWorld;

    template <class tKind>
    tKind* Add(int32_t id, const tVector3& position)
    {
        auto* entity = new tKind();
        entity->fID = id;
        entity->SetPosition(position);
        EXPECT_TRUE(fWorld.fManager.AddEntity(entity));
        return entity;
    }
};

TEST_F(ShipWorldServicesLumenar, AnswersTheManagersIDsDistancesAndTheThreatsTraits)
{
    tEntityShip* ship = Add<tEntityShip>(1, {0, 0, 0});
    // The offsets 30 and 40 put the centres 50 apart; the distance check compares with the
    // manager's own answer, not a fixed number.
    nEntityTest::tProbeBody* drone = Add<nEntityTest::tProbeBody>(2, {30, 40, 0});
    // Adds the weapon bit and keeps the class bits the probe already has.
    drone->fClassification |= kEntityWeapon;
    drone->AddProperty(2);
    drone->SetHealth(192);
    tShipWorldServices services(*ship);

    EXPECT_EQ(services.GetSurfaceDistance(1, 2), fWorld.fManager.SurfaceDistanceByID(1, 2));
    // ID 9 is never added: an unknown entity gives distance -1, health 0 and not alive.
    EXPECT_EQ(services.GetSurfaceDistance(1, 9), -1.0f);
    const int32_t first = services.NextFreeID();
    // A second request must differ even though nothing has been created with the first ID.
    EXPECT_NE(services.NextFreeID(), first);
    EXPECT_TRUE(services.IsEntityAlive(2));
    EXPECT_TRUE(services.IsEntityWeapon(2));
    EXPECT_FALSE(services.IsEntityWeapon(1));
    EXPECT_TRUE(services.HasEntityPropertyFlag(2, 2));
    EXPECT_FALSE(services.HasEntityPropertyFlag(2, 8));
    EXPECT_EQ(services.GetEntityCurrentHealth(2), 192);
    EXPECT_EQ(services.GetEntityCurrentHealth(9), 0);
    EXPECT_TRUE(services.HasShipThreatList());
    EXPECT_EQ(services.GetShipThreatCount(), 0);
    // With an empty threat list, even index 0 is out of range and answers -1.
    EXPECT_EQ(services.GetShipThreat(0), -1);
    // Destroying the drone is enough for it to count as dead.
    drone->Destroy();
    EXPECT_FALSE(services.IsEntityAlive(2));
    EXPECT_FALSE(services.IsEntityAlive(9));
}

}  // namespace

// What the Lumenar banks ask of the world through a ship's services: new entity IDs,
// surface distances and the traits of the threats around the ship.
#include "entity/binding/ShipWorldServices.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"

#include <gtest/gtest.h>

namespace {

// The entities live in fWorld's manager; a tShipWorldServices over one of its ships then answers
// about the others by ID.
struct ShipWorldServicesLumenar : ::testing::Test {
    nEntityTest::tWorld fWorld;

    template <class tKind>
    tKind* Add(int32_t id, const tVector3& position)
    {
        auto* entity = new tKind();
        entity->fID = id;
        entity->SetPosition(position);
        // EXPECT rather than ASSERT, since a fatal assertion needs a function returning void and
        // this one returns the entity.
        EXPECT_TRUE(fWorld.fManager.AddEntity(entity));
        return entity;
    }
};

TEST_F(ShipWorldServicesLumenar, AnswersTheManagersIDsDistancesAndTheThreatsTraits)
{
    tEntityShip* ship = Add<tEntityShip>(1, {0, 0, 0});
    // The centres lie 50 apart (900 + 1600 = 2500), yet the test below compares with the manager's
    // own surface distance, so no radius is assumed.
    nEntityTest::tProbeBody* drone = Add<nEntityTest::tProbeBody>(2, {30, 40, 0});
    drone->fClassification |= kEntityWeapon;
    drone->AddProperty(2);
    drone->SetHealth(192);
    tShipWorldServices services(*ship);

    EXPECT_EQ(services.World().GetSurfaceDistance(1, 2), fWorld.fManager.SurfaceDistanceByID(1, 2));
    // ID 9 is never added here: it has no distance, and -1 says so.
    EXPECT_EQ(services.World().GetSurfaceDistance(1, 9), -1.0f);
    const int32_t first = services.World().NextFreeID();
    // Asking uses an ID up: the second call must differ although no entity took the first.
    EXPECT_NE(services.World().NextFreeID(), first);
    EXPECT_TRUE(services.World().Facts(2).fAlive);
    EXPECT_TRUE(services.World().Facts(2).fWeapon);
    EXPECT_FALSE(services.World().Facts(1).fWeapon);
    EXPECT_TRUE(((services.World().Facts(2).fPropertyFlags & (2)) != 0));
    // Bit 8 was never added; 2 & 8 is 0.
    EXPECT_FALSE(((services.World().Facts(2).fPropertyFlags & (8)) != 0));
    EXPECT_EQ(services.World().Facts(2).fHealth, 192);
    EXPECT_EQ(services.World().Facts(9).fHealth, 0);
    EXPECT_TRUE(services.HasShipThreatList());
    EXPECT_EQ(services.GetShipThreatCount(), 0);
    // The list exists but is empty, so index 0 is already out of range.
    EXPECT_EQ(services.GetShipThreat(0), -1);
    drone->Destroy();
    // A destroyed entity and an unknown ID give the same answer.
    EXPECT_FALSE(services.World().Facts(2).fAlive);
    EXPECT_FALSE(services.World().Facts(9).fAlive);
}

}  // namespace

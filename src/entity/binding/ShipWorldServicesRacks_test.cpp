// What the defence racks ask of the world through a ship's services: the weapon type
// of a fired entity, the class type and cloak of a ship, and whether a fired entity of
// a type chases an entity.
#include "entity/binding/ShipWorldServices.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/SeekerTestSupport.h"
#include "shipsys/systems/CloakSystem.h"

#include <gtest/gtest.h>

namespace {

using nSeekerTest::tSeekerWorld;

constexpr int32_t kPlasmaD = 5;
constexpr int32_t kClassPF = 1;

// fSeekers supplies the shooter, the target and the launched seeker under fixed IDs, so the tests
// ask by kShooter, kTarget and kSeeker.
struct ShipWorldServicesRacks : ::testing::Test {
    tSeekerWorld fSeekers;
};

TEST_F(ShipWorldServicesRacks, AnswersTheFiredEntitiesTypesAndTargets)
{
    tEntityShip* shooter = fSeekers.Ship(tSeekerWorld::kShooter, {0, 0, 0});
    fSeekers.Ship(tSeekerWorld::kTarget, {0, 100, 0});
    tEntity_Seeker* torpedo = fSeekers.Launch(kPlasmaD, 10.0f);
    // Fatal, because torpedo is dereferenced further down.
    ASSERT_NE(torpedo, nullptr);
    tShipWorldServices services(*shooter);

    EXPECT_EQ(services.World().Facts(tSeekerWorld::kSeeker).fWeaponType, kPlasmaD);
    // A ship is no fired entity and ID 9 names nothing; both give -1.
    EXPECT_EQ(services.World().Facts(tSeekerWorld::kTarget).fWeaponType, -1);
    EXPECT_EQ(services.World().Facts(9).fWeaponType, -1);
    EXPECT_TRUE(services.World().IsEntityChasedByWeaponType(tSeekerWorld::kTarget, kPlasmaD));
    // The type and the chased entity must both match: here the target is right and the type wrong,
    // on the next line the other way round.
    EXPECT_FALSE(services.World().IsEntityChasedByWeaponType(tSeekerWorld::kTarget, 0));
    EXPECT_FALSE(services.World().IsEntityChasedByWeaponType(tSeekerWorld::kShooter, kPlasmaD));
    torpedo->Destroy();
    // A destroyed seeker no longer counts as chasing, though its type and target were right a
    // moment ago.
    EXPECT_FALSE(services.World().IsEntityChasedByWeaponType(tSeekerWorld::kTarget, kPlasmaD));
}

TEST_F(ShipWorldServicesRacks, AnswersAShipsClassTypeAndCloak)
{
    tEntityShip* shooter = fSeekers.Ship(tSeekerWorld::kShooter, {0, 0, 0});
    tEntityShip* target = fSeekers.Ship(tSeekerWorld::kTarget, {0, 100, 0});
    // Set through the test access; the fact must show the ship's value, while an unknown ID gives
    // -1.
    tEntityShipTestAccess::ClassType(*target) = kClassPF;
    tShipWorldServices services(*shooter);

    EXPECT_EQ(services.World().Facts(tSeekerWorld::kTarget).fClassType, kClassPF);
    EXPECT_EQ(services.World().Facts(9).fClassType, -1);
    // No cloak: off.
    EXPECT_EQ(services.World().Facts(tSeekerWorld::kTarget).fCloakState, 0);
    EXPECT_FALSE(services.World().Facts(tSeekerWorld::kTarget).fCloakDown);

    tTestShipSystems& set = fSeekers.SetOf(*target);
    tCloakSystem cloak(&set, nullptr, nullptr, 0);
    set.fCloak = &cloak;
    // Fatal, since the checks below mean nothing unless the cloak took state 6.
    ASSERT_TRUE(cloak.SetCloakState(6));
    EXPECT_EQ(services.World().Facts(tSeekerWorld::kTarget).fCloakState, 6);
    EXPECT_FALSE(services.World().Facts(tSeekerWorld::kTarget).fCloakDown);
    cloak.SetTemporarilyDown();
    // Being down for a time is a fact of its own, apart from fCloakState.
    EXPECT_TRUE(services.World().Facts(tSeekerWorld::kTarget).fCloakDown);
    // cloak is a local and dies before the fixture's ships, so the set must let go of its address
    // first.
    set.fCloak = nullptr;
}

}  // namespace

// A driven cruiser built from its row fires its disruptor at an enemy cruiser: the shot
// is decided through the ship's world services, its bolts queued to every machine
// addressed to the firing ship under fresh IDs of the driver's block.
#include "entity/binding/ShipWorldServices.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityFakes.h"
#include "entity/testing/SampleCruiserTest.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/BaseWeapon.h"
#include "weapons/DisruptorTube.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace nShipWeaponFireTest {

namespace {

// IDs of the two ships; the tests use them as weapon target, message address and manager lookup
// key alike.
constexpr int32_t kShooterID = 1024;
constexpr int32_t kEnemyID = 1025;
constexpr int32_t kHeavyWeapon1 = 49;
constexpr uint8_t kCreateSeeker = 10;

class ShipWeaponFire : public nEntityTest::tSampleCruiserTest {
protected:
    void SetUp() override
    {
        SetUpSampleWorld();
        // A fatal assertion inside SetUpSampleWorld returns from that function alone, so this
        // check stops SetUp before ships are added to a world that failed to build.
        if (HasFatalFailure())
            return;
        fShooter = Add(kShooterID, {0.0f, 0.0f, 0.0f}, 0);
        fEnemy = Add(kEnemyID, {100.0f, 0.0f, 0.0f}, 1);
        // With a fatal failure here googletest skips the test body, so the tests may use both
        // pointers without checking them again.
        ASSERT_NE(fShooter, nullptr);
        ASSERT_NE(fEnemy, nullptr);
        fShooter->SetTargetID(kEnemyID);
    }

    tEntityShip* Add(int32_t id, const tVector3& position, int32_t team)
    {
        tEntityShip* ship = AddCruiserShip(id);
        if (ship == nullptr)
            return nullptr;
        ship->SetPosition(position);
        ship->SetTeam(team, 0);
        return ship;
    }

    tEntityShip* fShooter = nullptr;
    tEntityShip* fEnemy = nullptr;
};

TEST_F(ShipWeaponFire, TheServicesAnswerFromTheManager)
{
    tShipWorldServices& services = fShooter->GetShipServices();
    EXPECT_FLOAT_EQ(services.World().GetSurfaceDistance(kShooterID, kEnemyID),
                    fWorld.fManager.SurfaceDistanceByID(kShooterID, kEnemyID));
    EXPECT_FALSE(services.World().Facts(kEnemyID).fSmallCraft);
    // No entity has the ID -1; the query must still answer, with facts that say it is no small
    // craft.
    EXPECT_FALSE(services.World().Facts(-1).fSmallCraft);
    // Asking for an ID uses it up, so two calls in a row differ by one.
    const int32_t next = services.World().NextFreeID();
    EXPECT_EQ(services.World().NextFreeID(), next + 1);
    // The manager's own draw count has to move by one, which shows that the services draw from its
    // sequence and not from a private one.
    const uint32_t draws = fWorld.fManager.EntityRandomSequence().fDrawCount;
    services.Draws().EntityRandom();
    EXPECT_EQ(fWorld.fManager.EntityRandomSequence().fDrawCount, draws + 1);

    // Emptied so that the size check below counts the damage message alone. Each queued pair holds
    // a message ID and the entity it is addressed to.
    fWorld.fNet.fQueued.clear();
    services.SendDamageToShip(kShooterID, 100, 2, 77, 0);
    ASSERT_EQ(fWorld.fNet.fQueued.size(), 1u);
    EXPECT_EQ(fWorld.fNet.fQueued[0], (std::pair<int32_t, int32_t>{14, kShooterID}));
}

TEST_F(ShipWeaponFire, ADisruptorShotQueuesThreeBoltsAddressedToTheFiringShip)
{
    tBaseWeapon* weapon = fShooter->GetSystems()->GetWeapon(kHeavyWeapon1);
    ASSERT_NE(dynamic_cast<tDisruptorTube*>(weapon), nullptr);
    weapon->SetTargetID(kEnemyID);
    // Eight steps at most: the loop ends as soon as the weapon is ready, and a weapon that cannot
    // arm fails the assertion below instead of looping for ever.
    for (int32_t step = 0; step < 8 && !weapon->IsReady(); ++step)
        weapon->TakeEnergy(100.0f, 1.0f);
    ASSERT_TRUE(weapon->IsReady());
    fWorld.fNet.fQueued.clear();
    // This call takes an ID itself. If it answers 2000, the three bolts take 2001 to 2003 and the
    // check at the end gets 2004, which is next + 4.
    const int32_t next = fWorld.fManager.NextFreeID();

    ASSERT_EQ(weapon->Fire(false), tBaseWeapon::kFired);
    int32_t bolts = 0;
    // Firing may queue other messages too, so the bolts are picked out by message ID rather than
    // by the length of the queue.
    for (const auto& [id, target] : fWorld.fNet.fQueued) {
        if (id == kCreateSeeker) {
            EXPECT_EQ(target, kShooterID);
            ++bolts;
        }
    }
    EXPECT_EQ(bolts, 3);
    EXPECT_EQ(fWorld.fManager.NextFreeID(), next + 4);
}

}  // namespace

}  // namespace nShipWeaponFireTest

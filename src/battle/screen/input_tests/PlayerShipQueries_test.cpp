/*
 * Puts the questions asked about the player's ship to a real ship in a flight world and checks the
 * answers: distance to its surface, a charged transporter and the weapons officer's bomb count.
 * The fixture swaps the ship's system set for a test set, and the second test fits that set out
 * step by step. The ship exists from the start, yet the queries see nothing until SetPlayersShip
 * names it.
 */
#include "battle/screen/PlayerShipQueries.h"

#include "entity/testing/EntityShipTestAccess.h"
#include "entity/testing/FlightTestSupport.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/TransporterSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"

#include <gtest/gtest.h>

namespace nPlayerShipQueriesTest {

constexpr int32_t kShip = nShipTest::tFlightWorld::kLocalID;

class PlayerShipQueries : public ::testing::Test {
protected:
    PlayerShipQueries()
    {
        fShip = fWorld.AddShip(kShip, {100, 0, 0});
        // The ship's own set is kept for the destructor to put back: fSet is destroyed before
        // fWorld, and the ship must not be left pointing at it.
        fOwnSet = tEntityShipTestAccess::Systems(*fShip);
        tEntityShipTestAccess::Systems(*fShip) = &fSet;
    }
    ~PlayerShipQueries() override { tEntityShipTestAccess::Systems(*fShip) = fOwnSet; }

    nShipTest::tFlightWorld fWorld;
    nShipSysTest::tFakeShipServices fServices;
    tTestShipSystems fSet{fServices};
    tEntityShip* fShip = nullptr;
    tShipSystems* fOwnSet = nullptr;
    tPlayerShipQueries fQueries{fWorld.fManager};
};

TEST_F(PlayerShipQueries, WithoutThePlayersShipThereIsNothingToAsk)
{
    EXPECT_FALSE(fQueries.HasPlayerShip());
    EXPECT_EQ(fQueries.SurfaceDistanceToPoint({0, 0, 0}), -1.0f);
    EXPECT_FALSE(fQueries.IsTransporterReady());
    EXPECT_EQ(fQueries.WeaponsOfficerItemCount(), std::nullopt);
}

TEST_F(PlayerShipQueries, TheShipsDistanceTransportersAndBombsAnswer)
{
    ASSERT_TRUE(fWorld.fManager.SetPlayersShip(kShip));
    ASSERT_TRUE(fQueries.HasPlayerShip());
    // The point is 60 from the centre, less the radius of 10 gives 50. At 2 from the centre the
    // difference would be -8, and the answer stops at 0.
    EXPECT_FLOAT_EQ(fQueries.SurfaceDistanceToPoint({100, 0, 60}), 50.0f) << "radius 10";
    EXPECT_FLOAT_EQ(fQueries.SurfaceDistanceToPoint({102, 0, 0}), 0.0f) << "inside the ship";
    EXPECT_FALSE(fQueries.IsTransporterReady()) << "no transporter system";
    EXPECT_EQ(fQueries.WeaponsOfficerItemCount(), std::nullopt) << "no weapons officer";

    const tSystemDescriptor descriptor = WholeSystem(kKindTransporters, 2 * tIndividualShipSystem::kHealthPerBox);
    tTransporterSystem* transporters = fSet.Add(new tTransporterSystem(&fSet, nullptr, &descriptor, 1));
    fSet.fTransporters = transporters;
    EXPECT_FALSE(fQueries.IsTransporterReady()) << "not charged yet";
    fServices.fEngineTime += 200000.0;
    transporters->Update(1.0f);
    ASSERT_GT(transporters->CountReadyTransporters(), 0);
    EXPECT_TRUE(fQueries.IsTransporterReady());

    tWeaponsOfficerSystem* officer = fSet.Add(new tWeaponsOfficerSystem(&fSet, nullptr, nullptr, 0));
    fSet.SetWeaponsOfficer(officer);
    // An officer without bombs answers 0, which is not the same as nullopt for no officer.
    EXPECT_EQ(fQueries.WeaponsOfficerItemCount(), 0);
    officer->SetTransporterBombs(2);
    EXPECT_EQ(fQueries.WeaponsOfficerItemCount(), 2);
}

}  // namespace nPlayerShipQueriesTest

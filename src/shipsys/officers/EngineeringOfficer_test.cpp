// The engineering officer: the stock of emergency repairs, the queue and its head's
// repair, and the warp overload orders.
#include "shipsys/officers/CaptainOfficerSystem.h"
#include "shipsys/officers/CommunicationsOfficerSystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/HelmOfficerSystem.h"
#include "shipsys/officers/ScienceOfficerSystem.h"
#include "shipsys/officers/SecurityOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/SystemProbe.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace nEngineeringOfficerTest {

namespace {

using nShipSysTest::CaseName;

constexpr float kStep = 0.1f;

class tEngineeringShip {
public:
    explicit tEngineeringShip(int32_t damageControl, int32_t classType = 4)
    {
        // The class type and the system ID counter are set before the build, so the ship is built
        // with the test's class type and the counter starts at the same number for every ship.
        fServices.fClassType = classType;
        SetSystemIDCounter(2);
        tShipSpecs spec = nShipRows::Cruiser();
        spec.fDamageControl = damageControl;
        BuildShipSystems(fSet, spec);
    }
    tEngineeringOfficerSystem& Engineer() { return *fSet.GetEngineeringOfficer(); }
    // The six other officers, each one box, damaged by half a box.
    std::array<tRepairableShipSystem*, 6> DamagedOfficers()
    {
        // The tests index this order: 0 is the science officer, 1 the security officer and 5 the
        // captain. The engineer is left out, which keeps it free to stand as a seventh candidate.
        std::array<tRepairableShipSystem*, 6> officers{fSet.GetScienceOfficer(),        fSet.GetSecurityOfficer(),
                                                       fSet.GetWeaponsOfficer(),        fSet.GetHelmOfficer(),
                                                       fSet.GetCommunicationsOfficer(), fSet.GetCaptain()};
        for (tRepairableShipSystem* officer : officers)
            officer->DamageHalfBox();
        return officers;
    }

    // Declared before fSet because members are built in this order and destroyed in reverse: the
    // set is constructed on these services and must not outlive them.
    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

struct tStockCase {
    std::string fName;
    int32_t fDamageControl;
    int32_t fClassType;
    int32_t fRepairs;
};

class EngineeringStock : public testing::TestWithParam<tStockCase> {};

}  // namespace

TEST_P(EngineeringStock, TheFirstUpdateSizesTheStock)
{
    const tStockCase& c = GetParam();
    tEngineeringShip ship(c.fDamageControl, c.fClassType);
    // The stock is -1 until the first Update sizes it, which tells a stock not yet sized from an
    // empty one at 0.
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), -1);
    ship.Engineer().Update(kStep);
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), c.fRepairs);
    EXPECT_FLOAT_EQ(ship.Engineer().EmergencyRepairsValue().Get(), static_cast<float>(c.fRepairs));
}

// Six and twelve boxes give two repairs for three boxes (6 to 4, 12 to 8). Fourteen boxes still
// give 8, where two thirds would round down to 9, and class type 1 gets none from the same six
// boxes that give class type 4 four.
INSTANTIATE_TEST_SUITE_P(DamageControl, EngineeringStock,
                         testing::Values(tStockCase{"SixBoxes", 6, 4, 4}, tStockCase{"TwelveBoxes", 12, 4, 8},
                                         tStockCase{"FourteenBoxes", 14, 4, 8}, tStockCase{"None", 0, 4, 0},
                                         tStockCase{"ClassTypeOne", 6, 1, 0}),
                         CaseName<tStockCase>);

TEST(EngineeringOfficer, RankTwoRepairsAtThreePointsPerTurnAndPaysOnce)
{
    tEngineeringShip ship(6);
    ship.Engineer().SetOfficerRank(2);
    auto officers = ship.DamagedOfficers();
    // This Update sizes the stock to 4; the one after the queueing starts the repair and pays for
    // it, which leaves 3.
    ship.Engineer().Update(kStep);
    ASSERT_TRUE(ship.Engineer().QueueEmergencyRepair(officers[0]));
    ship.Engineer().Update(kStep);
    EXPECT_FLOAT_EQ(ship.Engineer().GetRepairRate(), 3.0f);
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), 3);
    EXPECT_TRUE(officers[0]->HasRepairOrder());
    EXPECT_FLOAT_EQ(ship.Engineer().RepairProgress().mGetMin(), static_cast<float>(officers[0]->GetHealth()));
    // The bound makes a repair that does not finish fail the checks below instead of hanging the
    // test.
    for (int32_t i = 0; i < 10000 && ship.Engineer().GetQueueLength() > 0; ++i)
        ship.Engineer().Update(kStep);
    EXPECT_EQ(ship.Engineer().GetQueueLength(), 0);
    EXPECT_EQ(officers[0]->GetHealth(), officers[0]->GetMaxHealth());
    EXPECT_FLOAT_EQ(ship.Engineer().GetRepairRate(), 0.0f);
    // Still 3: the price was taken when the repair started, and finishing it costs nothing more.
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), 3);
}

TEST(EngineeringOfficer, TheQueueRefusesASeventhADuplicateAndUnpaidEntries)
{
    tEngineeringShip ship(6);
    auto officers = ship.DamagedOfficers();
    // A stock of 8 covers more than six entries, so the refusals below do not come from a lack of
    // repairs.
    ship.Engineer().SetEmergencyRepairs(8);
    for (tRepairableShipSystem* officer : officers)
        EXPECT_TRUE(ship.Engineer().QueueEmergencyRepair(officer));
    EXPECT_FALSE(ship.Engineer().QueueEmergencyRepair(&ship.Engineer()));
    // Freeing a place first shows that the next refusal is about the duplicate and not about a
    // full queue.
    EXPECT_TRUE(ship.Engineer().RemoveEmergencyRepair(officers[5]));
    EXPECT_FALSE(ship.Engineer().QueueEmergencyRepair(officers[0]));
    EXPECT_EQ(ship.Engineer().GetQueueLength(), 5);

    tEngineeringShip empty(6);
    auto others = empty.DamagedOfficers();
    // With nothing in stock the first entry is still accepted and the second is refused. The
    // second was therefore not queued, and removing it reports false.
    empty.Engineer().SetEmergencyRepairs(0);
    EXPECT_TRUE(empty.Engineer().QueueEmergencyRepair(others[0]));
    EXPECT_FALSE(empty.Engineer().QueueEmergencyRepair(others[1]));
    EXPECT_FALSE(empty.Engineer().RemoveEmergencyRepair(others[1]));
}

TEST(EngineeringOfficer, RemovingTheHeadClearsItsRepairAndTheNextStartsAtTheNextUpdate)
{
    tEngineeringShip ship(6);
    auto officers = ship.DamagedOfficers();
    ship.Engineer().Update(kStep);
    ASSERT_TRUE(ship.Engineer().QueueEmergencyRepair(officers[0]));
    ASSERT_TRUE(ship.Engineer().QueueEmergencyRepair(officers[1]));
    ship.Engineer().Update(kStep);
    ASSERT_TRUE(officers[0]->HasRepairOrder());
    EXPECT_TRUE(ship.Engineer().RemoveEmergencyRepair(officers[0]));
    EXPECT_FALSE(officers[0]->HasRepairOrder());
    EXPECT_FLOAT_EQ(ship.Engineer().GetRepairRate(), 0.0f);
    EXPECT_FLOAT_EQ(ship.Engineer().RepairProgress().Get(), 0.0f);
    EXPECT_EQ(ship.Engineer().GetQueued(0), officers[1]);
    EXPECT_FALSE(officers[1]->HasRepairOrder());
    ship.Engineer().Update(kStep);
    EXPECT_TRUE(officers[1]->HasRepairOrder());
    EXPECT_FLOAT_EQ(ship.Engineer().GetRepairRate(), 4.0f);
    // Two were paid from the stock of 4, one for each start; removing the unfinished head gave
    // nothing back.
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), 2);
}

TEST(EngineeringOfficer, WithoutDamageControlNothingIsRepairedOrSpent)
{
    tEngineeringShip ship(0);
    auto officers = ship.DamagedOfficers();
    ship.Engineer().Update(kStep);
    // Set after the first Update, which sizes the stock to 0 for a ship without damage control.
    // With 3 in stock, the missing repair can be put down to the damage control alone.
    ship.Engineer().SetEmergencyRepairs(3);
    const int32_t health = officers[0]->GetHealth();
    ASSERT_TRUE(ship.Engineer().QueueEmergencyRepair(officers[0]));
    for (int32_t i = 0; i < 20; ++i)
        ship.Engineer().Update(kStep);
    EXPECT_FLOAT_EQ(ship.Engineer().GetRepairRate(), 0.0f);
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), 3);
    EXPECT_EQ(officers[0]->GetHealth(), health);
}

TEST(EngineeringOfficer, SpendingStopsAtZero)
{
    tEngineeringShip ship(6);
    ship.Engineer().SetEmergencyRepairs(1);
    EXPECT_TRUE(ship.Engineer().SpendEmergencyRepair());
    EXPECT_FALSE(ship.Engineer().SpendEmergencyRepair());
    EXPECT_EQ(ship.Engineer().GetEmergencyRepairs(), 0);
}

TEST(EngineeringOfficer, ToggleWarpOverloadQueuesTheInvertedFlag)
{
    tEngineeringShip ship(6);
    ASSERT_NE(ship.fSet.GetEngineGroup(), nullptr);
    // Toggling sends the opposite of the current state and leaves the state itself alone: off
    // gives flag 1, and once StartWarpOverload has switched it on the next toggle gives 0.
    ship.Engineer().ToggleWarpOverload();
    ship.Engineer().StartWarpOverload();
    EXPECT_TRUE(ship.Engineer().IsWarpOverloadOn());
    ship.Engineer().ToggleWarpOverload();
    const auto& queued = ship.fServices.fNet.fQueued;
    ASSERT_EQ(queued.size(), 2u);
    for (const auto& message : queued) {
        EXPECT_EQ(message.fId, 15);
        EXPECT_EQ(message.fTarget, ship.fServices.fShipID);
        EXPECT_DOUBLE_EQ(message.fDelay, 0.0);
        // The body is a four-byte mode, low byte first, followed by one flag byte at offset 4; 8
        // is the warp overload's mode.
        ASSERT_EQ(message.fBody.size(), 5u);
        EXPECT_EQ(message.fBody[0], 8);
    }
    EXPECT_EQ(queued[0].fBody[4], 1);
    EXPECT_EQ(queued[1].fBody[4], 0);
    ship.Engineer().StopWarpOverload();
    EXPECT_FALSE(ship.Engineer().IsWarpOverloadOn());
}

}  // namespace nEngineeringOfficerTest

// Repairing ships for prestige on the database server.
#include "Meta/MetaDatabase/AsyncDatabaseProcedures/AsyncDBShipProc/testing/ShipServerBench.h"
#include "Meta/MetaDatabase/StoredProcedures/ShipProcedures/RepairShipsRequest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nDatabaseServerTest {
namespace {

using namespace nStoredProcedureArguments;
using tEvents = std::vector<tShipServerBench::tEvent>;

// The number of the repair procedure, as given to tOneStepProcedure in ShipProcedures.h.
constexpr uint32_t kRepair = 9;

// BPV 100, entries 14 and 0 of 10 boxes wholly damaged: a repair cost of 100 at rate 1.
void Damaged(tShip& ship)
{
    // Only the maxima are set, and the box counts stay at their initial 0. That leaves 20 boxes to
    // repair, 10 in each entry, and the repair plan serves entry 14 before entry 0.
    ship.SetBPV(100);
    ship.GetDamageState().fSystemMaximum[14] = 10;
    ship.GetDamageState().fSystemMaximum[0] = 10;
}

class tShipRepairTest : public testing::Test {
protected:
    // Sends one repair request and gives back only its result code. The effects are read from the
    // stored records through Boxes and the bench's Prestige.
    uint32_t Repair(const nDatabase::tID& character, const std::vector<nDatabase::tID>& ships, const tRateMap& rates)
    {
        return fServer
            .Answer<tRepairShipsRequest::tRepairShipsResponse>(
                kRepair, tRepairShipsRequest(fServer.AskerAddress(), 1, character, ships, rates))
            .GetResult();
    }
    int8_t Boxes(const nDatabase::tID& ship, int entry)
    {
        return fServer.Ship(ship).GetDamageStateConst().fSystemBoxes[entry];
    }

    tShipServerBench fServer;
};

// A character's prestige and a ship's rate before the repair, then the prestige and the boxes of
// entries 14 and 0 after it.
struct tPaymentCase {
    const char* fName;
    int32_t fPrestige;
    double fRate;
    int32_t fPrestigeAfter;
    int8_t fEntry14;
    int8_t fEntry0;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class tRepairPaymentTest : public tShipRepairTest, public testing::WithParamInterface<tPaymentCase> {};

TEST_P(tRepairPaymentTest, PointsFollowTheShareOfTheCostPaid)
{
    ASSERT_TRUE(fServer.Launched());
    const tPaymentCase& c = GetParam();
    const nDatabase::tID character = fServer.AddCharacter(c.fPrestige);
    const nDatabase::tID ship = fServer.AddShip(character, Damaged);
    EXPECT_EQ(Repair(character, {ship}, {{ship, c.fRate}}), 0u);
    EXPECT_EQ(fServer.Prestige(character), c.fPrestigeAfter);
    EXPECT_EQ(Boxes(ship, 14), c.fEntry14);
    EXPECT_EQ(Boxes(ship, 0), c.fEntry0);
    // Expected in every case, even in NoPrestige, where nothing is paid and no box is repaired.
    EXPECT_EQ(fServer.Events(), (tEvents{{1, 0}, {0, 7}}));
    EXPECT_TRUE(fServer.NothingHeld());
}

// The points are the share of the cost paid times the 20 missing boxes. HalfCost pays 50 of 100
// and gets 10 points, all of which go to entry 14. ThirdAtDoubleRate pays 67 of 200, and 0.335 x
// 20 = 6.7 gives 6 whole points.
INSTANTIATE_TEST_SUITE_P(
    Cases, tRepairPaymentTest,
    testing::Values(tPaymentCase{"FullCost", 1000, 1.0, 900, 10, 10}, tPaymentCase{"HalfCost", 50, 1.0, 0, 10, 0},
                    tPaymentCase{"ThirdAtDoubleRate", 67, 2.0, 0, 6, 0}, tPaymentCase{"NoPrestige", 0, 1.0, 0, 0, 0}),
    [](const testing::TestParamInfo<tPaymentCase>& info) { return std::string(info.param.fName); });

TEST_F(tShipRepairTest, ShipsWithoutAUsableRateAreSkippedAndTheOthersPaid)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID character = fServer.AddCharacter(1000);
    const nDatabase::tID none = fServer.AddShip(character, Damaged);
    const nDatabase::tID negative = fServer.AddShip(character, Damaged);
    const nDatabase::tID nan = fServer.AddShip(character, Damaged);
    const nDatabase::tID good = fServer.AddShip(character, Damaged);
    // The first ship has no rate at all, the others a negative one, NaN and a good one. NaN needs
    // a case of its own because a test such as rate < 0 is false for it.
    const tRateMap rates{{negative, -1.0}, {nan, std::numeric_limits<double>::quiet_NaN()}, {good, 1.0}};
    EXPECT_EQ(Repair(character, {none, negative, nan, good}, rates), 0u);
    // Only the last ship is charged, 100 from 1000. It stands at the end of the list, so a skipped
    // ship must not end the work on those after it.
    EXPECT_EQ(fServer.Prestige(character), 900);
    for (const nDatabase::tID& skipped : {none, negative, nan})
        EXPECT_EQ(Boxes(skipped, 14), 0);
    EXPECT_EQ(Boxes(good, 14), 10);
    EXPECT_EQ(fServer.Events(), (tEvents{{1, 0}, {0, 7}}));
    EXPECT_TRUE(fServer.NothingHeld());
}

// The request succeeds with result 0 but has no effect: neither character pays, the ship keeps its
// damage and no event goes out.
TEST_F(tShipRepairTest, AnotherCharactersShipStaysUnheldAndUnchanged)
{
    ASSERT_TRUE(fServer.Launched());
    const nDatabase::tID character = fServer.AddCharacter(1000);
    const nDatabase::tID other = fServer.AddCharacter(1000);
    const nDatabase::tID ship = fServer.AddShip(other, Damaged);
    EXPECT_EQ(Repair(character, {ship}, {{ship, 1.0}}), 0u);
    EXPECT_EQ(Boxes(ship, 14), 0);
    EXPECT_EQ(fServer.Prestige(character), 1000);
    EXPECT_EQ(fServer.Prestige(other), 1000);
    EXPECT_TRUE(fServer.Events().empty());
    EXPECT_TRUE(fServer.NothingHeld());
}

}  // namespace
}  // namespace nDatabaseServerTest

namespace nDatabaseServerTest {
namespace {

// Four equal requests are sent without waiting in between. The first to run pays 100 and repairs
// the ship, and the others must then find nothing left to pay for. If two worked from the same
// damaged record, the ship could be charged twice or one write could cover the other.
TEST(tConcurrentRepairTest, RepairsOfOneShipAtOnceRunOneAfterTheOther)
{
    tShipServerBench server(nServerTest::tServerTestBench::kUnlimited);
    ASSERT_TRUE(server.Launched());
    const nDatabase::tID character = server.AddCharacter(1000);
    const nDatabase::tID ship = server.AddShip(character, Damaged);
    const tRepairShipsRequest request(server.AskerAddress(), 1, character, {ship}, {{ship, 1.0}});
    constexpr size_t kRepairs = 4;
    for (size_t i = 0; i < kRepairs; ++i)
        server.Send(kRepair, request);
    server.WaitForAnswers(kRepairs);
    EXPECT_EQ(server.Prestige(character), 900);
    EXPECT_EQ(server.Ship(ship).GetDamageStateConst().fSystemBoxes[0], 10);
    // Polled instead of checked at once, because a hold may be given back shortly after its answer
    // has arrived.
    server.Bench().WaitFor([&] { return server.NothingHeld(); }, "the holds given back");
}

}  // namespace
}  // namespace nDatabaseServerTest

/*
 * Drives the schedule alone, without a relay or a clock, by passing the elapsed years directly.
 * The tables mix class types and first years out of order, so that filtering, sorting and single
 * release all show in the names taken.
 */
#include "Meta/Servers/Ship/ShipSchedule.h"

#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"
#include "Meta/Servers/Ship/testing/ShipTableRows.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSpecTableTest::Table;

using nShipTest::Fighter;
using nShipTest::Row;

class ShipScheduleTest : public nSpecTableTest::tSpecLoaderTest {};

TEST_F(ShipScheduleTest, FrigatesToStarbasesByFirstYearInTableOrder)
{
    const tMetaSpecLoader& loader =
        Load(Table({Row("B2", "DESTROYER", 2), Row("A1", "FRIGATE", 1), Row("Sh", "SHUTTLE", 1), Row("Pf", "PF", 1),
                    Row("Fr", "FREIGHTER", 1), Row("Mo", "MONSTER", 1), Row("Pl", "PLANET", 1), Row("Sp", "SPECIAL", 1),
                    Row("C1", "STARBASE", 1), Row("Z0", "HEAVY_CRUISER", 0), Row("Late", "CARRIER", 40)}),
             Table({Fighter("F2", 2), Fighter("F1", 1), Fighter("G1", 1)}));
    tShipSchedule schedule(loader);
    // Five of the eleven ship rows count: B2, A1, C1, Z0 and Late. Fighters are not filtered.
    EXPECT_EQ(schedule.PendingShips(), 5u);
    EXPECT_EQ(schedule.PendingFighters(), 3u);
    // The first year's rows are released and taken without a word.
    schedule.Release(0);
    EXPECT_EQ(nShipTest::NewShipNames(schedule), (std::vector<std::string>{"Z0"}));
    EXPECT_TRUE(nShipTest::NewFighterNames(schedule).empty());
    schedule.Release(1);
    // The repeat must add nothing; A1 and C1 appear once below.
    schedule.Release(1);
    EXPECT_EQ(nShipTest::NewShipNames(schedule), (std::vector<std::string>{"A1", "C1"}));
    EXPECT_EQ(nShipTest::NewFighterNames(schedule), (std::vector<std::string>{"F1", "G1"}));
    EXPECT_TRUE(nShipTest::NewShipNames(schedule).empty());
    // Years may pass unseen: everything due comes at once, by first year.
    schedule.Release(39);
    EXPECT_EQ(nShipTest::NewShipNames(schedule), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(nShipTest::NewFighterNames(schedule), (std::vector<std::string>{"F2"}));
    // Late has first year 40 and is still pending at 39, one year short.
    EXPECT_EQ(schedule.PendingShips(), 1u);
    EXPECT_EQ(schedule.PendingFighters(), 0u);
}

}  // namespace

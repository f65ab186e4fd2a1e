#include "Meta/Servers/Ship/ShipSchedule.h"

#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nSpecTableTest::ShipLine;
using nSpecTableTest::Table;

std::string Row(const std::string& name, const std::string& classType, int firstYear)
{
    return ShipLine({{3, name}, {4, classType}, {7, std::to_string(firstYear)}});
}

std::string Fighter(const std::string& name, int firstYear)
{
    return "Vehlani\t" + name + "\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t0\t-\t-\t0\t1\t0\t0\t0\t0\t5\t0\t" +
           std::to_string(firstYear);
}

class ShipScheduleTest : public nSpecTableTest::tSpecLoaderTest {
protected:
    std::vector<std::string> TakeShips(tShipSchedule& schedule)
    {
        std::vector<tSpecEntry> rows;
        schedule.TakeNewShips(rows);
        std::vector<std::string> names;
        for (const tSpecEntry& row : rows)
            names.push_back(row.fClassName);
        return names;
    }
    std::vector<std::string> TakeFighters(tShipSchedule& schedule)
    {
        std::vector<tFighterSpecEntry> rows;
        schedule.TakeNewFighters(rows);
        std::vector<std::string> names;
        for (const tFighterSpecEntry& row : rows)
            names.push_back(row.fName);
        return names;
    }
};

TEST_F(ShipScheduleTest, FrigatesToStarbasesByFirstYearInTableOrder)
{
    const tMetaSpecLoader& loader =
        Load(Table({Row("B2", "DESTROYER", 2), Row("A1", "FRIGATE", 1), Row("Sh", "SHUTTLE", 1), Row("Pf", "PF", 1),
                    Row("Fr", "FREIGHTER", 1), Row("Mo", "MONSTER", 1), Row("Pl", "PLANET", 1),
                    Row("Sp", "SPECIAL", 1), Row("C1", "STARBASE", 1), Row("Z0", "HEAVY_CRUISER", 0),
                    Row("Late", "CARRIER", 40)}),
             Table({Fighter("F2", 2), Fighter("F1", 1), Fighter("G1", 1)}));
    tShipSchedule schedule(loader);
    EXPECT_EQ(schedule.PendingShips(), 5u);
    EXPECT_EQ(schedule.PendingFighters(), 3u);
    // The first year's rows are released and taken without a word.
    schedule.Release(0);
    EXPECT_EQ(TakeShips(schedule), (std::vector<std::string>{"Z0"}));
    EXPECT_TRUE(TakeFighters(schedule).empty());
    schedule.Release(1);
    schedule.Release(1);
    EXPECT_EQ(TakeShips(schedule), (std::vector<std::string>{"A1", "C1"}));
    EXPECT_EQ(TakeFighters(schedule), (std::vector<std::string>{"F1", "G1"}));
    EXPECT_TRUE(TakeShips(schedule).empty());
    // Years may pass unseen: everything due comes at once, by first year.
    schedule.Release(39);
    EXPECT_EQ(TakeShips(schedule), (std::vector<std::string>{"B2"}));
    EXPECT_EQ(TakeFighters(schedule), (std::vector<std::string>{"F2"}));
    EXPECT_EQ(schedule.PendingShips(), 1u);
    EXPECT_EQ(schedule.PendingFighters(), 0u);
}

}  // namespace

/*
 * Runs yards over a loader filled with two ship lines, an FF with 70 in column 5 and a CA with
 * 150, and checks the list, the report and the yard's race and loader. The loader's draws come
 * from a queue, which makes the generated names predictable.
 */
#include "Meta/Servers/Ship/ShipYard.h"

#include "Meta/MetaDatabase/testing/SpecLoaderFixture.h"
#include "Meta/MetaDatabase/testing/SpecTableLines.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSpecTableTest::ShipLine;
using nSpecTableTest::Table;
using tParams = tMetaSpecLoader::tCreateShipParams;

class ShipYardTest : public nSpecTableTest::tSpecLoaderTest {
protected:
    tMetaSpecLoader& Yard()
    {
        tMetaSpecLoader& loader =
            Load(Table({ShipLine({{3, "FF"}, {4, "FRIGATE"}, {5, "70"}}), ShipLine({{3, "CA"}, {5, "150"}})}));
        loader.SetCurrentTime(tCurrentTime(4, 1, 60000, 2163, 0, 7, 20));
        // An empty queue draws 0, so a test that leaves fDraws alone still gets a fixed result.
        // The function keeps a pointer to the fixture and must not be called after it is gone.
        loader.SetDraw([this] {
            const int32_t draw = fDraws.empty() ? 0 : fDraws.front();
            if (!fDraws.empty())
                fDraws.pop_front();
            return draw;
        });
        return loader;
    }
    std::deque<int32_t> fDraws;
};

TEST_F(ShipYardTest, NoFittingRowAppendsNothingThenAWiderRequestSucceeds)
{
    tShipYard yard(0, &Yard());
    // One ship is in the list beforehand, so the size of 1 shows that a failed creation neither
    // adds nor removes, and the later CA lands at index 1.
    std::vector<tShip> ships(1);
    // Listening posts only: the search gives up.
    EXPECT_FALSE(yard.CreateShip(ships, tParams(0, 200, 13, 13, 1, 0)));
    EXPECT_EQ(ships.size(), 1u);
    EXPECT_NE(Messages().find("0 failed the validate in Meta/Servers/Ship/ShipYard.cpp("), std::string::npos)
        << Messages();
    EXPECT_TRUE(yard.CreateShip(ships, tParams(0, 200, 3, 11, 2, 0)));
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[1].GetShipClassName(), "CA");
    EXPECT_EQ(ships[1].GetRace(), 0);
    EXPECT_EQ(ships[1].GetTurnCreated(), 4);
}

TEST_F(ShipYardTest, EachCreationDrawsItsOwnName)
{
    tShipYard yard(0, &Yard());
    // The first creation draws 1 and gets Vehlani2, the second draws 0 and gets Vehlani1.
    fDraws = {1, 0};
    std::vector<tShip> ships;
    EXPECT_TRUE(yard.CreateShip(ships, tParams(60, 80, 3, 3, 1, 0)));
    EXPECT_TRUE(yard.CreateShip(ships, tParams(60, 80, 3, 3, 1, 0)));
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[0].GetName(), "Vehlani2");
    EXPECT_EQ(ships[1].GetName(), "Vehlani1");
    EXPECT_EQ(ships[0].GetShipClassName(), "FF");
}

TEST_F(ShipYardTest, ACopyBuildsForTheSameRaceWithTheSameLoader)
{
    tMetaSpecLoader& loader = Yard();
    const tShipYard yard(5, &loader);
    tShipYard copy(yard);
    EXPECT_EQ(copy.GetRace(), 5);
    EXPECT_EQ(copy.GetSpecLoader(), &loader);
    tShipYard assigned;
    EXPECT_EQ(assigned.GetSpecLoader(), nullptr);
    assigned = copy;
    // Assigning a yard to itself must leave its race and loader as they were.
    assigned = assigned;
    EXPECT_EQ(assigned.GetRace(), 5);
    EXPECT_EQ(assigned.GetSpecLoader(), &loader);
    // No row of race 5.
    std::vector<tShip> ships;
    EXPECT_FALSE(assigned.CreateShip(ships, tParams()));
    EXPECT_TRUE(ships.empty());
}

}  // namespace

/*
 * Checks the label's parts over a table of class, ship and race, and its cut at the length limit,
 * with the adjustments loaded as a string entry of three variants.
 */
#include "ui/FleetShipName.h"

#include "ui/WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace nFleetShipNameTest {

class FleetShipNameTest : public nWidgetTest::WidgetTest {};

TEST_F(FleetShipNameTest, TheRacesAdjustmentTheClassFromItsThirdCharacterAndTheName)
{
    // Lines that begin with "||" add variants to the entry above: race 0 is Scout, 1 is Raider and
    // 2 is Warship.
    LoadStrings(u"|FleetAdjustments|Scout\n||Raider\n||Warship\n");
    const struct {
        const char* fClass;
        const char* fShip;
        int32_t fRace;
        std::string fShown;
    } kCases[] = {
        {"D-D7", "KVR Daring", 2, "WarshipD7 Daring"},
        {"D-D7", "KVR Daring", 0, "ScoutD7 Daring"},
        {"F-CA", "2nd Hammer", 5, "CA Hammer"},  // no variant for race 5
        {"F-CA", "2nd Hammer", -1, "CA Hammer"},
        {"F-CA", "HMS Victory", 1, "RaiderCA Victory"},
        {"F-CA", "The SNV Star", 1, "RaiderCA SNV Star"},  // the first four characters go
        {"F-CA", "12", 1, "RaiderCA 12"},                  // a number without a space stays
        {"F-", "Lone", 1, "Raider Lone"},
        {"X", "Lone", 1, "Raider Lone"},  // too short: no class part
        {"", "", 1, "Raider "},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(FormatShipName(c.fClass, c.fShip, c.fRace), c.fShown) << c.fClass << " / " << c.fShip;
}

TEST_F(FleetShipNameTest, ALongNameIsCutToTheLabelsLength)
{
    // "XX" is dropped from the class. The 30 C's and the space fill 31 of the 39 characters, which
    // leaves room for 8 N's.
    const std::string name = FormatShipName("XX" + std::string(30, 'C'), std::string(30, 'N'), 0);
    EXPECT_EQ(name, std::string(30, 'C') + " " + std::string(kFleetShipNameLength - 31, 'N'));
}

}  // namespace nFleetShipNameTest

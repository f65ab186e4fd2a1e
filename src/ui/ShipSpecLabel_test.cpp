/*
 * Checks the label's two sources, the range limits of race and hull, and the length cut, using
 * specs built by the Spec helper.
 */
#include "ui/ShipSpecLabel.h"

#include "entity/specs/ShipEnums.h"
#include "entity/specs/ShipSpecs.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace nShipSpecLabelTest {

tShipSpecs Spec(const std::string& uiName, int32_t race, int32_t hull)
{
    tShipSpecs spec;
    // Copies at most size - 1 characters, so a longer name leaves the field's last byte as it was.
    std::strncpy(spec.fUIName, uiName.c_str(), sizeof spec.fUIName - 1);
    spec.fRaceType = race;
    spec.fHullType = hull;
    return spec;
}

TEST(ShipSpecLabel, TheUINameElseTheRaceLetterAndHullAbbreviationFollowTheBase)
{
    // Expected letters and abbreviations are read from the tables themselves, so renaming an entry
    // there does not break these cases.
    const struct {
        const char* fLabel;
        tShipSpecs fSpec;
        const char* fBase;
        std::string fExpected;
    } kCases[] = {
        {"UI name", Spec("VCA", 0, 2), "HULL_", "HULL_VCA"},
        {"letter and hull", Spec("", 1, 2), "WEAPONS_", std::string("WEAPONS_") + kRaceLetters[1] + kHullTypeNames[2]},
        {"race 8", Spec("", 8, 0), "", std::string(1, kRaceLetters[8]) + kHullTypeNames[0]},
        {"race 9 has no letter", Spec("", 9, 3), "HULL_", std::string("HULL_") + kHullTypeNames[3]},
        {"no race", Spec("", -1, 41), "HULL_", std::string("HULL_") + kHullTypeNames[41]},
        {"hull 42 has no abbreviation", Spec("", 0, 42), "HULL_", std::string("HULL_") + kRaceLetters[0]},
        {"no hull", Spec("", 2, -1), "HULL_", std::string("HULL_") + kRaceLetters[2]},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(BuildShipSpecLabel(c.fSpec, c.fBase), c.fExpected) << c.fLabel;
}

TEST(ShipSpecLabel, ALongNameIsCutAndAnUnterminatedOneReadNoFurther)
{
    tShipSpecs spec = Spec(std::string(200, 'A'), 0, 0);
    // "HULL_" takes 5 of the 63 characters, leaving 58 for the name.
    EXPECT_EQ(BuildShipSpecLabel(spec, "HULL_"), "HULL_" + std::string(kShipSpecLabelLength - 5, 'A'));
    // Fills the last byte too, leaving no terminator: a scan without a limit would run past the
    // field.
    std::memset(spec.fUIName, 'B', sizeof spec.fUIName);
    const std::string label = BuildShipSpecLabel(spec, "");
    EXPECT_EQ(label, std::string(kShipSpecLabelLength, 'B'));
}

}  // namespace nShipSpecLabelTest

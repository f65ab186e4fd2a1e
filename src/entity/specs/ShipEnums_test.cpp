/*
 * Pins the order and spelling of the ship name tables and checks their lookups both ways, text to
 * index through LookupName and index to text through NameOf. The ship table reader stores these
 * indexes in its records, so moving a name within a table changes what a row means. The tests
 * share no state and can run in any order.
 */
#include "entity/specs/ShipEnums.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>

namespace {

TEST(ShipEnums, RaceLookupIgnoresCaseAndKnowsAllRaces)
{
    EXPECT_EQ(LookupName("VEHLANI", kRaceNames, -1), 0);
    EXPECT_EQ(LookupName("vehlani", kRaceNames, -1), 0);
    EXPECT_EQ(LookupName("All Races", kRaceNames, -1), 17);
    EXPECT_EQ(LookupName("all races", kRaceNames, -1), 17);
    EXPECT_EQ(LookupName("Nevra", kRaceNames, -1), 14);
}

TEST(ShipEnums, SpecialRoleQInEitherCaseGivesThirteen)
{
    // The table matches at 13 and again at 14, and the lookup gives the first match. No text
    // therefore leads to 14, and only NameOf shows that entry.
    EXPECT_EQ(LookupName("q", kSpecialRoleNames, -1), 13);
    EXPECT_EQ(LookupName("Q", kSpecialRoleNames, -1), 13);
    EXPECT_STREQ(NameOf(kSpecialRoleNames, 14), "Q");
}

TEST(ShipEnums, EmptyTextOrNoMatchGivesTheDefault)
{
    // Two defaults show that the caller's value comes back as given, even 0, which is also the
    // index of Vehlani. A shortened name and one with a blank after it both miss, so callers have
    // to trim the text first.
    for (const int32_t fallback : {-1, 0}) {
        EXPECT_EQ(LookupName("", kRaceNames, fallback), fallback);
        EXPECT_EQ(LookupName("Vehlan", kRaceNames, fallback), fallback);
        EXPECT_EQ(LookupName("Vehlani ", kRaceNames, fallback), fallback);
        EXPECT_EQ(LookupName("XX", kHullTypeNames, fallback), fallback);
    }
}

TEST(ShipEnums, LetterStringAndTableOrders)
{
    EXPECT_STREQ(kRaceLetters, "VDSPYRQTBMCLKONX--");
    // One letter stands for each race index: Nevra is 14 and the letter at 14 is N. The last two
    // places hold dashes.
    EXPECT_EQ(std::string(kRaceLetters).size(), static_cast<std::size_t>(kRaceCount));
    EXPECT_STREQ(kRaceFullNames[6], "Inter-Steller Ulvenrest");
    EXPECT_STREQ(kRacePluralNames[1], "Drakeths");
    EXPECT_STREQ(kHullTypeNames[14], "MDM");
    EXPECT_STREQ(kHullTypeNames[27], "KDEAD");
    EXPECT_STREQ(kHullTypeNames[41], "UNKNOWN");
    // The shuttle hulls of races 0 to 8 are the race letter and "SH".
    for (int32_t race = 0; race <= 8; ++race)
        EXPECT_EQ(std::string(kHullTypeNames[31 + race]), std::string(1, kRaceLetters[race]) + "SH") << race;
    EXPECT_STREQ(kClassTypeNames[8], "NEW_HEAVY_CRUISER");
    EXPECT_STREQ(kClassTypeNames[19], "SPECIAL");
    EXPECT_EQ(LookupName("H", kTurnModeNames, -1), 8);
    EXPECT_EQ(LookupName("aa", kTurnModeNames, -1), 0);
    EXPECT_EQ(NameOf(kTurnModeNames, 9), nullptr);
    EXPECT_EQ(NameOf(kTurnModeNames, -1), nullptr);
}

TEST(ShipEnums, HullTypesAreTheIndexesOfTheirNames)
{
    const std::pair<tHullType, const char*> cases[] = {
        {kHullFF, "FF"},
        {kHullDN, "DN"},
        {kHullF, "F"},
        {kHullSB, "SB"},
        {kHullKSD, "KSD"},
        {kHullMSG, "MSG"},
        {kHullMDM, "MDM"},
        {kHullMSS, "MSS"},
        {kHullFTR, "FTR"},
        {kHullSHT, "SHT"},
        {kHullPlanet, "Planet"},
        {kHullStar, "Star"},
        {kHullAsteroid, "Asteroid"},
        {kHullBOX, "BOX"},
        {kHullUnknown, "UNKNOWN"},
    };
    // The lookup gives the first match, so this also fails when an earlier hull carries the same
    // name.
    for (const auto& [hull, name] : cases)
        EXPECT_EQ(LookupName(name, kHullTypeNames, -1), hull) << name;
    // Planet is the first entry after the ship hulls, so its index equals their count.
    EXPECT_EQ(kShipHullTypeCount, LookupName("Planet", kHullTypeNames, -1));
}

TEST(ShipEnums, BasePlanetAndStarTraitsFollowTheNames)
{
    const std::set<std::string> bases = {"SB", "BS", "BT", "KLP", "KDP", "KSD"};
    const std::set<std::string> planetOrStar = {"Planet", "Star"};
    for (int32_t hull = 0; hull < kHullTypeCount; ++hull) {
        const std::string name = kHullTypeNames[static_cast<std::size_t>(hull)];
        const tHullTraits traits = HullTraitsOf(hull);
        EXPECT_EQ(traits.fStarbaseRange, bases.count(name) == 1) << name;
        EXPECT_EQ(traits.fPlanetOrStar, planetOrStar.count(name) == 1) << name;
        // Checked one way only: a base, planet or star must not be mobile, but the other hulls may
        // be either.
        if (traits.fStarbaseRange || traits.fPlanetOrStar)
            EXPECT_FALSE(traits.fMobile) << name;
    }
    // A hull name the table doesn't know is stored as -1, so the traits have to accept an index on
    // either side of the table.
    for (const int32_t outside : {-1, kHullTypeCount}) {
        EXPECT_FALSE(HullTraitsOf(outside).fStarbaseRange) << outside;
        EXPECT_FALSE(HullTraitsOf(outside).fPlanetOrStar) << outside;
    }
}

TEST(ShipEnums, RacesAreTheIndexesOfTheirNamesAndCountsEndAtTheirLastRace)
{
    const std::pair<tRace, const char*> cases[] = {
        {kRaceVehlani, "Vehlani"}, {kRaceSevrani, "Sevrani"}, {kRaceTovashi, "Tovashi"},    {kRaceMarauth, "Marauth"},
        {kRaceMonster, "Monster"}, {kRaceNeutral, "Neutral"}, {kRaceAllRaces, "All Races"},
    };
    for (const auto& [race, name] : cases)
        EXPECT_EQ(LookupName(name, kRaceNames, -1), race) << name;
    // Each count is one more than the index of its last race, so count - 1 must name that race.
    EXPECT_STREQ(kRaceNames[kPlayableRaceCount - 1], "Tovashi");
    EXPECT_STREQ(kRaceNames[kLetteredRaceCount - 1], "Marauth");
    EXPECT_STREQ(kRaceNames[kRecordRaceCount - 1], "Monster");
    EXPECT_STREQ(kRaceNames[kRaceMonster], "Monster");
    EXPECT_EQ(NameOf(kRaceNames, kRaceNone), nullptr);
}

}  // namespace

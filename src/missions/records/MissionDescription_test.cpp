/*
 * Exercises the mission records: the team list of a description and its copying, the comparison of
 * map cells, the byte form of a location, and the constructor of a team spec. The description
 * cases compare the pointers from GetTeam as well as the values, because ownership shows only
 * there. The constructor is tested by a parameterized suite in which each case looks at one field
 * of the same fully filled spec.
 */
#include "common/Log/LogTestSupport.h"
#include "missions/records/MissionRecords.h"
#include "missions/records/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nStreamTest::tBytes;

// Gives the spec one ship as well, so the copy tests also cover data nested inside a team.
tTeamSpec Team(const std::string& name, int32_t players)
{
    tTeamSpec team;
    team.fName = name;
    team.fPlayerCount = players;
    team.fStrength = tStrength({tShipStrength(1, 2, 3, 4)});
    return team;
}

TEST(MissionDescriptionTest, TeamsArePlayableFromOnePlayer)
{
    tMissionDescription description;
    // With no teams even index 0 is outside, and the fallback to the first slot finds it empty.
    EXPECT_EQ(description.GetTeam(0), nullptr);
    EXPECT_EQ(description.GetTeam(-1), nullptr);
    // Of the teams with 0, 1 and 2 players the last two count as playable, hence 3 teams and 2
    // playable ones below.
    for (int32_t players : {0, 1, 2})
        EXPECT_TRUE(description.AddTeam(Team("t" + std::to_string(players), players)));
    EXPECT_EQ(description.GetTeamCount(), 3);
    EXPECT_EQ(description.GetPlayableTeamCount(), 2);
    ASSERT_NE(description.GetTeam(2), nullptr);
    EXPECT_EQ(description.GetTeam(2)->fName, "t2");
    // 3 is the first index past the last team; 5 and -1 lie further out on either side.
    for (int32_t outside : {3, 5, -1})
        EXPECT_EQ(description.GetTeam(outside), description.GetTeam(0)) << outside;
    EXPECT_EQ(description.GetTeam(0)->fName, "t0");
}

TEST(MissionDescriptionTest, DefaultsAreDefined)
{
    const tMissionDescription description;
    // The description sets its own starting location, which differs from the 0, 63, 1 of a default
    // tMetaLocationSpec.
    EXPECT_EQ(description.fLocation, tMetaLocationSpec(0, 1, 63));
    EXPECT_EQ(description.fMissionType, 0);
    EXPECT_EQ(description.fRaceMask, 0u);
    EXPECT_EQ(description.fFirstWord, 0);
    EXPECT_EQ(description.fOneWord, 0);
    for (int32_t word : description.fEightWords)
        EXPECT_EQ(word, 0);
    for (int32_t word : description.fTwoWords)
        EXPECT_EQ(word, 0);
    EXPECT_EQ(description.GetTeamCount(), 0);
    EXPECT_EQ(description.GetPlayableTeamCount(), 0);
}

TEST(MissionDescriptionTest, CopiesOwnTheirTeams)
{
    tMissionDescription source;
    source.fTitle = "Rescue";
    source.fEightWords[4] = 12;
    // In field order: width 40, height 30, one object, the name, and no text lines.
    source.fMaps.push_back({40, 30, {tMapObject(3, 1, 2, true, 5, 6, "sun")}, "Map A", nullptr});
    source.fEntries.push_back({{1, 2, 3}});
    source.AddTeam(Team("a", 1));
    source.AddTeam(Team("b", 0));
    {
        // The copy lives only in this inner block. If it shared its specs with the source, its
        // destruction would free them and the checks after the block would fail.
        const tMissionDescription copy(source);
        ASSERT_EQ(copy.GetTeamCount(), 2);
        EXPECT_EQ(copy.GetPlayableTeamCount(), 1);
        for (int32_t i = 0; i < 2; ++i) {
            // Different addresses with equal contents are what a deep copy must show.
            EXPECT_NE(copy.GetTeam(i), source.GetTeam(i));
            EXPECT_TRUE(*copy.GetTeam(i) == *source.GetTeam(i));
        }
        EXPECT_EQ(copy.fTitle, "Rescue");
        EXPECT_EQ(copy.fEightWords[4], 12);
        ASSERT_EQ(copy.fMaps.size(), 1u);
        EXPECT_EQ(copy.fMaps[0].fObjects[0].fCell.fName, "sun");
        EXPECT_EQ(copy.fEntries, source.fEntries);
    }
    ASSERT_NE(source.GetTeam(1), nullptr);
    EXPECT_EQ(source.GetTeam(1)->fName, "b");
    EXPECT_EQ(source.GetTeam(0)->fStrength.fShips.size(), 1u);
}

TEST(MissionDescriptionTest, AssignmentReplacesTeamsAndSelfAssignmentKeepsThem)
{
    tMissionDescription target;
    for (int32_t i = 0; i < 3; ++i)
        target.AddTeam(Team("old", 1));
    tMissionDescription source;
    source.AddTeam(Team("new", 0));
    target = source;  // the three old specs are freed (the CI build's leak check)
    EXPECT_EQ(target.GetTeamCount(), 1);
    EXPECT_EQ(target.GetPlayableTeamCount(), 0);
    EXPECT_EQ(target.GetTeam(0)->fName, "new");
    // Index 1 held an old team before the assignment; now it lies outside the single team and
    // answers the first.
    EXPECT_EQ(target.GetTeam(1), target.GetTeam(0));

    tTeamSpec* before = target.GetTeam(0);
    // Through the alias both sides of the assignment are one object, without the plain
    // self-assignment that some compilers warn about.
    tMissionDescription& alias = target;
    target = alias;
    // The same address shows that the spec was left alone, not replaced by an equal copy.
    EXPECT_EQ(target.GetTeam(0), before);
    EXPECT_EQ(target.GetTeamCount(), 1);
}

TEST(MissionDescriptionTest, TheTwentyFirstTeamIsRefusedWithAReport)
{
    tTestLogFile log;
    tMissionDescription description;
    for (int32_t i = 0; i < tMissionDescription::kMaxTeams; ++i)
        ASSERT_TRUE(description.AddTeam(Team("t", 1)));
    // Filling the list exactly to its limit must not report anything; only the next team may.
    EXPECT_EQ(log.Messages().find("failed the validate"), std::string::npos);
    EXPECT_FALSE(description.AddTeam(Team("extra", 1)));
    EXPECT_EQ(description.GetTeamCount(), 20);
    // The refused team has a player, so 20 here shows that it was turned away before the playable
    // count was raised.
    EXPECT_EQ(description.GetPlayableTeamCount(), 20);
    EXPECT_NE(log.Messages().find("fTeamCount < kMaxTeams failed the validate"), std::string::npos);
}

TEST(MapCellTest, CellsCompareByKindAndValue)
{
    const tMapCell cell;
    EXPECT_EQ(cell.fKind, 0);
    EXPECT_EQ(cell.fValue, -1);
    EXPECT_EQ(cell.fThirdWord, 0);
    EXPECT_EQ(cell.fName, "");
    // The third word and the name differ, yet the cells are equal; each of the next two lines
    // changes one field that does count.
    EXPECT_TRUE(tMapCell(1, 2, 3, "a") == tMapCell(1, 2, 9, "b"));
    EXPECT_FALSE(tMapCell(1, 2, 3, "a") == tMapCell(1, 3, 3, "a"));
    EXPECT_FALSE(tMapCell(1, 2, 3, "a") == tMapCell(2, 2, 3, "a"));

    // The position stands between the kind and the value in the argument list, so distinct numbers
    // are used to expose a mix-up.
    const tMapObject object(4, 10, 11, true, 5, 6, "wreck");
    EXPECT_EQ(object.fCell, tMapCell(4, 5, 6, "wreck"));
    // The comparison above ignores the third word and the name, so they need checks of their own.
    EXPECT_EQ(object.fCell.fThirdWord, 6);
    EXPECT_EQ(object.fCell.fName, "wreck");
    EXPECT_EQ(object.fX, 10);
    EXPECT_EQ(object.fY, 11);
    EXPECT_TRUE(object.fFlag);
    const tMapObject none;
    EXPECT_EQ(none.fX, 0);
    EXPECT_EQ(none.fY, 0);
    EXPECT_FALSE(none.fFlag);
    EXPECT_EQ(none.fCell.fValue, -1);
}

TEST(MetaLocationSpecTest, DefaultsAndBody)
{
    const tMetaLocationSpec spec;
    EXPECT_EQ(spec, tMetaLocationSpec(0, 63, 1));
    // Twelve bytes, lowest byte first: 1 is 01 00 00 00, -2 is FE FF FF FF, and 63 is 3F 00 00 00.
    const tBytes golden = {0x01, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x3F, 0, 0, 0};
    EXPECT_EQ(nStreamTest::Written(tMetaLocationSpec(1, -2, 63), 0), golden);
    tMetaLocationSpec back;
    nStreamTest::ReadInto(back, golden, 0);
    EXPECT_EQ(back, tMetaLocationSpec(1, -2, 63));
    nStreamTest::ExpectEveryCutThrows<tMetaLocationSpec>(golden, 0);
}

// Each argument of the full constructor and the field it must land in.
struct tTeamArgumentCase {
    const char* fName;
    // A plain function pointer suffices because the lambdas below capture nothing.
    bool (*fHolds)(const tTeamSpec&);
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const tTeamArgumentCase& c, std::ostream* os)
{
    *os << c.fName;
}

const std::string kBriefings[tTeamSpec::kBriefingCount] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"};

tTeamSpec FullTeam()
{
    // The integers 11 to 14 and the fractions 1.5 to 4.5 are all distinct, so two swapped numbers
    // of one type fail their cases. The fractions are exact in binary, which lets the cases
    // compare them with ==.
    return tTeamSpec("name", 11, 1.5f, true, 12, 2.5f, tStrength({tShipStrength(), tShipStrength()}), 3.5f, 13, 14,
                     4.5f, "title", kBriefings, true);
}

class TeamSpecArgumentTest : public ::testing::TestWithParam<tTeamArgumentCase> {};

TEST_P(TeamSpecArgumentTest, LandsInItsOwnField)
{
    EXPECT_TRUE(GetParam().fHolds(FullTeam()));
    // A check that also held for a default spec would pass even if the argument were dropped, so
    // it must fail there.
    EXPECT_FALSE(GetParam().fHolds(tTeamSpec()));
}

// The last argument names each test after its field; GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Arguments, TeamSpecArgumentTest,
    ::testing::Values(
        tTeamArgumentCase{"Name", [](const tTeamSpec& t) { return t.fName == "name"; }},
        tTeamArgumentCase{"TeamWord", [](const tTeamSpec& t) { return t.fTeamWord == 11; }},
        tTeamArgumentCase{"TeamValue", [](const tTeamSpec& t) { return t.fTeamValue == 1.5f; }},
        tTeamArgumentCase{"TeamFlag", [](const tTeamSpec& t) { return t.fTeamFlag; }},
        tTeamArgumentCase{"PlayerCount", [](const tTeamSpec& t) { return t.fPlayerCount == 12; }},
        tTeamArgumentCase{"SecondValue", [](const tTeamSpec& t) { return t.fSecondValue == 2.5f; }},
        tTeamArgumentCase{"Strength", [](const tTeamSpec& t) { return t.fStrength.fShips.size() == 2; }},
        tTeamArgumentCase{"RaceChoiceValue", [](const tTeamSpec& t) { return t.fRaceChoiceValue == 3.5f; }},
        tTeamArgumentCase{"RaceChoiceWord", [](const tTeamSpec& t) { return t.fRaceChoiceWord == 13; }},
        tTeamArgumentCase{"AnnouncedWord", [](const tTeamSpec& t) { return t.fAnnouncedWord == 14; }},
        tTeamArgumentCase{"LastValue", [](const tTeamSpec& t) { return t.fLastValue == 4.5f; }},
        tTeamArgumentCase{"Title", [](const tTeamSpec& t) { return t.fTitle == "title"; }},
        tTeamArgumentCase{"Briefings",
                          [](const tTeamSpec& t) { return t.fBriefings[0] == "b0" && t.fBriefings[9] == "b9"; }},
        tTeamArgumentCase{"SecondFlag", [](const tTeamSpec& t) { return t.fSecondFlag; }}),
    [](const ::testing::TestParamInfo<tTeamArgumentCase>& info) { return std::string(info.param.fName); });

TEST(TeamSpecTest, NullBriefingsAreEmpty)
{
    // The null takes the place where FullTeam passes kBriefings; the constructor must not read
    // through it.
    const tTeamSpec team("n", 0, 0, false, 0, 0, tStrength(), 0, 0, 0, 0, "", nullptr, false);
    for (const std::string& briefing : team.fBriefings)
        EXPECT_EQ(briefing, "");
}

}  // namespace

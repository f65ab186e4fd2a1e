// The text form of a mission-complete report: a host's report with its teams and ships,
// and one table of texts refused with the failing line.
#include "Meta/Servers/Score/testing/ReportText.h"

#include "Meta/Servers/testing/ServerTestBench.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nStoredProcedureArguments::tReadyToPlayRequest;

// Covers the full form of the text, then sends the parsed report through its byte form and back.
TEST(tReportTextTest, AHostsReportReadsEveryTeamAndShipAndStreamsWhole)
{
    // The comment line, the blank line and the one line ending in a carriage return are there on
    // purpose: the first two must be skipped, and the name must come out as "Alice Kell" with
    // nothing after it.
    const nReportText::tParsed parsed = nReportText::Parse("# alice hosted\n"
                                                           "reporter 12 Alice Kell\r\n"
                                                           "host 1\n"
                                                           "hex 3 -4\n"
                                                           "\n"
                                                           "team 0 12 4 150 25 7 Second Strike\n"
                                                           "ship 31 16 1\n"
                                                           "ship 32 6 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"
                                                           "team 1 40 0 20000 0 0\n");
    // Stops the test here on failure, because the report is dereferenced on the next line.
    ASSERT_TRUE(parsed.fReport) << parsed.fError;
    const tReadyToPlayRequest::tResponse& report = *parsed.fReport;
    EXPECT_EQ(report.GetCharacterID(), nDatabase::tID(12));
    EXPECT_EQ(report.GetCharacterName(), "Alice Kell");
    EXPECT_TRUE(report.GetWasHost());
    const tMissionCompleteResults& results = report.GetMissionCompleteResults();
    EXPECT_EQ(results.fHex.GetColumn(), 3);
    EXPECT_EQ(results.fHex.GetRow(), -4);
    ASSERT_EQ(results.fTeamMissionCompleteResults.size(), 2U);
    // The six numbers of a team line are read in order as team, character, victory level,
    // prestige, bonus prestige and next mission score; the rest of the line is the title, spaces
    // included.
    const tTeamMissionCompleteResults& first = results.fTeamMissionCompleteResults[0];
    EXPECT_EQ(first.fTeam, 0);
    EXPECT_EQ(first.fCharacter, nDatabase::tID(12));
    EXPECT_EQ(first.fVictoryLevel, 4);
    EXPECT_EQ(first.fPrestige, 150);
    EXPECT_EQ(first.fBonusPrestige, 25);
    EXPECT_EQ(first.fNextMissionScore, 7);
    EXPECT_EQ(first.fNextMissionTitle, "Second Strike");
    ASSERT_EQ(first.fShips.size(), 2U);
    EXPECT_EQ(first.fShips[0].GetID(), nDatabase::tID(31));
    EXPECT_EQ(first.fShips[0].GetClassType(), 16);
    EXPECT_TRUE(first.fShips[0].IsBase());
    // No boxes listed: no excess-damage box left.
    EXPECT_EQ(first.fShips[0].GetDamageStateConst().fSystemBoxes[tDamageState::kExcessDamage], 0);
    // Boxes fill the array from index 0, so with 1 to 15 listed each value is its index plus one.
    // The 15 found at kExcessDamage is thus the last box listed.
    EXPECT_EQ(first.fShips[1].GetDamageStateConst().fSystemBoxes[0], 1);
    EXPECT_EQ(first.fShips[1].GetDamageStateConst().fSystemBoxes[tDamageState::kExcessDamage], 15);
    // Out of the report ranges, yet read: the score server judges it.
    EXPECT_EQ(results.fTeamMissionCompleteResults[1].fPrestige, 20000);
    EXPECT_TRUE(results.fTeamMissionCompleteResults[1].fShips.empty());
    EXPECT_FALSE(results.fTeamMissionCompleteResults[1].IsInReportRanges());

    // Comparing the bytes of both records also covers fields that have no check of their own
    // above.
    tReadyToPlayRequest::tResponse again;
    ASSERT_TRUE(nServerTest::ReadRecord(nServerTest::BytesOfRecord(report), again));
    EXPECT_EQ(nServerTest::BytesOfRecord(again), nServerTest::BytesOfRecord(report));
}

// Without a host line the reporter is no host, so the team of character 9 is left out and only
// that of character 5, the reporter, remains. The missing hex line leaves -1 for both coordinates,
// and the last line is read although no line break ends it.
TEST(tReportTextTest, ANonHostsReportKeepsItsOwnTeamsAndDefaultsApply)
{
    const nReportText::tParsed parsed = nReportText::Parse("reporter 5 Bob\nteam 0 9 1 1 1 1\nteam 1 5 2 30 0 0");
    ASSERT_TRUE(parsed.fReport) << parsed.fError;
    EXPECT_FALSE(parsed.fReport->GetWasHost());
    const tMissionCompleteResults& results = parsed.fReport->GetMissionCompleteResults();
    EXPECT_EQ(results.fHex.GetColumn(), -1);
    EXPECT_EQ(results.fHex.GetRow(), -1);
    ASSERT_EQ(results.fTeamMissionCompleteResults.size(), 1U);
    EXPECT_EQ(results.fTeamMissionCompleteResults[0].fCharacter, nDatabase::tID(5));
    EXPECT_EQ(results.fTeamMissionCompleteResults[0].fPrestige, 30);
}

// Each case has one fault, and the exact message is compared, so the wording and the line number
// are both fixed by this test.
TEST(tReportTextTest, ABadTextIsRefusedWithItsLine)
{
    std::string manyTeams = "reporter 1 A\n";
    // Runs one past the limit: with 32 allowed, 33 team lines are written.
    for (size_t i = 0; i <= nReportText::kMaxTeams; ++i)
        manyTeams += "team 0 1 0 0 0 0\n";
    std::string manyShips = "reporter 1 A\nteam 0 1 0 0 0 0\n";
    for (size_t i = 0; i <= nReportText::kMaxShipsPerTeam; ++i)
        manyShips += "ship 1 3 0\n";
    const struct {
        std::string fText;
        std::string fError;
    } kCases[] = {
        {"", "no reporter line"},
        {"# nothing\nhost 1\n", "no reporter line"},
        {"reporter\n", "line 1: reporter needs 1 numbers"},
        {"reporter x Alice\n", "line 1: \"x\" is not a 32-bit number"},
        {"reporter 1 A\nreporter 2 B\n", "line 2: a second reporter line"},
        {"reporter 1 A\nhost 2\n", "line 2: host takes 0 or 1"},
        {"reporter 1 A\nhost 1 1\n", "line 2: host takes 0 or 1"},
        {"reporter 1 A\nhost 1\nhost 0\n", "line 3: a second host line"},
        {"reporter 1 A\nhex 3\n", "line 2: hex needs 2 numbers"},
        {"reporter 1 A\nhex 3 4 5\n", "line 2: hex takes a column and a row"},
        {"reporter 1 A\nhex 3 4\nhex 1 1\n", "line 3: a second hex line"},
        {"reporter 1 A\nteam 0 1 0 0 0\n", "line 2: team needs 6 numbers"},
        {"reporter 1 A\nteam 0 1 0 99999999999 0 0\n", "line 2: \"99999999999\" is not a 32-bit number"},
        {"reporter 1 A\nteam 0 1 0 1e3 0 0\n", "line 2: \"1e3\" is not a 32-bit number"},
        {"reporter 1 A\nship 1 3 0\n", "line 2: a ship before any team"},
        {"reporter 1 A\nteam 0 1 0 0 0 0\nship 1 3\n", "line 3: ship needs 3 numbers"},
        {"reporter 1 A\nteam 0 1 0 0 0 0\nship 1 3 0 128\n", "line 3: \"128\" is not a box count 0 to 127"},
        {"reporter 1 A\nteam 0 1 0 0 0 0\nship 1 3 0 -1\n", "line 3: \"-1\" is not a box count 0 to 127"},
        {"reporter 1 A\nteam 0 1 0 0 0 0\nship 1 3 0 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\n",
         "line 3: more than 25 boxes"},
        {"reporter 1 A\nscore 5\n", "line 2: unknown item \"score\""},
        {manyTeams, "line " + std::to_string(nReportText::kMaxTeams + 2) + ": more than 32 teams"},
        {manyShips, "line " + std::to_string(nReportText::kMaxShipsPerTeam + 3) + ": more than 32 ships in a team"},
    };
    for (const auto& entry : kCases) {
        const nReportText::tParsed parsed = nReportText::Parse(entry.fText);
        // No partial report is handed out, even when the lines before the bad one were good.
        EXPECT_FALSE(parsed.fReport) << entry.fText;
        // The text is printed on failure because the cases have no names to tell them apart.
        EXPECT_EQ(parsed.fError, entry.fError) << entry.fText;
    }
}

}  // namespace

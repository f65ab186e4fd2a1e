/*
 * Pins the stream bytes of mission results and of one team's entry, then checks that filled
 * results survive being written and read back. A table of cases separately drives the range check
 * of a team's entry: each case alters an entry standing at its upper limits and names the expected
 * verdict.
 */
#include "Meta/MetaDatabase/MissionCompleteResults.h"

#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using nRecordTest::Hex;
using nStreamTest::tBytes;

TEST(MissionCompleteResultsTest, DefaultsStreamNoTeamAndZeros)
{
    // Ten words, 40 bytes. The third is the ship count, zero here, so no ship entries follow it.
    const tBytes team =
        Hex("FFFFFFFF 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000");
    EXPECT_EQ(nStreamTest::Written(tTeamMissionCompleteResults(), 0), team);
    nStreamTest::ExpectEveryCutThrows<tTeamMissionCompleteResults>(team, 8);
    tMissionCompleteResults results;
    results.fHex = tHexPoint(12, 7);
    // Hex 12, 7 comes out low byte first as 0C000000 07000000; the last word is the team count,
    // zero.
    const tBytes golden = Hex("0C000000 07000000 00000000");
    EXPECT_EQ(nStreamTest::Written(results, 0), golden);
    nStreamTest::ExpectEveryCutThrows<tMissionCompleteResults>(golden, 8);
}

TEST(MissionCompleteResultsTest, ShipsInResultsReadBackFieldForField)
{
    const tMissionCompleteResults results = nRecordTest::FilledMissionResults();
    // The results must come back equal under both pairs of flags, with no byte left unread.
    for (const auto& [output, input] : {std::pair{0u, 8u}, {3u, 7u}}) {
        const tBytes bytes = nStreamTest::Written(results, output);
        tMissionCompleteResults back;
        EXPECT_EQ(nStreamTest::ReadInto(back, bytes, input), bytes.size());
        EXPECT_TRUE(nRecordTest::SameMissionResults(results, back));
    }
}

struct tRangeCase {
    const char* fName;
    std::function<void(tTeamMissionCompleteResults&)> fSet;
    bool fInRanges;
};

class ReportRangesTest : public testing::TestWithParam<tRangeCase> {};

TEST_P(ReportRangesTest, OnlyValuesWithinTheClientsRangesAreBelieved)
{
    tTeamMissionCompleteResults results;
    // The highest values still accepted, so a case that raises or lowers one field is refused
    // because of that field alone.
    results.fVictoryLevel = 4;
    results.fPrestige = 9999;
    results.fBonusPrestige = 9999;
    results.fNextMissionScore = 1000;
    GetParam().fSet(results);
    EXPECT_EQ(results.IsInReportRanges(), GetParam().fInRanges);
}

// Upper limits are tried one step beyond, such as 5 against 4 and 1001 against 1000, and negatives
// from -1 down to INT32_MIN.
const tRangeCase kRangeCases[] = {
    {"AtTheLimits", [](tTeamMissionCompleteResults&) {}, true},
    {"Zeros", [](tTeamMissionCompleteResults& r) { r = tTeamMissionCompleteResults(); }, true},
    {"VictoryLevel5", [](tTeamMissionCompleteResults& r) { r.fVictoryLevel = 5; }, false},
    {"Prestige10000", [](tTeamMissionCompleteResults& r) { r.fPrestige = 10000; }, false},
    {"BonusPrestige10000", [](tTeamMissionCompleteResults& r) { r.fBonusPrestige = 10000; }, false},
    {"NextMissionScore1001", [](tTeamMissionCompleteResults& r) { r.fNextMissionScore = 1001; }, false},
    {"NegativeVictoryLevel", [](tTeamMissionCompleteResults& r) { r.fVictoryLevel = -1; }, false},
    {"NegativePrestige", [](tTeamMissionCompleteResults& r) { r.fPrestige = -1; }, false},
    {"NegativeBonusPrestige", [](tTeamMissionCompleteResults& r) { r.fBonusPrestige = INT32_MIN; }, false},
    {"NegativeNextMissionScore", [](tTeamMissionCompleteResults& r) { r.fNextMissionScore = -1; }, false},
};

INSTANTIATE_TEST_SUITE_P(Values, ReportRangesTest, testing::ValuesIn(kRangeCases),
                         [](const testing::TestParamInfo<tRangeCase>& info) { return std::string(info.param.fName); });

}  // namespace

/*
 * Pins down how tCurrentTime derives its dates and eras and how its fields travel through the
 * stream classes. BodyOf and Date turn a time into bytes and text that the tests compare with
 * fixed values. The rules mode switch is shared by the whole process, so the first test, which
 * changes it, also resets it; kDefaultBody holds only while the mode is off.
 */
#include "Meta/Servers/Values/CurrentTime.h"

#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Debug/Exception.h"
#include "common/ProcessSwitches.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

// The default value with rules mode off: -1, 0, 1, 60000, 2163, 0, 7, 20.
const tBytes kDefaultBody = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
                             0x00, 0x60, 0xEA, 0x00, 0x00, 0x73, 0x08, 0x00, 0x00, 0x00, 0x00,
                             0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00};

tBytes BodyOf(const tCurrentTime& time)
{
    nDataStore::tOutput output(64);
    output.SetFlags(0, true);
    nDataStore::WriteStreamable(output, time);
    const nDataStore::tBuffer& buffer = *output.GetBuffer();
    return tBytes(buffer.Data(), buffer.Data() + buffer.Size());
}

std::string Date(const tCurrentTime& time)
{
    // Starts from a marker, so a call that leaves the text alone shows up as "unset" in the
    // comparison.
    std::string text = "unset";
    time.GetCyclemarkText(text);
    return text;
}

TEST(CurrentTimeTest, DefaultIsInvalidWithTheCalendarOfTheRulesModeAtConstruction)
{
    const tCurrentTime time;
    EXPECT_FALSE(time.IsValid());
    EXPECT_EQ(time.GetTurn(), -1);
    EXPECT_EQ(time.GetTurnsPerYear(), 1u);
    EXPECT_EQ(time.GetMilliSecondsPerTurn(), 60000u);
    EXPECT_EQ(time.GetYearsElapsed(), -1);
    EXPECT_EQ(time.GetEra(), 0u);
    // Turn -1 at one turn a year is year -1, so 2163 - 1 gives 2162, with 0 as the turn within the
    // year.
    EXPECT_EQ(Date(time), "2162.0");
    EXPECT_EQ(BodyOf(time), kDefaultBody);

    // The base year is fixed at construction: each object keeps its 2156 or 2163 when the switch
    // changes afterwards.
    nCommon::ProcessSwitches().fRulesMode = true;
    const tCurrentTime rules;
    EXPECT_EQ(rules.GetBaseYear(), 2156u);
    nCommon::ProcessSwitches().fRulesMode = false;
    EXPECT_EQ(rules.GetBaseYear(), 2156u);
    EXPECT_EQ(time.GetBaseYear(), 2163u);
    // Switched on once more so that the 2163 below can only come from the reset.
    nCommon::ProcessSwitches().fRulesMode = true;
    nCommon::ResetProcessSwitches();
    EXPECT_EQ(tCurrentTime().GetBaseYear(), 2163u);
}

struct tEraCase {
    int32_t fTurn;
    uint32_t fEra;
};

void PrintTo(const tEraCase& c, std::ostream* os)
{
    *os << "turn " << c.fTurn << " era " << c.fEra;
}

class CurrentTimeEraTest : public ::testing::TestWithParam<tEraCase> {};

TEST_P(CurrentTimeEraTest, FiftyTurnsAYear)
{
    const tCurrentTime time(GetParam().fTurn, 50, 1000, 2163, 0, 7, 20);
    EXPECT_EQ(time.GetEra(), GetParam().fEra);
}

// Years are turns / 50 and the eras start at years 7 and 20: turn 349 is year 6, 350 is year 7,
// 1000 is year 20. Turn 5000 stays in era 2, and turn -1 in era 0.
INSTANTIATE_TEST_SUITE_P(Eras, CurrentTimeEraTest,
                         ::testing::Values(tEraCase{349, 0}, tEraCase{350, 1}, tEraCase{1000, 2}, tEraCase{5000, 2},
                                           tEraCase{-1, 0}),
                         [](const ::testing::TestParamInfo<tEraCase>& info) {
                             // A test name may hold no minus sign, so -1 becomes "TurnMinus1".
                             const int32_t turn = info.param.fTurn;
                             return turn < 0 ? "TurnMinus" + std::to_string(-turn) : "Turn" + std::to_string(turn);
                         });

TEST(CurrentTimeTest, DatesAndZeroTurnsAYear)
{
    EXPECT_EQ(Date(tCurrentTime(125, 50, 1000, 2163, 0, 7, 20)), "2165.25");
    // Zero turns a year counts as one: turn 5 is year 5, and 2163 + 5 gives 2168.
    const tCurrentTime zero(5, 0, 1000, 2163, 0, 7, 20);
    EXPECT_EQ(zero.GetYearsElapsed(), 5);
    EXPECT_EQ(Date(zero), "2168.0");
    EXPECT_EQ(zero.GetEraStartYear(2), 20u);
}

TEST(CurrentTimeTest, StreamsAllFieldsBackUnderEitherFlags)
{
    const tCurrentTime time(77, 12, 3000, 2200, 1, 2, 3);
    // The writer's and reader's flags differ in both pairs; the position check proves that the
    // reader takes exactly the bytes written.
    for (const auto& flags : {std::pair<uint32_t, uint32_t>{0, 8}, {3, 7}}) {
        nDataStore::tBuffer buffer;
        nDataStore::tOutput output(&buffer);
        output.SetFlags(flags.first, true);
        nDataStore::WriteStreamable(output, time);
        nDataStore::tInput input(&buffer);
        input.SetFlags(flags.second, true);
        tCurrentTime back;
        nDataStore::ReadStreamable(input, back);
        EXPECT_TRUE(back == time);
        EXPECT_EQ(input.GetPosition(), buffer.Size());
    }
}

TEST(CurrentTimeTest, EveryCutThrowsOutOfBounds)
{
    // Cuts run from 0 to 31 bytes, so the complete 32-byte body is left out.
    for (std::size_t cut = 0; cut < kDefaultBody.size(); ++cut) {
        nDataStore::tBuffer buffer;
        buffer.Append(kDefaultBody.data(), static_cast<uint32_t>(cut));
        nDataStore::tInput input(&buffer);
        input.SetFlags(0, true);
        tCurrentTime back;
        EXPECT_THROW(nDataStore::ReadStreamable(input, back), nException::tOutOfBounds) << cut;
    }
}

}  // namespace

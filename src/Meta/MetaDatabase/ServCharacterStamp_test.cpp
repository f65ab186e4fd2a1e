/*
 * Checks when a character takes the stamp clock's time as its LastLoggedOn and when it keeps or
 * inherits an earlier one. Each case makes a source while the hooked clock reads 1000, moves the
 * clock to 2000, and looks at the stamp of whatever is then built from that source. The clock is
 * one hook for the whole process, so every case sets it before making its characters.
 */
#include "Meta/MetaDatabase/ServCharacter.h"
#include "Meta/MetaDatabase/testing/MissionCases.h"
#include "Meta/MetaDatabase/testing/StampClock.h"
#include "common/Timer/DateAndTime.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>

namespace {

uint32_t At1000()
{
    return 1000;
}

uint32_t At2000()
{
    return 2000;
}

TEST(ServCharacterStampTest, TheTestProgramHoldsTheClockAtOneTime)
{
    EXPECT_EQ(tServCharacter().GetLastLoggedOn(), nRecordTest::kStampTime);
    EXPECT_EQ(tServCharacter(true).GetLastLoggedOn(), nRecordTest::kStampTime);
}

struct tStampCase {
    const char* fName;
    bool fComputer;
    // Made while the clock reads 2000 from the source stamped at 1000; the result's stamp.
    std::function<uint32_t(const tServCharacter&)> fMade;
    uint32_t fStamp;
};

class ServCharacterStampRuleTest : public testing::TestWithParam<tStampCase> {};

TEST_P(ServCharacterStampRuleTest, TakesTheClocksTime)
{
    const tStampCase& c = GetParam();
    tServCharacter::SetStampClock(&At1000);
    const tServCharacter source(c.fComputer);
    EXPECT_EQ(source.GetLastLoggedOn(), 1000u);
    // Two distinct readings tell the outcomes apart: 1000 can only have come from the source, 2000
    // only from a stamp taken now.
    tServCharacter::SetStampClock(&At2000);
    EXPECT_EQ(c.fMade(source), c.fStamp);
    EXPECT_EQ(source.GetLastLoggedOn(), 1000u);
}

uint32_t CopyStamp(const tServCharacter& source)
{
    return tServCharacter(source).GetLastLoggedOn();
}

// The target is made under the later clock, so it holds 2000 until the assignment; only a human
// source replaces that with its 1000.
uint32_t AssignedStamp(const tServCharacter& source)
{
    tServCharacter target;
    target = source;
    return target.GetLastLoggedOn();
}

// The copied human arrives with 1000, so a result of 2000 comes from SetLoggedOn.
uint32_t LoggedOnStamp(const tServCharacter& source)
{
    tServCharacter character(source);
    character.SetLoggedOn(true);
    return character.GetLastLoggedOn();
}

const tStampCase kStampCases[] = {
    {"AComputersCopyIsStampedAnew", true, &CopyStamp, 2000},
    {"AHumansCopyKeepsTheSourcesStamp", false, &CopyStamp, 1000},
    {"AComputerAssignedLeavesTheTargetsStamp", true, &AssignedStamp, 2000},
    {"AHumanAssignedBringsItsStamp", false, &AssignedStamp, 1000},
    {"LoggingOnStampsAgain", false, &LoggedOnStamp, 2000},
};

INSTANTIATE_TEST_SUITE_P(Stamps, ServCharacterStampRuleTest, testing::ValuesIn(kStampCases),
                         [](const testing::TestParamInfo<tStampCase>& info) { return info.param.fName; });

TEST(ServCharacterStampTest, UnhookedTheClockIsTheTimeOfDay)
{
    tServCharacter::SetStampClock(nullptr);
    // Readings on both sides bracket the stamps, as the second may change while the characters are
    // made.
    const int32_t before = tDateAndTime().GetTime();
    const tServCharacter computer(true);
    const tServCharacter copy(computer);
    const int32_t after = tDateAndTime().GetTime();
    for (const tServCharacter* character : {&computer, &copy}) {
        EXPECT_GE(int32_t(character->GetLastLoggedOn()), before);
        EXPECT_LE(int32_t(character->GetLastLoggedOn()), after);
    }
}

// The nearby computers' stamps are the only time in the prepared missions case: under
// one clock reading its records compare alike, whatever the time of day.
TEST(ServCharacterStampTest, ThePreparedMissionsCaseDependsOnlyOnTheClock)
{
    tServCharacter::SetStampClock(&At1000);
    const auto first = nRecordTest::FilledPreparedMissions();
    const auto second = nRecordTest::FilledPreparedMissions();
    tServCharacter::SetStampClock(&At2000);
    // The same records under another reading must differ, which proves that the comparison sees
    // the stamps.
    const auto later = nRecordTest::FilledPreparedMissions();
    EXPECT_TRUE(nRecordTest::SamePreparedMissions(*first, *second));
    EXPECT_FALSE(nRecordTest::SamePreparedMissions(*first, *later));
}

}  // namespace

/*
 * Checks the texts by key, the answer to keys outside the table and the refusal to copy. The
 * expected texts are written out here a second time, so a change in the table shows up as a
 * failure. The lookup tests capture the log to tell a reported key from a silent one.
 */
#include "common/TokenizedStrings/ResponseStrings.h"

#include "common/Debug/Exception.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace {

const char* const kEnglish[] = {"Move Complete", "Another move already in progress.", "Invalid Move Destination.",
                                "You are unable to move. You have missions that must either be played or forfeited"};

void ExpectTheFourTexts(const tResponseStrings& strings)
{
    for (int32_t key = 0; key < tResponseStrings::kOnePastLastKey; ++key)
        EXPECT_EQ(strings.GetString(key), kEnglish[key]) << key;
}

TEST(ResponseStrings, TheKeysGiveTheEnglishTextsAndTheLastHasNoFullStop)
{
    // Opened before the lookups, so that the empty log at the end covers all of them.
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    ExpectTheFourTexts(tResponseStrings::Instance());
    EXPECT_EQ(tResponseStrings::Instance().GetString(3).back(), 'd');
    EXPECT_EQ(&tResponseStrings::Instance(), &tResponseStrings::Instance());
    EXPECT_EQ(log.Messages(), "");
}

struct tOutOfRange {
    int32_t fKey;
    bool fReported;
};

class ResponseStringsRange : public testing::TestWithParam<tOutOfRange> {};

TEST_P(ResponseStringsRange, AKeyWithoutTextGivesTheEmptyTextAndChangesNothing)
{
    const tTestLogFile log(tTestLogFile::kErrorsOnly);
    const tResponseStrings strings;
    EXPECT_EQ(strings.GetString(GetParam().fKey), "");
    const std::string logged = log.Messages();
    // Comparing two truth values tests both directions: a report must appear for 4 and 1000 and
    // must be absent for -1.
    EXPECT_EQ(logged.find("key < kOnePastLastKey") != std::string::npos, GetParam().fReported) << logged;
    if (GetParam().fReported)
        EXPECT_NE(logged.find("ResponseStrings"), std::string::npos) << logged;
    // The failed lookup must have left the valid keys as they were.
    ExpectTheFourTexts(strings);
}

// One key below the range, the first one past it and one far beyond.
INSTANTIATE_TEST_SUITE_P(Keys, ResponseStringsRange,
                         testing::Values(tOutOfRange{-1, false}, tOutOfRange{4, true}, tOutOfRange{1000, true}));

TEST(ResponseStrings, CopyingAndAssigningThrowInvalidAccess)
{
    tResponseStrings strings;
    try {
        tResponseStrings copy(strings);
        // Reached only if the copy did not throw.
        ADD_FAILURE() << "copied";
    } catch (const nException::tInvalidAccess& refused) {
        EXPECT_STREQ(refused.GetFunction(), "tResponseStrings::tResponseStrings");
    }
    tResponseStrings other;
    try {
        other = strings;
        ADD_FAILURE() << "assigned";
    } catch (const nException::tInvalidAccess& refused) {
        EXPECT_STREQ(refused.GetFunction(), "tResponseStrings::operator=");
    }
    // The source of both refused operations still has its texts.
    ExpectTheFourTexts(strings);
}

}  // namespace

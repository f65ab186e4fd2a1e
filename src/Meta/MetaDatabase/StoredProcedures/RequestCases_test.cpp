// Every record of the set "requests": written and read back under the campaign's flags
// and under the default ones, equal; every cut of its campaign form throws.
#include "Meta/MetaDatabase/testing/ValueSets.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nRecordTest::tValueCase;
using nStreamTest::tBytes;

std::vector<tValueCase> RequestSet()
{
    // The set is looked up by name and dereferenced at once, so a set called "requests" has to
    // exist.
    return nRecordTest::FindValueSet("requests")->fCases;
}

class RequestCaseTest : public testing::TestWithParam<tValueCase> {};

TEST_P(RequestCaseTest, ReadsBackEqualUnderTheCampaignFlags)
{
    const tValueCase& c = GetParam();
    const auto filled = c.fFilled();
    // Flags 0 put no version on the stream, and flag 8 on the read keeps the version the fresh
    // record was constructed with. The size check catches a reader that stops early, which equal
    // fields alone could miss.
    const tBytes bytes = nStreamTest::Written(*filled, 0);
    const auto back = c.fFresh();
    EXPECT_EQ(nStreamTest::ReadInto(*back, bytes, 8), bytes.size());
    EXPECT_TRUE(c.fSame(*filled, *back));
}

TEST_P(RequestCaseTest, ReadsBackEqualUnderTheDefaultFlags)
{
    const tValueCase& c = GetParam();
    const auto filled = c.fFilled();
    // Flags 3 put a version byte and a check word before the record, so the read needs flags that
    // expect both.
    const tBytes bytes = nStreamTest::Written(*filled, 3);
    const auto back = c.fFresh();
    EXPECT_EQ(nStreamTest::ReadInto(*back, bytes, 7), bytes.size());
    EXPECT_TRUE(c.fSame(*filled, *back));
}

TEST_P(RequestCaseTest, EveryCutThrowsOutOfBounds)
{
    const tValueCase& c = GetParam();
    nStreamTest::ExpectEveryCutThrows(nStreamTest::Written(*c.fFilled(), 0), 8, [&](nDataStore::tInput& input) {
        // Each cut gets a fresh record, so nothing half read from one cut reaches the next.
        const auto back = c.fFresh();
        nDataStore::ReadStreamable(input, *back);
    });
}

// The case's name becomes part of the test's name, so it has to be unique in the set and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RequestCaseTest, testing::ValuesIn(RequestSet()),
                         [](const testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.fName); });

}  // namespace

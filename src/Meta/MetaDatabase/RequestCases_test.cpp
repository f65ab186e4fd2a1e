// Every case of the set "requests": written under the campaign's flags it reads back
// equal and whole, under the default framing too, and every cut of its bytes throws.
#include "Meta/MetaDatabase/testing/ValueSets.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using nRecordTest::tValueCase;
using nStreamTest::tBytes;

std::vector<tValueCase> Cases()
{
    return nRecordTest::FindValueSet("requests")->fCases;
}

class RequestCaseTest : public testing::TestWithParam<tValueCase> {};

TEST_P(RequestCaseTest, ReadsBackEqualAndWholeUnderTheCampaignFlags)
{
    const tValueCase& c = GetParam();
    // The log stands before the first write so that messages from both directions can be searched
    // at the end.
    tTestLogFile log;
    const std::unique_ptr<nDataStore::tStreamable> filled = c.fFilled();
    const tBytes bytes = nStreamTest::Written(*filled, 0);
    const std::unique_ptr<nDataStore::tStreamable> back = c.fFresh();
    // Comparing the return value with the size makes a reader that stops early fail, even when the
    // fields it did read are equal.
    EXPECT_EQ(nStreamTest::ReadInto(*back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_TRUE(c.fSame(*filled, *back));
    // A second write compares bytes, which catches a stored field that fSame does not look at.
    EXPECT_EQ(nStreamTest::Written(*back, 0), bytes);
    EXPECT_EQ(log.Messages().find("failed the validate"), std::string::npos) << log.Messages();
}

TEST_P(RequestCaseTest, ReadsBackEqualUnderTheDefaultFraming)
{
    const tValueCase& c = GetParam();
    const std::unique_ptr<nDataStore::tStreamable> filled = c.fFilled();
    const tBytes bytes = nStreamTest::Written(*filled, 3);
    const std::unique_ptr<nDataStore::tStreamable> back = c.fFresh();
    EXPECT_EQ(nStreamTest::ReadInto(*back, bytes, 7), bytes.size());
    EXPECT_TRUE(c.fSame(*filled, *back));
}

TEST_P(RequestCaseTest, EveryCutThrowsOutOfBounds)
{
    const tValueCase& c = GetParam();
    const tBytes bytes = nStreamTest::Written(*c.fFilled(), 0);
    // The bytes are written once and shared; the lambda makes a fresh record for each read, so
    // nothing left by one shortened read reaches the next.
    nStreamTest::ExpectEveryCutThrows(bytes, nDataStore::tInput::kKeepOwnVersion, [&](nDataStore::tInput& input) {
        const std::unique_ptr<nDataStore::tStreamable> back = c.fFresh();
        nDataStore::ReadStreamable(input, *back);
    });
}

// GoogleTest builds the test names from fName, so names must be unique within the set and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Requests, RequestCaseTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<tValueCase>& info) { return std::string(info.param.fName); });

}  // namespace

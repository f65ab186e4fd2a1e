// The news records' own bytes: the report's header after the story, the request for all
// news, the removal time and an empty answer.
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/GetNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/KillNewsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/NewsProcedures/ReportNewsRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

tNewsStory Story()
{
    const std::unique_ptr<nDatabase::tDatabaseObject> record = nRecordTest::FilledNews();
    // Returns a copy, which outlives the record freed at the end of this function. The reference
    // cast throws std::bad_cast if the filled record is of another type, so a wrong fixture cannot
    // pass unnoticed.
    return dynamic_cast<const tNewsStory&>(*record);
}

tBytes Joined(const tBytes& first, const tBytes& second)
{
    tBytes bytes = first;
    bytes.insert(bytes.end(), second.begin(), second.end());
    return bytes;
}

TEST(NewsRecordsTest, AStoryReportedAloneIsTheStoryAndOneByte)
{
    const tNewsStory story = Story();
    const tBytes bytes = Written(tReportNewsRequest(story), 0);
    // With no return address, the has-return byte is 00 and ends the body, with no header after
    // it.
    EXPECT_EQ(bytes, Joined(Written(story, 0), Hex("00")));
    tReportNewsRequest back;
    // The byte count proves that the reader consumed the whole body, neither stopping early nor
    // expecting a header.
    EXPECT_EQ(ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_FALSE(back.WantsResponse());
    EXPECT_EQ(Written(back.GetNewsStory(), 0), Written(story, 0));
}

TEST(NewsRecordsTest, AStoryWithAReturnAddressHasTheHeaderAfterIt)
{
    const tNewsStory story = Story();
    const tReportNewsRequest request(story, tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), (3u << 16) | 4u);
    const tBytes bytes = Written(request, 0);
    // The first 01 is has-return and the second is the header's own wants-response byte. Address
    // parts 5 and 12 follow as little-endian words, then the message id: (3 << 16) | 4 is
    // 0x00030004, written 04 00 03 00.
    EXPECT_EQ(bytes, Joined(Written(story, 0), Hex("01 | 01 05000000 0C000000 04000300")));
    tReportNewsRequest back;
    EXPECT_EQ(ReadInto(back, bytes, nDataStore::tInput::kKeepOwnVersion), bytes.size());
    EXPECT_TRUE(back.WantsResponse());
    EXPECT_EQ(back.GetReturnMessageID(), (3u << 16) | 4u);
}

TEST(NewsRecordsTest, AskingForAllNewsCarriesEveryBitOfTheID)
{
    const tGetNewsRequest request(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 2,
                                  tID(tGetNewsRequest::kAllNews));
    // Here the header comes first, unlike in the news report, and the id follows as four full
    // bytes.
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 02000000 | FFFFFFFF"));
}

TEST(NewsRecordsTest, ARemovalTimeIsTwoWords)
{
    // 1000 is 0x3E8, so the seconds are written E8 03 00 00, and the zero detail fills the second
    // word.
    EXPECT_EQ(Written(tKillNewsRequest(tNewsStory::tDetailTime(1000, 0)), 0), Hex("E8030000 00000000"));
}

TEST(NewsRecordsTest, AnEmptyAnswerIsTheResultAndACount)
{
    // A default answer writes its result as 1, followed by a story count of 0.
    EXPECT_EQ(Written(tGetNewsRequest::tGetNewsResponse(), 0), Hex("01000000 00000000"));
}

}  // namespace

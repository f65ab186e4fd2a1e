// The base, team, messaging, verification and information records' own bytes.
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/BaseRequests.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/CampaignInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RelayMessageRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/RequestPostMissionTeamUpdate.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/ServerInfoRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/MiscProcedures/VerifyClientRequest.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nStoredProcedureArguments;
using nDatabase::tID;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

constexpr uint32_t kOwnVersion = nDataStore::tInput::kKeepOwnVersion;

TEST(MiscRecordsTest, ATeamUpdateHasNoHeaderAndItsHexAsTwoWords)
{
    // The wire carries the id 5, the AI flag 1, a ship count of 0, column 3, row 4 and the empire
    // 2, each word low byte first. Nothing precedes the id, which is what shows that the request
    // header is absent.
    const tRequestPostMissionTeamUpdate update(tID(5), true, {}, tCompressedPosition(3, 4), 2);
    const tBytes bytes = Written(update, 0);
    EXPECT_EQ(bytes, Hex("05000000 | 01 | 00000000 | 03000000 04000000 | 02000000"));
    tRequestPostMissionTeamUpdate back;
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    EXPECT_EQ(back.GetPosition(), tCompressedPosition(3, 4));
    // The body has no return address to read, so a record filled from these bytes still wants no
    // response.
    EXPECT_FALSE(back.WantsResponse());
}

TEST(MiscRecordsTest, TheBaseRecordsBodies)
{
    // Low byte first, the ids 7 and 12 become 07000000 and 0C000000, followed by the plain word 2.
    EXPECT_EQ(Written(tRequestPlaceBase(tID(7), tID(12), 2), 0), Hex("07000000 0C000000 02000000"));
    // A default-constructed removal does not write zeros throughout: its first two words are all
    // ones, the last two are zero.
    EXPECT_EQ(Written(tRequestRemoveBase(), 0), Hex("FFFFFFFF FFFFFFFF | 00000000 | 00000000"));
}

TEST(MiscRecordsTest, AVerificationWithoutFilesIsACount)
{
    const tVerifyClientRequest request(tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(5, 12)), 2, tVerification());
    // The request header comes first, with the address 5 and 12 and the message id 2. The
    // verification then adds only its count, 0, since it holds no entry.
    EXPECT_EQ(Written(request, 0), Hex("01 05000000 0C000000 02000000 | 00000000"));
}

TEST(MiscRecordsTest, AVerificationKeepsTheLaterCRCOfANameReadTwice)
{
    tVerification back;
    // The count is 2 and both entries have the one-byte name 61 ("a"), with the CRCs 1 and 2. Both
    // are consumed, yet the map ends with one entry, so its size can be smaller than the count on
    // the wire.
    const tBytes bytes = Hex("02000000 | 01000000 61 01000000 | 01000000 61 02000000");
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    EXPECT_EQ(back.GetFileCRCs(), (tVerification::tFileCRCs{{"a", 2}}));
}

TEST(MiscRecordsTest, AServerInfoRequestHasAnEmptyBody)
{
    EXPECT_TRUE(Written(tServerInfoRequest(), 0).empty());
}

TEST(MiscRecordsTest, AFailedCampaignInfoAnswerHoldsAnEmptyRecord)
{
    tCampaignInfoRequest::tCampaignInfoResponse failed;
    // Only the result is set. The answer must still read back to its last byte and give a default
    // campaign record, so a reader needs no special case for a failure.
    failed.SetResult(2);
    const tBytes bytes = Written(failed, 0);
    tCampaignInfoRequest::tCampaignInfoResponse back;
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    EXPECT_EQ(back.GetResult(), 2u);
    EXPECT_EQ(back.GetCampaignInfo(), tCampaignInfo());
}

TEST(MiscRecordsTest, AMessagesTimeStaysWithTheSender)
{
    tMetaMessage message("Hail", tID(7), tMetaMessage::kDialog);
    message.SetTime(1000);
    // The copy is checked first: it keeps the time 1000, so the 0 read back below comes from the
    // encoding and not from copying the message into the request.
    EXPECT_EQ(tMetaMessage(message).GetTime(), 1000u);
    const tBytes bytes = Written(tRelayMessageRequest(message), 0);
    // The text has length 4 and the bytes of "Hail", then come the id 7 and the word 2 for
    // kDialog; no word holds the time.
    EXPECT_EQ(bytes, Hex("04000000 4861696C | 07000000 | 02000000"));
    tRelayMessageRequest back;
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    EXPECT_EQ(back.GetMessage().GetText(), "Hail");
    EXPECT_EQ(back.GetMessage().GetTime(), 0u);
}

}  // namespace

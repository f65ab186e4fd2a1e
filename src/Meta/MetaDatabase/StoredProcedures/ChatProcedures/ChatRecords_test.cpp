// The chat records' own bytes: the channel answer without a result word and the away
// flags.
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/ChatChannel.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/GetChatChannelsRequest.h"
#include "Meta/MetaDatabase/StoredProcedures/ChatProcedures/RequestChatServerInfo.h"
#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace nStoredProcedureArguments;
using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;

constexpr uint32_t kOwnVersion = nDataStore::tInput::kKeepOwnVersion;

TEST(ChatRecordsTest, AnEmptyChannelAnswerIsEightZeroBytesAndReadsResultOne)
{
    tGetChatChannelsRequest::tResponse answer;
    // Set to 0, away from the 1 expected below, to show that this value never reaches the wire.
    answer.SetResult(0);
    const tBytes bytes = Written(answer, 0);
    // A zero channel count, then a zero length for the suffix.
    EXPECT_EQ(bytes, Hex("00000000 00000000"));
    tGetChatChannelsRequest::tResponse back;
    EXPECT_EQ(ReadInto(back, bytes, kOwnVersion), bytes.size());
    // The 1 comes from the fresh record itself, as the bytes hold no result.
    EXPECT_EQ(back.GetResult(), 1u);
}

TEST(ChatRecordsTest, AwayFlagsFollowTheServerAndTheGroupInNickOrder)
{
    tRequestChatServerInfo::tRequestChatServerInfoResponse answer;
    // Given with Bob first; the map sorts by nick, so Ann is written first.
    answer.SetAwayFlags({{"Bob", false}, {"Ann", true}});
    // Result 1, five zero words for an empty server description (four text lengths and the port),
    // an empty group, then two entries, each a length, the nick and one flag byte.
    EXPECT_EQ(Written(answer, 0), Hex("01000000 | 00000000 00000000 00000000 00000000 00000000 | 00000000 | "
                                      "02000000 | 03000000 416E6E 01 | 03000000 426F62 00"));
}

TEST(ChatRecordsTest, AServerDescriptionInItsOrder)
{
    // Port 6667 is 0x1A0B, written low byte first as 0B 1A 00 00.
    EXPECT_EQ(Written(nChat::tServerInfo("h", 6667, "n", "m", "v"), 0),
              Hex("01000000 68 | 0B1A0000 | 01000000 6E | 01000000 6D | 01000000 76"));
}

TEST(ChatRecordsTest, AChannelsFullNameIsItsTwoParts)
{
    EXPECT_EQ(tChatChannel("Ops", "").GetFullName(), "Ops");
    // The parts are joined as they are: the "@" comes from the suffix.
    EXPECT_EQ(tChatChannel("Ops", "@Frontier").GetFullName(), "Ops@Frontier");
}

}  // namespace

// The conventions of the request records on a small request of this file's own: its
// header, a text and a list of ids; the map codec, the versioned read and the header
// after a field.
#include "Meta/MetaDatabase/StoredProcedures/RequestRecord.h"

#include "Meta/MetaDatabase/testing/RecordCases.h"
#include "common/DataStore/testing/StreamTestSupport.h"
#include "common/Log/LogTestSupport.h"
#include "switch/Response.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nRecordTest::Hex;
using nStreamTest::ReadInto;
using nStreamTest::tBytes;
using nStreamTest::Written;
using namespace nStoredProcedureArguments;

// The procedure sits in the high half and the code in the low half: 0x00030007, which travels as
// 07 00 03 00.
constexpr uint32_t kProcedure3Code7 = (3u << 16) | 7u;

class tNamesRequest : public nSwitch::tRequestWithResponse {
    // The members below are used directly by the tests although no access label is written: the
    // macro leaves them public.
    QV_CLASS_KEY(tNamesRequest, ".?AVtNamesRequest@@")

    tNamesRequest() = default;
    tNamesRequest(const tRefPtr<nSwitch::tAddress>& to, uint32_t id) : tRequestWithResponse(to, id) {}

    void WriteBody(nDataStore::tOutput& output) const override
    {
        // The header goes first, then the fields in the order ReadBody takes them. This is the
        // usual form, unlike tStoryRequest below, whose field leads.
        tRequestWithResponse::WriteBody(output);
        output.WriteString(fName);
        WriteList(output, fIDs);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        tRequestWithResponse::ReadBody(input);
        input.ReadString(fName);
        ReadList(input, fIDs);
    }

    std::string fName;
    std::vector<nDatabase::tID> fIDs;
};

tRefPtr<nSwitch::tAddress> Address(int32_t switchID, int32_t objectID)
{
    return tRefPtr<nSwitch::tAddress>(new nSwitch::tAddress(switchID, objectID));
}

TEST(RequestConventionsTest, ADefaultRequestIsOneByteAndReadsBackWantingNothing)
{
    const tNamesRequest request;
    const tBytes bytes = Written(request, 0);
    EXPECT_EQ(bytes, Hex("00 00000000 00000000"));
    // The target starts with a return address and two ids, so the checks below show that the read
    // clears old state and does not merely leave a new object untouched.
    tNamesRequest back(Address(1, 2), 9);
    back.fIDs = {nDatabase::tID(4), nDatabase::tID(5)};
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_FALSE(back.WantsResponse());
    EXPECT_TRUE(back.SameHeader(tNamesRequest()));
    EXPECT_TRUE(back.fIDs.empty());
}

TEST(RequestConventionsTest, AReturnAddressAndMessageIDFollowTheWantsByte)
{
    tNamesRequest request(Address(5, 12), kProcedure3Code7);
    request.fIDs = {nDatabase::tID(9)};
    const tBytes bytes = Written(request, 0);
    // The wants byte, switch id 5, object id 12 and the message id make 13 bytes; then come the
    // empty text's count, the list's count of 1 and the id 9.
    EXPECT_EQ(bytes, Hex("01 05000000 0C000000 07000300 | 00000000 | 01000000 09000000"));
    tNamesRequest back;
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_TRUE(back.SameHeader(request));
    EXPECT_EQ(back.fIDs, request.fIDs);
}

TEST(RequestConventionsTest, AnyNonZeroWantsByteReadsAsWanting)
{
    tNamesRequest back;
    // The wants byte is 2 here, a value the writer does not produce in these tests; the reader
    // must still take the address and message id after it, or the two counts would be read from
    // the wrong place.
    const tBytes bytes = Hex("02 05000000 0C000000 07000300 00000000 00000000");
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_TRUE(back.WantsResponse());
    EXPECT_EQ(back.GetReturnMessageID(), kProcedure3Code7);
    EXPECT_EQ(back.GetReturnAddress()->GetObjectID(), 12);
}

TEST(RequestConventionsTest, AnAnswerNobodySetReadsResultOne)
{
    nSwitch::tResponse back;
    // The result is set before the read, so the 1 checked at the end has to come from the stream
    // and not from the constructor.
    back.SetResult(nSwitch::tResponse::kSuccess);
    const tBytes bytes = Written(nSwitch::tResponse(), 0);
    EXPECT_EQ(bytes, Hex("01000000"));
    ReadInto(back, bytes, 8);
    EXPECT_EQ(back.GetResult(), 1u);
}

TEST(RequestConventionsTest, UnderTheDefaultFlagsTheHeaderTakesEighteenBytes)
{
    const tNamesRequest request(Address(5, 12), kProcedure3Code7);
    // The record's own version byte and check word come first, its two empty fields last.
    const tBytes bytes = Written(request, 3);
    // Five bytes are the record's version and check word. The header's 18 are the wants byte, the
    // address with its own five bytes of framing and two ids (5 + 8), and the message id: 1 + 13 +
    // 4. The last eight are the two zero counts.
    ASSERT_EQ(bytes.size(), 5u + 18u + 8u);
    EXPECT_EQ(bytes[5], 1u);
    EXPECT_EQ(bytes[6], 0u);  // the address's version byte
    tNamesRequest back;
    EXPECT_EQ(ReadInto(back, bytes, 7), bytes.size());
    EXPECT_TRUE(back.SameHeader(request));
}

TEST(RequestConventionsTest, EveryCutOfARequestThrows)
{
    tNamesRequest request(Address(5, 12), kProcedure3Code7);
    // A text and two ids are filled in so that the cuts fall inside the header, the text and the
    // list alike.
    request.fName = "Al";
    request.fIDs = {nDatabase::tID(9), nDatabase::tID(3)};
    nStreamTest::ExpectEveryCutThrows<tNamesRequest>(Written(request, 0), 8);
}

TEST(RequestListTest, ACountBeyondThePacketThrowsBeforeReserving)
{
    // 20 bytes: a count that would reserve four billion ids.
    const tBytes bytes = Hex("00 00000000 FFFFFFFF 01000000 02000000 0300 00");
    ASSERT_EQ(bytes.size(), 20u);
    tNamesRequest back;
    EXPECT_THROW(ReadInto(back, bytes, 8), nException::tOutOfBounds);
    // The list never had any room, so a capacity of 0 shows that the count was refused before
    // reserve: 11 bytes are left after it, far too few for 0xFFFFFFFF ids.
    EXPECT_EQ(back.fIDs.capacity(), 0u);
}

TEST(RequestListTest, PlainValuesAndPointsTravelInTheirOwnEncodings)
{
    nDataStore::tBuffer buffer;
    {
        nDataStore::tOutput output(&buffer);
        output.SetFlags(0, true);
        WriteList(output, std::vector<uint32_t>{7, 8});
        WriteList(output, std::vector<tHexPoint>{tHexPoint(3, -1)});
    }
    // Each list leads with its own count. A point is two signed words with no framing under these
    // flags, so -1 travels as FFFFFFFF.
    EXPECT_EQ(nStreamTest::BytesOf(buffer), Hex("02000000 07000000 08000000 01000000 03000000 FFFFFFFF"));
    nDataStore::tInput input(&buffer);
    input.SetFlags(8, true);
    // The element already here has to be gone after the read, since ReadList empties the list
    // instead of appending to it.
    std::vector<uint32_t> numbers{1};
    std::vector<tHexPoint> points;
    ReadList(input, numbers);
    ReadList(input, points);
    EXPECT_EQ(numbers, (std::vector<uint32_t>{7, 8}));
    EXPECT_EQ(points, std::vector<tHexPoint>{tHexPoint(3, -1)});
}

tBytes WrittenMap(const tIDMap<double>& map)
{
    nDataStore::tBuffer buffer;
    nDataStore::tOutput output(&buffer);
    output.SetFlags(0, true);
    WriteIDMap(output, map);
    return nStreamTest::BytesOf(buffer);
}

tIDMap<double> ReadMap(const tBytes& bytes)
{
    nDataStore::tBuffer buffer = nStreamTest::BufferOf(bytes);
    nDataStore::tInput input(&buffer);
    input.SetFlags(8, true);
    // The entry under key 99 is a leftover the read must drop; a caller that compares the returned
    // map would see it if ReadIDMap did not empty the map first.
    tIDMap<double> map{{nDatabase::tID(99), 9.0}};
    ReadIDMap(input, map);
    EXPECT_EQ(input.GetPosition(), bytes.size());
    return map;
}

TEST(RequestMapTest, EntriesTravelInAscendingUnsignedKeyOrder)
{
    // Key 0x80000000 would be negative as a signed number and come first; compared unsigned it
    // comes last, after 5 and 12. The order the entries are given in here does not matter, as the
    // map sorts them.
    const tIDMap<double> map{{nDatabase::tID(0x80000000u), 1.0}, {nDatabase::tID(12), 0.5}, {nDatabase::tID(5), 2.0}};
    const tBytes bytes = WrittenMap(map);
    EXPECT_EQ(bytes, Hex("03000000 05000000 0000000000000040 0C000000 000000000000E03F "
                         "00000080 000000000000F03F"));
    EXPECT_EQ(ReadMap(bytes), map);
}

TEST(RequestMapTest, ARepeatedKeyKeepsTheLaterValue)
{
    // Key 5 comes first with 1.0 and then with 2.0. The count says two, yet the map ends with one
    // entry, so the count on the stream is not always the size of the map.
    const tIDMap<double> map = ReadMap(Hex("02000000 05000000 000000000000F03F 05000000 0000000000000040"));
    EXPECT_EQ(map, (tIDMap<double>{{nDatabase::tID(5), 2.0}}));
}

TEST(RequestMapTest, ACountBeyondThePacketThrows)
{
    nDataStore::tBuffer buffer = nStreamTest::BufferOf(Hex("FFFFFFFF 05000000 000000000000F03F 01020304"));
    ASSERT_EQ(buffer.Size(), 20u);
    nDataStore::tInput input(&buffer);
    input.SetFlags(8, true);
    // With text values the first eight bytes after the count would read as a whole entry, key 5
    // with an empty text. The map staying empty therefore shows that the count is checked before
    // any entry is read.
    tIDMap<std::string> map;
    EXPECT_THROW(ReadIDMap(input, map), nException::tOutOfBounds);
    EXPECT_TRUE(map.empty());
}

// A record of version 2 that read two fields in version 0 and three since 1.
class tVersionedValue : public nDataStore::tStreamable {
    QV_CLASS_KEY(tVersionedValue, ".?AVtVersionedValue@@")

    static constexpr uint8_t kVersion = 2;
    // The name and line of this site appear in the report's text, which the version test searches
    // for.
    static constexpr tReportSite kSite{"VersionedValue", 57};

    tVersionedValue() : tStreamable(kVersion) {}
    // Writes the current layout whatever was read before, which fits a record that holds its
    // current version after each read.
    void WriteBody(nDataStore::tOutput& output) const override { output.WriteU32(fA).WriteU32(fB).WriteU8(fC); }
    void ReadBody(nDataStore::tInput& input) override
    {
        // This has to come before any field is read, since it decides the layout. For an unknown
        // version it has already made the report, and the return below leaves the fields as they
        // were.
        const std::optional<uint8_t> version = TakeKnownVersion(*this, kVersion, kSite);
        if (!version)
            return;
        input.BufferTransfer32(fA);
        // The second field lies between the other two, so reading it from a version 0 stream would
        // take the byte meant for fC as part of fB. Skipped, it keeps its constructed value.
        if (*version >= 1)
            input.BufferTransfer32(fB);
        input.ReadU8(fC);
    }

    // The starting values are distinct and not zero, so a test can tell a field that was left
    // alone from one that was read.
    uint32_t fA = 1;
    uint32_t fB = 2;
    uint8_t fC = 3;
};

// One stream, starting with its version byte, and what the record holds after reading it;
// fReported tells whether the version is expected to be refused.
struct tVersionCase {
    const char* fName;
    const char* fStream;
    uint32_t fA, fB;
    uint8_t fC;
    bool fReported;
};

class RequestVersionTest : public testing::TestWithParam<tVersionCase> {};

TEST_P(RequestVersionTest, ReadsTheLayoutOfTheVersionAndHoldsTheCurrent)
{
    const tVersionCase& c = GetParam();
    // Set up before the read, so that a report made during it can be found in the log.
    tTestLogFile log;
    tVersionedValue value;
    const tBytes stream = Hex(c.fStream);
    const uint32_t read = ReadInto(value, stream, nDataStore::tInput::kReadVersion);
    EXPECT_EQ(value.GetVersion(), tVersionedValue::kVersion);
    EXPECT_EQ(value.fA, c.fA);
    EXPECT_EQ(value.fB, c.fB);
    EXPECT_EQ(value.fC, c.fC);
    const bool reported = log.Messages().find("0 failed the validate in VersionedValue(57)") != std::string::npos;
    EXPECT_EQ(reported, c.fReported) << log.Messages();
    // A refused version costs only its own byte; the field bytes after it stay unread.
    EXPECT_EQ(read, c.fReported ? 1u : stream.size());
}

const tVersionCase kVersionCases[] = {
    {"Version0", "00 07000000 09", 7, 2, 9, false},
    {"Version1", "01 07000000 08000000 09", 7, 8, 9, false},
    {"Version2", "02 07000000 08000000 09", 7, 8, 9, false},
    {"Version3ReadsNothing", "03 07000000 08000000 09", 1, 2, 3, true},
};

INSTANTIATE_TEST_SUITE_P(Versions, RequestVersionTest, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<tVersionCase>& info) {
                             return std::string(info.param.fName);
                         });

TEST(RequestVersionTest, UnderFlagEightTheConstructedVersionIsRead)
{
    tVersionedValue value;
    // No version byte leads this stream. The record takes its constructed version 2 as the layout,
    // so all three fields are read: 4 + 4 + 1 bytes.
    const tBytes stream = Hex("07000000 08000000 09");
    EXPECT_EQ(ReadInto(value, stream, 8), stream.size());
    EXPECT_EQ(value.fB, 8u);
}

// A report whose text comes before its header.
class tStoryRequest : public nSwitch::tRequestWithResponse {
    QV_CLASS_KEY(tStoryRequest, ".?AVtStoryRequest@@")

    tStoryRequest() = default;
    tStoryRequest(const tRefPtr<nSwitch::tAddress>& to, uint32_t id) : tRequestWithResponse(to, id) {}
    void WriteBody(nDataStore::tOutput& output) const override
    {
        output.WriteString(fStory);
        WriteHeaderAfterField(output, *this);
    }
    void ReadBody(nDataStore::tInput& input) override
    {
        input.ReadString(fStory);
        ReadHeaderAfterField(input, *this);
    }

    std::string fStory = "Hi";
};

TEST(RequestHeaderAfterFieldTest, WithoutAnAnswerOnlyTheZeroByteFollows)
{
    const tBytes bytes = Written(tStoryRequest(), 0);
    EXPECT_EQ(bytes, Hex("02000000 4869 00"));
    // Starts out wanting an answer, so the zero byte has to take that away and not just leave the
    // header unread.
    tStoryRequest back(Address(5, 12), 4);
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_FALSE(back.WantsResponse());
    EXPECT_TRUE(back.SameHeader(tStoryRequest()));
}

TEST(RequestHeaderAfterFieldTest, AnInvalidReturnAddressIsWrittenAsNoAnswerAndReadsBackSo)
{
    const tStoryRequest request(Address(-1, -1), 4);
    // The request wants an answer, but its address is not valid. The writer goes by whether a
    // return can be carried, not by this wish, and so writes the zero byte.
    ASSERT_TRUE(request.WantsResponse());
    const tBytes bytes = Written(request, 0);
    EXPECT_EQ(bytes, Hex("02000000 4869 00"));
    tStoryRequest back;
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_FALSE(back.WantsResponse());
    // Writing the copy again gives the same bytes, so the form is stable after one pass even
    // though the invalid address itself is lost.
    EXPECT_EQ(Written(back, 0), bytes);
}

TEST(RequestHeaderAfterFieldTest, WithAnAnswerTheWholeHeaderFollowsTheByte)
{
    const tStoryRequest request(Address(5, 12), (3u << 16) | 4u);
    const tBytes bytes = Written(request, 0);
    // The two 01 bytes differ in role: the first is the has-return byte and the second is the
    // header's own wants byte, followed by the address and the message id.
    EXPECT_EQ(bytes, Hex("02000000 4869 01 01 05000000 0C000000 04000300"));
    tStoryRequest back;
    EXPECT_EQ(ReadInto(back, bytes, 8), bytes.size());
    EXPECT_TRUE(back.SameHeader(request));
    nStreamTest::ExpectEveryCutThrows<tStoryRequest>(bytes, 8);
}

}  // namespace

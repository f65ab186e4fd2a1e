// Addresses, status names and byte buffers.
#include "online/WONAPI/Buffers.h"
#include "online/WONAPI/NetAddress.h"
#include "online/WONAPI/WONStatus.h"
#include "platform/Socket.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

namespace WONAPI {
namespace {

int gLookups = 0;
std::string gLastLookup;

// Knows the single name "host" and fails every other, leaving dotted untouched. It records each
// call, so a test can tell whether a text was looked up and in what form.
bool FakeResolver(const std::string& name, std::string& dotted)
{
    ++gLookups;
    gLastLookup = name;
    if (name == "host") {
        dotted = "192.168.1.7";
        return true;
    }
    return false;
}

class Addresses : public testing::Test {
protected:
    void SetUp() override
    {
        // The counters are globals that outlive a test, so each test starts them afresh.
        gLookups = 0;
        gLastLookup.clear();
        nPlatform::SetHostLookups(nullptr, &FakeResolver);
    }
};

TEST_F(Addresses, TextsGiveTheirAddressPortAndValidity)
{
    struct tCase {
        const char* fText;
        int fDefaultPort;  // -1: Set(text)
        bool fResult;
        const char* fHost;
        uint16_t fPort;
    };
    const tCase cases[] = {
        {"10.0.0.5:28000", -1, true, "10.0.0.5", 28000}, {"10.0.0.5", -1, false, "0.0.0.0", 0},
        {"10.0.0.5", 6667, true, "10.0.0.5", 6667},      {"10.0.0.5:28000", 6667, true, "10.0.0.5", 28000},
        {"host:abc", -1, true, "192.168.1.7", 0},        {"nowhere:80", -1, false, "0.0.0.0", 0},
        {"host:12x", -1, true, "192.168.1.7", 12},
    };
    for (const tCase& entry : cases) {
        NetAddress address;
        const bool result = entry.fDefaultPort < 0
                                ? address.Set(std::string(entry.fText))
                                : address.Set(std::string(entry.fText), static_cast<uint16_t>(entry.fDefaultPort));
        EXPECT_EQ(result, entry.fResult) << entry.fText;
        EXPECT_EQ(address.IsValid(), entry.fResult) << entry.fText;
        EXPECT_EQ(address.GetHostString(), entry.fHost) << entry.fText;
        EXPECT_EQ(address.GetPort(), entry.fPort) << entry.fText;
    }
    NetAddress address("10.0.0.5:28000");
    const NetAddress::SixByte expected = {0x6D, 0x60, 0x0A, 0x00, 0x00, 0x05};
    EXPECT_EQ(address.GetSixByte(), expected);
    EXPECT_EQ(address.GetHostAndPortString(), "10.0.0.5:28000");
    EXPECT_EQ(address.GetHostIP(), 0x0A000005u);
    EXPECT_EQ(address.GetSockAddr()[0], 2);
}

TEST_F(Addresses, TheNoAddressTextIsLookedUpAsAName)
{
    NetAddress address;
    EXPECT_FALSE(address.Set(std::string("255.255.255.255"), 1));
    // The resolver received the whole text and does not know it, so the address stays invalid
    // although a default port was given.
    EXPECT_EQ(gLastLookup, "255.255.255.255");
    EXPECT_FALSE(address.IsValid());
    EXPECT_EQ(gLookups, 1);
}

TEST_F(Addresses, OrderAndEqualityFollowTheSixByteForm)
{
    // The bytes are 00 FF FF FF FF FF for low and 01 00 00 00 00 01 for high, so the port's high
    // byte decides. Comparing the host first, or the port low byte first, would turn the order
    // round.
    const NetAddress low(0xFFFFFFFFu, 255);
    const NetAddress high(0x00000001u, 256);
    EXPECT_TRUE(low < high);
    EXPECT_FALSE(high < low);
    NetAddress invalid;
    invalid.SetSixByte(high.GetSixByte());
    NetAddress copy = invalid;
    EXPECT_TRUE(copy == high);
    // A failed Set leaves the same value as a default-constructed address, so the two compare
    // equal while neither holds a host.
    NetAddress cleared;
    cleared.Set(std::string("10.0.0.5"));  // invalid, all zero
    EXPECT_TRUE(cleared == NetAddress());
    EXPECT_FALSE(cleared.IsValid());
    const NetAddress::SixByte bytes = {1, 2, 3, 4, 5, 6};
    NetAddress round;
    // Six bytes taken in directly make the address valid, with no text or lookup involved.
    round.SetSixByte(bytes);
    EXPECT_EQ(round.GetSixByte(), bytes);
    EXPECT_TRUE(round.IsValid());
}

TEST(StatusNames, NamedAndUnnamedCodes)
{
    struct tCase {
        WONStatus fCode;
        const char* fName;
    };
    // A code without a name comes back as its decimal text. The cases sit at the edges of runs,
    // where an index off by one would show: -2024 is named between unnamed -2025 and -2023, 10071
    // is named and 10072 is not, and 100086 is named but 100087 is not.
    const tCase cases[] = {{0, "WS_Success"},
                           {-2025, "-2025"},
                           {-2024, "WS_RoutingServ_ClientBanned"},
                           {-2023, "-2023"},
                           {-1510, "-1510"},
                           {10061, "WS_WSAECONNREFUSED"},
                           {100018, "WS_RecvMsg_InvalidLengthFieldSize"},
                           {-2617, "WS_ProfileServ_RemoveNewsLettersFailed"},
                           {-2600, "WS_ProfileServ_ProfileDoesNotExist"},
                           {-2547, "WS_RoutingServG2_SubscriptionDoesNotExists"},
                           {-2500, "WS_RoutingServG2_BlankNamesNotAllowed"},
                           {-2040, "WS_RoutingServ_MustBeHostOrModerator"},
                           {-2026, "WS_RoutingServ_ClientAlreadyBanned"},
                           {-2022, "WS_RoutingServ_SubscriptionDoesNotExist"},
                           {-1999, "WS_RoutingServ_FailureStart"},
                           {-1902, "WS_EventServ_InvalidDataType"},
                           {-1899, "WS_EventServ_FailureStart"},
                           {-1222, "WS_DirServ_NoACLs"},
                           {-1199, "WS_DirServ_FailureStart"},
                           {-1512, "WS_AuthServ_UserSeqInUse"},
                           {-1499, "WS_AuthServ_FailureStart"},
                           {-19, "WS_CommServ_ExpiredPeerCertificate"},
                           {10004, "WS_WSAEINTR"},
                           {10024, "WS_WSAEMFILE"},
                           {10035, "WS_WSAEWOULDBLOCK"},
                           {10071, "WS_WSAEREMOTE"},
                           {10072, "10072"},
                           {10091, "WS_WSASYSNOTREADY"},
                           {10101, "WS_WSAEDISCON"},
                           {100000, "WS_Pending"},
                           {100005, "WS_AwaitingCompletion"},
                           {100049, "WS_ServerReq_FailedAllServers"},
                           {100086, "WS_RoutingOp_NeedMoreReplies"},
                           {100087, "100087"}};
    for (const tCase& entry : cases)
        EXPECT_STREQ(WONStatusToString(entry.fCode), entry.fName) << entry.fCode;
    // Walks the table itself, so each name in it is checked against the lookup, not just the
    // samples above. A run covers the codes fFirst to fFirst + fCount - 1, with fNames[j]
    // belonging to fFirst + j.
    int runs = 0;
    const WONStatusRun* table = WONStatusRuns(runs);
    int names = 0;
    std::set<std::string> distinct;
    for (int i = 0; i < runs; ++i) {
        names += table[i].fCount;
        for (int j = 0; j < table[i].fCount; ++j) {
            distinct.insert(table[i].fNames[j]);
            EXPECT_STREQ(WONStatusToString(table[i].fFirst + j), table[i].fNames[j]);
        }
        if (i > 0) {
            // Runs must ascend without overlap: one that starts at 10 with 3 names covers 10 to
            // 12, so the next may start at 13 or later.
            EXPECT_GT(table[i].fFirst, table[i - 1].fFirst + table[i - 1].fCount - 1);
        }
    }
    // The sum and the set size must agree: a name used for two codes would shrink the set but not
    // the sum.
    EXPECT_EQ(names, 298);
    EXPECT_EQ(distinct.size(), 298u);
    EXPECT_EQ(kWONStatusNameCount, 298);
}

TEST(StatusNames, ThreadsPrintingUnnamedCodesGetTheirOwnText)
{
    // Neither code passed below has a name, so the text is made from the number on each call. If
    // both threads wrote into one shared buffer, one could read the other's digits; the many
    // rounds give that a chance to happen.
    auto print = [](WONStatus code, bool& same) {
        same = true;
        const std::string expected = std::to_string(code);
        for (int i = 0; i < 20000; ++i)
            same = same && expected == WONStatusToString(code);
    };
    bool first = false;
    bool second = false;
    // std::thread copies its arguments, so std::ref is needed for the result to reach the caller's
    // bool. Each thread writes its own, and both are read only after the joins.
    std::thread a(print, -3000, std::ref(first));
    std::thread b(print, 123456, std::ref(second));
    a.join();
    b.join();
    EXPECT_TRUE(first);
    EXPECT_TRUE(second);
}

// Copies the content into a vector, so that a comparison covers length and bytes together. The
// buffer must not be null.
std::vector<uint8_t> BufferBytes(const SmartPtr<ByteBuffer>& buffer)
{
    return std::vector<uint8_t>(buffer->data(), buffer->data() + buffer->length());
}

TEST(Buffers, WriteBuffersFrameTheirLength)
{
    SmartPtr<ByteBuffer> out;
    // The constructor's number is the size of the length field, and the length counts that field
    // too: an empty buffer with a 2-byte field gives 2, low byte first.
    WriteBuffer fresh(2);
    fresh.ToByteBuffer(out);
    EXPECT_EQ(BufferBytes(out), (std::vector<uint8_t>{2, 0}));

    WriteBuffer chunk(4);
    chunk.AppendByte(0);
    const uint8_t ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    chunk.AppendBytes(ten, 10);
    chunk.ToByteBuffer(out);
    // The length is 4 for the field, 1 for the single byte and 10 for the array. The fifth byte
    // checked below is the appended 0, not part of the length.
    ASSERT_EQ(out->length(), 15u);
    EXPECT_EQ(std::vector<uint8_t>(out->data(), out->data() + 5), (std::vector<uint8_t>{15, 0, 0, 0, 0}));
    // Handing the bytes over starts the buffer again, with just its 4-byte length field in it.
    EXPECT_EQ(chunk.length(), 4u);

    // With a field size of 0 no length is written, and the short stands alone, low byte first.
    WriteBuffer none(0);
    none.AppendShort(0x1234);
    none.ToByteBuffer(out);
    EXPECT_EQ(BufferBytes(out), (std::vector<uint8_t>{0x34, 0x12}));

    WriteBuffer wide(0);
    // The byte 0xEB becomes the single 16-bit unit 0x00EB, written low byte first; the 0 means no
    // count goes before the text.
    wide.AppendWString(StringToWString("Zo\xEB"), 0);
    wide.ToByteBuffer(out);
    EXPECT_EQ(BufferBytes(out), (std::vector<uint8_t>{0x5A, 0, 0x6F, 0, 0xEB, 0}));
    EXPECT_EQ(WStringToString(StringToWString("Zo\xEB")), "Zo\xEB");
    // Only the ASCII letters change; the byte 0xC4 is left as it is.
    EXPECT_EQ(ToLower("AbC\xC4z"), "abc\xC4z");
}

TEST(Buffers, ReadsGiveBackWhatWasWritten)
{
    WriteBuffer write(0);
    // 200 does not fit a signed byte, so a 1-byte length read back as signed would come out as
    // -56.
    const std::string long200(200, 'x');
    write.AppendString(long200, 1);
    write.AppendWString(u"wide", 2);
    write.AppendLong(0xA1B2C3D4u);
    write.AppendBool(true);
    write.AppendLength(7, 3);  // no length of that size
    SmartPtr<ByteBuffer> inner(new ByteBuffer("abc", 3));
    write.AppendBuffer(inner, 4);
    SmartPtr<ByteBuffer> out;
    write.ToByteBuffer(out);
    // Reads must follow the order of the writes and use the same length sizes, since nothing in
    // the bytes tells where one value ends and the next begins.
    ReadBuffer read(out->data(), out->length());
    std::string text;
    read.ReadString(text, 1);
    EXPECT_EQ(text, long200);
    std::u16string wideText;
    read.ReadWString(wideText, 2);
    EXPECT_EQ(wideText, u"wide");
    EXPECT_EQ(read.ReadLong(), 0xA1B2C3D4u);
    EXPECT_TRUE(read.ReadBool());
    // The unsupported size reads as 0, and the buffer read after it still lines up, so writing and
    // reading agree on how many bytes it takes.
    EXPECT_EQ(read.ReadLength(3), 0u);
    SmartPtr<ByteBuffer> back;
    read.ReadByteBuffer(back, 4);
    EXPECT_EQ(BufferBytes(back), (std::vector<uint8_t>{'a', 'b', 'c'}));
    // Nothing is left over, so the reads took exactly what the writes put in.
    EXPECT_EQ(read.left(), 0u);
}

TEST(Buffers, ReadingPastTheEndThrowsAndKeepsTheOffset)
{
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    ReadBuffer read(bytes, 5);
    EXPECT_EQ(read.ReadShort(), 0x0201);
    try {
        // Three bytes are left and a long needs four. FAIL is reached only if the read returns
        // normally.
        read.ReadLong();
        FAIL() << "no exception";
    } catch (const ReadBufferException& error) {
        EXPECT_STREQ(error.what(), "Attempt to read past end of buffer.");
    }
    EXPECT_EQ(read.offset(), 2u);
    std::string text;
    // The length byte at offset 2 is 3, with only the bytes 4 and 5 behind it. The offset must go
    // back to before the length byte, not just before the text, which the ReadByte below confirms
    // by giving 3 again.
    EXPECT_THROW(read.ReadString(text, 1), ReadBufferException);  // length 3 of 2 left
    EXPECT_EQ(read.offset(), 2u);
    EXPECT_EQ(read.ReadByte(), 3);
}

}  // namespace
}  // namespace WONAPI

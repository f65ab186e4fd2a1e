/*
 * Drives the directory service with hand-built wire messages over loopback connections and checks
 * the bytes that come back. Small helpers compose requests and expected replies; the fixture ties
 * together a loop, a tree and the service, and Ask sends one request on a connection of its own.
 * Time moves only when a test advances fNow, so lifespans of minutes are tested at once. Some
 * tests also reach into the tree directly, to fill it or to see what a request left there.
 */
#include "DirectoryService.h"
#include "online/WONAPI/Buffers.h"
#include "platform/testing/FolderTestSupport.h"
#include "tools/fakesvc/testing/StandinTestSupport.h"

#include <gtest/gtest.h>

namespace nFakeSvc {
namespace {

std::string Framed(const std::string& body)
{
    return Le32(static_cast<uint32_t>(body.size() + 4)) + body;
}
// Five bytes, which after the length field puts the body at byte 9 of a message. In a listing
// reply the status is then at 9, the sequence byte at 11, the flags at 12 and the entity count at
// 16, the offsets used below.
std::string Header(uint16_t type)
{
    return std::string("\x05", 1) + Le16(2) + Le16(type);
}
// The length is given because the address holds zero bytes, at which a plain literal would be cut
// off.
const std::string kCentralAddress("\x07\xD0\x7F\x00\x00\x01", 6);  // 127.0.0.1:2000

// The data argument carries its own u16 count in front, so the default is a count of zero objects.
std::string AddCentral(uint8_t flags = 8, uint32_t lifespan = 300, const std::string& data = Le16(0))
{
    return Framed(Header(215) + std::string(1, static_cast<char>(flags)) + Wide("/Campaigns") + Wide("Central") +
                  "\x06" + kCentralAddress + Wide("Central") + Le32(lifespan) + data + Le16(0));
}
// The path, name and address by which renew, remove and change requests pick out a service.
std::string Key()
{
    return Wide("/Campaigns") + Wide("Central") + "\x06" + kCentralAddress;
}
std::string StatusReply(int16_t status)
{
    // The cast keeps the bits of a negative status: -1201 is 0xFB4F, sent as 4F FB.
    return Framed(Header(1) + Le16(static_cast<uint16_t>(status)));
}
std::string List(const std::string& path, uint32_t flags)
{
    return Framed(Header(103) + Le32(flags) + Le16(0) + Wide(path) + Le16(0));
}

// The entities of one listing reply.
struct tReply {
    int16_t fStatus = 0;
    uint8_t fSequence = 0;
    uint32_t fFlags = 0;
    uint16_t fCount = 0;
    WONAPI::ReadBuffer fRest;
};

struct DirectoryTest : testing::Test {
    // Port 0 asks for any free port; the clients connect to the one stored in fPort.
    void SetUp() override { ASSERT_EQ(fLoop.mListen(fService, 0, fPort), 0); }

    // One request on a fresh connection (from the address given) and its whole answer of
    // replies frames.
    std::string Ask(const std::string& request, std::size_t replies = 1, uint32_t from = 0)
    {
        tTestClient client;
        EXPECT_TRUE(client.mConnect(fLoop, fPort, from));
        EXPECT_TRUE(client.mSend(request));
        return client.mReadUntil(fLoop, [&](const std::string& got) { return FrameCount(got) >= replies; });
    }
    // Counts complete frames only: an 11-byte status reply followed by 6 bytes of another counts
    // as one. A length under 4 ends the count, since a length of 0 would never move on.
    static std::size_t FrameCount(const std::string& bytes)
    {
        std::size_t count = 0;
        for (std::size_t at = 0; at + 4 <= bytes.size(); ++count) {
            WONAPI::ReadBuffer in(bytes.data() + at, 4);
            const uint32_t length = in.ReadLong();
            if (length < 4 || at + length > bytes.size())
                break;
            at += length;
        }
        return count;
    }

    // The order of these members matters: the loop's clock reads fNow and the service refers to
    // the tree, so each is built before its user.
    uint64_t fNow = 1000;
    tStandinLoop fLoop{kLoopbackAddress, [this] { return fNow; }};
    tDirectoryTree fTree;
    tDirectoryService fService{fTree, [] { return 1600000000u; }};
    uint16_t fPort = 0;
};

TEST_F(DirectoryTest, AddedServiceListsWithItsFieldsAndDataObjects)
{
    // The type has a one-byte length, the data a u16 one. "\x03" stands apart from "abc" because
    // a, b and c are hex digits and would be read into the escape.
    const std::string request = AddCentral(8, 300, Le16(1) + "\x03" + "abc" + Le16(2) + "xy");
    EXPECT_EQ(Ask(request), StatusReply(0));
    // The listing of the switch: 0x6020E77 (name, address, display name, time, data
    // objects with their types and data).
    const std::string reply = Ask(List("/Campaigns", 0x6020E77));
    WONAPI::ReadBuffer in(reply.data(), static_cast<uint32_t>(reply.size()));
    EXPECT_EQ(in.ReadLong(), reply.size());
    EXPECT_EQ(in.ReadByte(), 5);
    EXPECT_EQ(in.ReadShort(), 2);
    EXPECT_EQ(in.ReadShort(), 3);
    EXPECT_EQ(in.ReadShort(), 0);
    // Sequence number 1 with the top bit set: the first reply is also the last.
    EXPECT_EQ(in.ReadByte(), 0x81);
    EXPECT_EQ(in.ReadLong(), 0x6020E77u);
    ASSERT_EQ(in.ReadShort(), 2);  // the directory itself, then its service
    EXPECT_EQ(in.ReadByte(), 'D');
    std::u16string text;
    in.ReadWString(text, 2);
    EXPECT_EQ(text, u"Campaigns");
    // The directory's second string and its u32 are not checked, but must be read to reach the
    // fields behind them.
    in.ReadWString(text, 2);
    in.ReadLong();
    EXPECT_EQ(in.ReadShort(), 0);
    EXPECT_EQ(in.ReadByte(), 'S');
    in.ReadWString(text, 2);
    EXPECT_EQ(text, u"Central");
    std::string address;
    in.ReadString(address, 1);
    EXPECT_EQ(address, kCentralAddress);
    in.ReadWString(text, 2);
    EXPECT_EQ(text, u"Central");
    EXPECT_EQ(in.ReadLong(), 1600000000u);  // time 0x40
    ASSERT_EQ(in.ReadShort(), 1);
    std::string type, data;
    in.ReadString(type, 1);
    in.ReadString(data, 2);
    EXPECT_EQ(type, "abc");
    EXPECT_EQ(data, "xy");
    EXPECT_EQ(in.left(), 0u);
}

TEST_F(DirectoryTest, EntryIsGoneAfterItsLifespanAndOnlyItsSourceMayRenewIt)
{
    // 9 bytes of length and header, 1 of flags, 22 of path, 16 of name, 7 of address, 16 of
    // display name, 4 of lifespan and two u16 counts make 79.
    ASSERT_EQ(AddCentral().size(), 79u);  // the switch's own add, as the client writes it
    ASSERT_EQ(Ask(AddCentral()), StatusReply(0));
    const std::string renewal = Framed(Header(205) + Key() + Le32(300));
    fNow += 200 * 1000;
    // From another address the entry is not there to renew, change or remove.
    EXPECT_EQ(Ask(renewal, 1, kSecondLoopback), StatusReply(-1201));
    EXPECT_EQ(Ask(Framed(Header(209) + Key()), 1, kSecondLoopback), StatusReply(-1201));
    EXPECT_EQ(Ask(Framed(Header(305) + Key() + Le16(0)), 1, kSecondLoopback), StatusReply(-1201));
    fNow += 101 * 1000;
    // The refused renewal did not keep it: 301 s after the add it is gone.
    EXPECT_EQ(Ask(List("/Campaigns", 0x2)).substr(16, 2), Le16(0)) << "no entity";

    // Renewed at 299 s, the entry is looked for at 598 s. It is still listed only because the new
    // 300 s run from the renewal, not from the add.
    ASSERT_EQ(Ask(AddCentral()), StatusReply(0));
    fNow += 299 * 1000;
    EXPECT_EQ(Ask(renewal, 1, kLoopbackAddress), StatusReply(0));
    fNow += 299 * 1000;
    EXPECT_EQ(Ask(List("/Campaigns", 0x2)).substr(16, 2), Le16(1)) << "still there after its renewal";
    EXPECT_EQ(Ask(Framed(Header(209) + Key())), StatusReply(0));
    EXPECT_EQ(Ask(Framed(Header(209) + Key())), StatusReply(-1201));
}

TEST_F(DirectoryTest, ChangeReplacesOrInsertsDataObjects)
{
    ASSERT_EQ(Ask(AddCentral(8, 0, Le16(1) + "\x01" + "a" + Le16(1) + "1")), StatusReply(0));
    // Two changes, each a u16 index, an insert byte, a type and its data: the first replaces the
    // object at index 0, the second inserts "b" at index 1.
    const std::string change = Framed(Header(305) + Key() + Le16(2) + Le16(0) + std::string(1, '\0') + "\x01" + "a" +
                                      Le16(1) + "2" + Le16(1) + "\x01" + "\x01" + "b" + Le16(1) + "3");
    EXPECT_EQ(Ask(change), StatusReply(0));
    ASSERT_NE(fTree.mFind(u"/Campaigns"), nullptr);
    const auto& objects = fTree.mFind(u"/Campaigns")->fServices.at(0).fData;
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0], (tDataObject{"a", "2"}));
    EXPECT_EQ(objects[1], (tDataObject{"b", "3"}));
}

TEST_F(DirectoryTest, AddUnderFlag10AnswersTheRecordedAddress)
{
    // Under flag 8 the same add gets the bare status; here the six address bytes follow it behind
    // their length.
    EXPECT_EQ(Ask(AddCentral(0x10)), Framed(Header(1) + Le16(0) + "\x06" + kCentralAddress));
}

TEST_F(DirectoryTest, MissingPathAndLongListings)
{
    // For a missing path the listing reply ends after the status, with no sequence byte, flags or
    // count.
    EXPECT_EQ(Ask(List("/Nowhere", 0x6020837)), Framed(Header(3) + Le16(static_cast<uint16_t>(-1200))));
    tDirNode& node = fTree.mMake(u"/Many");
    for (int i = 0; i < 20; ++i) {
        tDirService service;
        service.fName = u"S" + WONAPI::StringToWString(std::to_string(i));
        service.fAddress = SixByteAddress(kLoopbackAddress, static_cast<uint16_t>(1000 + i));
        node.fServices.push_back(service);
    }
    const std::string replies = Ask(List("/Many", 0x2), 2);
    ASSERT_EQ(FrameCount(replies), 2u);
    // 16 entities then 4; the top bit of the sequence marks the second as the last.
    WONAPI::ReadBuffer in(replies.data(), static_cast<uint32_t>(replies.size()));
    // The first frame's length is also where the second frame starts, so its fields are found at
    // first + 11 and first + 16.
    const uint32_t first = in.ReadLong();
    EXPECT_EQ(static_cast<uint8_t>(replies[11]) & 0x80, 0);
    EXPECT_EQ(replies.substr(16, 2), Le16(16));
    EXPECT_NE(static_cast<uint8_t>(replies[first + 11]) & 0x80, 0);
    EXPECT_EQ(replies.substr(first + 16, 2), Le16(4));
}

TEST_F(DirectoryTest, SeedGivesVersionsAsTypedDataObjects)
{
    nPlatform::tTestFolder folder;
    folder.Write("seed.txt", "# the seed\nversion QuorvaneCommand2KX 2.6.6.0\nversion QuorvaneCommand2KX 2.6.10.0\n"
                             "service /Servers/Firewall FirewallDetector 127.0.0.1:5000\ndir /Empty\n");
    std::string error;
    ASSERT_TRUE(fTree.mLoadSeed(folder / "seed.txt", kLoopbackAddress, error)) << error;
    // The version check's flags 0x0A01: the directory itself, its data objects' types.
    const std::string reply = Ask(List("/Version/QuorvaneCommand2KX", 0x0A01));
    // These flags ask for neither kind letter nor name, so the entity count of 1 is followed
    // directly by the count of 2 data objects and their types, each behind its length.
    EXPECT_EQ(reply.substr(4), Header(3) + Le16(0) + "\x81" + Le32(0x0A01) + Le16(1) + Le16(2) + "\x07" + "2.6.6.0" +
                                   "\x08" + "2.6.10.0");
    // An address without a port is refused.
    folder.Write("bad.txt", "service /Servers/Firewall FirewallDetector 127.0.0.1\n");
    EXPECT_FALSE(fTree.mLoadSeed(folder / "bad.txt", kLoopbackAddress, error));
    EXPECT_NE(error.find("line 1"), std::string::npos);
}

TEST_F(DirectoryTest, StalledDirectoryAnswersNothingAndBadFramesClose)
{
    std::string answer;
    ASSERT_TRUE(fService.mScript(fLoop, {"stall"}, answer));
    tTestClient client;
    ASSERT_TRUE(client.mConnect(fLoop, fPort));
    ASSERT_TRUE(client.mSend(List("/", 0x2)));
    // The steps give the loop ample chance to take the request in; the read below then returns
    // whatever has come, which must be nothing.
    for (int i = 0; i < 20; ++i)
        fLoop.mStep(0);
    EXPECT_EQ(client.mReadUntil(fLoop, [](const std::string&) { return true; }), "");
    ASSERT_TRUE(fService.mScript(fLoop, {"normal"}, answer));
    // Three unreadable requests: a length smaller than its own four bytes, an unknown type, and an
    // add whose path claims 100 characters but ends there.
    EXPECT_EQ(Ask(Le32(3) + "abc"), "");
    EXPECT_EQ(Ask(Framed(Header(999))), "");
    EXPECT_EQ(Ask(Framed(Header(215) + "\x08" + Le16(100))), "");
}

}  // namespace
}  // namespace nFakeSvc

/*
 * Sends framed bytes through links that run over memory and checks what reaches a recording
 * directory. One link turns a packet into bytes, a test may join, split or damage them, and a
 * second link attached to the directory reads them back. Framing follows the process-wide default
 * flags, which a link takes over when it is made, so each test sets the flags before it makes a
 * link. The last part compares one fixed byte stream, a client's packet behind its origin record,
 * with what a link sends and with what a link accepts.
 */
#include "switch/InterSwitchConnection.h"

#include "common/DataStore/Input.h"
#include "common/DataStore/Output.h"
#include "common/Log/LogTestSupport.h"
#include "switch/testing/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace {

using nDataStore::tBuffer;
using nSwitch::tAddress;
using nSwitch::tInterSwitchConnection;
using nSwitch::tOrigin;
using nSwitchTest::BufferOf;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

// Output and input flags go together, since the receiver must parse what the sender framed: 0 is
// paired with 8, and 3 with 7.
struct tFlags {
    uint32_t fOutput;
    uint32_t fInput;
    uint32_t fHeaderSize;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// tFlags; a failing case then prints as "flags 3/7" and not as raw bytes.
void PrintTo(const tFlags& flags, std::ostream* out)
{
    *out << "flags " << flags.fOutput << "/" << flags.fInput;
}

class LinkTest : public testing::Test {
protected:
    // The defaults are process-wide and the fixture does not put them back, so each test sets its
    // own pair. A link made before this call keeps the header size of the earlier flags.
    void SetFlags(uint32_t output, uint32_t input)
    {
        nDataStore::tOutput::SetDefaultFlags(output);
        nDataStore::tInput::SetDefaultFlags(input);
    }
    // A link attached to the directory as switch id with the origin.
    tRefPtr<tMemoryLink> Attached(int32_t id, const tOrigin& origin)
    {
        tRefPtr<tMemoryLink> link(new tMemoryLink);
        link->SetSwitchDirectory(fDirectory, id, origin);
        return link;
    }
    // What a sending link frames for the packet.
    std::vector<uint8_t> Framed(const tAddress& to, uint32_t messageID, const tBuffer* payload)
    {
        // A new link for each packet, so fSent holds the bytes of this packet alone. The
        // three-argument Send writes no origin record, and framing does not need the link to be
        // attached.
        tRefPtr<tMemoryLink> sender(new tMemoryLink);
        sender->Send(to, messageID, payload);
        return sender->fSent;
    }

    // Shared by the links a test attaches: packets from several links land in one list and are
    // told apart by their origin.
    tRefPtr<tRecordingDirectory> fDirectory{new tRecordingDirectory};
};

std::vector<uint8_t> BytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST_F(LinkTest, AnEmptyPacketUnderFlagsZeroIsTheGoldenSixteenBytes)
{
    SetFlags(0, 8);
    // Twelve header bytes and four of length. Message 0x00030004 is stored low byte first as 04 00
    // 03 00, and the null payload still gets its length word, 0.
    EXPECT_EQ(Framed(tAddress(2, 5), 0x00030004, nullptr),
              (std::vector<uint8_t>{0x02, 0, 0, 0, 0x05, 0, 0, 0, 0x04, 0, 0x03, 0, 0, 0, 0, 0}));
    tBuffer payload = BufferOf("ab");
    // Switch -1 goes out in two's complement as four FF bytes. The length word counts the payload
    // only: 2, in a packet of 12 + 4 + 2 = 18 bytes.
    EXPECT_EQ(Framed(tAddress(-1, 0), 7, &payload),
              (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 7, 0, 0, 0, 2, 0, 0, 0, 'a', 'b'}));
    tRefPtr<tMemoryLink> link(new tMemoryLink);
    EXPECT_EQ(link->GetHeaderSize(), 12u);
}

TEST_F(LinkTest, UnderFlagsThreeTheHeaderCarriesVersionsAndClassWords)
{
    SetFlags(3, 7);
    tRefPtr<tMemoryLink> link(new tMemoryLink);
    EXPECT_EQ(link->GetHeaderSize(), 22u);
    const std::vector<uint8_t> bytes = Framed(tAddress(2, 5), 0x00030004, nullptr);
    // 22 header bytes and 4 of length. The ten bytes more than under flags 0 are two prefixes of
    // five, one for the header and one for the address inside it, each a version byte and a
    // four-byte class word.
    ASSERT_EQ(bytes.size(), 26u);
    EXPECT_EQ(bytes[0], 0);  // the header's version byte, then its class word
    EXPECT_EQ(bytes[5], 0);  // the address's version byte, then its class word
    // Behind the two prefixes come the same sixteen bytes as under flags 0. The class words are
    // left out of the comparison.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 10, bytes.end()),
              (std::vector<uint8_t>{0x02, 0, 0, 0, 0x05, 0, 0, 0, 0x04, 0, 0x03, 0, 0, 0, 0, 0}));
}

class LinkSplitTest : public LinkTest, public testing::WithParamInterface<tFlags> {};

// Packet boundaries must come from the framing and never from the way the transport cuts its
// reads, so both extremes have to give the same list.
TEST_P(LinkSplitTest, SingleBytesOrThreePacketsInOneCallGiveTheSamePackets)
{
    SetFlags(GetParam().fOutput, GetParam().fInput);
    const tBuffer first = BufferOf("first payload");
    const tBuffer third = BufferOf(std::string(5000, 'z'));
    // Under flags 0 the three packets take 29, 16 and 5016 bytes, 5061 in all. The empty one
    // stands in the middle, so the link has to go from a length of 0 straight to the next header,
    // and the last message ID shows that all 32 bits survive.
    std::vector<uint8_t> stream = Framed(tAddress(0, 9), 0x00010002, &first);
    const std::vector<uint8_t> second = Framed(tAddress(-1, 0), 5, nullptr);
    const std::vector<uint8_t> last = Framed(tAddress(3, 2), 0xFFFFFFFFu, &third);
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), last.begin(), last.end());

    const tOrigin origin = tOrigin::Client(3, "mallory");
    // The origin is the receiving link's own for each packet, whatever its destination; nothing in
    // these bytes can change it.
    const std::vector<tRecordingDirectory::tReceived> expected{
        {0, 9, 0x00010002, BytesOf("first payload"), origin},
        {-1, 0, 5, {}, origin},
        {3, 2, 0xFFFFFFFFu, BytesOf(std::string(5000, 'z')), origin},
    };

    tRefPtr<tMemoryLink> whole = Attached(3, origin);
    // One call has to go on past two packet boundaries until the bytes are used up.
    whole->ReceiveBytes(static_cast<uint32_t>(stream.size()), stream.data());
    EXPECT_EQ(fDirectory->Packets(), expected);

    // A new directory, so that the second run is compared without the three packets of the first.
    fDirectory = tRefPtr<tRecordingDirectory>(new tRecordingDirectory);
    tRefPtr<tMemoryLink> bytewise = Attached(3, origin);
    for (uint8_t byte : stream)
        bytewise->ReceiveBytes(1, &byte);
    EXPECT_EQ(fDirectory->Packets(), expected);
    // After the last byte the link waits for a whole header again, 12 or 22 bytes, with nothing
    // left over from the packet before.
    EXPECT_EQ(bytewise->BytesWanted(), bytewise->GetHeaderSize());
}

INSTANTIATE_TEST_SUITE_P(Flags, LinkSplitTest, testing::Values(tFlags{0, 8, 12}, tFlags{3, 7, 22}),
                         [](const testing::TestParamInfo<tFlags>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the flags are joined without a slash, as in
                             // Output0Input8.
                             return "Output" + std::to_string(info.param.fOutput) + "Input" +
                                    std::to_string(info.param.fInput);
                         });

TEST_F(LinkTest, AZeroLengthPacketIsHandedOnWhenItsLengthWordArrives)
{
    SetFlags(0, 8);
    tRefPtr<tMemoryLink> link = Attached(1, tOrigin::Server(1));
    const std::vector<uint8_t> bytes = Framed(tAddress(0, 4), 6, nullptr);
    // No byte follows the length word. A link that waited for payload before ending the packet
    // would leave the directory empty here.
    link->ReceiveBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
    ASSERT_EQ(fDirectory->Packets().size(), 1u);
    EXPECT_EQ(fDirectory->Packets()[0].fMessageID, 6u);
    EXPECT_EQ(fDirectory->Packets()[0].fOrigin, tOrigin::Server(1));
}

TEST_F(LinkTest, ALargePacketIsLoggedAndArrives)
{
    SetFlags(0, 8);
    tTestLogFile log;
    tRefPtr<tMemoryLink> receiver = Attached(1, tOrigin::Server(1));
    tRefPtr<tMemoryLink> sender(new tMemoryLink);
    // Joins the two links, so the packet has to be in the directory by the time Send returns.
    sender->fPeer = receiver.Get();
    // 300,000 lies above kLargePacketBytes (256,000), which brings the log line, and far below the
    // limit of 16,777,216, which would close the link.
    const tBuffer payload = BufferOf(std::string(300000, 'q'));
    sender->Send(tAddress(0, 3), 1, &payload);
    ASSERT_EQ(fDirectory->Packets().size(), 1u);
    EXPECT_EQ(fDirectory->Packets()[0].fData.size(), 300000u);
    EXPECT_NE(log.Messages().find("Recv large packet, size = 300000"), std::string::npos) << log.Messages();
    EXPECT_FALSE(receiver->IsClosed());
}

TEST_F(LinkTest, BytesBeforeAttachmentAreLost)
{
    SetFlags(0, 8);
    tRefPtr<tMemoryLink> link(new tMemoryLink);
    const std::vector<uint8_t> early = Framed(tAddress(0, 1), 1, nullptr);
    // The sixteen early bytes are dropped, not kept for later. Had the link stored a part of them,
    // the next packet's header would be read from the wrong offset.
    link->ReceiveBytes(static_cast<uint32_t>(early.size()), early.data());
    link->SetSwitchDirectory(fDirectory, 1, tOrigin::Server(1));
    const std::vector<uint8_t> later = Framed(tAddress(0, 2), 2, nullptr);
    link->ReceiveBytes(static_cast<uint32_t>(later.size()), later.data());
    ASSERT_EQ(fDirectory->Packets().size(), 1u);
    EXPECT_EQ(fDirectory->Packets()[0].fMessageID, 2u);
}

// Each damaged stream closes its link with a logged reason; the next link goes on.
struct tDamage {
    const char* fName;
    uint32_t fOutput;
    uint32_t fInput;
    // Damages the framed bytes of a packet to (0, 1) with a 4-byte payload.
    void (*fDamage)(std::vector<uint8_t>& bytes);
    // Looked for directly behind "Link to switch 3 closed: ", so a row may give just the start of
    // the reason, as LengthOfFourGiB does.
    const char* fReason;
};

void PrintTo(const tDamage& damage, std::ostream* out)
{
    *out << damage.fName;
}

class LinkDamageTest : public LinkTest, public testing::WithParamInterface<tDamage> {};

TEST_P(LinkDamageTest, ADamagedFrameClosesThatLinkOnly)
{
    const tDamage& damage = GetParam();
    SetFlags(damage.fOutput, damage.fInput);
    tTestLogFile log;
    const tBuffer payload = BufferOf("data");
    const std::vector<uint8_t> good = Framed(tAddress(0, 1), 1, &payload);
    std::vector<uint8_t> bad = good;
    damage.fDamage(bad);
    bad.insert(bad.end(), good.begin(), good.end());  // nothing after the fault is read

    // Both links report to the same directory. IDs 3 and 4 and the different origins show which of
    // them delivered the one packet and which one closed.
    tRefPtr<tMemoryLink> faulty = Attached(3, tOrigin::Client(3, "mallory"));
    tRefPtr<tMemoryLink> healthy = Attached(4, tOrigin::Server(4));
    faulty->ReceiveBytes(static_cast<uint32_t>(bad.size()), bad.data());
    healthy->ReceiveBytes(static_cast<uint32_t>(good.size()), good.data());
    // These bytes are well formed, but the link has already faulted, so they must be dropped and
    // not read as a new start.
    faulty->ReceiveBytes(static_cast<uint32_t>(good.size()), good.data());

    EXPECT_TRUE(faulty->IsClosed());
    EXPECT_TRUE(faulty->HasFaulted());
    EXPECT_FALSE(healthy->IsClosed());
    ASSERT_EQ(fDirectory->Packets().size(), 1u);
    EXPECT_EQ(fDirectory->Packets()[0].fOrigin, tOrigin::Server(4));
    // One entry, although more bytes came in after the fault: the directory hears of the lost link
    // a single time.
    EXPECT_EQ(fDirectory->Closed(), std::vector<int32_t>{3});
    const std::string messages = log.Messages();
    EXPECT_NE(messages.find(std::string("Link to switch 3 closed: ") + damage.fReason), std::string::npos) << messages;
}

// Overwrites four bytes with a little-endian u32. Under flags 0 offset 0 is the destination switch
// and offset 12 the payload length; 16777217 (0x01000001) becomes 01 00 00 01.
void SetLength(std::vector<uint8_t>& bytes, size_t at, uint32_t length)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(length >> (8 * i));
}

// Under flags 3 byte 1 lies in the header's class word (bytes 1 to 4) and byte 7 in the address's
// (bytes 6 to 9), so each of the first two rows breaks a different one. LengthAboveTheLimit is the
// smallest length refused, one above 16777216. LengthOfFourGiB sets all 32 bits, which must be
// compared as unsigned. Flags or header layout cannot change without these offsets.
INSTANTIATE_TEST_SUITE_P(
    Damages, LinkDamageTest,
    testing::Values(tDamage{"ClassWordMismatch", 3, 7, [](std::vector<uint8_t>& bytes) { bytes[1] ^= 0x55; },
                            "header does not read"},
                    tDamage{"AddressClassWordMismatch", 3, 7, [](std::vector<uint8_t>& bytes) { bytes[7] ^= 0x01; },
                            "header does not read"},
                    tDamage{"LengthAboveTheLimit", 0, 8,
                            [](std::vector<uint8_t>& bytes) { SetLength(bytes, 12, 16u * 1024 * 1024 + 1); },
                            "packet of 16777217 bytes is above the limit of 16777216"},
                    tDamage{"LengthOfFourGiB", 0, 8,
                            [](std::vector<uint8_t>& bytes) { SetLength(bytes, 12, 0xFFFFFFFFu); },
                            "packet of 4294967295 bytes is above the limit"},
                    tDamage{"SwitchBelowLocal", 0, 8,
                            [](std::vector<uint8_t>& bytes) { SetLength(bytes, 0, uint32_t(-5)); },
                            "destination switch -5 is invalid"}),
    [](const testing::TestParamInfo<tDamage>& info) { return std::string(info.param.fName); });

TEST_F(LinkTest, TheLimitCanBeLoweredAndALostLinkReportsOnce)
{
    SetFlags(0, 8);
    // Nine payload bytes against a limit of eight. The limit acts on the receiving side: Framed
    // still produces the whole packet while it is lowered.
    tInterSwitchConnection::SetMaxPacketBytes(8);
    tRefPtr<tMemoryLink> link = Attached(2, tOrigin::Server(2));
    const tBuffer payload = BufferOf("123456789");
    const std::vector<uint8_t> bytes = Framed(tAddress(0, 1), 1, &payload);
    link->ReceiveBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
    // The limit is process-wide, so it goes back to the default once the bytes are read; otherwise
    // later tests would have their links closed for payloads above 8 bytes.
    tInterSwitchConnection::SetMaxPacketBytes(tInterSwitchConnection::kDefaultMaxPacketBytes);
    EXPECT_TRUE(link->IsClosed());
    // The fault has closed the link already. A further call must not add a second entry to
    // Closed().
    link->ConnectionLost();
    EXPECT_EQ(fDirectory->Closed(), std::vector<int32_t>{2});
    EXPECT_TRUE(fDirectory->Packets().empty());
}

}  // namespace

namespace {

using nDataStore::tBuffer;
using nSwitch::tAddress;
using nSwitch::tOrigin;
using nSwitchTest::tMemoryLink;
using nSwitchTest::tRecordingDirectory;

// A client's packet carried over a server link: the record, then the packet.
const std::vector<uint8_t> kClientPacketOnAServerLink{
    0xFD, 0xFF, 0xFF, 0xFF, 0,    0, 0, 0, 0,    0,   0,    0,   16,  0,   0,   0,    // to (-3, 0), message 0, 16 bytes
    2,    3,    0,    0,    0,    7, 0, 0, 0,    'm', 'a',  'l', 'l', 'o', 'r', 'y',  // client on link 3, "mallory"
    0x02, 0,    0,    0,    0x05, 0, 0, 0, 0x04, 0,   0x03, 0,   0,   0,   0,   0};   // the packet

// One row pairs the link that carries a packet with the packet's own origin. The two are
// independent: a packet from mallory may travel over alice's link.
struct tCarrierCase {
    const char* fName;
    tOrigin fLink;    // the sending link's own origin
    tOrigin fPacket;  // the packet's
    bool fRecord;
};

class OriginRecordSendTest : public testing::TestWithParam<tCarrierCase> {};

TEST_P(OriginRecordSendTest, OnlyALinkOfTheCentralSwitchCarriesAClientsOrigin)
{
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    tRefPtr<tMemoryLink> link(new tMemoryLink);
    // The switch ID is taken from the link's origin, so Server(2) attaches as switch 2 and
    // Server(0) as switch 0, the link to the central switch.
    link->SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory>(new tRecordingDirectory), GetParam().fLink.fLinkSwitchID,
                             GetParam().fLink);
    link->Send(tAddress(2, 5), 0x00030004, nullptr, GetParam().fPacket);
    // The last 16 bytes are the packet by itself, 12 of header and 4 of length. The 32 before them
    // are the record: 16 of framing and a payload of 1 + 4 + 4 + 7 = 16.
    const std::vector<uint8_t> plain(kClientPacketOnAServerLink.end() - 16, kClientPacketOnAServerLink.end());
    EXPECT_EQ(link->fSent, GetParam().fRecord ? kClientPacketOnAServerLink : plain);
    link->Close();
}

// A record needs both a client's packet and a link to switch 1 or higher. In
// ClientLinkClientPacket it names mallory, the packet's origin, and not alice, who owns the link.
// CentralLink has a client's packet too but goes to switch 0, so the bare packet is sent.
INSTANTIATE_TEST_SUITE_P(
    Links, OriginRecordSendTest,
    testing::Values(tCarrierCase{"ServerLinkClientPacket", tOrigin::Server(2), tOrigin::Client(3, "mallory"), true},
                    tCarrierCase{"ServerLinkLocalPacket", tOrigin::Server(2), tOrigin::Local(), false},
                    tCarrierCase{"ClientLinkClientPacket", tOrigin::Client(4, "alice"), tOrigin::Client(3, "mallory"),
                                 true},
                    tCarrierCase{"ClientLinkServerPacket", tOrigin::Client(4, "alice"), tOrigin::Server(2), false},
                    tCarrierCase{"ClientLinkLocalPacket", tOrigin::Client(4, "alice"), tOrigin::Local(), false},
                    tCarrierCase{"CentralLink", tOrigin::Server(0), tOrigin::Client(3, "mallory"), false}),
    [](const testing::TestParamInfo<tCarrierCase>& info) { return info.param.fName; });

TEST(OriginRecordReceiveTest, OnlyTheCentralLinkBelievesARecordAndOnlyForTheNextPacket)
{
    nDataStore::tOutput::SetDefaultFlags(0);
    nDataStore::tInput::SetDefaultFlags(8);
    const std::vector<uint8_t> plain(kClientPacketOnAServerLink.end() - 16, kClientPacketOnAServerLink.end());
    tRefPtr<tRecordingDirectory> central(new tRecordingDirectory);
    tRefPtr<tMemoryLink> centralLink(new tMemoryLink);
    // Switch 0 with a server origin is the one combination that believes a record.
    centralLink->SetSwitchDirectory(central, 0, tOrigin::Server(0));
    // 48 bytes that hold two framed packets, of which the directory gets one: the record is used
    // up by the link and just changes the origin of the packet behind it.
    centralLink->ReceiveBytes(static_cast<uint32_t>(kClientPacketOnAServerLink.size()),
                              kClientPacketOnAServerLink.data());
    // The same packet without a record. It must fall back to the link's own origin, or mallory's
    // would stick to whatever the central switch sends next.
    centralLink->ReceiveBytes(static_cast<uint32_t>(plain.size()), plain.data());
    const auto packets = central->Packets();
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0].fOrigin, tOrigin::Client(3, "mallory"));
    EXPECT_EQ(packets[1].fOrigin, tOrigin::Server(0));
    EXPECT_FALSE(centralLink->fClosed);

    tTestLogFile log;
    tRefPtr<tRecordingDirectory> fromClient(new tRecordingDirectory);
    tRefPtr<tMemoryLink> clientLink(new tMemoryLink);
    clientLink->SetSwitchDirectory(fromClient, 3, tOrigin::Client(3, "mallory"));
    // On a client's link the record is an ordinary packet to switch -3, which is below -1, so the
    // link closes. The packet behind it is dropped as well, and the client cannot pick its own
    // origin.
    clientLink->ReceiveBytes(static_cast<uint32_t>(kClientPacketOnAServerLink.size()),
                             kClientPacketOnAServerLink.data());
    EXPECT_TRUE(fromClient->Packets().empty());
    EXPECT_TRUE(clientLink->fClosed);
    EXPECT_NE(log.Messages().find("Link to switch 3 closed: destination switch -3 is invalid"), std::string::npos);

    // One byte is changed at a time, so the rest of the record still reads and the close can be
    // put down to that byte. Offset 16 is the first payload byte, after 12 of header and 4 of
    // length.
    std::vector<uint8_t> damaged = kClientPacketOnAServerLink;
    damaged[16] = 0;  // no such kind
    tRefPtr<tMemoryLink> again(new tMemoryLink);
    again->SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory>(new tRecordingDirectory), 0, tOrigin::Server(0));
    again->ReceiveBytes(static_cast<uint32_t>(damaged.size()), damaged.data());
    EXPECT_TRUE(again->fClosed);
    damaged = kClientPacketOnAServerLink;
    // Offset 17 is the low byte of the client's link, 3 in the stream. Clearing it makes the link
    // 0, below the lowest valid value of 1.
    damaged[17] = 0;  // a client on no link
    tRefPtr<tMemoryLink> linkless(new tMemoryLink);
    linkless->SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory>(new tRecordingDirectory), 0, tOrigin::Server(0));
    linkless->ReceiveBytes(static_cast<uint32_t>(damaged.size()), damaged.data());
    EXPECT_TRUE(linkless->fClosed);
    centralLink->Close();
}

}  // namespace

// The outgoing side of a link between switches, over loopback in this process: the far
// end is a plain listening socket the test scripts byte by byte; the link is attached to
// a directory that records what it is handed.
#include "Meta/WON/WONInterSwitchConnection.h"

#include "Meta/WON/LinkMessages.h"
#include "Meta/WON/testing/WONLinkFixture.h"
#include "switch/testing/LinkTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using nSwitch::tAdmissionRequest;
using nSwitch::tOrigin;
using nWONTest::tRawLinkPeer;
using tBytes = std::vector<uint8_t>;

// Builds 3, 1, the second byte, then the value with its low byte first, so Ping(5, 7) is {3, 1, 5,
// 7, 0, 0, 0}. The tests send 5 and expect the same value back under 6. As the stream keeps its
// order, anything the link sent earlier would be read before that answer.
tBytes Ping(uint8_t second, uint32_t value)
{
    return {3,
            1,
            second,
            static_cast<uint8_t>(value),
            static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value >> 16),
            static_cast<uint8_t>(value >> 24)};
}

class WONInterSwitchConnectionTest : public nWONTest::tWONLinkFixture {
protected:
    // An outgoing link to the peer's listener, attached and opened, and the peer's end.
    void Connect(tLinkCredentials credentials)
    {
        // The listener comes first because the link needs its port. A failed ASSERT here leaves
        // only Connect, not the test that called it.
        const uint16_t port = fPeer.Listen();
        ASSERT_NE(port, 0);
        fLink = tRefPtr<tWONInterSwitchConnection>(
            new tWONInterSwitchConnection(WONAPI::NetAddress(nWONTest::kLoopback, port), std::move(credentials)));
        // The index 0 and the origin Server(0) are what the tests later look for in Closed() and
        // in the origin of received packets.
        fLink->SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory>(fDirectory.Get()), 0, tOrigin::Server(0));
        // True says only that the connect was begun: AConnectToAClosedPortIsALostLink gets true as
        // well and learns of the failure through the directory.
        ASSERT_TRUE(fLink->Open());
        ASSERT_TRUE(fPeer.Accept());
    }
    void TearDown() override
    {
        // Null when a test stopped before making its link. Several tests arrive with the link
        // already closed, so this may be a second Close.
        if (fLink)
            fLink->Close();
        nWONTest::tWONLinkFixture::TearDown();
    }
    std::array<uint8_t, tAdmissionRequest::kChallengeBytes> SendChallenge()
    {
        std::array<uint8_t, tAdmissionRequest::kChallengeBytes> challenge{};
        // The bytes run 1, 14, 27 and so on, wrapping at 256 (index 20 gives 261, stored as 5).
        // They differ from each other, so a proof over shifted or reordered bytes would not match.
        for (size_t i = 0; i < challenge.size(); ++i)
            challenge[i] = static_cast<uint8_t>(i * 13 + 1);
        tBytes body{nLinkMessages::kChallenge};
        body.insert(body.end(), challenge.begin(), challenge.end());
        EXPECT_TRUE(fPeer.SendBody(body));
        return challenge;
    }
    // The next control message after a ping of the value, or the ping's answer itself.
    std::optional<tBytes> NextAfterPing(uint32_t value)
    {
        // Getting Ping(6, value) back shows that the link had sent no control message before it.
        // If something else is returned, the ping's answer is still unread.
        EXPECT_TRUE(fPeer.SendBody(Ping(5, value)));
        return fPeer.ReceiveControl();
    }
    // Admitted by the peer.
    void Admit(const tLinkCredentials& credentials)
    {
        Connect(credentials);
        SendChallenge();
        // The request is read and dropped, so the test's next read starts with whatever follows
        // the admission.
        ASSERT_TRUE(fPeer.ReceiveControl());
        ASSERT_TRUE(fPeer.SendBody({nLinkMessages::kAccepted}));
        ASSERT_TRUE(WaitFor([&] { return fLink->IsConnected(); }));
    }

    tRawLinkPeer fPeer;
    tRefPtr<nSwitchTest::tRecordingDirectory> fDirectory{new nSwitchTest::tRecordingDirectory};
    // Declared last and so destroyed first: the fixture lets go of the link before the directory
    // and the peer.
    tRefPtr<tWONInterSwitchConnection> fLink;
};

TEST_F(WONInterSwitchConnectionTest, RequestsAdmissionAfterTheChallengeEveryTwoSecondsUntilAccepted)
{
    const tBytes key = nWONTest::KeyBytes(32);
    Connect(tLinkCredentials::Server(key));
    // Nothing comes before the challenge: the first message back answers the ping.
    EXPECT_EQ(NextAfterPing(7), Ping(6, 7));
    // A whole period without a challenge must not bring out a request either.
    fClock.Advance(tWONInterSwitchConnection::kRequestPeriodMs);
    EXPECT_EQ(NextAfterPing(8), Ping(6, 8));
    const auto challenge = SendChallenge();
    tBytes expected{nLinkMessages::kRequest, 1, tAdmissionRequest::kServer};
    const auto proof = nLinkMessages::Proof(key, challenge);
    expected.insert(expected.end(), proof.begin(), proof.end());
    EXPECT_EQ(fPeer.ReceiveControl(), expected);
    // The next one once the period has passed.
    fClock.Advance(tWONInterSwitchConnection::kRequestPeriodMs);
    // Exactly one period is not enough, so only the ping is answered; the request goes one
    // millisecond later. It has the same bytes as the first, its proof being over the same
    // challenge.
    EXPECT_EQ(NextAfterPing(10), Ping(6, 10));
    fClock.Advance(1);
    EXPECT_EQ(fPeer.ReceiveControl(), expected);
    EXPECT_FALSE(fLink->IsConnected());
    ASSERT_TRUE(fPeer.SendBody({nLinkMessages::kAccepted}));
    ASSERT_TRUE(WaitFor([&] { return fLink->IsConnected(); }));
    // Two more periods pass after the acceptance, and the ping's answer still comes first: the
    // requests have stopped.
    fClock.Advance(tWONInterSwitchConnection::kRequestPeriodMs + 1);
    fClock.Advance(tWONInterSwitchConnection::kRequestPeriodMs + 1);
    EXPECT_EQ(NextAfterPing(9), Ping(6, 9));
}

TEST_F(WONInterSwitchConnectionTest, PacketsWaitForTheAcceptanceThenGoFirst)
{
    Connect(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    nDataStore::tBuffer payload;
    payload.Append("held", 4);
    fLink->Send(nSwitch::tAddress(1, 2), 7, &payload);
    // Read with ReceiveBody, which also returns data messages, so a packet sent too early would
    // show up here in place of the ping's answer.
    ASSERT_TRUE(fPeer.SendBody(Ping(5, 1)));
    EXPECT_EQ(fPeer.ReceiveBody(), Ping(6, 1));
    SendChallenge();
    ASSERT_TRUE(fPeer.ReceiveBody());
    ASSERT_TRUE(fPeer.SendBody({nLinkMessages::kAccepted}));
    ASSERT_TRUE(WaitFor([&] { return fLink->IsConnected(); }));
    // The buffer is refilled while the first packet may still be under way; the check below needs
    // that packet to arrive with its own bytes.
    payload.Clear();
    payload.Append("late", 4);
    fLink->Send(nSwitch::tAddress(1, 2), 8, &payload);
    const std::optional<tBytes> held = fPeer.ReceiveBody();
    ASSERT_TRUE(held);
    EXPECT_EQ((*held)[0], nLinkMessages::kData);
    // Only the last four bytes are compared, as the packet's header and length stand before the
    // payload.
    EXPECT_EQ(tBytes(held->end() - 4, held->end()), (tBytes{'h', 'e', 'l', 'd'}));
    const std::optional<tBytes> late = fPeer.ReceiveBody();
    ASSERT_TRUE(late);
    EXPECT_EQ(tBytes(late->end() - 4, late->end()), (tBytes{'l', 'a', 't', 'e'}));
}

TEST_F(WONInterSwitchConnectionTest, AClientAsksWithItsAccount)
{
    Connect(tLinkCredentials::Client("alice@example.org", 0x01020304));
    SendChallenge();
    // 17, 0 is the length of the account text in two bytes, low byte first: 5 for "alice", 1 for
    // the at sign and 11 for "example.org". The number 0x01020304 follows in the same byte order,
    // as 4, 3, 2, 1.
    tBytes expected{nLinkMessages::kRequest, 1, tAdmissionRequest::kClient, 17, 0};
    const std::string email = "alice@example.org";
    expected.insert(expected.end(), email.begin(), email.end());
    expected.insert(expected.end(), {4, 3, 2, 1});
    EXPECT_EQ(fPeer.ReceiveControl(), expected);
}

// One message that must end the link. fName becomes part of the test's name, so it may hold only
// letters and digits; fChallengeFirst tells whether the peer challenges, and reads the request,
// before sending fBody.
struct tOutgoingFault {
    const char* fName;
    bool fChallengeFirst;
    tBytes fBody;
};

class WONOutgoingFaultTest : public WONInterSwitchConnectionTest, public testing::WithParamInterface<tOutgoingFault> {};

TEST_P(WONOutgoingFaultTest, ClosesTheLink)
{
    Connect(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    if (GetParam().fChallengeFirst) {
        SendChallenge();
        ASSERT_TRUE(fPeer.ReceiveControl());
    }
    ASSERT_TRUE(fPeer.SendBody(GetParam().fBody));
    EXPECT_TRUE(fPeer.WaitClosed());
    // Compared with the whole list, so the directory must have been told of link 0 once and of
    // nothing else.
    EXPECT_TRUE(WaitFor([&] { return fDirectory->Closed() == std::vector<int32_t>{0}; }));
    EXPECT_FALSE(fLink->IsConnected());
}

// One type byte and 32 challenge bytes, all 4. The length is right, so the case fails the link
// only because a challenge has come before.
tBytes Challenge()
{
    return tBytes(33, 4);
}

INSTANTIATE_TEST_SUITE_P(Messages, WONOutgoingFaultTest,
                         testing::Values(tOutgoingFault{"ARequest", true, {1, 1, 1}},
                                         tOutgoingFault{"ASecondChallenge", true, Challenge()},
                                         tOutgoingFault{"AnAcceptanceBeforeTheChallenge", false, {2}},
                                         tOutgoingFault{"AShortChallenge", false, {4, 1, 2}}),
                         [](const testing::TestParamInfo<tOutgoingFault>& info) { return info.param.fName; });

TEST_F(WONInterSwitchConnectionTest, A70000BytePacketLeavesInThreePieces)
{
    Admit(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    ASSERT_EQ(fLink->GetHeaderSize(), 12u);
    nDataStore::tBuffer payload;
    // 12 bytes of header and 4 of length bring the 69,984 bytes of payload to 70,000 on the wire.
    const tBytes bytes(70000 - 16, 0x42);
    payload.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    fLink->Send(nSwitch::tAddress(1, 2), 7, &payload);
    std::vector<size_t> sizes;
    tBytes stream;
    while (stream.size() < 70000) {
        const std::optional<tBytes> body = fPeer.ReceiveBody();
        ASSERT_TRUE(body);
        ASSERT_EQ((*body)[0], nLinkMessages::kData);
        // Without the type byte, a piece carries at most 32,767 bytes: two full ones make 65,534
        // and leave 4,466 for the third.
        sizes.push_back(body->size() - 1);
        stream.insert(stream.end(), body->begin() + 1, body->end());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{32767, 32767, 4466}));
    EXPECT_EQ(stream.size(), 70000u);
    // The header, then the length: 69,984 bytes.
    EXPECT_EQ(tBytes(stream.begin() + 12, stream.begin() + 16), (tBytes{0x60, 0x11, 0x01, 0}));
    // And a packet coming the other way reaches the directory.
    tBytes packet{0};
    // The leading 0 is the first body's type byte, so that body carries 32,767 bytes of the
    // stream. The second gets a 0 of its own and the other 37,233 bytes, more than the link itself
    // puts in a piece, and must be taken too.
    packet.insert(packet.end(), stream.begin(), stream.end());
    ASSERT_TRUE(fPeer.SendBody(tBytes(packet.begin(), packet.begin() + 32768)));
    ASSERT_TRUE(fPeer.SendBody([&] {
        tBytes rest{0};
        rest.insert(rest.end(), packet.begin() + 32768, packet.end());
        return rest;
    }()));
    ASSERT_TRUE(WaitFor([&] { return fDirectory->Packets().size() == 1; }));
    EXPECT_EQ(fDirectory->Packets()[0].fData, bytes);
    EXPECT_EQ(fDirectory->Packets()[0].fOrigin, tOrigin::Server(0));
}

TEST_F(WONInterSwitchConnectionTest, APeerResetIsALostLink)
{
    tTestLogFile log;
    Admit(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    fPeer.Abort();
    ASSERT_TRUE(WaitFor([&] { return fDirectory->Closed() == std::vector<int32_t>{0}; }));
    EXPECT_NE(log.Messages().find("Connection lost with switch 0(10054:"), std::string::npos) << log.Messages();
    EXPECT_TRUE(fLink->IsClosed());
}

TEST_F(WONInterSwitchConnectionTest, PacketsThePeerNeverReadGoBackWhole)
{
    Admit(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    // More than the loopback takes while the peer reads nothing.
    nDataStore::tBuffer payload;
    // With its 16 bytes of header and length each packet needs 33 pieces, so the reset can fall in
    // the middle of one. The forty together come to 40 MiB of payload.
    const tBytes bytes(1024 * 1024, 0x17);
    payload.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    constexpr uint32_t kPackets = 40;
    for (uint32_t i = 0; i < kPackets; ++i)
        fLink->Send(nSwitch::tAddress(1, 2), i, &payload);
    fPeer.Abort();
    ASSERT_TRUE(WaitFor([&] { return fDirectory->Closed() == std::vector<int32_t>{0}; }));
    const auto unsent = fDirectory->Unsent();
    // Checked first, as the loop below would pass on an empty list. Fewer than all must come back,
    // since the first packets did leave.
    ASSERT_FALSE(unsent.empty());
    EXPECT_LT(unsent.size(), kPackets);
    // The last ones, whole and in order.
    for (size_t i = 0; i < unsent.size(); ++i) {
        // The message numbers run from 0 to 39, so if 30 packets come back the first must be
        // number 10 and the last 39.
        EXPECT_EQ(unsent[i].fMessageID, kPackets - unsent.size() + i);
        EXPECT_EQ(unsent[i].fData, bytes);
    }
}

TEST_F(WONInterSwitchConnectionTest, ACloseReportsNoLossAndGivesNothingBack)
{
    tTestLogFile log;
    Admit(tLinkCredentials::Server(nWONTest::KeyBytes(32)));
    fLink->Close();
    EXPECT_TRUE(fPeer.WaitClosed());
    EXPECT_TRUE(fLink->IsClosed());
    // The directory hears of a link closed from this side too; what sets it apart from a loss is
    // the empty unsent list and the silent log.
    EXPECT_EQ(fDirectory->Closed(), std::vector<int32_t>{0});
    EXPECT_TRUE(fDirectory->Unsent().empty());
    EXPECT_EQ(log.Messages().find("Connection lost"), std::string::npos);
    EXPECT_EQ(log.Messages().find("Close with error"), std::string::npos);
}

TEST_F(WONInterSwitchConnectionTest, AConnectToAClosedPortIsALostLink)
{
    // Connect is no use here, as it listens and then waits to accept; the link is built by hand
    // toward a port with no listener.
    const uint16_t port = nWONTest::ClosedPort();
    ASSERT_NE(port, 0);
    fLink = tRefPtr<tWONInterSwitchConnection>(new tWONInterSwitchConnection(
        WONAPI::NetAddress(nWONTest::kLoopback, port), tLinkCredentials::Server(nWONTest::KeyBytes(32))));
    fLink->SetSwitchDirectory(tRefPtr<nSwitch::tLinkDirectory>(fDirectory.Get()), 0, tOrigin::Server(0));
    ASSERT_TRUE(fLink->Open());
    EXPECT_TRUE(WaitFor([&] { return fDirectory->Closed() == std::vector<int32_t>{0}; }));
    EXPECT_FALSE(fLink->IsConnected());
}

}  // namespace

/*
 * Drives whole sessions over loopback and judges them by what the other nodes receive, count and
 * send. Most tests build the three-player mesh first, then act through one node's session. To show
 * that something does not arrive, several tests send a guaranteed message after it, wait for that
 * one and then look through all that came before. Two tests go beneath the normal send call, one
 * with raw packets and one with a bare ENet host, to see how a session treats a peer that breaks
 * the rules.
 */
#include "platform/peer/PeerProtocol.h"
#include "platform/peer/PeerSessionTestSupport.h"

#include <algorithm>
#include <cstring>
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace nPeerSessionTest {

using namespace nPlatform;
using namespace nPeerTest;

// Looks anywhere in the bytes, so a text is also found inside the framing of a datagram.
bool Contains(const std::vector<uint8_t>& bytes, const std::string& text)
{
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

class PeerMesh : public tMeshTest {};

TEST_F(PeerMesh, EnumerationShowsTheSessionButNeverItsPassword)
{
    ASSERT_EQ(fA->mHost("Skirmish", kSessionKeepAlive, 6, "hunter2"), kDpOk);
    ASSERT_EQ(fA->mCreatePlayer("Anna"), kDpOk);
    const std::vector<tPeerSessionDesc> found = fB->mFind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fName, "Skirmish");
    EXPECT_EQ(found[0].fCurrentPlayers, 1u);
    EXPECT_EQ(found[0].fMaxPlayers, 6u);
    EXPECT_EQ(found[0].fUser, (std::array<uint32_t, 4>{11, 22, 33, 44}));
    // mHost was given only kSessionKeepAlive, so the session itself set this flag on account of
    // the password.
    EXPECT_NE(found[0].fFlags & kSessionPasswordRequired, 0u);
    EXPECT_TRUE(found[0].fPassword.empty());
    tPeerSessionDesc join = found[0];
    join.fPassword = "wrong";
    EXPECT_EQ(fB->fSession.Open(join, kOpenJoin), kDpErrInvalidPassword);
    // A join with the right password has to succeed before the datagrams are searched, or finding
    // no password in them would prove little.
    ASSERT_EQ(fC->mJoin("hunter2"), kDpOk);
    ASSERT_EQ(fC->mCreatePlayer("Cleo"), kDpOk);
    for (tNode* node : {fA.get(), fB.get(), fC.get()}) {
        for (const std::vector<uint8_t>& datagram : node->mSent())
            EXPECT_FALSE(Contains(datagram, "hunter2"));
    }
}

// The sessions an asking machine keeps finding: one that has closed answers no more and
// leaves the list once it has missed the rounds kept, asked as often as the asker likes.
TEST_F(PeerMesh, AClosedSessionLeavesTheSessionsFoundOnceItMissedTheRoundsKept)
{
    ASSERT_EQ(fA->mHost("Gone Soon", kSessionKeepAlive, 6), kDpOk);
    ASSERT_EQ(fA->mCreatePlayer("Anna"), kDpOk);
    ASSERT_EQ(fB->mFind().size(), 1u);
    ASSERT_EQ(fA->fSession.Close(), kDpOk);
    // The closed session stays listed for exactly kEnumRoundsKept further searches: were that 3,
    // rounds 1 to 3 would still show it and the fourth would be empty.
    for (uint64_t round = 1; round <= kEnumRoundsKept; ++round)
        EXPECT_EQ(fB->mFind(kEnumSessionsAll | kEnumSessionsAsync).size(), 1u) << round;
    EXPECT_TRUE(fB->mFind(kEnumSessionsAll | kEnumSessionsAsync).empty());
    // A session that answers again is found again.
    ASSERT_EQ(fA->mHost("Back Again", kSessionKeepAlive, 6), kDpOk);
    const std::vector<tPeerSessionDesc> found = fB->mFind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fName, "Back Again");
}

TEST_F(PeerMesh, AFullOrJoinDisabledSessionTakesNoNewPlayers)
{
    struct tCase {
        uint32_t fFlags;
        uint32_t fMax;
    };
    // The first case is full, as Anna fills its one place; the second has five places free but is
    // closed to joining. Both must be refused alike.
    for (const tCase test : {tCase{0, 1}, tCase{kSessionJoinDisabled, 6}}) {
        ASSERT_EQ(fA->mHost("Full", test.fFlags, test.fMax), kDpOk);
        ASSERT_EQ(fA->mCreatePlayer("Anna"), kDpOk);
        std::vector<tPeerSessionDesc> found;
        // The session has to be found before the next check means anything: an empty list for
        // kEnumSessionsAvailable could otherwise just be a missed answer.
        while (found.empty())
            found = fB->mFind(kEnumSessionsAll);
        EXPECT_TRUE(fB->mFind(kEnumSessionsAvailable).empty());
        EXPECT_EQ(fB->fSession.Open(found[0], kOpenJoin), kDpErrNoNewPlayers);
        // Closing lets the same node host the next case.
        ASSERT_EQ(fA->fSession.Close(), kDpOk);
    }
}

TEST_F(PeerMesh, APlayerReachesTheOthersWithNamesAndData)
{
    mMesh(kSessionKeepAlive);
    tDpid anya = 0;
    const std::vector<uint8_t> data(36, 0xA2);
    // A second player on A's machine, made after the mesh stands, so she reaches B and C as a
    // message and not with the join. She has no wake function.
    ASSERT_EQ(fA->fSession.CreatePlayer(anya, tPeerName{"Anya", "Anya.local"}, {}, data.data(), 36, 0), kDpOk);
    for (tNode* node : {fB.get(), fC.get()}) {
        ASSERT_TRUE(node->mWaitForSystem(kSysCreatePlayerOrGroup, anya));
        for (const tMessage& message : node->mMessages()) {
            tPeerPlayerRecord record;
            if (message.mSystemType() == kSysCreatePlayerOrGroup &&
                ReadPlayerRecord(message.fBytes.data(), static_cast<uint32_t>(message.fBytes.size()), record) &&
                record.fId == anya) {
                EXPECT_EQ(record.fName.fShort, "Anya");
                EXPECT_EQ(record.fName.fLong, "Anya.local");
                EXPECT_EQ(record.fData, data);
            }
        }
        // A player that was there before the machine joined comes with the session.
        tPeerName name;
        ASSERT_EQ(node->fSession.GetPlayerName(fA->fPlayer, name), kDpOk);
        EXPECT_EQ(name.fShort, "Anna");
        // Hides the outer data on purpose of a separate check: Anna's block is 36 bytes of 0xA1,
        // and only its size is compared.
        std::vector<uint8_t> data;
        ASSERT_EQ(node->fSession.GetPlayerData(fA->fPlayer, data, 0), kDpOk);
        EXPECT_EQ(data.size(), 36u);
    }
}

TEST_F(PeerMesh, GuaranteedMessagesArriveInOrderAndPlainOnesNeverTwice)
{
    mMesh(kSessionKeepAlive);
    // Both streams are sent in turn, guaranteed to B and plain to C, so each runs under the load
    // of the other.
    for (uint32_t i = 0; i < 1000; ++i) {
        ASSERT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendGuaranteed, &i, sizeof i), kDpOk);
        // The plain values run from 100000 to 100999, well clear of the end mark 7 and above the 0
        // that the later comparison starts from.
        const uint32_t plain = 100000 + i;
        ASSERT_EQ(fA->fSession.Send(fA->fPlayer, fC->fPlayer, 0, &plain, sizeof plain), kDpOk);
    }
    const uint32_t last = 999;
    ASSERT_TRUE(fB->mWaitFor([&](const tMessage& message) {
        // The sender is checked too, since system messages land in the same log.
        return message.fFrom == fA->fPlayer && message.fBytes.size() == 4 &&
               std::memcmp(message.fBytes.data(), &last, 4) == 0;
    }));
    uint32_t expected = 0;
    for (const tMessage& message : fB->mMessages()) {
        if (message.fFrom != fA->fPlayer)
            continue;
        uint32_t value = 0;
        std::memcpy(&value, message.fBytes.data(), 4);
        // Counting up catches loss, repeats and reordering at once: if 5 went missing, 6 would be
        // compared with 5 and fail.
        EXPECT_EQ(value, expected++);
    }
    EXPECT_EQ(expected, 1000u);
    // Plain sends: a guaranteed one after them marks the end of what may come.
    const uint32_t end = 7;
    ASSERT_EQ(fA->fSession.Send(fA->fPlayer, fC->fPlayer, kSendGuaranteed, &end, sizeof end), kDpOk);
    ASSERT_TRUE(fC->mWaitFor([&](const tMessage& message) {
        uint32_t value = 0;
        // The size is tested before the copy, so four bytes are read only where there are four.
        // The comma fills value before it is compared.
        return message.fFrom == fA->fPlayer && message.fBytes.size() == 4 &&
               (std::memcpy(&value, message.fBytes.data(), 4), value == end);
    }));
    uint32_t previous = 0;
    for (const tMessage& message : fC->mMessages()) {
        uint32_t value = 0;
        if (message.fFrom != fA->fPlayer || (std::memcpy(&value, message.fBytes.data(), 4), value == end))
            continue;
        // Strictly rising, not consecutive: 100000 then 100003 passes, as plain messages may be
        // lost, while a repeat or 100003 then 100001 fails. The end mark was skipped above because
        // 7 would break the rise.
        EXPECT_GT(value, previous);
        previous = value;
    }
}

TEST_F(PeerMesh, SendsThatCannotGoAreRefusedAndSendNothing)
{
    mMesh(kSessionKeepAlive);
    // One byte over the largest message taken, which is 65536.
    const std::vector<uint8_t> big(65537, 1);
    const std::size_t before = fA->mSent().size();
    EXPECT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendGuaranteed, big.data(), 65537), kDpErrSendTooBig);
    EXPECT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendGuaranteed | kSendEncrypted, big.data(), 10),
              kDpErrUnsupported);
    EXPECT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendSigned, big.data(), 10), kDpErrUnsupported);
    // A sends in the name of Bert, who lives on B's machine; a session sends only for its own
    // players.
    EXPECT_EQ(fA->fSession.Send(fB->fPlayer, fA->fPlayer, 0, big.data(), 10), kDpErrInvalidPlayer);
    EXPECT_EQ(fA->mSent().size(), before);
    // Exactly 65536 bytes still go. This comes after the datagram count is compared because it
    // does send.
    EXPECT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendGuaranteed, big.data(), 65536), kDpOk);
}

TEST_F(PeerMesh, ASmallBufferGetsTheSizeAndTheMessageStays)
{
    mMesh(kSessionKeepAlive);
    const std::vector<uint8_t> message(300, 0x5A);
    ASSERT_EQ(fA->fSession.Send(fA->fPlayer, fB->fPlayer, kSendGuaranteed, message.data(), 300), kDpOk);
    // The node's own drain would take it: wait on the session's queue directly.
    tPeerResult result = kDpErrNoMessages;
    uint8_t small[20];
    uint32_t size = 0;
    for (int i = 0; i < 2000000 && result != kDpErrBufferTooSmall; ++i) {
        uint32_t count = 0;
        fB->fSession.GetMessageQueue(0, 0, 2, &count, nullptr);
        // With kReceiveFromPlayer the sender is an input, so the queued system messages are passed
        // over. It is set anew each round because Receive may write to it.
        tDpid from = fA->fPlayer;
        tDpid to = 0;
        // Size goes in as the room offered and comes out as the room needed: 20 in, 300 out.
        size = sizeof small;
        result = fB->fSession.Receive(from, to, kReceiveFromPlayer, small, size);
        if (result != kDpErrBufferTooSmall)
            std::this_thread::yield();
    }
    ASSERT_EQ(result, kDpErrBufferTooSmall);
    EXPECT_EQ(size, 300u);
    std::vector<uint8_t> whole(300);
    tDpid from = fA->fPlayer;
    tDpid to = 0;
    size = 300;
    // Success here shows that the refused call left the message in the queue. The addressee was 0
    // going in and is filled by the call.
    ASSERT_EQ(fB->fSession.Receive(from, to, kReceiveFromPlayer, whole.data(), size), kDpOk);
    EXPECT_EQ(whole, message);
    EXPECT_EQ(to, fB->fPlayer);
}

TEST_F(PeerMesh, AGroupSendReachesItsMembersOnly)
{
    // The same checks run without and with kSessionMulticastServer.
    for (const uint32_t multicast : {0u, kSessionMulticastServer}) {
        SCOPED_TRACE(multicast);
        mMesh(kSessionKeepAlive | multicast);
        tDpid group = 0;
        ASSERT_EQ(fB->fSession.CreateGroup(group, tPeerName{"Reds", ""}, nullptr, 0, 0), kDpOk);
        ASSERT_EQ(fB->fSession.AddPlayerToGroup(group, fC->fPlayer), kDpOk);
        // B's membership change reaches C before B's later send over the same ordered channel.
        const std::string text = "to the reds";
        ASSERT_EQ(
            fB->fSession.Send(fB->fPlayer, group, kSendGuaranteed, text.data(), static_cast<uint32_t>(text.size())),
            kDpOk);
        ASSERT_TRUE(fC->mWaitFor([&](const tMessage& message) { return Contains(message.fBytes, text); }));
        // Sent after the group message, so once A has the mark, a stray copy of the group text
        // would already be in its log.
        const std::string mark = "mark";
        ASSERT_EQ(fB->fSession.Send(fB->fPlayer, fA->fPlayer, kSendGuaranteed, mark.data(), 4), kDpOk);
        ASSERT_TRUE(fA->mWaitFor([&](const tMessage& message) { return Contains(message.fBytes, mark); }));
        for (const tMessage& message : fA->mMessages())
            EXPECT_FALSE(Contains(message.fBytes, text));
        // mMesh needs nodes that are in no session, so each round ends by replacing all three,
        // guests first.
        fC.reset();
        fB.reset();
        fA.reset();
        fA = std::make_unique<tNode>(fPort);
        fB = std::make_unique<tNode>(fPort);
        fC = std::make_unique<tNode>(fPort);
    }
}

TEST_F(PeerMesh, AForgedSenderIsDroppedAndCounted)
{
    mMesh(kSessionKeepAlive);
    const std::string forged = "I am Anna";
    // SendRawTo gets round the sender check that Send makes, so B's own check is put to the test:
    // the packet names Anna but comes over C's link.
    ASSERT_TRUE(fC->fSession.SendRawTo(
        fB->fPlayer, EncodeDataPacket(fA->fPlayer, fB->fPlayer, forged.data(), static_cast<uint32_t>(forged.size()))));
    const std::string honest = "I am Cleo";
    ASSERT_EQ(fC->fSession.Send(fC->fPlayer, fB->fPlayer, kSendGuaranteed, honest.data(),
                                static_cast<uint32_t>(honest.size())),
              kDpOk);
    // The honest message follows over the same link, so its arrival shows that the forged one was
    // handled and that the link survived it.
    ASSERT_TRUE(fB->mWaitFor([&](const tMessage& message) { return Contains(message.fBytes, honest); }));
    for (const tMessage& message : fB->mMessages())
        EXPECT_FALSE(Contains(message.fBytes, forged));
    EXPECT_EQ(fB->fSession.Counters().fForged, 1u);
    // A packet that does not read: dropped with its link, counted.
    ASSERT_TRUE(fC->fSession.SendRawTo(fA->fPlayer, std::vector<uint8_t>{static_cast<uint8_t>(ePeerKind::kData), 1}));
    // The two bytes name a data packet but end before its fields. Losing the link takes Cleo out
    // of A's session, and waiting for that makes sure the counter has been raised.
    ASSERT_TRUE(fA->mWaitForSystem(kSysDestroyPlayerOrGroup, fC->fPlayer));
    EXPECT_EQ(fA->fSession.Counters().fUnreadable, 1u);
}

TEST_F(PeerMesh, AMeshLinkWithAWrongTokenIsRefused)
{
    mMesh(kSessionKeepAlive);
    // All zero means any interface and a port of the system's choice.
    ENetAddress any{};
    ENetHost* stranger = enet_host_create(&any, 1, 2, 0, 0);
    ASSERT_NE(stranger, nullptr);
    ENetAddress b{};
    enet_address_set_host(&b, "127.0.0.1");
    // B's own link port, not the session port the three nodes share.
    b.port = fB->fSession.LinkPort();
    ENetPeer* peer = enet_host_connect(stranger, &b, 2, 0);
    ASSERT_NE(peer, nullptr);
    bool refused = false;
    // ENet moves packets only inside enet_host_service, so the loop must keep calling it. At up to
    // 5 ms a call, 4000 rounds give about 20 seconds.
    for (int i = 0; i < 4000 && !refused; ++i) {
        ENetEvent event;
        if (enet_host_service(stranger, &event, 5) <= 0)
            continue;
        if (event.type == ENET_EVENT_TYPE_CONNECT) {
            // A link packet is the kind, the machine number and a 16-byte token. The machine
            // number is a real one, so the token alone is wrong.
            tPeerWriter writer;
            writer.U8(static_cast<uint8_t>(ePeerKind::kLink));
            writer.U32(3);  // C's machine
            writer.Raw(std::string(16, 'x').data(), 16);
            // ENet copies the bytes here, so the writer may go out of scope, and the queued packet
            // then belongs to ENet.
            enet_peer_send(peer, 0,
                           enet_packet_create(writer.Bytes().data(), writer.Bytes().size(), ENET_PACKET_FLAG_RELIABLE));
        } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
            refused = true;
        } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
            // A received packet belongs to the receiver and has to be freed here.
            enet_packet_destroy(event.packet);
        }
    }
    enet_host_destroy(stranger);
    EXPECT_TRUE(refused);
    EXPECT_EQ(fB->fSession.Counters().fRefusedLinks, 1u);
}

TEST_F(PeerMesh, ALostGuestsPlayersAreDestroyedForEveryone)
{
    mMesh(kSessionKeepAlive);
    const tDpid bert = fB->fPlayer;
    // Abandon plays the machine that drops out, where other tests end a session in order with
    // Close.
    fB->fSession.Abandon();
    EXPECT_TRUE(fA->mWaitForSystem(kSysDestroyPlayerOrGroup, bert));
    EXPECT_TRUE(fC->mWaitForSystem(kSysDestroyPlayerOrGroup, bert));
}

TEST_F(PeerMesh, ALostHostMigratesToTheLowestPlayersMachine)
{
    mMesh(kSessionKeepAlive | kSessionMigrateHost);
    const tDpid anna = fA->fPlayer;
    fA->fSession.Abandon();
    ASSERT_TRUE(fB->mWaitForSystem(kSysDestroyPlayerOrGroup, anna));
    // Bert's id is now the lowest, so B takes over and is told so; C, checked below, must get no
    // such message.
    ASSERT_TRUE(fB->mWaitForSystem(kSysHost));
    ASSERT_TRUE(fC->mWaitForSystem(kSysDestroyPlayerOrGroup, anna));
    for (const tMessage& message : fC->mMessages())
        EXPECT_NE(message.mSystemType(), kSysHost);
    std::vector<tPeerSessionDesc> found;
    // C searches again until the new host answers, which shows that B has taken over answering
    // searches too.
    for (int round = 0; round < 20 && found.empty(); ++round)
        found = fC->mFind();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].fName, "Skirmish");
    fD = std::make_unique<tNode>(fPort);
    ASSERT_EQ(fD->mJoin(), kDpOk);
    ASSERT_EQ(fD->mCreatePlayer("Dora"), kDpOk);
    // The new host must go on numbering above the ids already given out, or Dora's could clash
    // with Cleo's.
    EXPECT_GT(fD->fPlayer, fC->fPlayer);
    EXPECT_TRUE(fC->mWaitForSystem(kSysCreatePlayerOrGroup, fD->fPlayer));
    const std::string hello = "hello Dora";
    ASSERT_EQ(
        fC->fSession.Send(fC->fPlayer, fD->fPlayer, kSendGuaranteed, hello.data(), static_cast<uint32_t>(hello.size())),
        kDpOk);
    EXPECT_TRUE(fD->mWaitFor([&](const tMessage& message) { return Contains(message.fBytes, hello); }));
}

TEST_F(PeerMesh, ALostHostWithoutMigrationLosesTheSession)
{
    mMesh(kSessionKeepAlive);
    // The same loss as in the migration test but without kSessionMigrateHost, so no one takes over
    // and both guests are told.
    fA->fSession.Abandon();
    EXPECT_TRUE(fB->mWaitForSystem(kSysSessionLost));
    EXPECT_TRUE(fC->mWaitForSystem(kSysSessionLost));
}

}  // namespace nPeerSessionTest

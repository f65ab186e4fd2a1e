/*
 * Runs the session layer between two real processes. A forked child hosts a session and passes its
 * UDP port to the parent, which joins, looks up the child's player and sends it numbered messages.
 * The child answers with its own set only when the parent's is complete, then blocks until the
 * parent kills it. The parent then expects the host's player to go and the session to be lost. The
 * child returns a different code for each step that can fail.
 */
#include "platform/peer/PeerSessionTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace nPeerProcessesTest {

using namespace nPlatform;
using namespace nPeerTest;

constexpr uint32_t kMessages = 100;
constexpr uint32_t kMessageBytes = 300;

// The side (1 parent, 2 child) shifts the pattern, so a message handed back to its sender does not
// pass for an answer. Byte 10 of message 3 from side 1 is 21 + 10 + 1 = 32; larger sums keep their
// low 8 bits.
std::vector<uint8_t> Numbered(uint32_t index, uint8_t side)
{
    std::vector<uint8_t> bytes(kMessageBytes);
    for (uint32_t i = 0; i < kMessageBytes; ++i)
        bytes[i] = static_cast<uint8_t>(index * 7 + i + side);
    // The index replaces the first four pattern bytes, where AllArrived reads it back. Native byte
    // order will do, as both processes run on one machine.
    std::memcpy(bytes.data(), &index, sizeof index);
    return bytes;
}

// Every numbered message of the other side, once and intact.
bool AllArrived(const std::vector<tMessage>& messages, tDpid from, uint8_t side)
{
    std::vector<bool> seen(kMessages, false);
    uint32_t count = 0;
    for (const tMessage& message : messages) {
        if (message.fFrom != from || message.fBytes.size() != kMessageBytes)
            continue;
        uint32_t index = 0;
        std::memcpy(&index, message.fBytes.data(), sizeof index);
        // The range test comes first because it guards the access to seen. A repeated or altered
        // message gives false just as an incomplete set does; the order of arrival is not checked.
        if (index >= kMessages || seen[index] || message.fBytes != Numbered(index, side))
            return false;
        seen[index] = true;
        ++count;
    }
    return count == kMessages;
}

// The child hosts; it answers the parent's messages with as many of its own, then waits
// to be killed.
int HostInChild(tChildLink& parent)
{
    if (!PeerStartUp())
        return 1;
    const uint16_t port = FreeUdpPort();
    tNode host(port);
    if (host.mHost("Two processes", kSessionKeepAlive, 6) != kDpOk || host.mCreatePlayer("Child") != kDpOk)
        return 2;
    // Sent only now, so that the session and the player "Child" exist before the parent tries to
    // join.
    if (!parent.mSendAll(&port, sizeof port))
        return 3;
    tDpid guest = 0;
    // The host learns the guest's DPID from the system message that announces its player.
    if (!host.mWaitFor([&](const tMessage& message) {
            tPeerPlayerRecord record;
            if (message.mSystemType() != kSysCreatePlayerOrGroup ||
                !ReadPlayerRecord(message.fBytes.data(), static_cast<uint32_t>(message.fBytes.size()), record))
                return false;
            guest = record.fId;
            return true;
        }))
        return 4;
    if (!host.mWaitUntil([&](const std::vector<tMessage>& messages) { return AllArrived(messages, guest, 1); }))
        return 5;
    for (uint32_t i = 0; i < kMessages; ++i) {
        const std::vector<uint8_t> bytes = Numbered(i, 2);
        if (host.fSession.Send(host.fPlayer, guest, kSendGuaranteed, bytes.data(), kMessageBytes) != kDpOk)
            return 6;
    }
    char byte = 0;
    parent.mReceive(byte);  // until killed
    return 0;
}

TEST(PeerProcesses, TwoProcessesFindEachOtherTradeMessagesAndNoticeAKilledHost)
{
    // Forked before any thread of the layer exists in this process.
    tChildProcess child(HostInChild);
    ASSERT_TRUE(child.mStarted());
    uint16_t port = 0;
    ASSERT_EQ(child.mLink().mReceiveAll(&port, sizeof port, 60000), tChildLink::tReceive::kDone);
    // Called after the fork, so each process starts the network library for itself.
    ASSERT_TRUE(PeerStartUp());
    {
        // The inner block destroys the node before PeerShutDown ends the library under it.
        tNode guest(port);
        ASSERT_EQ(guest.mJoin(), kDpOk);
        ASSERT_EQ(guest.mCreatePlayer("Parent"), kDpOk);
        tDpid host = 0;
        guest.fSession.EnumPlayers(
            nullptr,
            [&](tDpid id, uint32_t, const tPeerName& name, uint32_t) {
                if (name.fShort == "Child")
                    host = id;
                return true;
            },
            kEnumPlayersRemote);
        // 0 would address all players instead of the child's.
        ASSERT_NE(host, 0u);
        for (uint32_t i = 0; i < kMessages; ++i) {
            const std::vector<uint8_t> bytes = Numbered(i, 1);
            ASSERT_EQ(guest.fSession.Send(guest.fPlayer, host, kSendGuaranteed, bytes.data(), kMessageBytes), kDpOk);
        }
        ASSERT_TRUE(
            guest.mWaitUntil([&](const std::vector<tMessage>& messages) { return AllArrived(messages, host, 2); }));
        ASSERT_TRUE(child.mKill());
        EXPECT_TRUE(guest.mWaitForSystem(kSysDestroyPlayerOrGroup, host));
        EXPECT_TRUE(guest.mWaitForSystem(kSysSessionLost));
    }
    PeerShutDown();
    // Not exited means that the kill ended the child, not a return with one of its failure codes.
    EXPECT_FALSE(child.mWait().fExited);
}

}  // namespace nPeerProcessesTest

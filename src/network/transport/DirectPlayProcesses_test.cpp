/*
 * Puts host and guest of one session into two processes joined by a byte link, and follows the
 * guest from its search to the host's sudden end. The child sends its port only after the session
 * is open, so the parent cannot search too early. From then on the parent steers the child with
 * single bytes, while its own guest joins, compares clocks, sees the session closed and survives
 * the kill. Both sides keep one session throughout, so each step depends on those before it.
 */
#include "network/transport/TransportTestSupport.h"
#include "platform/testing/ProcessTestSupport.h"

#include <gtest/gtest.h>

namespace nDirectPlayProcessesTest {

using namespace direct_play;
using namespace nTransportTest;
using nPlatform::tChildLink;
using nPlatform::tChildProcess;

// The child hosts "Duel" and answers the parent: 't' with its network time, 'j' by
// closing the session to joiners ('k' when done); it runs until killed.
int HostInChild(tChildLink& parent)
{
    // Each failing step returns its own number, so the child's exit code tells how far it came.
    const uint16_t port = FreeSessionPort();
    tDirectPlay host;
    host.mSetPlayerNames("Hosting", "");
    if (!ConnectIp(host, "", port))
        return 1;
    if (host.mCreateSession("Duel", 0, "", 6, kSessionParameters, sizeof kSessionParameters) != 0)
        return 2;
    if (!parent.mSendAll(&port, sizeof port))
        return 3;
    char byte = 0;
    while (parent.mReceive(byte)) {
        if (byte == 't') {
            uint32_t time = 0;
            host.mGetTime(nullptr, time);
            if (!parent.mSendAll(&time, sizeof time))
                return 4;
        } else if (byte == 'j') {
            host.mSetSessionProperties(0x1000, "", 6, kSessionParameters, sizeof kSessionParameters);
            parent.mSend('k');
        }
    }
    return 0;
}

TEST(DirectPlayProcesses, AGuestMeetsAHostOfAnotherProcessAndOutlivesIt)
{
    // Forked before any thread of the layer exists in this process.
    tChildProcess child(HostInChild);
    ASSERT_TRUE(child.mStarted());
    uint16_t port = 0;
    ASSERT_EQ(child.mLink().mReceiveAll(&port, sizeof port, 60000), tChildLink::tReceive::kDone);
    tRecordedEvents events;
    tDirectPlay guest;
    guest.mSetCallback(&events);
    guest.mSetPlayerNames("Joining", "");
    ASSERT_TRUE(ConnectIp(guest, "127.0.0.1", port));

    tNetBase::tSessions sessions;
    ASSERT_EQ(guest.mEnumSessions(0, sessions, 1), 0u);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0]->fName, "Duel");
    EXPECT_EQ(sessions[0]->fCurrentPlayers, 1);
    EXPECT_EQ(sessions[0]->fMaxPlayers, 6);
    EXPECT_EQ(sessions[0]->fUserData[8], 46);
    EXPECT_EQ(sessions[0]->fFlags & 0x400u, 0u);
    const tNetGuid guid = sessions[0]->fGuid;
    ASSERT_EQ(guest.mJoinSession(&guid, 0, ""), 0u);
    EXPECT_EQ(guest.mGetLocalPlayerId(), 2u);
    tNetSessionBase info;
    ASSERT_EQ(guest.mGetSessionInfo(&guid, info), 0u);
    EXPECT_EQ(info.fCurrentPlayers, 2);

    // Every accepted time reply raises 5004, and joining asks for ten rounds. The count is
    // cumulative, so 20 below means ten more after mSyncClock.
    ASSERT_TRUE(events.mWaitFor(5004, 10));
    guest.mSyncClock();
    ASSERT_TRUE(events.mWaitFor(5004, 20));
    uint32_t before = 0;
    uint32_t hostTime = 0;
    uint32_t after = 0;
    guest.mGetTime(nullptr, before);
    ASSERT_TRUE(child.mLink().mSend('t'));
    ASSERT_EQ(child.mLink().mReceiveAll(&hostTime, sizeof hostTime, 60000), tChildLink::tReceive::kDone);
    guest.mGetTime(nullptr, after);
    // The host's clock was read between the guest's two readings. With 1000 before, 995 from the
    // host and 1003 after, both checks pass within the tolerance of 10.
    EXPECT_LE(before, hostTime + 10);
    EXPECT_LE(hostTime, after + 10);

    ASSERT_TRUE(child.mLink().mSend('j'));
    char done = 0;
    ASSERT_TRUE(child.mLink().mReceive(done));
    ASSERT_TRUE(events.mWaitFor(kNetSessionDataChanged));
    for (const tEvent& event : events.mEvents()) {
        if (event.fCode == kNetSessionDataChanged)
            EXPECT_NE(event.fFlags & 0x20u, 0u);
    }
    // The session still runs with both players in it, but a search no longer lists it.
    ASSERT_EQ(guest.mEnumSessions(0, sessions, 1), 0u);
    EXPECT_TRUE(sessions.empty());

    ASSERT_TRUE(child.mKill());
    EXPECT_TRUE(events.mWaitFor(kNetSessionHostChanged));
    EXPECT_EQ(guest.mAbandonSession(2), 0u);
    EXPECT_EQ(guest.mJoinSession(&guid, 0, ""), 1247u);
    guest.mShutdown();
    // A killed process did not end by returning, so fExited must be false.
    EXPECT_FALSE(child.mWait().fExited);
}

}  // namespace nDirectPlayProcessesTest

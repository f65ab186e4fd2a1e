/*
 * Drives a host and a guest transport through whole sessions and checks return codes, events and
 * session records on both sides. The tests follow one path: the host creates a session, the guest
 * searches for it with mFind and joins by the GUID found, and the later checks depend on that
 * order. Where one side must hear of the other's action, the test waits for an event first.
 */
#include "network/transport/TransportTestSupport.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace nDirectPlaySessionsTest {

using namespace direct_play;
using namespace nTransportTest;

class SessionsOnLoopback : public LoopbackTransports {
protected:
    // Passes 1 as wait, so the search has finished and its results are complete when this returns.
    std::vector<std::unique_ptr<tNetSessionBase>> mFind()
    {
        tNetBase::tSessions sessions;
        EXPECT_EQ(fGuest.mEnumSessions(0, sessions, 1), 0u);
        return sessions;
    }
};

TEST_F(SessionsOnLoopback, TheGuestFindsJoinsAndKeepsTheHostsTime)
{
    ASSERT_EQ(fHost.mCreateSession("Duel", 0, "", 6, kSessionParameters, sizeof kSessionParameters), 0u);
    EXPECT_EQ(fHost.mGetLocalPlayerId(), 1u);
    EXPECT_EQ(fHost.mIsHost(), 1);
    EXPECT_EQ(fHostEvents.mCount(kNetConnected), 1u);
    EXPECT_TRUE(fHost.mReceiving());

    auto sessions = mFind();
    ASSERT_EQ(sessions.size(), 1u);
    const tNetSessionBase& found = *sessions.front();
    EXPECT_EQ(found.fName, "Duel");
    EXPECT_EQ(found.fCurrentPlayers, 1);
    EXPECT_EQ(found.fMaxPlayers, 6);
    EXPECT_EQ(found.fUserDataLength, 16);
    EXPECT_EQ(found.fUserData[8], 46);
    // 0x400 is clear for a session without a password; the password test below expects it set.
    EXPECT_EQ(found.fFlags & 0x400u, 0u);
    const tNetGuid guid = found.fGuid;

    ASSERT_EQ(fGuest.mJoinSession(&guid, 0, ""), 0u);
    EXPECT_EQ(fGuest.mGetLocalPlayerId(), 2u);
    EXPECT_EQ(fGuest.mIsHost(), 0);
    EXPECT_EQ(fGuestEvents.mCount(kNetConnected), 0u);
    tNetSessionBase info;
    ASSERT_EQ(fGuest.mGetSessionInfo(&guid, info), 0u);
    EXPECT_EQ(info.fName, "Duel");
    EXPECT_EQ(info.fCurrentPlayers, 2);
    ASSERT_TRUE(fHostEvents.mWaitFor(kNetPlayerJoined, 2));

    // The exchange the join started: ten replies reach the guest, and the clock follows the host's.
    ASSERT_TRUE(fGuestEvents.mWaitFor(5004, 10));
    fGuest.mSyncClock();
    ASSERT_TRUE(fGuestEvents.mWaitFor(5004, 20));
    uint32_t hostBefore = 0;
    uint32_t guest = 0;
    uint32_t hostAfter = 0;
    // The guest's clock is read between two readings of the host's, so it is bracketed whatever
    // time the calls take. With host readings of 1000 and 1002, a guest value from 990 to 1012
    // passes.
    fHost.mGetTime(nullptr, hostBefore);
    fGuest.mGetTime(nullptr, guest);
    fHost.mGetTime(nullptr, hostAfter);
    EXPECT_LE(hostBefore, guest + 10);
    EXPECT_LE(guest, hostAfter + 10);

    ASSERT_EQ(fHost.mSetSessionProperties(0x1000, "", 6, kSessionParameters, 10), 0u);
    ASSERT_TRUE(fGuestEvents.mWaitFor(kNetSessionDataChanged));
    for (const tEvent& event : fGuestEvents.mEvents()) {
        if (event.fCode == kNetSessionDataChanged)
            EXPECT_NE(event.fFlags & 0x20u, 0u);
    }
    // The selector 0x1000 disabled joining, and the search then no longer lists the session.
    EXPECT_TRUE(mFind().empty());

    EXPECT_EQ(fGuest.mAbandonSession(2), 0u);
    EXPECT_EQ(fGuest.mGetLocalPlayerId(), 0u);
    // The abandoned GUID is refused from the guest's own list before the layer is asked, so 1247
    // does not come from the disabled joining.
    EXPECT_EQ(fGuest.mJoinSession(&guid, 0, ""), 1247u);
}

TEST_F(SessionsOnLoopback, APasswordSessionAdmitsOnlyTheRightPassword)
{
    ASSERT_EQ(fHost.mCreateSession("Locked", 0, "open sesame", 4, nullptr, 0), 0u);
    // The synchronous search keeps the game thread's wait pass going.
    int passes = 0;
    bool elsewhere = false;
    const std::thread::id game = std::this_thread::get_id();
    // Counts the passes and notes a run off the test's thread. mWaitFor puts the search on another
    // thread and must run the pass on the calling one; a count above zero needs a search longer
    // than 50 ms.
    fGuest.mSetWaitPass([&] {
        ++passes;
        elsewhere = elsewhere || std::this_thread::get_id() != game;
    });
    auto sessions = mFind();
    EXPECT_GT(passes, 0);
    EXPECT_FALSE(elsewhere);
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_NE(sessions.front()->fFlags & 0x400u, 0u);
    const tNetGuid guid = sessions.front()->fGuid;
    // A failed join does not put the GUID on the abandoned list, so the next try with the right
    // password can go through.
    EXPECT_EQ(fGuest.mJoinSession(&guid, 0, ""), 1136u);
    EXPECT_EQ(fGuest.mJoinSession(&guid, 0, "open sesame"), 0u);
    EXPECT_EQ(fGuest.mGetLocalPlayerId(), 2u);
}

TEST_F(SessionsOnLoopback, TheGuestBecomesHostWhenTheHostLeaves)
{
    ASSERT_EQ(fHost.mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    auto sessions = mFind();
    ASSERT_EQ(sessions.size(), 1u);
    const tNetGuid guid = sessions.front()->fGuid;
    ASSERT_EQ(fGuest.mJoinSession(&guid, 0, ""), 0u);
    EXPECT_EQ(fHost.mLeaveSession(1), 0u);
    EXPECT_TRUE(fGuestEvents.mWaitFor(kNetSessionHostChanged));
}

// Turns the multicast server on, which makes hosting create the internal group and joining look it
// up.
class MulticastOnLoopback : public SessionsOnLoopback {
protected:
    MulticastOnLoopback() { fIni = "[Network]\nLanBroadcast=0\nMulticastServer=1\n"; }

    static std::set<uint32_t> Members(tDirectPlay& transport, uint32_t group)
    {
        std::set<uint32_t> members;
        EXPECT_EQ(transport.mObject()->EnumGroupPlayers(
                      group,
                      [&](nPlatform::tDpid id, uint32_t, const nPlatform::tPeerName&, uint32_t) {
                          members.insert(id);
                          return true;
                      },
                      0),
                  nPlatform::kDpOk);
        return members;
    }
};

TEST_F(MulticastOnLoopback, TheGuestFindsAndJoinsTheHostsHiddenGroup)
{
    // The search's time-out comes from the layer's links: those of a keep-alive session.
    nPlatform::tPeerCaps caps;
    ASSERT_EQ(fGuest.mDPGetGuaranteedCaps(caps), 0u);
    // Being below 5000, this makes mDPEnumSessions search with a time-out of 3000.
    EXPECT_EQ(caps.fTimeout, 2000u);
    EXPECT_EQ(caps.fFlags & nPlatform::kCapsIsHost, 0u);

    ASSERT_EQ(fHost.mCreateSession("Duel", 0, "", 6, nullptr, 0), 0u);
    const uint32_t group = fHost.mInternalGroup();
    ASSERT_NE(group, 0u);
    const uint32_t host = fHost.mLocalPlayer().fDpid;
    EXPECT_EQ(Members(fHost, group), (std::set<uint32_t>{host}));
    caps = nPlatform::tPeerCaps{};
    ASSERT_EQ(fHost.mDPGetGuaranteedCaps(caps), 0u);
    EXPECT_EQ(caps.fTimeout, 2000u);
    EXPECT_NE(caps.fFlags & nPlatform::kCapsIsHost, 0u);

    auto sessions = mFind();
    ASSERT_EQ(sessions.size(), 1u);
    const tNetGuid guid = sessions.front()->fGuid;
    ASSERT_EQ(fGuest.mJoinSession(&guid, 0, ""), 0u);
    EXPECT_EQ(fGuest.mInternalGroup(), group);
    const uint32_t guest = fGuest.mLocalPlayer().fDpid;
    EXPECT_EQ(Members(fGuest, group), (std::set<uint32_t>{host, guest}));
    // A player the guest's layer makes after joining reaches the host behind the membership.
    nPlatform::tDpid marker = 0;
    ASSERT_EQ(fGuest.mObject()->CreatePlayer(marker, nPlatform::tPeerName{"Marker", ""}, {}, nullptr, 0, 0),
              nPlatform::kDpOk);
    // Waiting for the marker makes the last check independent of timing: once its join is seen,
    // the guest's earlier membership has arrived as well. The marker is made directly on the layer
    // and put in no group, so it is not expected among the members.
    ASSERT_TRUE(fHostEvents.mWaitUntil([&](const std::vector<tEvent>& events) {
        for (const tEvent& event : events) {
            if (event.fCode == kNetPlayerJoined && event.fPlayer.fDpid == marker)
                return true;
        }
        return false;
    }));
    EXPECT_EQ(Members(fHost, group), (std::set<uint32_t>{host, guest}));
}

}  // namespace nDirectPlaySessionsTest

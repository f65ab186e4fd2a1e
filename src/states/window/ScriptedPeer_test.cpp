// The scripted peer of the multiplayer roads: a session it hosts is found with its name,
// record and limit by another machine, which joins it by name and password.
#include "network/testing/ScriptedPeer.h"

#include "app/testing/ProgramRunTestSupport.h"

#include <gtest/gtest.h>

namespace nScriptedPeerTest {

using nNetTest::SessionRecord;
using nNetTest::tScriptedPeer;

TEST(ScriptedPeer, AHostedSessionIsFoundWithItsRecordAndJoinedByItsPassword)
{
    const uint16_t port = nProgramTest::FreePort();
    ASSERT_NE(port, 0);
    tScriptedPeer host(port, "Hosting");
    tScriptedPeer guest(port, "Joining");
    ASSERT_TRUE(host.mHost("Peer Game", "secret", SessionRecord(0x1234), 4));
    ASSERT_TRUE(host.mInSession());

    const auto sessions = guest.mSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].fName, "Peer Game");
    EXPECT_EQ(sessions[0].fMaxPlayers, 4);
    EXPECT_EQ(sessions[0].fCurrentPlayers, 1);
    EXPECT_TRUE(sessions[0].mHasParams());
    EXPECT_EQ(sessions[0].fParams, SessionRecord(0x1234));

    EXPECT_NE(guest.mJoin("Peer Game", "wrong"), 0);
    EXPECT_FALSE(guest.mInSession());
    ASSERT_EQ(guest.mJoin("Peer Game", "secret"), 0);
    ASSERT_TRUE(host.mWaitForPlayers(2));
    const auto players = host.mPlayers();
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[0].fName, "Hosting");
    EXPECT_TRUE(players[0].fHost);
    EXPECT_EQ(players[1].fName, "Joining");
    EXPECT_EQ(players[1].fId, 2);
    EXPECT_FALSE(players[1].fHost);
}

// One host answers a session port: its second game replaces the first, with its own
// record; a dropped host answers no more.
TEST(ScriptedPeer, ASecondGameReplacesTheFirstAndADroppedHostAnswersNoMore)
{
    const uint16_t port = nProgramTest::FreePort();
    ASSERT_NE(port, 0);
    tScriptedPeer host(port);
    tScriptedPeer guest(port, "Looking");
    ASSERT_TRUE(host.mHost("Peer Game", "", SessionRecord(7), 4));
    ASSERT_EQ(guest.mSessions().size(), 1u);
    ASSERT_TRUE(host.mHost("Old Game", "", SessionRecord(7, 45), 4));
    const auto sessions = guest.mSessions();
    ASSERT_EQ(sessions.size(), 1u);
    EXPECT_EQ(sessions[0].fName, "Old Game");
    EXPECT_EQ(sessions[0].fParams.fVersion, 45);

    host.mDrop();
    EXPECT_FALSE(host.mInSession());
    EXPECT_TRUE(guest.mSessions().empty());
}

}  // namespace nScriptedPeerTest

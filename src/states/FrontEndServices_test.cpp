// The front end's session service on the program's network control: a local game on
// the process's null connection.
#include <gtest/gtest.h>

#include <vector>

#include "entity/core/EntityMgr.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "states/FrontEndServices.h"

namespace {

TEST(FrontEndSessionService, ALocalSessionListsTheLocalPlayerAsItsHost)
{
    tFrontEndSession& session = FrontEndSession();
    // No lobby program started this one.
    EXPECT_FALSE(session.mConnectFromLobby());
    ASSERT_TRUE(session.mStartLocalSession());
    EXPECT_EQ(NetControl().GetConnectionType(), kNetConnectionNull);
    EXPECT_EQ(session.mFlaggedPlayers(), std::vector<uint32_t>{1});
    EXPECT_TRUE(session.mIsHost());
    EXPECT_EQ(EntityMgr().GetPlayer(), 0);
    EXPECT_TRUE(EntityMgr().HostBlockClaimed());
    // A second start finds the connection selected and opens again.
    EXPECT_TRUE(session.mStartLocalSession());
    NetControl().mCloseSession();
    EXPECT_FALSE(NetControl().mInSession());
    EXPECT_TRUE(session.mFlaggedPlayers().empty());
}

}  // namespace

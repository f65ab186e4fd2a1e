// The front end's services on the program's parts: a local game on the process
// transport's null connection, the version and the start-up switches.
#include "states/FrontEndServices.h"

#include "app/INIMgr.h"
#include "entity/core/EntityMgr.h"
#include "missions/GameInfo.h"
#include "missions/records/DebugScriptSettings.h"
#include "network/NetControl.h"
#include "network/NetworkInstances.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(FrontEndSessionService, ALocalSessionListsTheLocalPlayerAsItsHost)
{
    tFrontEndSession& session = FrontEndSession();
    // No lobby program started this one.
    EXPECT_FALSE(session.mConnectFromLobby());
    ASSERT_TRUE(session.mStartLocalSession());
    EXPECT_EQ(NetControl().GetConnectionType(), kNetConnectionNull);
    // The process's transport also offers the network's connection.
    const std::vector<std::string>& names = NetControl().GetConnectionNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "IP"), names.end());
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

TEST(FrontEndGameServices, TheVersionIsTheGameInformationsAndTheSwitchesAreTheScriptDebugSettings)
{
    EXPECT_EQ(FrontEndGame().mGetVersionString(), tGameInfo::GetVersionString());
    nPlatform::tTestFolder folder;
    folder.Write("VQX.INI", "[DebugScripts]\r\nAutoRunScript=1\r\nMultiPlayer=1\r\n");
    ASSERT_TRUE(GetINIMgr()->mOpen((folder / "VQX.INI").c_str()));
    tDebugScriptSettings::ResetInstance();
    EXPECT_TRUE(FrontEndGame().mIsAutoRun());
    EXPECT_TRUE(FrontEndGame().mIsMultiPlayer());
    GetINIMgr()->mClose();
    tDebugScriptSettings::ResetInstance();
    EXPECT_FALSE(FrontEndGame().mIsAutoRun());
    EXPECT_FALSE(FrontEndGame().mIsMultiPlayer());
}

}  // namespace

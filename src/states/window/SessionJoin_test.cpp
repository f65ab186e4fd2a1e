// A join from the session list over the real transport, in one process: a scripted peer
// hosts "Peer Game" on a free session port and the screen's network control (another
// transport) finds it on loopback; "Join" enters it as player 2, the host lists that
// player, the entity manager takes the player without the host block, and the player's
// first fleet position gets its block's first free id.
#include "app/GameStateMgr.h"
#include "app/INIMgr.h"
#include "app/testing/ProgramRunTestSupport.h"
#include "entity/core/EntityMgr.h"
#include "network/NetControl.h"
#include "network/msg/NetEntityIds.h"
#include "network/testing/ScriptedPeer.h"
#include "network/transport/DirectPlay.h"
#include "states/IPandIPX.h"
#include "states/testing/ScreenTestSupport.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace nSessionJoinTest {

using tState_Namespace_IPandIPX::tState_IPandIPX;

// The catalogue knows the mission of identifier 77, with one map.
class tPeerMissionGame : public nScreenTest::tFakeGame {
public:
    std::optional<tFrontEndScenario> mFindScenario(uint16_t id) override
    {
        if (id != 77)
            return std::nullopt;
        tMissionMapDescription map;
        map.fName = "Belt";
        map.fWidth = map.fHeight = 8;
        return tFrontEndScenario{"Patrol", {"Belt"}, {map}};
    }
};

class SessionJoin : public nScreenTest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        fPort = nProgramTest::FreePort();
        ASSERT_NE(fPort, 0);
        // The transport reads its port from the settings of the current folder.
        fWas = std::filesystem::current_path();
        std::filesystem::current_path(fFolder.Path());
        fFolder.Write("VQX.INI", "[Network]\r\nLanBroadcast=0\r\nSessionPort=" + std::to_string(fPort) +
                                     "\r\nPlayerName=Joining\r\n");
        ASSERT_NE(GetINIMgr()->mOpen((fFolder / "VQX.INI").c_str()), nullptr);
        // The program's session service: the entity manager takes the local player.
        SetFrontEndSession(nullptr);
        SetFrontEndGame(&fMissions);
        fControl.mSetSettings(GetINIMgr());
        fControl.mSetTransport(&fTransport);
        fControl.mInit();
        fControl.mConnect();
        fControl.GetConnectionNames();
        ASSERT_TRUE(fControl.mSelectConnection(tNetControl::kConnectionIP));
        ASSERT_TRUE(fControl.mConnectDirectIP("127.0.0.1"));
        SetFrontEndNetControl(&fControl);
    }
    void TearDown() override
    {
        SetFrontEndNetControl(nullptr);
        fControl.mShutdown();
        GetINIMgr()->mClose();
        std::filesystem::current_path(fWas);
        ScreenTest::TearDown();
    }

    nPlatform::tTestFolder fFolder;
    std::filesystem::path fWas;
    uint16_t fPort = 0;
    tPeerMissionGame fMissions;
    direct_play::tDirectPlay fTransport;
    tNetControl fControl;
    nShellTest::tRecordingState fMenu{"TestMenu", nullptr};
    nShellTest::tRecordingState fLobby{"multiplayer", nullptr};
};

TEST_F(SessionJoin, TheJoinEntersThePeersGameAsPlayerTwoWithoutTheHostBlock)
{
    nNetTest::tScriptedPeer peer(fPort, "Hosting");
    ASSERT_TRUE(peer.mHost("Peer Game", "", nNetTest::SessionRecord(77), 4));
    ASSERT_TRUE(tGameStateMgr::SwitchState(&fMenu));
    ASSERT_TRUE(tGameStateMgr::PushStateByName("IPandIPX"));
    // Each refresh asks again; the answers come in on the transport's thread (the bound
    // is a safety net).
    std::vector<std::string>& rows = fControls.fLists[tState_IPandIPX::kSessionList];
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (rows.empty() && std::chrono::steady_clock::now() < bound) {
        Advance(600000);
        Frame();
        std::this_thread::yield();
    }
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].substr(0, 9), "Peer Game");
    EXPECT_EQ(tState_IPandIPX::Instance().mGetMapDisplay().mGetMode(), 1);

    EntityMgr().SetPlayer(1);
    EntityMgr().ClaimHostBlock();
    Command(tState_IPandIPX::kJoinGame);
    Frame();
    Frame();
    ASSERT_STREQ(Current(), "multiplayer");
    EXPECT_EQ(fControl.GetLocalPlayerId(), 2);
    ASSERT_TRUE(peer.mWaitForPlayers(2));
    EXPECT_EQ(peer.mPlayers()[1].fName, "Joining");
    EXPECT_EQ(EntityMgr().GetPlayer(), 1) << "player 2, counted from 0";
    EXPECT_FALSE(EntityMgr().IsHost());
    EXPECT_FALSE(EntityMgr().HostBlockClaimed());
    ASSERT_FALSE(fPlayer.fShipIds.empty());
    EXPECT_EQ(fPlayer.fShipIds.back(), std::make_pair(nEntityIds::FirstIdOfPlayer(2), 0));
}

}  // namespace nSessionJoinTest

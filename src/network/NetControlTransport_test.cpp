// Two network controls meet on loopback through the transport over the session layer.
#include "app/INIMgr.h"
#include "network/NetControl.h"
#include "network/transport/DirectPlay.h"
#include "network/transport/TransportTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace nNetControlTransportTest {

TEST(NetControlTransport, TwoControlsMeetThroughTheTransport)
{
    nPlatform::tTestFolder folder;
    // The test folder becomes the current directory for the run, so the old path is kept to go
    // back to.
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    // A port found free at run time keeps the test from depending on a fixed one. Both controls
    // read it from the same INI.
    const uint16_t port = nTransportTest::FreeSessionPort();
    ASSERT_NE(port, 0);
    folder.Write("VQX.INI",
                 "[Network]\r\nLanBroadcast=0\r\nSessionName=Duel\r\nSessionPort=" + std::to_string(port) + "\r\n");
    {
        tINIMgr settings;
        ASSERT_TRUE(settings.mOpen((folder / "VQX.INI").c_str()));
        tNetControl hosting;
        tNetControl joining;
        direct_play::tDirectPlay hostTransport;
        direct_play::tDirectPlay guestTransport;
        // Both sides go through the same order: settings and transport first, then mInit, which
        // reads the settings, then mConnect, which needs the transport.
        for (auto [control, transport] : {std::pair{&hosting, &hostTransport}, std::pair{&joining, &guestTransport}}) {
            control->mSetSettings(&settings);
            control->mSetTransport(transport);
            control->mInit();
            control->mConnect();
            control->GetConnectionNames();
        }
        ASSERT_TRUE(hosting.mSelectConnection(tNetControl::kConnectionIP));
        ASSERT_TRUE(hosting.mOpenSession());
        EXPECT_EQ(hostTransport.mIsHost(), 1);

        ASSERT_TRUE(joining.mSelectConnection(tNetControl::kConnectionIP));
        // The guest goes straight to the loopback address, so the host is found with LanBroadcast
        // turned off.
        ASSERT_TRUE(joining.mConnectDirectIP("127.0.0.1"));
        bool found = false;
        const auto& sessions = joining.EnumerateSessions(found, 1);
        ASSERT_EQ(sessions.size(), 1u);
        EXPECT_EQ(sessions[0].fName, "Duel");
        EXPECT_EQ(sessions[0].fCurrentPlayers, 1);
        EXPECT_EQ(sessions[0].fParams, tNetControl::tSessionParams());
        // No name is set on the guest: it looks for "Duel", which it read from the shared INI. The
        // host is the first player, so the guest becomes number 2.
        EXPECT_EQ(joining.mJoinSession(), 0);
        EXPECT_EQ(guestTransport.mGetLocalPlayerId(), 2u);
        guestTransport.mShutdown();
        hostTransport.mShutdown();
    }
    // By now the settings, controls and transports are gone. Moving back before the function ends
    // means the process no longer stands in the test folder when that is destroyed.
    std::filesystem::current_path(was);
}

}  // namespace nNetControlTransportTest

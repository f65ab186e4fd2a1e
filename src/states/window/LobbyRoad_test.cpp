// The multiplayer lobby in the real program under the virtual display, driven by the X
// server's input only, with a scripted peer in the test process on the tree's session
// port: the main menu's "Multiplayer", "LAN TCP/IP", "Create" and "Border Clash"
// announced by its second map open the lobby "multiplayer" with the host's name in slot
// 1, the welcome text and the host's part ("HostSettings"). The peer joins: its name
// fills slot 2. Its chat line shows in the chat box; the host types a line, which Enter
// sends into the chat box. The host's click on slot 3's label makes it a computer
// player, whose name fills the slot; the host takes a frigate at position 1 ("Choose",
// "NextOne": "FleetType1") and readies; Start with the peer unready arms the peer's boot box for the
// confirmation; the host's confirmation drops the peer and opens the battle screen
// ("tactical"). Every step waits for its screen (checked at known points) and
// keeps it as a PNG (LobbyRoad_*.png); the run names the first step not reached.
#include "network/testing/ScriptedPeer.h"
#include "states/window/NetworkRoadSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nLobbyRoadTest {

namespace {

using nNetworkRoad::InkIn;
using nProgramTest::ButtonAt;
using nProgramTest::Near;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

constexpr int32_t kRowHeight = 14;
// Slot rows of the lobby's scene: the name of slot s at (76, 32 + 30 s).
constexpr int32_t kNameLeft = 76;
int32_t NameTop(int32_t slot)
{
    return 32 + 30 * slot;
}

// The pixels of the scene's rectangle at least mid-grey (the chat lines are drawn grey,
// not in the texts' white; the ground is dark blue).
int LitIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int count = 0;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x) {
            const uint32_t pixel = shot.At(x, y);
            count += ((pixel >> 16) & 0xFF) >= 0x70 && ((pixel >> 8) & 0xFF) >= 0x70 ? 1 : 0;
        }
    return count;
}

// A box of the scene's rectangle ticked: its green check (the unticked box is grey).
bool Ticked(const tScreenshot& shot, int32_t left, int32_t top)
{
    int green = 0;
    for (int32_t y = Y(top); y < Y(top + 12); ++y)
        for (int32_t x = X(left); x < X(left + 12); ++x) {
            const uint32_t pixel = shot.At(x, y);
            green += ((pixel >> 8) & 0xFF) > ((pixel >> 16) & 0xFF) + 60 ? 1 : 0;
        }
    return green > 20;
}

class LobbyRoad : public nNetworkRoad::tNetworkRoadTest {
protected:
    LobbyRoad() : tNetworkRoadTest("LobbyRoad") {}
};

TEST_P(LobbyRoad, FromTheAnnouncedGameThroughTheLobbyToTheBattle)
{
    const uint16_t port = nProgramTest::FreePort();
    ASSERT_NE(port, 0);
    nNetTest::tScriptedPeer peer(port);
    UseSessionPort(port);
    int32_t joined = -1;
    std::vector<tStep> steps = ToMainMenu();
    steps.insert(
        steps.end(),
        {
            {"GameConnections", Click(250, 160),
             Shows([](const tScreenshot& shot) { return ButtonAt(shot, 20, 56) && ButtonAt(shot, 20, 88); })},
            {"GameBrowser", Click(30, 98),
             Shows([](const tScreenshot& shot) { return ButtonAt(shot, 340, 400) && ButtonAt(shot, 490, 400); })},
            {"CustomizeMultiplayer", Click(500, 410), Shows([](const tScreenshot& shot) {
                 return ButtonAt(shot, 490, 440) && InkIn(shot, 20, 40, 200, kRowHeight) > 20;
             })},
            {"SecondMap", Click(60, 180 + kRowHeight + 5),
             Shows([](const tScreenshot& shot) { return InkIn(shot, 20, 180 + kRowHeight, 200, kRowHeight) > 10; })},
            // The second click on the chosen map announces the game: the lobby opens.
            {"multiplayer", Click(60, 180 + kRowHeight + 5), Shows([](const tScreenshot& shot) {
                 return InkIn(shot, kNameLeft, NameTop(0), 110, 16) > 20 && InkIn(shot, 8, 348, 366, 40) > 40 &&
                        InkIn(shot, 380, 392, 252, 16) > 20 && InkIn(shot, kNameLeft, NameTop(1), 110, 16) == 0;
             })},
            {"PeerJoins", [&](uint64_t) { joined = peer.mJoin("Quorvane", ""); },
             Shows([](const tScreenshot& shot) { return InkIn(shot, kNameLeft, NameTop(1), 110, 16) > 20; })},
            {"PeerChat", [&](uint64_t) { peer.mControl().mSendChat("hello from the peer", 0, 0); },
             [&](const std::string&, const tScreenshot& shot) {
                 peer.mControl().mPollNetwork();
                 return LitIn(shot, 380, 212, 252, 150) > 40;
             }},
            {"HostTypes",
             [&](uint64_t window) {
                 Click(480, 376)(window);
                 nNetworkRoad::TypeText(fInput, "hello peer")(window);
             },
             Shows([](const tScreenshot& shot) { return LitIn(shot, 380, 366, 200, 20) > 60; })},
            // Enter sends the typed line: it shows in the chat box and the input line empties.
            {"HostChat", [&](uint64_t) { fInput.mPressKey("Return"); }, Shows([](const tScreenshot& shot) {
                 return LitIn(shot, 380, 366, 200, 20) < 40 && LitIn(shot, 380, 212, 252, 150) > 60;
             })},
            {"ComputerPlayer", Click(28, 28 + 60 + 12),
             Shows([](const tScreenshot& shot) { return InkIn(shot, kNameLeft, NameTop(2), 110, 16) > 20; })},
            // The host's own fleet: a frigate at position 1, then the host's ready box.
            {"OwnLibrary", Click(330, 220),
             Shows([](const tScreenshot& shot) { return ButtonAt(shot, 440, 408) && !ButtonAt(shot, 308, 210); })},
            {"OwnShip", Click(500, 420), Shows([](const tScreenshot& shot) {
                 return ButtonAt(shot, 308, 210) && InkIn(shot, 36, 212, 120, 16) > 10;
             })},
            {"HostReady", Click(426, 38), Shows([](const tScreenshot& shot) { return Ticked(shot, 420, 32); })},
            // Start with the peer unready: its boot box is armed for the confirmation.
            {"StartUnready", Click(440, 458), Shows([](const tScreenshot& shot) { return Ticked(shot, 596, 62); })},
            // Confirming drops the unready peer and starts the battle: the lobby is gone.
            {"tactical", Click(560, 458),
             [&](const std::string&, const tScreenshot& shot) {
                 peer.mControl().mPollNetwork();
                 return !ButtonAt(shot, 308, 210) && !ButtonAt(shot, 380, 444);
             }},
            // The peer was refused and dropped: its session is gone.
            {"PeerDropped", nullptr,
             [&](const std::string&, const tScreenshot&) {
                 peer.mControl().mPollNetwork();
                 return !peer.mInSession() || peer.mPlayers().size() < 2;
             }},
        });
    RunSteps(nProgramTest::kGameProgram, {}, "road", steps);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(joined, 0);
}

INSTANTIATE_TEST_SUITE_P(GLView, LobbyRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nLobbyRoadTest

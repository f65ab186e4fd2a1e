// The game browser and the network game's set-up in the real program under the virtual
// display, driven by the X server's input only, with a scripted peer in the test
// process on the tree's session port (one host answers a session port): the peer first
// hosts "Stranger", whose scenario id no mission has; the main menu's "Multiplayer",
// then "LAN TCP/IP" show the game browser with an empty list. The peer hosts "Peer
// Clash" of "Border Clash" instead (map 1, speed 7, 500 fleet points): the next refresh
// lists it in all four columns with its title and its map. The peer closes its game;
// "Create" shows the set-up with "Border Clash" listed, its briefing and its map. The
// game is named "Road Game" with a password, the second map picked twice announces it:
// the peer's search lists it with its settings record and four players, and its join
// with the password succeeds (the announced game's lobby is LobbyRoad's). Every step
// waits for its screen (checked at known points) and keeps it as a PNG
// (GameBrowserRoad_*.png); the run names the first step not reached.
#include "missions/MissionCatalogue.h"
#include "network/testing/ScriptedPeer.h"
#include "states/window/NetworkRoadSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nGameBrowserRoadTest {

namespace {

using nNetworkRoad::InkIn;
using nNetworkRoad::TypeText;
using nProgramTest::ButtonAt;
using nProgramTest::Near;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

constexpr int32_t kRowHeight = 14;
constexpr int32_t kListTop = 58;

// Something other than the ground drawn over much of the middle of the scene's area.
bool MapDrawnIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const uint32_t ground = shot.At(X(left) - 4, Y(top) + height / 2);
    int drawn = 0;
    for (int32_t y = Y(top) + height / 5; y < Y(top) + height * 4 / 5; y += 2)
        for (int32_t x = X(left) + width / 5; x < X(left) + width * 4 / 5; x += 2)
            drawn += Near(shot.At(x, y), ground) ? 0 : 1;
    return drawn > 100;
}

// The first row of each of the browser's four columns.
bool GameInAllColumns(const tScreenshot& shot)
{
    return InkIn(shot, 20, kListTop, 200, kRowHeight) > 20 && InkIn(shot, 230, kListTop, 200, kRowHeight) > 20 &&
           InkIn(shot, 440, kListTop, 80, kRowHeight) > 3 && InkIn(shot, 530, kListTop, 90, kRowHeight) > 3;
}

tNetControl::tSessionParams PeerClash()
{
    tNetControl::tSessionParams record;
    record.fScenarioId = MissionNameHash("BorderClash.scr");
    record.fMapIndex = 1;
    record.fGameSpeed = 7;
    record.fEra = 1;
    record.fPointLimit = 500;
    return record;
}

class GameBrowserRoad : public nNetworkRoad::tNetworkRoadTest {
protected:
    GameBrowserRoad() : tNetworkRoadTest("GameBrowserRoad") {}
};

TEST_P(GameBrowserRoad, FromTheBrowsersGamesToAnAnnouncedGameThePeerJoins)
{
    const uint16_t port = nProgramTest::FreePort();
    ASSERT_NE(port, 0);
    nNetTest::tScriptedPeer peer(port);
    tNetControl::tSessionParams stranger = PeerClash();
    stranger.fScenarioId = 0x0101;
    ASSERT_TRUE(peer.mHost("Stranger", "", stranger, 4));
    UseSessionPort(port);

    tNetControl::tSessionParams expected;
    expected.fScenarioId = MissionNameHash("BorderClash.scr");
    expected.fMapIndex = 1;
    expected.fGameSpeed = 7;
    expected.fEra = 1;
    expected.fPointLimit = 300;
    int32_t joined = -1;
    int cleared = 0;
    std::vector<tStep> steps = ToMainMenu();
    steps.insert(steps.end(),
                 {
                     {"GameConnections", Click(250, 160),
                      Shows([](const tScreenshot& shot) { return ButtonAt(shot, 20, 56) && ButtonAt(shot, 20, 88); })},
                     // "Stranger" names no mission of this machine: the list stays empty.
                     {"GameBrowser", Click(30, 98), Shows([](const tScreenshot& shot) {
                          return ButtonAt(shot, 340, 400) && ButtonAt(shot, 490, 400) && !ButtonAt(shot, 20, 88) &&
                                 InkIn(shot, 20, kListTop, 600, 160) == 0;
                      })},
                     {"PeerClash", [&](uint64_t) { ASSERT_TRUE(peer.mHost("Peer Clash", "", PeerClash(), 4)); },
                      Shows([](const tScreenshot& shot) {
                          return GameInAllColumns(shot) && InkIn(shot, 20, 232, 300, 20) > 20 &&
                                 MapDrawnIn(shot, 340, 232, 280, 160);
                      })},
                     {"CustomizeMultiplayer",
                      [&](uint64_t window) {
                          peer.mLeave();
                          Click(500, 410)(window);
                      },
                      Shows([](const tScreenshot& shot) {
                          return ButtonAt(shot, 490, 440) && !ButtonAt(shot, 340, 400) &&
                                 InkIn(shot, 20, 40, 200, kRowHeight) > 20 && InkIn(shot, 240, 40, 240, 150) > 40 &&
                                 MapDrawnIn(shot, 500, 40, 130, 150);
                      })},
                     // The name the settings gave ("Quorvane") goes, then the game's is typed.
                     {"ClearName",
                      [&](uint64_t window) {
                          Click(330, 270)(window);
                          for (int i = 0; i < 10; ++i)
                              fInput.mPressKey("BackSpace");
                      },
                      // The text cursor alone: the ink of a character's width at most.
                      Shows([&](const tScreenshot& shot) {
                          cleared = InkIn(shot, 140, 260, 200, 20);
                          return InkIn(shot, 190, 260, 150, 20) < 60;
                      })},
                     {"SessionName", TypeText(fInput, "Road Game"),
                      Shows([&](const tScreenshot& shot) { return InkIn(shot, 140, 260, 200, 20) > cleared + 100; })},
                     {"SessionPassword",
                      [&](uint64_t window) {
                          Click(240, 298)(window);
                          TypeText(fInput, "sesame")(window);
                      },
                      Shows([](const tScreenshot& shot) { return InkIn(shot, 140, 288, 200, 20) > 10; })},
                     {"SecondMap", Click(60, 180 + kRowHeight + 5), Shows([](const tScreenshot& shot) {
                          return InkIn(shot, 20, 180 + kRowHeight, 200, kRowHeight) > 10;
                      })},
                     // The second click on the chosen map announces the game; the peer finds it.
                     {"Announced", Click(60, 180 + kRowHeight + 5),
                      [&](const std::string&, const tScreenshot&) {
                          for (const tNetControl::tNetSessionInfo& session : peer.mSessions()) {
                              if (session.fName != "Road Game" || !session.mHasParams())
                                  continue;
                              EXPECT_EQ(session.fParams, expected);
                              EXPECT_EQ(session.fMaxPlayers, 4);
                              joined = peer.mJoin("Road Game", "sesame");
                              return true;
                          }
                          return false;
                      }},
                 });
    RunSteps(nProgramTest::kGameProgram, {}, "road", steps);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(joined, 0);
}

INSTANTIATE_TEST_SUITE_P(GLView, GameBrowserRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nGameBrowserRoadTest

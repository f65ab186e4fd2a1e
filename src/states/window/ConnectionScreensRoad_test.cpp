// The multiplayer connection screens in the real program under the virtual display,
// driven by the X server's input only, with a scripted peer in the test process hosting
// "Peer Game" of the sample skirmish mission (1 of 4 players) on the tree's session
// port: the main menu's "Multiplayer" shows the game connections screen with the TCP/IP
// address book's LAN row and the help text, the pointer on "TCP/IP" its help; a new
// entry "Peer" at 127.0.0.1 is added;
// back to the main menu, the set-up menu's "Multiplayer" reaches the network set-up,
// whose TCP/IP shows the book; the Peer row's "Next" opens the session list with the
// peer's game, its settings and the mission's map drawn in the map area. The peer then
// hosts "Old Game" of an older version instead (one host answers a session port): the
// next refresh lists it, and its join is refused as another version's. Back, "Exit" and
// "Quit" end the program with status 0 and the address book saved in the save order.
// Every step waits for its screen (checked at known points) and keeps it as a PNG
// (ConnectionScreensRoad_*.png); the run names the first step not reached.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"
#include "missions/MissionCatalogue.h"
#include "network/testing/ScriptedPeer.h"
#include "states/window/NetworkRoadSupport.h"

#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nConnectionScreensRoadTest {

namespace {

using nNetworkRoad::InkIn;
using nNetworkRoad::TypeText;
using nProgramTest::ButtonAt;
using nProgramTest::Near;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

// Some pixel of the scene's rectangle differs between the two frames.
bool Changed(const tScreenshot& before, const tScreenshot& after, int32_t left, int32_t top, int32_t width,
             int32_t height)
{
    return nProgramTest::DiffersInWindow(before, after, X(left), Y(top), width, height);
}

// The rows of the address books and the session list, and the areas of the screens.
constexpr int32_t kBookLeft = 220;
constexpr int32_t kBookTop = 100;
constexpr int32_t kRowHeight = 14;
bool BookRowShown(const tScreenshot& shot, int32_t row)
{
    return InkIn(shot, kBookLeft, kBookTop + row * kRowHeight, 400, kRowHeight) > 20;
}
bool HelpShown(const tScreenshot& shot)
{
    return InkIn(shot, 20, 290, 190, 140) > 40;
}
constexpr int32_t kInfoLeft = 20;
constexpr int32_t kInfoTop = 246;
constexpr int32_t kMapLeft = 340;
constexpr int32_t kMapTop = 246;

// A row of the session list, the settings' lines from the one given on, and the map
// area: something other than the screen's ground drawn over most of its middle.
constexpr int32_t kInfoLine = 17;
bool SessionRowShown(const tScreenshot& shot, int32_t row)
{
    return InkIn(shot, 0, 56 + row * kRowHeight + 2, 640, kRowHeight) > 40;
}
bool InfoLinesFrom(const tScreenshot& shot, int32_t line)
{
    return InkIn(shot, kInfoLeft, kInfoTop + line * kInfoLine, 300, 150 - line * kInfoLine) > 40;
}
bool MapDrawn(const tScreenshot& shot)
{
    const uint32_t ground = shot.At(X(kMapLeft) - 4, Y(kMapTop) + 75);
    int drawn = 0;
    for (int32_t y = Y(kMapTop) + 20; y < Y(kMapTop) + 130; y += 2)
        for (int32_t x = X(kMapLeft) + 80; x < X(kMapLeft) + 200; x += 2)
            drawn += Near(shot.At(x, y), ground) ? 0 : 1;
    return drawn > 200;
}

// The sample skirmish "Intercept" of the catalogue, by its identifier.
tNetControl::tSessionParams Record(uint8_t version)
{
    return nNetTest::SessionRecord(tMissionCatalogue::NameChecksum("Intercept.scr"), version);
}

class ConnectionScreensRoad : public nNetworkRoad::tNetworkRoadTest {
protected:
    ConnectionScreensRoad() : tNetworkRoadTest("ConnectionScreensRoad") {}
};

TEST_P(ConnectionScreensRoad, FromTheAddressBookToThePeersGameAndItsRefusedOlderOne)
{
    const uint16_t port = nProgramTest::FreePort();
    ASSERT_NE(port, 0);
    nNetTest::tScriptedPeer peer(port);
    ASSERT_TRUE(peer.mHost("Peer Game", "", Record(tNetControl::kNetVersion), 4));
    UseSessionPort(port);

    tScreenshot entered;
    tScreenshot listed;
    std::vector<tStep> steps = ToMainMenu();
    steps.insert(
        steps.end(),
        {
            {"GameConnections", Click(250, 160), Shows([&](const tScreenshot& shot) {
                 if (!(ButtonAt(shot, 20, 56) && ButtonAt(shot, 220, 300) && ButtonAt(shot, 220, 340) &&
                       BookRowShown(shot, 0) && !BookRowShown(shot, 1) && HelpShown(shot)))
                     return false;
                 entered = shot;
                 return true;
             })},
            // The pointer on "TCP/IP" shows its help, longer than the first line's two lines.
            {"TcpIpHelp", [&](uint64_t window) { fInput.mMoveTo(window, X(40), Y(66)); },
             Shows([&](const tScreenshot& shot) {
                 return Changed(entered, shot, 20, 290, 190, 140) && InkIn(shot, 20, 290 + 2 * kInfoLine, 190, 60) > 40;
             })},
            {"NewEntry", Click(230, 310), Shows([](const tScreenshot& shot) { return ButtonAt(shot, 180, 260); })},
            {nullptr, TypeText(fInput, "Peer"),
             Shows([](const tScreenshot& shot) { return InkIn(shot, 270, 186, 180, 20) > 20; })},
            {nullptr, Click(300, 224), Shows([](const tScreenshot&) { return true; })},
            {nullptr, TypeText(fInput, "127.0.0.1"),
             Shows([](const tScreenshot& shot) { return InkIn(shot, 270, 214, 180, 20) > 30; })},
            {"ConfirmEntry", Click(190, 270), Shows([](const tScreenshot& shot) {
                 return !ButtonAt(shot, 180, 260) && BookRowShown(shot, 0) && BookRowShown(shot, 1);
             })},
            {"GoBack", Click(30, 450), Shows(nProgramTest::ShowsMainMenu)},
            {"CS_setup", Click(250, 130), Shows(nProgramTest::ShowsSetupMenu)},
            {"netsetup", Click(250, 250), Shows([](const tScreenshot& shot) {
                 return ButtonAt(shot, 20, 56) && !ButtonAt(shot, 220, 300) && !nProgramTest::ShowsSetupMenu(shot);
             })},
            {"IPSetup", Click(40, 66), Shows([](const tScreenshot& shot) {
                 return ButtonAt(shot, 220, 300) && ButtonAt(shot, 220, 340) && BookRowShown(shot, 0) &&
                        BookRowShown(shot, 1);
             })},
            // The book's first row is the Peer row (the save order put the selected LAN row last).
            {"PeerRow", Click(260, kBookTop + 5), Shows([](const tScreenshot&) { return true; })},
            {"IPandIPX", Click(230, 350), Shows([&](const tScreenshot& shot) {
                 // One row, its title centred in 185-395 in the list's own font (starting near
                 // 261, nothing before it after the name); the settings' six lines (the last,
                 // the points, on line 5).
                 if (!(ButtonAt(shot, 340, 400) && ButtonAt(shot, 170, 440) && SessionRowShown(shot, 0) &&
                       InkIn(shot, 180, 58, 75, 12) == 0 && InkIn(shot, 255, 58, 25, 12) > 5 &&
                       !SessionRowShown(shot, 1) && InfoLinesFrom(shot, 5) && !InfoLinesFrom(shot, 6) &&
                       MapDrawn(shot)))
                     return false;
                 listed = shot;
                 return true;
             })},
            // The closed game has left the list, the older one is chosen: its settings under
            // the other version's two lines reach line 7; its map is the same.
            {"OldGame", [&](uint64_t) { ASSERT_TRUE(peer.mHost("Old Game", "", Record(45), 4)); },
             Shows([&](const tScreenshot& shot) {
                 return SessionRowShown(shot, 0) && !SessionRowShown(shot, 1) &&
                        Changed(listed, shot, 0, 56, 175, kRowHeight) && InfoLinesFrom(shot, 7) && MapDrawn(shot);
             })},
            // "The game was made by another version ..." alone, longer than "Joining the game...".
            {"JoinRefused", Click(350, 410), Shows([](const tScreenshot& shot) {
                 return InkIn(shot, kInfoLeft + 150, kInfoTop, 150, 2 * kInfoLine) > 20 && !InfoLinesFrom(shot, 2);
             })},
            {"BackToTheSetUp", Click(30, 450),
             Shows([](const tScreenshot& shot) { return ButtonAt(shot, 20, 56) && !ButtonAt(shot, 340, 400); })},
            {"ExitConfirmation", Click(450, 450),
             Shows([](const tScreenshot& shot) { return ButtonAt(shot, 180, 260) && ButtonAt(shot, 330, 260); })},
        });
    RunSteps(nProgramTest::kGameProgram, {}, "road", steps, Click(190, 270));
    if (HasFatalFailure())
        return;
    // The set-up's "Next" saved the book with the Peer row chosen: the other row first.
    EXPECT_NE(
        fSavedSettings.find("[IPAddress]\r\nNumOfEntries=2\r\nEntry#0=Local network\r\nEntry#1=Peer$127.0.0.1\r\n"),
        std::string::npos)
        << fSavedSettings;
}

INSTANTIATE_TEST_SUITE_P(GLView, ConnectionScreensRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nConnectionScreensRoadTest

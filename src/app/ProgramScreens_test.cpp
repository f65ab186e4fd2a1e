// The game program on the sample data tree, under the virtual display, driven as a
// player would drive it (the X server's own input): the intro with the version text and
// the cursor, a key to the main menu, "Skirmish" to the set-up menu, Escape to the exit
// confirmation over it and "Cancel" back; "Back" to the main menu, "Credits" and Enter
// through their pages back to it, "Exit" and "Quit", which ends the program with status
// 0 and the settings saved. Also: an interface type chosen on the set-up menu's radio,
// seen again after leaving and re-entering the menu and saved; and, in a copy of the
// program with a screen that refuses to enter, the main menu used after that refusal.
// F12 on the main menu writes the frame as the next SCR file of the program's folder.
// The pointer resting on a main-menu button shows the button's quick tip. The vessel
// library's race page scrolls between empires and leads on to an empire's frigates, and,
// once the skirmish set-up has chosen its era, the dreadnoughts' page shows the carrier. A key
// bound on the options screen is written to the bindings file and shown on the next run;
// the tutorial selector starts a tutorial into the battle screen, whose window closes.
// The film room lists the films of the tree's root with the first one's details.
// Each screen is read back from the X server, checked at points inside the rectangles
// its cast defines and on the backdrop around them, and kept as a PNG.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/LittleEndian.h"
#include "platform/Window.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace nProgramScreensTest {

namespace {

using nTesting::tScreenshot;

using nProgramTest::ButtonAt;
using nProgramTest::kBackdropBottom;
using nProgramTest::kBackdropTop;
using nProgramTest::Near;
using nProgramTest::X;
using nProgramTest::Y;

constexpr uint32_t kPanelFrame = 0xA0B0D0;
constexpr uint32_t kPanelField = 0x283040;

// Pixels of the rectangle (scene coordinates) that are white or nearly so: text.
int TextPixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t row = Y(y); row < Y(y + h); ++row)
        for (int32_t column = X(x); column < X(x + w); ++column)
            count += Near(shot.At(column, row), 0xFFFFFF) ? 1 : 0;
    return count;
}

// The backdrop shows around the scene's controls, and the window's black around the
// scene.
bool BackdropAndBorder(const tScreenshot& shot)
{
    return Near(shot.At(X(600), Y(40)), kBackdropTop) && Near(shot.At(X(20), Y(300)), kBackdropBottom) &&
           shot.At(40, 30) == 0 && shot.At(760, 580) == 0;
}

// The confirmation panel at its place in the middle of the scene.
bool PanelShown(const tScreenshot& shot)
{
    return Near(shot.At(X(171), Y(171)), kPanelFrame) && Near(shot.At(X(180), Y(240)), kPanelField);
}

// The main menu's nine buttons, 30 apart from (230, 90).
bool MainMenu(const tScreenshot& shot)
{
    for (int32_t i = 0; i < 9; ++i)
        if (!ButtonAt(shot, 230, 90 + 30 * i))
            return false;
    return BackdropAndBorder(shot) && !ButtonAt(shot, 230, 390);
}

// The set-up menu: its buttons run down to "Back" at (230, 420).
bool SetupMenu(const tScreenshot& shot)
{
    return BackdropAndBorder(shot) && ButtonAt(shot, 230, 390) && ButtonAt(shot, 230, 420) && !PanelShown(shot);
}

// The interface-type radio of both menus: three squares from (430, 404), 60 apart, the
// chosen one green. True when the square given (0 the left one) shows chosen and the
// other two do not.
constexpr uint32_t kRadioOn = 0x20C040;
constexpr uint32_t kRadioOff = 0x606060;
int32_t RadioSquareX(int square)
{
    return X(430 + 60 * square);
}
int32_t RadioSquareY()
{
    return Y(404);
}

bool RadioShows(const tScreenshot& shot, int chosen)
{
    for (int square = 0; square < 3; ++square)
        if (!Near(shot.At(RadioSquareX(square) + 5, RadioSquareY() + 5), square == chosen ? kRadioOn : kRadioOff))
            return false;
    return true;
}

// One screen of a run: what brings it (sent once the screen before has been seen), how
// it is recognised, and a text the program's output holds by then (null: any output).
struct tScreen {
    const char* fName;
    std::function<void(uint64_t window)> fBring;
    std::function<bool(const tScreenshot&)> fShown;
    const char* fOutputHolds = nullptr;
};

class ProgramScreens : public nProgramTest::tProgramViewTest {
protected:
    // Runs the program of the tree with the settings through the screens, each kept as a
    // PNG; the last one is an exit confirmation, whose "Quit" is then clicked. Every
    // screen was shown, and the program ended by itself with status 0.
    void RunThroughScreensToQuit(const nProgramTest::tProgramTree& tree, const std::vector<tScreen>& screens)
    {
        RunThroughScreens(tree, screens, false);
    }

    // As above, but once the last screen is shown its window is closed as a window
    // manager closes it; the program ended with status 0.
    void RunThroughScreensThenCloseTheWindow(const nProgramTest::tProgramTree& tree,
                                             const std::vector<tScreen>& screens)
    {
        RunThroughScreens(tree, screens, true);
    }

    void RunThroughScreens(const nProgramTest::tProgramTree& tree, const std::vector<tScreen>& screens,
                           bool closeTheWindow)
    {
        tree.WriteSettings(fSettings);
        const std::string prefix = std::string("Quorvane2_") + GetParam().fName + "_";
        size_t seen = 0;
        bool shownBefore = false;
        tScreenshot last;
        auto quitSent = std::chrono::steady_clock::time_point::max();
        const auto closeWindow = [](int) {
            return nTesting::CloseForeignWindow(nTesting::FindWindowByTitle("Quorvane Command"));
        };
        const auto condition = [&](const std::string& output) {
            const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
            if (window == 0)
                return false;
            if (seen == screens.size())
                // The window is to be closed now; or "Quit" was clicked, and the program
                // is to end by itself.
                return closeTheWindow || std::chrono::steady_clock::now() - quitSent > std::chrono::seconds(20);
            if (seen == 0 && last.fWidth == 0)
                screens[0].fBring(window);
            const tScreen& screen = screens[seen];
            if (screen.fOutputHolds != nullptr && output.find(screen.fOutputHolds) == std::string::npos)
                return false;
            if (!nTesting::TakeForeignScreenshot(window, last) || !screen.fShown(last)) {
                shownBefore = false;
                return false;
            }
            // Shown on two looks in a row: the first frame of a screen may be drawn before
            // its state has taken over the input, which would drop the next key.
            if (!shownBefore) {
                shownBefore = true;
                return false;
            }
            shownBefore = false;
            nTesting::SaveScreenshot(last, prefix + screen.fName);
            if (++seen < screens.size()) {
                screens[seen].fBring(window);
            } else if (!closeTheWindow) {
                fInput.mClick(window, X(190), Y(270));
                quitSent = std::chrono::steady_clock::now();
            }
            return false;
        };
        fRun = closeTheWindow ? nProgramTest::RunProgram(tree, {"LSAN_OPTIONS=detect_leaks=0"}, condition, closeWindow)
                              : nProgramTest::RunProgram(tree, "LSAN_OPTIONS=detect_leaks=0", condition);
        ASSERT_TRUE(fRun.fStarted);
        const std::string stuck = seen < screens.size()
                                      ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + screens[seen].fName)
                                      : std::string();
        ASSERT_EQ(seen, screens.size()) << "not shown: " << screens[seen].fName << " (last screen: " << stuck << ")\n"
                                        << fRun.fOutput;
        EXPECT_EQ(fRun.fConditionMet, closeTheWindow) << "the program did not end after Quit";
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    }

    nProgramTest::tRunResult fRun;
};

TEST_P(ProgramScreens, TheSampleTreeRunsFromTheIntroThroughTheMenusToQuit)
{
    const nProgramTest::tProgramTree tree;
    // A volume the settings lack is written back at the end.
    const std::string voice = "VoiceVolume=50";
    ChangeSetting(voice, "");
    ASSERT_FALSE(HasFatalFailure());

    // The pointer rests away from every control, so that the cursor shows on the
    // backdrop.
    const int32_t pointerX = X(60);
    const int32_t pointerY = Y(150);
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, pointerX, pointerY); },
         [&](const tScreenshot& shot) {
             // The title and the version text and its shadow at their places; the
             // cursor "Orvel" with its point at the pointer: its black edges, and the
             // backdrop through its keyed inside.
             return BackdropAndBorder(shot) && TextPixels(shot, 170, 200, 300, 30) > 20 &&
                    TextPixels(shot, 420, 450, 200, 20) > 20 && shot.At(pointerX, pointerY + 8) == 0 &&
                    shot.At(pointerX + 8, pointerY) == 0 && Near(shot.At(pointerX + 10, pointerY + 10), kBackdropTop);
         }},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SetupMenu},
        {"CC_A3_ExitGame", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) {
             return PanelShown(shot) && TextPixels(shot, 190, 190, 260, 40) > 20 && ButtonAt(shot, 180, 260) &&
                    ButtonAt(shot, 330, 260) && ButtonAt(shot, 230, 420);
         }},
        {"CS_setupAgain", [&](uint64_t window) { fInput.mClick(window, X(340), Y(270)); }, SetupMenu},
        {"SelectGameAgain", [&](uint64_t window) { fInput.mClick(window, X(250), Y(430)); }, MainMenu},
        // The credits, and Enter through their three pages back to the menu.
        {"CREDITS1", [&](uint64_t window) { fInput.mClick(window, X(250), Y(310)); },
         [&](const tScreenshot& shot) {
             return BackdropAndBorder(shot) && TextPixels(shot, 120, 180, 400, 30) > 20 &&
                    TextPixels(shot, 120, 230, 400, 20) > 20 && !ButtonAt(shot, 230, 90);
         }},
        {"SelectGameAfterCredits",
         [&](uint64_t) {
             for (int page = 0; page < 3; ++page)
                 fInput.mPressKey("Return");
         },
         MainMenu},
        {"CC_A3_ExitGameOverMenu", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
    if (HasFatalFailure())
        return;
    // The settings were saved at the end: the sound manager's volumes with them.
    const std::string saved = tree.ReadSettings();
    EXPECT_NE(saved.find(voice), std::string::npos) << saved << fRun.fOutput;
    EXPECT_NE(saved.find("PinToFirstCPU=0"), std::string::npos) << saved;
}

// The interface type 0 shows as the radio's left square; a click on the right one
// chooses type 2, which the main menu shows, the set-up menu shows again when it is
// entered again, and "Quit" saves.
TEST_P(ProgramScreens, AnInterfaceTypeChosenInTheSetupMenuStaysChosenAndIsSaved)
{
    const nProgramTest::tProgramTree tree;
    const auto showing = [](bool (*screen)(const tScreenshot&), int chosen) {
        return [screen, chosen](const tScreenshot& shot) { return screen(shot) && RadioShows(shot, chosen); };
    };
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, showing(MainMenu, 0)},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, showing(SetupMenu, 0)},
        {"CS_setupTypeChosen",
         [&](uint64_t window) { fInput.mClick(window, RadioSquareX(2) + 10, RadioSquareY() + 10); },
         showing(SetupMenu, 2)},
        {"SelectGameTypeChosen", [&](uint64_t window) { fInput.mClick(window, X(250), Y(430)); }, showing(MainMenu, 2)},
        {"CS_setupEnteredAgain", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
         showing(SetupMenu, 2)},
        {"CC_A3_ExitGameOverSetup", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 420); }},
    };
    RunThroughScreensToQuit(tree, screens);
    if (HasFatalFailure())
        return;
    const std::string saved = tree.ReadSettings();
    EXPECT_NE(saved.find("UIType=2"), std::string::npos) << saved << fRun.fOutput;
    EXPECT_EQ(saved.find("UIType=0"), std::string::npos) << saved;
}

// The quick tip of a main-menu button: the white box with its black outline 20 below
// the resting pointer (its corner under the cursor, so looked at further right).
bool TipBelow(const tScreenshot& shot, int32_t pointerX, int32_t pointerY)
{
    const int32_t top = pointerY + 20;
    return shot.At(pointerX + 60, top) == 0 && shot.At(pointerX + 100, top) == 0 &&
           Near(shot.At(pointerX + 60, top + 1), 0xFFFFFF) && shot.At(pointerX + 60, top - 1) != 0;
}

// The pointer resting on "Skirmish" shows its tip below it; on "Multiplayer" the tip
// moves with it; back on "Skirmish" a click hides it and reaches the set-up menu. The
// voice level's line, which the sample settings lack, is written at the end.
TEST_P(ProgramScreens, AQuickTipShowsBesideTheRestingPointerAndAClickHidesIt)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_EQ(fSettings.find("\nvoice="), std::string::npos);
    const int32_t skirmishX = X(250), skirmishY = Y(130), multiX = X(250), multiY = Y(160);
    const auto tipOn = [](int32_t x, int32_t y, int32_t otherX, int32_t otherY) {
        // The button under the pointer shows lit, so only "Campaign" is looked at.
        return [=](const tScreenshot& shot) {
            return BackdropAndBorder(shot) && ButtonAt(shot, 230, 90) && TipBelow(shot, x, y) &&
                   !TipBelow(shot, otherX, otherY);
        };
    };
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"SelectGameTipSkirmish", [&](uint64_t window) { fInput.mMoveTo(window, skirmishX, skirmishY); },
         tipOn(skirmishX, skirmishY, multiX, multiY)},
        {"SelectGameTipMultiplayer", [&](uint64_t window) { fInput.mMoveTo(window, multiX, multiY); },
         tipOn(multiX, multiY, skirmishX, skirmishY)},
        {"SelectGameTipSkirmishAgain", [&](uint64_t window) { fInput.mMoveTo(window, skirmishX, skirmishY); },
         tipOn(skirmishX, skirmishY, multiX, multiY)},
        {"CS_setupAfterTip", [&](uint64_t window) { fInput.mClick(window, skirmishX, skirmishY); },
         [&](const tScreenshot& shot) { return SetupMenu(shot) && !TipBelow(shot, skirmishX, skirmishY); }},
        {"CC_A3_ExitGameAfterTip", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 420); }},
    };
    RunThroughScreensToQuit(tree, screens);
    if (HasFatalFailure())
        return;
    const std::string saved = tree.ReadSettings();
    EXPECT_NE(saved.find("voice=0"), std::string::npos) << saved << fRun.fOutput;
}

// The main menu's "Multiplayer" reaches the game connections screen, its transport
// buttons down the left with TCP/IP chosen; Escape asks to leave and "Quit" ends the
// program with status 0.
TEST_P(ProgramScreens, MultiplayerShowsTheGameConnectionsAndQuitEndsTheProgram)
{
    const nProgramTest::tProgramTree tree;
    fSettings += "[Network]\r\nLanBroadcast=0\r\nSessionPort=" + std::to_string(nProgramTest::FreePort()) + "\r\n";
    const auto connections = [](const tScreenshot& shot) {
        return ButtonAt(shot, 20, 56) && ButtonAt(shot, 20, 248) && ButtonAt(shot, 20, 440) && !MainMenu(shot);
    };
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"GameConnections", [&](uint64_t window) { fInput.mClick(window, X(250), Y(160)); }, connections},
        {"CC_A3_ExitGameOverConnections", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 20, 56); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// The set-up menu's "Multiplayer" reaches the network set-up screen with no transport
// chosen; its TCP/IP shows the address book's part; Escape and "Quit" end the program.
TEST_P(ProgramScreens, TheSetUpMenusMultiplayerShowsTheNetworkSetUpAndItsAddressBook)
{
    const nProgramTest::tProgramTree tree;
    fSettings += "[Network]\r\nLanBroadcast=0\r\nSessionPort=" + std::to_string(nProgramTest::FreePort()) + "\r\n";
    const auto network = [](const tScreenshot& shot) {
        return ButtonAt(shot, 20, 56) && ButtonAt(shot, 20, 440) && !ButtonAt(shot, 220, 300) && !SetupMenu(shot);
    };
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SetupMenu},
        {"netsetup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(250)); }, network},
        {"IPSetup", [&](uint64_t window) { fInput.mClick(window, X(40), Y(66)); },
         [](const tScreenshot& shot) { return ButtonAt(shot, 220, 300) && ButtonAt(shot, 220, 340); }},
        {"CC_A3_ExitGameOverNetwork", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 20, 440); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// "FilmRoom" reaches a screen whose Enter refuses: the main menu is entered again, so
// that its "Skirmish", "Back" and "Exit" work as before.
TEST_P(ProgramScreens, AfterAScreenRefusesToEnterTheMainMenuStillWorks)
{
    const nProgramTest::tProgramTree tree(nProgramTest::kRefusingScreenProgram);
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"SelectGameAfterRefusal", [&](uint64_t window) { fInput.mClick(window, X(250), Y(220)); }, MainMenu,
         "Game state \"FilmRoom\" refused to enter; \"SelectGame\" is entered again\n"},
        {"CS_setupAfterRefusal", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SetupMenu},
        {"SelectGameAgain", [&](uint64_t window) { fInput.mClick(window, X(250), Y(430)); }, MainMenu},
        {"CC_A3_ExitGameOverMenu", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// A screenshot file of the tree, once the writer has written all of it: a 24-bit BMP of
// the window's size whose pixels at five points of the main menu (backdrop, a button's
// face, the black border) are the window's own at the 16-bit frame's precision (the
// copy widens each channel with its low bits set).
bool ScreenshotOf(const std::string& path, const tScreenshot& window)
{
    const std::vector<uint8_t> file = nPlatform::ReadFileAsBytes(path);
    const size_t rowBytes = (static_cast<size_t>(window.fWidth) * 3 + 3) / 4 * 4;
    if (window.fWidth <= 0 || file.size() != 54 + rowBytes * static_cast<size_t>(window.fHeight))
        return false;
    if (file[0] != 'B' || file[1] != 'M' || nPlatform::GetLittleEndian<uint16_t>(&file[28]) != 24 ||
        nPlatform::GetLittleEndian<int32_t>(&file[18]) != window.fWidth ||
        nPlatform::GetLittleEndian<int32_t>(&file[22]) != window.fHeight)
        return false;
    const int32_t points[5][2] = {{X(600), Y(40)}, {X(20), Y(300)}, {X(230) + 2, Y(90) + 18}, {40, 30}, {760, 580}};
    for (const auto& point : points) {
        const uint8_t* bgr = &file[54 + static_cast<size_t>(window.fHeight - 1 - point[1]) * rowBytes +
                                   static_cast<size_t>(point[0]) * 3];
        const uint32_t pixel = static_cast<uint32_t>(bgr[2]) << 16 | static_cast<uint32_t>(bgr[1]) << 8 | bgr[0];
        if (!Near(pixel, window.At(point[0], point[1])))
            return false;
    }
    return true;
}

// F12 on the main menu writes SCR00000.BMP beside the program, a second one SCR00001.BMP;
// in a tree that holds SCR00099.BMP the next run writes SCR00100.BMP.
TEST_P(ProgramScreens, F12WritesTheFrameAsTheNextScreenshotBesideTheProgram)
{
    const nProgramTest::tProgramTree tree;
    const auto written = [&](const char* name) {
        return [&tree, name](const tScreenshot& shot) {
            return MainMenu(shot) && ScreenshotOf(tree.Path() + "/" + name, shot);
        };
    };
    const auto press = [&](const char* key) { return [this, key](uint64_t) { fInput.mPressKey(key); }; };
    const tScreen intro{"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder};
    const tScreen exit{"CC_A3_ExitGameOverMenu", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
                       [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }};
    RunThroughScreensToQuit(tree, {intro,
                                   {"SelectGame", press("a"), MainMenu},
                                   {"SelectGameShot0", press("F12"), written("SCR00000.BMP")},
                                   {"SelectGameShot1", press("F12"), written("SCR00001.BMP")},
                                   exit});
    if (HasFatalFailure())
        return;
    std::ofstream(tree.Path() + "/SCR00099.BMP") << "an earlier screenshot";
    RunThroughScreensToQuit(tree, {intro,
                                   {"SelectGame", press("a"), MainMenu},
                                   {"SelectGameShot100", press("F12"), written("SCR00100.BMP")},
                                   exit});
}

// The vessel library from the main menu: the race page with the player's empire (the
// Vehlani logo's blue at the logo's place and the voice-over text below), a scroll to the
// Draketh (the logo turns red), "Continue" to the empire's frigate page (the hull-type
// arrows, the class arrows disabled and the class's texts), Escape back to the race page
// and again to the main menu.

constexpr uint32_t kVehlaniLogo = 0x3060E0;
constexpr uint32_t kDrakethLogo = 0xD03020;

bool RacePage(const tScreenshot& shot, uint32_t logo)
{
    return Near(shot.At(X(272), Y(152)), logo) && TextPixels(shot, 20, 440, 600, 30) > 20 && ButtonAt(shot, 230, 300) &&
           !ButtonAt(shot, 230, 90);
}

// The sample hull pictures' spine and the frame of their weapon slots.
constexpr uint32_t kFrigateSpine = 0x943831;
constexpr uint32_t kSlotFrame = 0x8494A5;

// Pixels inside the frame of the ship page's hull picture ("cVesselProfile") in the colour
// given, or, without one, in any colour but the backdrop's.
int ProfilePixels(const tScreenshot& shot, std::optional<uint32_t> colour)
{
    int count = 0;
    for (int32_t row = Y(56); row < Y(56 + 262); ++row)
        for (int32_t column = X(36); column < X(36 + 280); ++column) {
            const uint32_t pixel = shot.At(column, row);
            count += (colour ? Near(pixel, *colour)
                             : !Near(pixel, kBackdropTop) && !Near(pixel, kBackdropBottom) && pixel != 0xFFFFFF &&
                                   !Near(pixel, 0xF8D020))
                         ? 1
                         : 0;
        }
    return count;
}

TEST_P(ProgramScreens, TheVesselLibraryShowsAnEmpiresRacePageAndItsFrigates)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
         [&](const tScreenshot& shot) { return BackdropAndBorder(shot) && TextPixels(shot, 170, 200, 300, 30) > 20; }},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"vl-race", [&](uint64_t window) { fInput.mClick(window, X(250), Y(280)); },
         [&](const tScreenshot& shot) { return RacePage(shot, kVehlaniLogo); }},
        {"vl-race-draketh", [&](uint64_t window) { fInput.mClick(window, X(440), Y(314)); },
         [&](const tScreenshot& shot) { return RacePage(shot, kDrakethLogo); }},
        {"vl-frigate", [&](uint64_t window) { fInput.mClick(window, X(250), Y(314)); },
         [&](const tScreenshot& shot) {
             // The class arrows are disabled: one Draketh frigate is available. Its
             // picture lies inside the profile's frame, its name below and its
             // statistics beside it.
             return !ButtonAt(shot, 36, 326) && !ButtonAt(shot, 226, 326) && ButtonAt(shot, 440, 306) &&
                    ButtonAt(shot, 440, 338) && TextPixels(shot, 36, 362, 370, 40) > 20 &&
                    TextPixels(shot, 336, 40, 284, 260) > 200 && ProfilePixels(shot, kFrigateSpine) > 500 &&
                    ProfilePixels(shot, std::nullopt) > 2000 && Near(shot.At(X(40), Y(100)), kSlotFrame) &&
                    ButtonAt(shot, 226, 440);
         }},
        // The heavy cruisers' page shows their picture, whose weapon slots lie elsewhere;
        // the dreadnoughts' has no class available in the first era, so it shows none.
        {"vl-heavy-cruiser", [&](uint64_t window) { fInput.mClick(window, X(46), Y(450)); },
         [&](const tScreenshot& shot) {
             return ProfilePixels(shot, kFrigateSpine) > 500 && !Near(shot.At(X(40), Y(100)), kSlotFrame) &&
                    Near(shot.At(X(278), Y(101)), kSlotFrame) && TextPixels(shot, 36, 362, 370, 40) > 20;
         }},
        {"vl-dreadnought", [&](uint64_t window) { fInput.mClick(window, X(236), Y(450)); },
         [&](const tScreenshot& shot) {
             return ProfilePixels(shot, std::nullopt) == 0 && TextPixels(shot, 36, 362, 370, 40) == 0 &&
                    ButtonAt(shot, 226, 440);
         }},
        {"vl-race-again", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return RacePage(shot, kDrakethLogo); }},
        // Each page the hull buttons showed was pushed: three more steps back.
        {"SelectGameAfterLibrary",
         [&](uint64_t) {
             for (int step = 0; step < 3; ++step)
                 fInput.mPressKey("Escape");
         },
         MainMenu},
        {"CC_A3_ExitGameAfterLibrary", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// The tutorial selector from the set-up menu: the sample tree's three tutorials in the
// name column with "Vehlani" beside them, the first row selected with its title and the
// Vehlani logo; a click on the second row of the score column selects that row in all
// three columns; Escape shows the exit confirmation.
constexpr uint32_t kListSelection = 0xF80000;

// Pixels of the rectangle (scene coordinates) in the list's selection colour.
int SelectionPixels(const tScreenshot& shot, int32_t x, int32_t y, int32_t w, int32_t h)
{
    int count = 0;
    for (int32_t row = Y(y); row < Y(y + h); ++row)
        for (int32_t column = X(x); column < X(x + w); ++column)
            count += Near(shot.At(column, row), kListSelection) ? 1 : 0;
    return count;
}

// The tutorial selector with the row (0 or 1) selected in its three columns (rows 17
// high from y 64, the selected one's text in the selection colour).
bool TutorialSelector(const tScreenshot& shot, int32_t row)
{
    const int32_t top = 64 + 17 * row, other = 64 + 17 * (1 - row);
    for (const int32_t x : {24, 188, 272}) {
        const int32_t width = x == 24 ? 160 : x == 188 ? 80 : 44;
        if (SelectionPixels(shot, x, top, width, 17) < 5 || SelectionPixels(shot, x, other, width, 17) > 0)
            return false;
    }
    // Its buttons lie over the backdrop's lower point, so the backdrop is looked at above.
    return Near(shot.At(X(600), Y(40)), kBackdropTop) && Near(shot.At(X(400), Y(300)), kBackdropBottom) &&
           shot.At(40, 30) == 0 && shot.At(760, 580) == 0 && TextPixels(shot, 24, 64, 160, 34) > 20 &&
           TextPixels(shot, 24, 64 + 34, 160, 17) > 20 && TextPixels(shot, 188, 64, 80, 34) > 20 &&
           TextPixels(shot, 340, 60, 280, 20) > 20 && Near(shot.At(X(572), Y(332)), kVehlaniLogo) &&
           ButtonAt(shot, 20, 220) && !ButtonAt(shot, 230, 90);
}

// From the intro through the main menu and the set-up menu to the tutorial selector.
std::vector<tScreen> ToTheTutorialSelector(nTesting::tFakeInput& input)
{
    return {
        {"Intro640", [&input](uint64_t window) { input.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&input](uint64_t) { input.mPressKey("a"); }, MainMenu},
        {"CS_setup", [&input](uint64_t window) { input.mClick(window, X(250), Y(130)); }, SetupMenu},
        {"tutorials", [&input](uint64_t window) { input.mClick(window, X(250), Y(100)); },
         [](const tScreenshot& shot) { return TutorialSelector(shot, 0); }},
    };
}

TEST_P(ProgramScreens, TheTutorialSelectorListsTheSampleTutorialsAndSelectsARowInEveryColumn)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    std::vector<tScreen> screens = ToTheTutorialSelector(fInput);
    screens.insert(screens.end(),
                   {
                       {"tutorials-row2", [&](uint64_t window) { fInput.mClick(window, X(290), Y(64 + 17 + 8)); },
                        [&](const tScreenshot& shot) { return TutorialSelector(shot, 1); }},
                       {"CC_A3_ExitGameOverTutorials", [&](uint64_t) { fInput.mPressKey("Escape"); },
                        [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 20, 220); }},
                   });
    RunThroughScreensToQuit(tree, screens);
}

// The skirmish set-up: the sample tree's two skirmish missions listed in the screen's
// mission list (rows 17 high from (20, 60), the first selected), its start and customize
// buttons; the basic custom scene with the same two rows in its list (from (10, 10)) and
// its start button; Escape there cancels the custom edits back to the screen's own scene, Escape
// again back to the set-up menu.
bool SkirmishScreen(const tScreenshot& shot)
{
    return SelectionPixels(shot, 20, 60, 200, 17) > 20 && TextPixels(shot, 20, 77, 200, 17) > 20 &&
           ButtonAt(shot, 20, 260) && ButtonAt(shot, 220, 260) && !ButtonAt(shot, 230, 90);
}

bool SkirmishCustomScene(const tScreenshot& shot)
{
    return SelectionPixels(shot, 10, 10, 180, 17) > 20 && TextPixels(shot, 10, 27, 180, 17) > 20 &&
           ButtonAt(shot, 10, 440) && !ButtonAt(shot, 220, 260);
}

TEST_P(ProgramScreens, TheSkirmishSetUpListsTheSampleMissionsAndItsCustomSceneCancelsBack)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(636), Y(470)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SetupMenu},
        // The set-up menu's "Skirmish" lies where the main menu's was: one quick click on it,
        // the second press at that point, is enough.
        {"skirmish", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SkirmishScreen},
        {"skirmish-missions", [&](uint64_t window) { fInput.mClick(window, X(240), Y(270)); }, SkirmishCustomScene},
        {"skirmish-again", [&](uint64_t) { fInput.mPressKey("Escape"); }, SkirmishScreen},
        {"CS_setupAfterSkirmish", [&](uint64_t) { fInput.mPressKey("Escape"); }, SetupMenu},
        {"CC_A3_ExitGameOverSetup", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 420); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// "StartTutorial" on the tutorial selector starts the first tutorial into the battle
// screen "tactical": the front end's backdrop gives way to the battle's cover or its
// starry 3D view beside the battle's panels. Closing the window then ends the program with
// status 0.
constexpr uint32_t kBattleCover = 0x081020;

bool BattleScreen(const tScreenshot& shot)
{
    // Points inside the 3D view (the battle's panels take the window's left and top): the
    // cover at both, or the view's background alike at both (black on the software view,
    // the far shell's colour on the GL view).
    const uint32_t background = shot.At(232, 208);
    if (!Near(shot.At(600, 450), background))
        return false;
    // The battle's view fills the whole window: its stars show in the band above the
    // scene's place too.
    int stars = 0;
    for (int32_t row = 0; row < Y(0); ++row)
        for (int32_t column = 0; column < shot.fWidth; ++column)
            stars += shot.At(column, row) != 0 ? 1 : 0;
    return !Near(shot.At(X(600), Y(40)), kBackdropTop) && !Near(shot.At(X(400), Y(300)), kBackdropBottom) &&
           !ButtonAt(shot, 20, 220) && !ButtonAt(shot, 230, 390) && (stars > 3 || Near(shot.At(8, 8), kBattleCover));
}

TEST_P(ProgramScreens, StartTutorialLeavesTheTutorialSelectorForTheBattleScreen)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    std::vector<tScreen> screens = ToTheTutorialSelector(fInput);
    screens.push_back(
        {"tutorial-battle", [&](uint64_t window) { fInput.mClick(window, X(40), Y(230)); }, BattleScreen});
    RunThroughScreensThenCloseTheWindow(tree, screens);
}

// The options screen from the main menu: the helm tab with the names of the keys bound
// to its rows. A click on the "Helm Hold" row makes it wait for a key; '5', which the
// battle keeps for itself, leaves the row as it was; 'j' binds the row, whose text
// changes. "Done" writes the bindings file of the tree, which then binds the helm hold
// to J; the next run shows the row as the first run left it.

// The row's key text (its rectangle's pixels, white or not).
std::vector<bool> HelmHoldText(const tScreenshot& shot)
{
    std::vector<bool> text;
    for (int32_t row = Y(178); row < Y(178 + 16); ++row)
        for (int32_t column = X(210); column < X(210 + 100); ++column)
            text.push_back(Near(shot.At(column, row), 0xFFFFFF));
    return text;
}

// The helm tab: its rows' buttons from (20, 70), 34 apart (the fourth's lit once it is
// clicked), the key names beside them, and "Done" below.
bool OptionsHelm(const tScreenshot& shot)
{
    for (int32_t row = 0; row < 5; ++row)
        if ((row != 3 && !ButtonAt(shot, 20, 70 + 34 * row)) || TextPixels(shot, 210, 76 + 34 * row, 100, 16) < 5)
            return false;
    return ButtonAt(shot, 230, 440) && ButtonAt(shot, 420, 440) && !ButtonAt(shot, 230, 90);
}

TEST_P(ProgramScreens, AKeyBoundInTheOptionsScreenIsSavedAndShownOnTheNextRun)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    std::vector<bool> before, after;
    const tScreen intro{"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder};
    const tScreen menu{"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu};
    const tScreen exit{"CC_A3_ExitGameAfterOptions", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
                       [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }};
    const auto options = [&](uint64_t window) { fInput.mClick(window, X(250), Y(250)); };
    RunThroughScreensToQuit(
        tree, {intro,
               menu,
               {"options-helm", options,
                [&](const tScreenshot& shot) {
                    before = HelmHoldText(shot);
                    return OptionsHelm(shot);
                }},
               {"options-helm-pending",
                [&](uint64_t window) {
                    fInput.mClick(window, X(40), Y(182));
                    fInput.mPressKey("5");
                },
                [&](const tScreenshot& shot) { return OptionsHelm(shot) && HelmHoldText(shot) == before; }},
               {"options-helm-bound", [&](uint64_t) { fInput.mPressKey("j"); },
                [&](const tScreenshot& shot) {
                    after = HelmHoldText(shot);
                    return OptionsHelm(shot) && after != before;
                }},
               {"SelectGameAfterOptions", [&](uint64_t window) { fInput.mClick(window, X(250), Y(450)); }, MainMenu},
               exit});
    if (HasFatalFailure())
        return;
    const std::vector<uint8_t> file = nPlatform::ReadFileAsBytes(tree.Path() + "/assets/specs/bindings.ini");
    std::string bindings(file.begin(), file.end());
    std::erase(bindings, '\r');
    EXPECT_NE(bindings.find("\nHelmHold=J\n"), std::string::npos) << bindings << fRun.fOutput;
    EXPECT_EQ(bindings.find("HelmHold=NUMMULT"), std::string::npos) << bindings;

    RunThroughScreensToQuit(
        tree, {intro,
               menu,
               {"options-helm-again", options,
                [&](const tScreenshot& shot) { return OptionsHelm(shot) && HelmHoldText(shot) == after; }},
               {"SelectGameAfterOptionsAgain", [&](uint64_t) { fInput.mPressKey("Escape"); }, MainMenu},
               exit});
}

// A film of the sample tree's root: the 124-byte header (version 9, the title, the map)
// and a body.
std::string FilmFileBytes(const std::string& title)
{
    std::string bytes(124, '\0');
    nPlatform::PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data()), uint32_t{9});
    bytes.replace(4, title.size(), title);
    bytes.replace(84, 9, "Drill Map");
    return bytes + std::string(400, 'f');
}

// The main menu's "Film Room" lists the two films of the tree's root with the first
// selected and its five lines of details beside them; its radio switches automatic
// filming on (saved at the end); a name typed into the name field and Return save a copy
// of the selected film, which is listed and selected; Escape goes back to the main menu.
TEST_P(ProgramScreens, TheFilmRoomListsTheFilmsOfTheTreeAndShowsTheFirstOnesDetails)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    for (const char* name : {"Auto1.rec", "Drill.rec"}) {
        std::ofstream film(tree.Path() + "/" + name, std::ios::binary);
        film << FilmFileBytes(std::string("Patrol ") + name);
    }
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"filmroom", [&](uint64_t window) { fInput.mClick(window, X(250), Y(220)); },
         [&](const tScreenshot& shot) {
             // Five detail lines, 17 high from y 60.
             for (int32_t line = 0; line < 5; ++line)
                 if (TextPixels(shot, 320, 60 + 17 * line, 300, 17) < 10)
                     return false;
             return SelectionPixels(shot, 20, 60, 280, 17) >= 5 && SelectionPixels(shot, 20, 77, 280, 17) == 0 &&
                    TextPixels(shot, 20, 77, 280, 17) > 10 && TextPixels(shot, 320, 145, 300, 17) == 0 &&
                    ButtonAt(shot, 320, 230) && !ButtonAt(shot, 230, 90);
         }},
        // The automatic filming switched on by its radio's right square.
        {"filmroom-autofilm",
         [&](uint64_t window) {
             fInput.mClick(window, X(475), Y(339));
             fInput.mMoveTo(window, X(60), Y(150));
         },
         [&](const tScreenshot& shot) {
             return Near(shot.At(X(475), Y(339)), kRadioOn) && Near(shot.At(X(325), Y(339)), kRadioOff);
         }},
        // The name typed over the selected one (seen on two looks, so that the field has
        // taken the characters), then Return saves the copy, which is listed and
        // selected between the two films.
        {"filmroom-typed",
         [&](uint64_t window) {
             fInput.mClick(window, X(610), Y(208));
             for (int32_t n = 0; n < 8; ++n)
                 fInput.mPressKey("BackSpace");
             for (const char* key : {"c", "o", "p", "y"})
                 fInput.mPressKey(key);
         },
         [&](const tScreenshot& shot) { return SelectionPixels(shot, 20, 60, 280, 17) >= 5; }},
        {"filmroom-saved", [&](uint64_t) { fInput.mPressKey("Return"); },
         [&](const tScreenshot& shot) {
             return SelectionPixels(shot, 20, 77, 280, 17) >= 5 && SelectionPixels(shot, 20, 60, 280, 17) == 0 &&
                    TextPixels(shot, 20, 94, 280, 17) > 10;
         }},
        {"SelectGameAfterFilms", [&](uint64_t) { fInput.mPressKey("Escape"); }, MainMenu},
        {"CC_A3_ExitGameOverMenu", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
    if (HasFatalFailure())
        return;
    EXPECT_NE(tree.ReadSettings().find("AutoFilm=1"), std::string::npos) << tree.ReadSettings();
    EXPECT_EQ(nPlatform::ReadFileText(tree.Path() + "/copy.rec"), nPlatform::ReadFileText(tree.Path() + "/Auto1.rec"));
}

// The vessel library after the skirmish set-up chose its era (the set-up starts in the
// third era, year 20): the player's empire's carrier, of year 7, now shows on the
// dreadnoughts' page with a picture of its own, unlike the frigate's. Escape walks back
// through the race page to the main menu. A suite of its own: the screens' suite is long.
class ProgramVesselLibraryEra : public ProgramScreens {};

// The flight deck of the sample carriers' pictures, which no other hull has.
constexpr uint32_t kCarrierDeck = 0x424952;

TEST_P(ProgramVesselLibraryEra, TheSkirmishSetUpsEraBringsTheCarrierOntoTheDreadnoughtsPage)
{
    const nProgramTest::tProgramTree tree;
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(636), Y(470)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SetupMenu},
        {"skirmish", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); }, SkirmishScreen},
        {"CS_setupAfterSkirmish", [&](uint64_t) { fInput.mPressKey("Escape"); }, SetupMenu},
        {"SelectGameAfterSkirmish", [&](uint64_t window) { fInput.mClick(window, X(250), Y(430)); }, MainMenu},
        {"vl-race-era", [&](uint64_t window) { fInput.mClick(window, X(250), Y(280)); },
         [&](const tScreenshot& shot) { return RacePage(shot, kVehlaniLogo); }},
        {"vl-frigate-era", [&](uint64_t window) { fInput.mClick(window, X(250), Y(314)); },
         [&](const tScreenshot& shot) {
             return ProfilePixels(shot, std::nullopt) > 2000 && ProfilePixels(shot, kCarrierDeck) == 0 &&
                    TextPixels(shot, 36, 362, 370, 40) > 20 && ButtonAt(shot, 440, 306);
         }},
        {"vl-carrier", [&](uint64_t window) { fInput.mClick(window, X(236), Y(450)); },
         [&](const tScreenshot& shot) {
             return ProfilePixels(shot, std::nullopt) > 2000 && ProfilePixels(shot, kCarrierDeck) > 1000 &&
                    TextPixels(shot, 36, 362, 370, 40) > 20 && TextPixels(shot, 336, 40, 284, 260) > 200 &&
                    ButtonAt(shot, 226, 440);
         }},
        {"vl-race-after-carrier", [&](uint64_t) { fInput.mPressKey("Escape"); },
         [&](const tScreenshot& shot) { return RacePage(shot, kVehlaniLogo); }},
        {"SelectGameAfterCarrier",
         [&](uint64_t) {
             for (int step = 0; step < 2; ++step)
                 fInput.mPressKey("Escape");
         },
         MainMenu},
        {"CC_A3_ExitGameAfterCarrier", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// The campaign hub from the main menu: its first scene the hull choice (the default
// interface type), a hull class opens the vessel library's page, "Continue" the player
// options, and three "Back"s walk back through the library and the hull choice to the
// main menu. A suite of its own: the screens' suite is long.
class ProgramCampaignHub : public ProgramScreens {};

// The hull choice: its four hull buttons and "Back" below them, no main menu.
bool HullChoice(const tScreenshot& shot)
{
    return BackdropAndBorder(shot) && ButtonAt(shot, 230, 120) && ButtonAt(shot, 230, 240) &&
           ButtonAt(shot, 230, 300) && !ButtonAt(shot, 230, 90);
}

// The vessel library's page: its hull buttons, "Continue" and "Back".
bool LibraryPage(const tScreenshot& shot)
{
    return BackdropAndBorder(shot) && ButtonAt(shot, 36, 408) && ButtonAt(shot, 226, 440) && ButtonAt(shot, 440, 408) &&
           ButtonAt(shot, 440, 440);
}

TEST_P(ProgramCampaignHub, TheHubWalksFromTheHullsThroughTheLibraryAndOptionsBackToTheMainMenu)
{
    const nProgramTest::tProgramTree tree;
    // The sample's settings choose the first interface type; the hub's default is the
    // second.
    ChangeSetting("UIType=0", "UIType=1");
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<tScreen> screens = {
        {"Intro640", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); }, BackdropAndBorder},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); }, MainMenu},
        {"hub-shipHull", [&](uint64_t window) { fInput.mClick(window, X(250), Y(100)); }, HullChoice},
        {"hub-VesselLibrary", [&](uint64_t window) { fInput.mClick(window, X(250), Y(250)); }, LibraryPage},
        {"hub-playerOptions", [&](uint64_t window) { fInput.mClick(window, X(460), Y(418)); },
         [&](const tScreenshot& shot) {
             // The player's name at the top, "Back" at the bottom.
             return BackdropAndBorder(shot) && ButtonAt(shot, 230, 420) && !ButtonAt(shot, 440, 408) &&
                    !ButtonAt(shot, 230, 300) && TextPixels(shot, 20, 20, 300, 24) > 10;
         }},
        {"hub-VesselLibraryAgain", [&](uint64_t window) { fInput.mClick(window, X(250), Y(430)); }, LibraryPage},
        {"hub-shipHullAgain", [&](uint64_t window) { fInput.mClick(window, X(460), Y(450)); }, HullChoice},
        {"SelectGameAfterHub", [&](uint64_t window) { fInput.mClick(window, X(250), Y(310)); }, MainMenu},
        {"CC_A3_ExitGameAfterHub", [&](uint64_t window) { fInput.mClick(window, X(250), Y(340)); },
         [&](const tScreenshot& shot) { return PanelShown(shot) && ButtonAt(shot, 230, 90); }},
    };
    RunThroughScreensToQuit(tree, screens);
}

// Once per view: the suite is long, and each view's half runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(GLView, ProgramScreens, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramScreens, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramCampaignHub, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(GLView, ProgramVesselLibraryEra, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramVesselLibraryEra, nProgramTest::SoftwareViewOnly(),
                         nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramScreensTest

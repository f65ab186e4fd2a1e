// The game program on the sample data tree under the virtual display, with automatic
// filming on, played by the X server's own input from the main menu through a skirmish
// to its film: the skirmish screen's "Customize", the sample drill picked from the
// mission list, "Start Battle" into the battle; there the player's self-destruct (the
// Delete key) loses the drill at once, and the battle screen leaves for the debriefing,
// which shows the drill's title and its debriefing lines. Its "ViewReplay" plays the
// battle's film in the battle screen, which returns to the debriefing at the film's end;
// "NextOne" leads back to the skirmish screen, whose "FilmRoom" lists the battle's film
// "Auto1" with its details; a click on its row (selected already) plays it, and the
// film's end returns to the film room, where "Save As" saves it under another name.
// "GoBack" leads through the skirmish screen and the set-up menu to the main menu, whose
// "ExitGame" and the question's "ConfirmQuit" end the program by itself with status 0
// and the settings saved. Every step waits for its screen (read back from the X server
// and checked at known points) and keeps it as a PNG; the run fails at the first step
// not reached, naming it, or on any refused switch.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace nProgramSkirmishFilmTest {

namespace {

using nProgramTest::ButtonAt;
using nProgramTest::Holds;
using nProgramTest::kBackdropBottom;
using nProgramTest::kBackdropTop;
using nProgramTest::kBattleCover;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewPoints;
using nProgramTest::kBattleViewTop;
using nProgramTest::kButtonFace;
using nProgramTest::Near;
using nProgramTest::ShowsLineUp;
using nProgramTest::ShowsMainMenu;
using nProgramTest::ShowsSetupMenu;
using nProgramTest::ShowsShipInTheView;
using nProgramTest::ShowsSkirmishScreen;
using nProgramTest::tStep;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

// The battle screen in place of the front end: the title bars of the messages and the
// systems panels and the duty panel's body (inside the scene's place) at their points of
// the layout, no backdrop where the scenes show it, and neither the cover nor a button's
// face in the 3D view.
bool BattleScreen(const tScreenshot& shot)
{
    if (!Near(shot.At(400, 4), 0xA5A242) || !Near(shot.At(60, 330), 0xE7A242) || !Near(shot.At(100, 100), 0x101821))
        return false;
    if (Near(shot.At(X(600), Y(40)), kBackdropTop) || Near(shot.At(X(20), Y(300)), kBackdropBottom))
        return false;
    for (const auto& point : kBattleViewPoints)
        if (Near(shot.At(point[0], point[1]), kBattleCover) || Near(shot.At(point[0], point[1]), kButtonFace))
            return false;
    return true;
}

// Some pixel of the 3D view (at every third) differs between the two frames.
bool ViewDiffers(const tScreenshot& before, const tScreenshot& after)
{
    if (before.fWidth != after.fWidth || before.fHeight != after.fHeight)
        return true;
    for (int32_t y = kBattleViewTop; y < after.fHeight; y += 3)
        for (int32_t x = kBattleViewLeft; x < after.fWidth; x += 3)
            if (!Near(before.At(x, y), after.At(x, y)))
                return true;
    return false;
}

// The rows of the scene's rectangle holding the captions' white, and the bands of such
// rows (one per line of text).
int32_t TextRows(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int32_t rows = 0;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (Near(shot.At(x, y), 0xFFFFFF)) {
                ++rows;
                break;
            }
    return rows;
}

int32_t TextLines(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int32_t lines = 0;
    bool inLine = false;
    for (int32_t y = top; y < top + height; ++y) {
        const bool text = TextRows(shot, left, y, width, 1) > 0;
        lines += text && !inLine ? 1 : 0;
        inLine = text;
    }
    return lines;
}

// Pixels of the scene's rectangle that are neither the backdrop nor black: a list row's
// text in whatever colour it is drawn.
int32_t InkPixels(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int32_t count = 0;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x) {
            const uint32_t pixel = shot.At(x, y);
            count += Near(pixel, kBackdropTop) || Near(pixel, 0x000000) ? 0 : 1;
        }
    return count;
}

// The debriefing ("debriefing"): its three buttons along the bottom, "ViewReplay" among
// them enabled (a disabled button's face is darker), and the mission's title, the mission
// log's lines and the battle report in their texts.
bool Debriefing(const tScreenshot& shot)
{
    return ButtonAt(shot, 20, 420) && ButtonAt(shot, 230, 420) && ButtonAt(shot, 440, 420) &&
           !ButtonAt(shot, 20, 260) && TextRows(shot, 20, 20, 600, 24) >= 8 && TextRows(shot, 20, 60, 380, 320) >= 8 &&
           TextLines(shot, 20, 60, 380, 320) >= 2 && TextLines(shot, 420, 60, 200, 150) >= 5;
}

// Nothing but black around the 640 x 480 scene: nothing of the battle screen (its panels
// at the window's left and top) is left on the screen that follows it.
bool BlackAroundTheScene(const tScreenshot& shot)
{
    constexpr int32_t kPoints[][2] = {{40, 20}, {40, 150}, {40, 300}, {40, 450}, {40, 580}, {150, 20}, {400, 20}};
    for (const auto& point : kPoints)
        if (!Near(shot.At(point[0], point[1]), 0x000000))
            return false;
    return true;
}

// Pixels of the selected rows' red in the scene's rectangle.
int32_t RedPixels(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    int32_t count = 0;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            count += Near(shot.At(x, y), 0xFF0000) ? 1 : 0;
    return count;
}

// The line-up's mission list with the first mission ("Intercept") or the second ("Patrol
// Drill") selected, the other row's text in white.
bool MissionSelected(const tScreenshot& shot, int32_t row)
{
    constexpr int32_t kRowTops[2] = {10, 27};
    return ShowsLineUp(shot) && RedPixels(shot, 5, kRowTops[row], 160, 14) >= 50 &&
           RedPixels(shot, 5, kRowTops[1 - row], 160, 14) == 0 && TextRows(shot, 5, kRowTops[1 - row], 160, 14) >= 6;
}

// The film room ("FilmRoom"): its film buttons and its ways on, one row in the list
// ("Auto1", the battle's film, selected; the second row is looked at right of where the
// pointer rests after a click on the first) and the five lines of its details.
bool FilmRoom(const tScreenshot& shot)
{
    return ButtonAt(shot, 320, 230) && ButtonAt(shot, 320, 262) && ButtonAt(shot, 20, 440) &&
           ButtonAt(shot, 440, 440) && RedPixels(shot, 20, 60, 280, 16) >= 20 &&
           InkPixels(shot, 80, 76, 200, 16) == 0 && TextLines(shot, 320, 60, 300, 110) == 5;
}

// The exit question over the main menu.
bool ExitQuestion(const tScreenshot& shot)
{
    return ButtonAt(shot, 180, 260) && ButtonAt(shot, 330, 260) && ButtonAt(shot, 230, 90);
}

class ProgramSkirmishFilm : public nProgramTest::tProgramStepsTest {
protected:
    ProgramSkirmishFilm() : tProgramStepsTest("SkirmishFilm") {}

    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY)
    {
        return [this, sceneX, sceneY](uint64_t window) { fInput.mClick(window, X(sceneX), Y(sceneY)); };
    }

    std::function<void(uint64_t)> Key(const char* name)
    {
        return [this, name](uint64_t) { fInput.mPressKey(name); };
    }

    static tStep Shows(const char* name, std::function<void(uint64_t)> send, bool (*screen)(const tScreenshot&))
    {
        return {name, std::move(send), [screen](const std::string&, const tScreenshot& shot) { return screen(shot); }};
    }

    // A film's playback: the battle screen with the player's ship in the view, its frame
    // kept; then another such frame with the 3D view changed.
    void Playback(std::vector<tStep>& steps, const char* name, const char* moved, std::function<void(uint64_t)> send)
    {
        steps.push_back({name, std::move(send), [this](const std::string&, const tScreenshot& shot) {
                             fPlaybackShown = shot;
                             return BattleScreen(shot) && ShowsShipInTheView(shot);
                         }});
        steps.push_back({moved, nullptr, [this](const std::string&, const tScreenshot& shot) {
                             return BattleScreen(shot) && ShowsShipInTheView(shot) && ViewDiffers(fPlaybackShown, shot);
                         }});
    }

    tScreenshot fPlaybackShown;
};

// Each step of the road waits for its screen, the battle or a film played at the game's
// pace; on a loaded machine one takes minutes.
constexpr std::chrono::seconds kRoadBound(300);

TEST_P(ProgramSkirmishFilm, TheSkirmishsFilmPlaysFromTheDebriefingAndTheFilmRoom)
{
    ChangeSetting("AutoFilm=0", "AutoFilm=1");
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(Shows("skirmish", Click(250, 130), ShowsSkirmishScreen));
    steps.push_back({"skirmish-missions", Click(240, 270),
                     [](const std::string&, const tScreenshot& shot) { return MissionSelected(shot, 0); }});
    // The drill, the list's second row.
    steps.push_back({"patrol-drill", Click(40, 35),
                     [](const std::string&, const tScreenshot& shot) { return MissionSelected(shot, 1); }});
    // "Start Battle", and the battle running with the player's ship in the view.
    steps.push_back(Shows("tactical", Click(20, 450), BattleScreen));
    steps.push_back({"battle", nullptr, [](const std::string&, const tScreenshot& shot) {
                         return BattleScreen(shot) && ShowsShipInTheView(shot);
                     }});
    // The self-destruct: the drill lost, the debriefing.
    steps.push_back(Shows("debriefing", Key("Delete"), Debriefing));
    Playback(steps, "replay", "replay-moved", Click(30, 430));
    steps.push_back(Shows("debriefing-after-replay", nullptr,
                          [](const tScreenshot& shot) { return Debriefing(shot) && BlackAroundTheScene(shot); }));
    steps.push_back(Shows("skirmish-after-debriefing", Click(450, 430), ShowsSkirmishScreen));
    steps.push_back(Shows("filmroom", Click(30, 304), FilmRoom));
    // A click on the selected row plays its film.
    Playback(steps, "film", "film-moved", Click(40, 66));
    steps.push_back(Shows("filmroom-after-film", nullptr,
                          [](const tScreenshot& shot) { return FilmRoom(shot) && BlackAroundTheScene(shot); }));
    // The film saved under a name typed into the name field (after the shown name, where
    // the click leaves the caret) and Return, as "Save As" saves it: a second row, the
    // saved film's, selected.
    steps.push_back({"filmroom-saved",
                     [this](uint64_t window) {
                         fInput.mClick(window, X(610), Y(208));
                         for (const char* key : {"d", "r", "i", "l", "l", "Return"})
                             fInput.mPressKey(key);
                     },
                     [](const std::string&, const tScreenshot& shot) {
                         return ButtonAt(shot, 320, 230) && RedPixels(shot, 20, 60, 280, 16) == 0 &&
                                TextRows(shot, 20, 60, 280, 16) >= 6 && RedPixels(shot, 20, 76, 280, 16) >= 20;
                     }});
    steps.push_back(Shows("skirmish-back", Click(30, 450), ShowsSkirmishScreen));
    steps.push_back(Shows("CS_setup-back", Click(30, 372), ShowsSetupMenu));
    steps.push_back(Shows("SelectGame-back", Click(250, 430), ShowsMainMenu));
    steps.push_back(Shows("exit-question", Click(250, 340), ExitQuestion));
    RunSteps(nProgramTest::kGameProgram, {}, "road", steps, Click(190, 270), kRoadBound);
    EXPECT_FALSE(Holds(fRun.fOutput, "refused")) << fRun.fOutput;
    EXPECT_NE(fSavedSettings.find("AutoFilm=1"), std::string::npos) << fSavedSettings;
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramSkirmishFilm, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramSkirmishFilm, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramSkirmishFilmTest

// The game program on the sample data tree under the virtual display, played by the X
// server's own input along the skirmish road as a player meets it: from the intro to the
// main menu, its "Skirmish" to the set-up menu, its "Skirmish" to the skirmish screen,
// whose "Customize" shows the line-up; there the sample drill is picked from the mission
// list, the player's race is changed and a frigate class chosen from the vessel browser,
// the first computer side is given another race, and in the advanced line-up two ships
// of that race are hand-picked for it; "Start Battle" hands the line-up over to the
// battle screen "tactical", which shows the battle's view with the player's ship. There
// the top-down camera's key changes the view, and the pause key shows the pause sign and
// takes it away again. Every step waits for its screen (read back from the X server and
// checked at known points) and keeps it as a PNG; the run fails at the first step not
// reached, naming it. Closing the window there ends the program with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace nSkirmishRunTest {

namespace {

using nProgramTest::ButtonAt;
using nProgramTest::kBattleCover;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewPoints;
using nProgramTest::kBattleViewTop;
using nProgramTest::kButtonFace;
using nProgramTest::Near;
using nProgramTest::ShowsMainMenu;
using nProgramTest::ShowsSetupMenu;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

// The skirmish screen: its start and customize buttons side by side.
bool SkirmishScreen(const tScreenshot& shot)
{
    return ButtonAt(shot, 20, 260) && ButtonAt(shot, 220, 260) && !ButtonAt(shot, 10, 440);
}

// The line-up ("CustomSkmsh"): the player's first ship slot, the first computer side's
// team, and the start, cancel and advanced buttons along the bottom.
bool LineUp(const tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 200, 250) && ButtonAt(shot, 10, 440) && ButtonAt(shot, 220, 440) &&
           ButtonAt(shot, 430, 440);
}

// The advanced line-up ("CustomSkirmishADV"): the first computer side's hand-picked
// ships in place of the five sides' races and teams.
bool AdvancedLineUp(const tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 10, 250) && ButtonAt(shot, 10, 310) && ButtonAt(shot, 10, 440) &&
           !ButtonAt(shot, 200, 250);
}

// The vessel browser: its hull buttons and its way back.
bool VesselBrowser(const tScreenshot& shot)
{
    return ButtonAt(shot, 36, 408) && ButtonAt(shot, 226, 408) && ButtonAt(shot, 440, 440) && !ButtonAt(shot, 450, 140);
}

// The battle's view: neither a front-end button nor the cover at the view's points.
bool BattleView(const tScreenshot& shot)
{
    if (ButtonAt(shot, 10, 150) || ButtonAt(shot, 200, 250) || ButtonAt(shot, 20, 260))
        return false;
    for (const auto& point : kBattleViewPoints)
        if (Near(shot.At(point[0], point[1]), kBattleCover) || Near(shot.At(point[0], point[1]), kButtonFace))
            return false;
    return true;
}

// The most common colour of the battle's 3D view (right of the panels, below the message
// bar), read at every seventh pixel.
uint32_t ViewBackground(const tScreenshot& shot)
{
    std::map<uint32_t, int32_t> counts;
    for (int32_t y = kBattleViewTop; y < shot.fHeight; y += 7)
        for (int32_t x = kBattleViewLeft; x < shot.fWidth; x += 7)
            ++counts[shot.At(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

// A ship drawn in the 3D view: at least 300 pixels of it whose whole 3 x 3 neighbourhood
// lies well apart from the background (stars are single points, the dust is faint).
bool ShipInTheView(const tScreenshot& shot)
{
    const uint32_t background = ViewBackground(shot);
    const auto apart = [&](int32_t x, int32_t y) {
        const uint32_t pixel = shot.At(x, y);
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF)) >
                0x30)
                return true;
        return false;
    };
    int32_t count = 0;
    for (int32_t y = kBattleViewTop + 1; y + 1 < shot.fHeight; ++y)
        for (int32_t x = kBattleViewLeft + 1; x + 1 < shot.fWidth; ++x) {
            bool all = true;
            for (int32_t dy = -1; dy <= 1 && all; ++dy)
                for (int32_t dx = -1; dx <= 1 && all; ++dx)
                    all = apart(x + dx, y + dy);
            count += all ? 1 : 0;
        }
    return count >= 300;
}

// The pause sign's colours: its cell of the effect texture where the program has loaded
// the sheet, else white, untextured.
constexpr uint32_t kPauseSignCell = 0xFFA221;
constexpr uint32_t kPauseSignUntextured = 0xFFFFFF;

// The sign's quad about the viewport's centre (500, 280: the viewport stands right of the
// panels and above the bottom elements), in one of its colours at two of its points or
// more.
bool PauseSign(const tScreenshot& shot)
{
    for (uint32_t colour : {kPauseSignCell, kPauseSignUntextured}) {
        int32_t exact = 0;
        for (const auto& point : {std::pair{500, 280}, std::pair{440, 260}, std::pair{560, 300}, std::pair{440, 300}})
            exact += Near(shot.At(point.first, point.second), colour) ? 1 : 0;
        if (exact >= 2)
            return true;
    }
    return false;
}

// Text in the scene's rectangle: a pixel of the captions' white.
bool TextIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (Near(shot.At(x, y), 0xFFFFFF))
                return true;
    return false;
}

// Some pixel of the scene's rectangle differs between the two frames.
bool Differs(const tScreenshot& before, const tScreenshot& after, int32_t left, int32_t top, int32_t width,
             int32_t height)
{
    if (before.fWidth != after.fWidth || before.fHeight != after.fHeight)
        return true;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (!Near(before.At(x, y), after.At(x, y)))
                return true;
    return false;
}

bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// One step of the road: what it sends once the step before was done, and when it is
// done, by the frame (and the frame that ended the step before). Its name names the
// PNG of the frame that ended it.
struct tStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const tScreenshot& shot, const tScreenshot& before)> fDone;
};

class SkirmishRun : public nProgramTest::tProgramViewTest {
protected:
    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY)
    {
        return [this, sceneX, sceneY](uint64_t window) { fInput.mClick(window, X(sceneX), Y(sceneY)); };
    }

    std::function<void(uint64_t)> Key(const char* name)
    {
        return [this, name](uint64_t) { fInput.mPressKey(name); };
    }

    // The line-up once the player's race was changed.
    tScreenshot fRaceShown;

    // Runs the program through the steps, each step's frame kept as a PNG, then closes
    // its window; every step was done, no switch was refused, and the program ended with
    // status 0.
    void RunSteps(const char* run, const std::vector<tStep>& steps)
    {
        const nProgramTest::tProgramTree tree(nProgramTest::kGameProgram);
        tree.WriteSettings(fSettings);
        const std::string prefix = std::string("SkirmishRun_") + GetParam().fName + "_" + run + "_";
        size_t done = 0;
        bool sent = false;
        tScreenshot last;
        tScreenshot before;
        const nProgramTest::tRunResult result = nProgramTest::RunProgram(
            tree, {"LSAN_OPTIONS=detect_leaks=0"},
            [&](const std::string&) {
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                if (window == 0 || done == steps.size())
                    return window != 0;
                const tStep& step = steps[done];
                if (!sent) {
                    if (step.fSend)
                        step.fSend(window);
                    sent = true;
                    return false;
                }
                if (!nTesting::TakeForeignScreenshot(window, last) || !step.fDone(last, before))
                    return false;
                nTesting::SaveScreenshot(last, prefix + std::to_string(done) + "_" + step.fName);
                before = last;
                ++done;
                sent = false;
                return done == steps.size();
            },
            nTesting::SendCloseSignal);
        ASSERT_TRUE(result.fStarted);
        const std::string stuck = done < steps.size() && last.fWidth > 0
                                      ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + steps[done].fName)
                                      : std::string();
        ASSERT_EQ(done, steps.size()) << "step \"" << (done < steps.size() ? steps[done].fName : "") << "\" not reached"
                                      << " (last screen: " << stuck << ")\n"
                                      << result.fOutput;
        EXPECT_FALSE(Holds(result.fOutput, "refused")) << result.fOutput;
        EXPECT_TRUE(result.fExited) << result.fOutput;
        EXPECT_EQ(result.fExitCode, 0) << result.fOutput;
    }
};

TEST_P(SkirmishRun, TheSkirmishRoadLeadsFromTheMainMenuIntoTheBattle)
{
    const std::vector<tStep> steps = {
        {"startup", [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
         [](const tScreenshot& shot, const tScreenshot&) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); },
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsMainMenu(shot); }},
        {"CS_setup", Click(250, 130), [](const tScreenshot& shot, const tScreenshot&) { return ShowsSetupMenu(shot); }},
        {"skirmish", Click(250, 130), [](const tScreenshot& shot, const tScreenshot&) { return SkirmishScreen(shot); }},
        {"Customize", Click(240, 270), [](const tScreenshot& shot, const tScreenshot&) { return LineUp(shot); }},
        // The drill, the list's second row: its briefing replaces the first mission's.
        {"PatrolDrill", Click(40, 35),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return LineUp(shot) && Differs(before, shot, 340, 10, 290, 60);
         }},
        // Another race: the first ship slot shows a class of that race.
        {"PlayerRace", Click(460, 150),
         [&](const tScreenshot& shot, const tScreenshot& before) {
             fRaceShown = shot;
             return LineUp(shot) && Differs(before, shot, 200, 154, 120, 20);
         }},
        {"VesselLibrary", Click(20, 160),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        // The frigates' page, and its class taken into the slot: the slot shows its name.
        {"Frigate", Click(46, 418),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return VesselBrowser(shot) && Differs(before, shot, 36, 56, 280, 262);
         }},
        {"ShipChosen", Click(450, 418),
         [&](const tScreenshot& shot, const tScreenshot&) {
             return LineUp(shot) && Differs(fRaceShown, shot, 200, 154, 120, 20);
         }},
        // The first computer side's race: the line-up shows no more of it than the button.
        {"ComputerRace", Click(20, 260), [](const tScreenshot& shot, const tScreenshot&) { return LineUp(shot); }},
        // The advanced line-up, and two ships of the computer side's race hand-picked for it:
        // each slot shows its class.
        {"Advanced", Click(440, 450), [](const tScreenshot& shot, const tScreenshot&) { return AdvancedLineUp(shot); }},
        {"ComputerShip1", Click(20, 260),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        {"ComputerShip1Chosen", Click(450, 418),
         [&](const tScreenshot& shot, const tScreenshot&) {
             return AdvancedLineUp(shot) && TextIn(shot, 200, 254, 120, 20);
         }},
        {"ComputerShip2", Click(20, 290),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        {"ComputerShip2Chosen", Click(450, 418),
         [&](const tScreenshot& shot, const tScreenshot&) {
             return AdvancedLineUp(shot) && TextIn(shot, 200, 284, 120, 20);
         }},
        {"tactical", Click(20, 450), [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot); }},
        // Once the battle runs, the player's ship in the view.
        {"battle", nullptr,
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot) && ShipInTheView(shot); }},
        // The top-down camera by its key: the view seen from another eye.
        {"camera", Key("F1"),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return BattleView(shot) && Differs(before, shot, kBattleViewLeft, kBattleViewTop, 400, 400);
         }},
        // Paused, the pause sign at the viewport's centre; resumed, gone.
        {"paused", Key("Pause"), [](const tScreenshot& shot, const tScreenshot&) { return PauseSign(shot); }},
        {"resumed", Key("Pause"),
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot) && !PauseSign(shot); }},
    };
    RunSteps("road", steps);
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishRun, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishRun, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishRunTest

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
#include "app/testing/SkirmishRoad.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace nSkirmishRunTest {

namespace {

using nProgramTest::BattleView;
using nProgramTest::Differs;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewTop;
using nProgramTest::LineUp;
using nProgramTest::Near;
using nProgramTest::PauseSign;
using nProgramTest::ShipInTheView;
using nProgramTest::VesselBrowser;
using nTesting::tScreenshot;

bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

using tStep = nProgramTest::tRoadStep;

class SkirmishRun : public nProgramTest::tProgramViewTest {
protected:
    nProgramTest::tSkirmishRoad fRoad{fInput};

    std::function<void(uint64_t)> Click(int32_t sceneX, int32_t sceneY) { return fRoad.Click(sceneX, sceneY); }
    std::function<void(uint64_t)> Key(const char* name) { return fRoad.Key(name); }

    // The vessel browser showing a class.
    tScreenshot fClassShown;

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
    std::vector<tStep> steps = fRoad.ToTheSkirmishScreen();
    const std::vector<tStep> lineUp = fRoad.ThroughTheLineUp();
    steps.insert(steps.end(), lineUp.begin(), lineUp.end());
    steps.insert(
        steps.end(),
        {
            {"tactical", Click(nProgramTest::kStartBattle[0], nProgramTest::kStartBattle[1]),
             [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot); }},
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
        });
    RunSteps("road", steps);
}

// The vessel browser's way back leads to the page before it, showing its class, and from
// there to the line-up it was opened from.
TEST_P(SkirmishRun, TheVesselBrowsersBackReturnsToTheLineUp)
{
    std::vector<tStep> steps = fRoad.ToTheSkirmishScreen();
    steps.insert(
        steps.end(),
        {
            {"Customize", Click(240, 270), [](const tScreenshot& shot, const tScreenshot&) { return LineUp(shot); }},
            {"VesselLibrary", Click(20, 160),
             [&](const tScreenshot& shot, const tScreenshot&) {
                 fClassShown = shot;
                 return VesselBrowser(shot);
             }},
            {"Frigate", Click(46, 418),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return VesselBrowser(shot) && Differs(before, shot, 36, 56, 280, 262);
             }},
            // The page before it again, showing its class as it did (not an empty page).
            {"Back", Click(450, 450),
             [&](const tScreenshot& shot, const tScreenshot&) {
                 return VesselBrowser(shot) && !Differs(fClassShown, shot, 36, 56, 280, 262);
             }},
            {"BackAgain", Click(450, 450), [](const tScreenshot& shot, const tScreenshot&) { return LineUp(shot); }},
        });
    RunSteps("back", steps);
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishRun, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishRun, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishRunTest

// The game program on the sample data tree under the virtual display, played by the X
// server's own input along the skirmish road into the battle (app/testing/SkirmishRoad.h).
// There the top-down camera's key changes the view, and the pause key shows the pause
// sign and takes it away again. Every step waits for its screen and keeps it as a PNG;
// the run fails at the first step not reached, naming it. Closing the window there ends
// the program with status 0.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "app/testing/SkirmishRoad.h"

namespace nSkirmishRunTest {

namespace {

using nProgramTest::BattleView;
using nProgramTest::Differs;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewTop;
using nProgramTest::Near;
using nProgramTest::RoadKey;
using nProgramTest::tRoadStep;
using nTesting::tScreenshot;

// The pause sign's colours: its cell of the effect texture where the program has loaded
// the sheet, else white, untextured.
constexpr uint32_t kPauseSignCell = 0xFFA221;
constexpr uint32_t kPauseSignUntextured = 0xFFFFFF;

// The sign's quad about the viewport's centre (the viewport is the whole window, under
// the panels), in one of its colours at two of its points or more.
bool PauseSign(const tScreenshot& shot)
{
    for (uint32_t colour : {kPauseSignCell, kPauseSignUntextured}) {
        int32_t exact = 0;
        for (const auto& point : {std::pair{400, 300}, std::pair{340, 280}, std::pair{460, 320}, std::pair{340, 320}})
            exact += Near(shot.At(point.first, point.second), colour) ? 1 : 0;
        if (exact >= 2)
            return true;
    }
    return false;
}

class SkirmishRun : public nProgramTest::tProgramViewTest {};

TEST_P(SkirmishRun, TheSkirmishRoadLeadsFromTheMainMenuIntoTheBattle)
{
    std::vector<tRoadStep> steps = nProgramTest::SkirmishRoadToTheBattle(fInput);
    const std::vector<tRoadStep> inBattle = {
        // The top-down camera by its key: the view seen from another eye.
        {"camera", RoadKey(fInput, "F1"),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return BattleView(shot) && Differs(before, shot, kBattleViewLeft, kBattleViewTop, 400, 400);
         }},
        // Paused, the pause sign at the viewport's centre; resumed, gone.
        {"paused", RoadKey(fInput, "Pause"),
         [](const tScreenshot& shot, const tScreenshot&) { return PauseSign(shot); }},
        {"resumed", RoadKey(fInput, "Pause"),
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot) && !PauseSign(shot); }},
    };
    steps.insert(steps.end(), inBattle.begin(), inBattle.end());
    const nProgramTest::tRoadRun run =
        nProgramTest::RunRoad(fSettings, std::string("SkirmishRun_") + GetParam().fName + "_road_", steps);
    EXPECT_EQ(nProgramTest::RoadFaults(run, steps), "");
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishRun, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishRun, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishRunTest

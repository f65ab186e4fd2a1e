// The sample drill fought to its end in the game program under the virtual display: the
// skirmish road into the battle (app/testing/SkirmishRoad.h, the computer side with its
// two hand-picked ships beside the drill's frigate), the game speed raised to its fastest
// by the player's key, and the drill ends, by its time limit of 20 turns of game time
// (200 real seconds at that speed) or sooner by the loss of the player's ship: the battle
// screen leaves the battle for the debriefing "EndSkirmish", whose buttons, title and
// mission lines show. Closing the window there ends the program with status 0.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "app/testing/SkirmishRoad.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nSkirmishDrillEndTest {

namespace {

using nProgramTest::ButtonAt;
using nProgramTest::tRoadStep;
using nTesting::tScreenshot;

// The steps from the default game speed to the fastest.
constexpr int kSpeedSteps = 4;
// The road, the drill's 200 seconds and the leave, with room for a loaded machine.
constexpr int kBoundSeconds = 330;

// Some pixel of the scene's rectangle differs from the debriefing's backdrop beside it.
bool TextIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    const uint32_t backdrop = shot.At(nProgramTest::X(5), nProgramTest::Y(top + height / 2));
    for (int32_t y = nProgramTest::Y(top); y < nProgramTest::Y(top + height); ++y)
        for (int32_t x = nProgramTest::X(left); x < nProgramTest::X(left + width); ++x)
            if (!nProgramTest::Near(shot.At(x, y), backdrop))
                return true;
    return false;
}

// The debriefing: its play-again and next buttons along the bottom (the replay's is
// greyed without a film), neither the set-up menu's, the skirmish screen's nor the
// line-up's buttons, the mission's title and its lines.
bool Debriefing(const tScreenshot& shot)
{
    return ButtonAt(shot, 230, 420) && ButtonAt(shot, 440, 420) && !ButtonAt(shot, 230, 390) &&
           !ButtonAt(shot, 20, 260) && !ButtonAt(shot, 10, 440) && TextIn(shot, 20, 20, 300, 24) &&
           TextIn(shot, 20, 60, 380, 40);
}

class SkirmishDrillEnd : public nProgramTest::tProgramViewTest {};

TEST_P(SkirmishDrillEnd, TheDrillAtTheFastestSpeedEndsInTheDebriefing)
{
    std::vector<tRoadStep> steps = nProgramTest::SkirmishRoadToTheBattle(fInput);
    steps.push_back({"fastest",
                     [this](uint64_t) {
                         for (int i = 0; i < kSpeedSteps; ++i)
                             fInput.mPressKey("bracketleft");
                     },
                     [](const tScreenshot& shot, const tScreenshot&) { return nProgramTest::BattleView(shot); }});
    steps.push_back(
        {"EndSkirmish", nullptr, [](const tScreenshot& shot, const tScreenshot&) { return Debriefing(shot); }});
    const nProgramTest::tRoadRun run = nProgramTest::RunRoad(
        fSettings, std::string("SkirmishDrillEnd_") + GetParam().fName + "_", steps, kBoundSeconds);
    EXPECT_EQ(nProgramTest::RoadFaults(run, steps), "");
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishDrillEnd, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishDrillEnd, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishDrillEndTest

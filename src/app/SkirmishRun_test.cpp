// The game program on the sample data tree under the virtual display, played by the X
// server's own input along the skirmish road into the battle (app/testing/SkirmishRoad.h).
// There the top-down camera's key changes the view, and the pause key shows the pause
// sign and takes it away again. Every step waits for its screen and keeps it as a PNG;
// the run fails at the first step not reached, naming it. Closing the window there ends
// the program with status 0. On the way the probe copy of the program shows the battle's
// ships: the computer side's hand-picked ships are among them.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "app/testing/SkirmishRoad.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nSkirmishRunTest {

namespace {

using nProgramTest::BattleView;
using nProgramTest::Differs;
using nProgramTest::kBattleViewLeft;
using nProgramTest::kBattleViewTop;
using nProgramTest::Near;
using nProgramTest::RoadKey;
using nProgramTest::ShowsPauseSign;
using nProgramTest::tRoadStep;
using nTesting::tScreenshot;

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
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsPauseSign(shot); }},
        {"resumed", RoadKey(fInput, "Pause"),
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot) && !ShowsPauseSign(shot); }},
    };
    steps.insert(steps.end(), inBattle.begin(), inBattle.end());
    const nProgramTest::tRoadRun run =
        nProgramTest::RunRoad(fSettings, std::string("SkirmishRun_") + GetParam().fName + "_road_", steps);
    EXPECT_EQ(nProgramTest::RoadFaults(run, steps), "");
}

// The probe's last line of the battle's ships: each "TEAM:CLASS".
std::vector<std::string> LastShips(const std::string& output)
{
    const size_t at = output.rfind("\nships");
    std::vector<std::string> ships;
    if (at == std::string::npos)
        return ships;
    std::istringstream line(output.substr(at + 7, output.find('\n', at + 1) - at - 7));
    for (std::string ship; line >> ship;)
        ships.push_back(ship);
    return ships;
}

// The two ships hand-picked for the computer side in the advanced line-up join the battle
// beside the drill's own frigate: the battle holds three ships of the computer's team.
TEST_P(SkirmishRun, TheComputerSidesHandPickedShipsJoinTheBattle)
{
    const std::vector<tRoadStep> steps = nProgramTest::SkirmishRoadToTheBattle(fInput);
    const nProgramTest::tRoadRun run =
        nProgramTest::RunRoad(fSettings, std::string("SkirmishRun_") + GetParam().fName + "_ships_", steps, 60,
                              nProgramTest::kBattleProbeProgram);
    ASSERT_EQ(nProgramTest::RoadFaults(run, steps), "");
    const std::vector<std::string> ships = LastShips(run.fResult.fOutput);
    const auto ofTeam = [&ships](const char* team) {
        return std::count_if(ships.begin(), ships.end(),
                             [team](const std::string& ship) { return ship.rfind(team, 0) == 0; });
    };
    EXPECT_EQ(ofTeam("1:"), 3) << run.fResult.fOutput;
    EXPECT_EQ(ofTeam("0:"), 1) << run.fResult.fOutput;
    EXPECT_NE(std::find(ships.begin(), ships.end(), "1:DFF"), ships.end()) << run.fResult.fOutput;
}

// The vessel browser's way back leads to the page before it, showing its class, and from
// there to the line-up it was opened from.
TEST_P(SkirmishRun, TheVesselBrowsersBackReturnsToTheLineUp)
{
    const std::vector<tRoadStep> steps = nProgramTest::SkirmishRoadThroughTheBrowserAndBack(fInput);
    const nProgramTest::tRoadRun run =
        nProgramTest::RunRoad(fSettings, std::string("SkirmishRun_") + GetParam().fName + "_back_", steps);
    EXPECT_EQ(nProgramTest::RoadFaults(run, steps), "");
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishRun, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishRun, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishRunTest

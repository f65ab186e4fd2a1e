// The mission road in the campaign start program, driven by the X server's input on the
// sample tree with settings of the test's own that make a move lead to a match (moves
// of 2 s, every move screened in, one mission profile a move, the errand not kept out of
// another empire's hex): a left click on a neighbour held by another empire moves alice
// there, the matcher's offer of the Vehlani errand (its courier team) arrives in the
// mission panel's first entry, and the navigator's "Missions" shows it with its Play
// button (PNG). Play brings up the battle's briefing "RunCampaign" over the campaign's
// main screen; the window's close button then ends the program with status 0 and no
// sanitizer report (the screens below the briefing are left too, the campaign's relays
// leaving the switch while it is there). The probe
// (QV_CAMPAIGN_PROBE=1) tells what the client holds; the PNGs are kept as
// CampaignMissionRoad_*.png.
#include "app/testing/CampaignRoadSteps.h"
#include "platform/FileAccess.h"
#include "platform/testing/ClosedProgramRun.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignMissionRoadTest {

namespace {

using nProgramTest::Holds;
using nProgramTest::tStep;
using nTesting::tScreenshot;

// The text replaced in the tree's file.
void Edit(const nProgramTest::tProgramTree& tree, const std::string& file, const std::string& from,
          const std::string& to)
{
    std::string text = nPlatform::ReadFileText(tree.Path() + "/" + file);
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    tree.Write(file, text);
}

// The point of the output's last line that starts with the prefix, read by the format
// from the prefix on; false without one.
bool LastPoint(const std::string& output, const std::string& prefix, const char* format, int32_t& x, int32_t& y)
{
    const size_t at = output.rfind(prefix);
    return at != std::string::npos && std::sscanf(output.c_str() + at, format, &x, &y) == 2;
}

class CampaignMissionRoad : public nProgramTest::tCampaignRoadTest {
protected:
    CampaignMissionRoad() : tCampaignRoadTest("CampaignMissionRoad")
    {
        fPrepareTree = [](const nProgramTest::tProgramTree& tree) {
            Edit(tree, "Profiles/MetaMap.gf", "MovementDelayInMilliseconds = 60000",
                 "MovementDelayInMilliseconds = 2000");
            Edit(tree, "Profiles/MissionMatching.gf", "ChanceMove = 0", "ChanceMove = 100");
            Edit(tree, "Profiles/MissionMatching.gf", "Move = 0", "Move = 1");
            Edit(tree, "Profiles/MissionMatching.gf", "LookingForOwnHexInEnemy = -10000",
                 "LookingForOwnHexInEnemy = 0");
            Edit(tree, "Profiles/MissionMatching.gf", "LookingForEnemyHexInOwn = -10000",
                 "LookingForEnemyHexInOwn = 0");
        };
    }

    int fSameLooks = 0;
};

TEST_P(CampaignMissionRoad, AMoveBringsTheErrandsOfferToTheMissionsPage)
{
    int32_t targetX = -1;
    int32_t targetY = -1;
    int32_t playX = -1;
    int32_t playY = -1;
    const std::vector<tStep> steps = {
        // The map served, the player relay's dock answered and the target's point the
        // same on three looks: the view has settled (it centres on her once she and her
        // dock are known).
        {"PanelMgr", nullptr,
         [&](const std::string& output, const tScreenshot&) {
             int32_t x = -1;
             int32_t y = -1;
             if (!Holds(output, "logged on alice") || !Holds(output, "map size 10 x 8") ||
                 !Holds(output, "dock ships 1") ||
                 !LastPoint(output, "move target (", "move target (%*d, %*d) at (%d, %d)", x, y))
                 return false;
             fSameLooks = x == targetX && y == targetY ? fSameLooks + 1 : 0;
             targetX = x;
             targetY = y;
             return fSameLooks >= 2;
         }},
        {"Move", [&](uint64_t window) { fInput.mClick(window, targetX, targetY); },
         [](const std::string& output, const tScreenshot&) { return Holds(output, "mission entry 0 Courier"); }},
        {"Missions", ClickAt(125, 19),
         [&](const std::string& output, const tScreenshot& shot) {
             // The first entry's Play button drawn lighter than the page's dark ground.
             return LastPoint(output, "play at ", "play at %d %d", playX, playY) &&
                    !nProgramTest::Near(shot.At(playX - 20, playY + 5), shot.At(300, 300));
         }},
        {"Briefing", [&](uint64_t window) { fInput.mClick(window, playX, playY); },
         [](const std::string& output, const tScreenshot&) { return Holds(output, "state RunCampaign"); }},
    };
    RunSteps(nProgramTest::kCampaignStartProgram, {"QV_CAMPAIGN_PROBE=1"}, "road", steps);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
    EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    EXPECT_FALSE(nTesting::HasSanitizerReport(fRun.fOutput)) << fRun.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignMissionRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignMissionRoadTest

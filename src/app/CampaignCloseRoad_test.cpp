// The campaign start program closed by its window's close button while the campaign's
// main screen is up (the map served, its probe QV_CAMPAIGN_PROBE=1 says so): the panels
// and relays leave the switch while it is there, and the program ends with status 0.
#include "app/testing/ProgramSteps.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nCampaignCloseRoadTest {

namespace {

class CampaignCloseRoad : public nProgramTest::tProgramStepsTest {
protected:
    CampaignCloseRoad() : tProgramStepsTest("CampaignCloseRoad") {}
};

TEST_P(CampaignCloseRoad, ClosingTheWindowInTheCampaignEndsTheProgramCleanly)
{
    const std::vector<nProgramTest::tStep> steps = {
        {"Map", nullptr,
         [](const std::string& output, const nTesting::tScreenshot&) {
             return nProgramTest::Holds(output, "logged on alice") && nProgramTest::Holds(output, "map size 10 x 8");
         }},
    };
    RunSteps(nProgramTest::kCampaignStartProgram, {"QV_CAMPAIGN_PROBE=1"}, "road", steps);
    EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
    EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    EXPECT_EQ(fRun.fOutput.find("runtime error"), std::string::npos) << fRun.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, CampaignCloseRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nCampaignCloseRoadTest

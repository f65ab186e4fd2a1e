#pragma once
// Test support of the campaign start program's roads: a click at a window point, and a
// run through the steps with its probe on that then leaves the campaign ("Leave
// Campaign", its confirmation checked and kept as a PNG) and quits ("Quit"), the stack
// down and the program ended with status 0.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramSteps.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nProgramTest {

class tCampaignRoadTest : public tProgramStepsTest {
protected:
    using tProgramStepsTest::tProgramStepsTest;

    std::function<void(uint64_t)> ClickAt(int32_t x, int32_t y)
    {
        return [this, x, y](uint64_t window) { fInput.mClick(window, x, y); };
    }

    void RunAndQuit(std::vector<tStep> steps, std::chrono::seconds bound = std::chrono::seconds(60))
    {
        steps.push_back(
            {"LeaveConfirmation", ClickAt(700, 414), [](const std::string&, const nTesting::tScreenshot& shot) {
                 return Near(shot.At(X(171), Y(171)), 0xA0B0D0);
             }});
        RunSteps(kCampaignStartProgram, {"QV_CAMPAIGN_PROBE=1"}, "road", steps, ClickAt(X(205), Y(269)), bound);
        if (testing::Test::HasFatalFailure())
            return;
        EXPECT_TRUE(Holds(fRun.fOutput, "campaign down")) << fRun.fOutput;
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    }
};

}  // namespace nProgramTest

// The game program (its probe copy, which prints the current state) closed in the running
// battle and in the film room, on each view: by the window's close button (the delete
// message a window manager sends) or by SIGTERM. Either goes through the ordered shutdown,
// which releases the battle's session and world before the window: the program ends with
// status 0, no sanitizer report and VQX.INI written back.
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/ClosedProgramRun.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace nProgramBattleCloseTest {

namespace {

using nProgramTest::Near;
using nProgramTest::X;
using nProgramTest::Y;
using nTesting::tScreenshot;

bool Holds(const std::string& output, const char* text)
{
    return output.find(text) != std::string::npos;
}

class ProgramBattleClose : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleClose() : tProgramBattleSteps("Quorvane2Close") {}

    void SetUp() override
    {
        tProgramBattleSteps::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A volume the settings lack is written back by the shutdown.
        ChangeSetting("VoiceVolume=50", "");
    }

    // Runs the steps, then closes the program by its window (or SIGTERM) and checks how it
    // ended.
    void CloseAfter(const std::vector<std::string>& environment, const std::vector<nProgramTest::tBattleStep>& steps,
                    const char* run, bool byWindow)
    {
        SCOPED_TRACE(run);
        if (byWindow)
            RunSteps(nProgramTest::kBattleProbeProgram, environment, run, steps,
                     [](uint64_t window) { nTesting::CloseForeignWindow(window); });
        else
            RunSteps(nProgramTest::kBattleProbeProgram, environment, run, steps);
        if (HasFatalFailure())
            return;
        EXPECT_NE(fRun.fCloseSent, byWindow) << fRun.fOutput;
        EXPECT_FALSE(nTesting::HasSanitizerReport(fRun.fOutput)) << fRun.fOutput;
        EXPECT_NE(fSavedSettings.find("VoiceVolume=50"), std::string::npos) << fSavedSettings << fRun.fOutput;
        EXPECT_NE(fSavedSettings.find("PinToFirstCPU=0"), std::string::npos) << fSavedSettings;
    }
};

// The set-up menu's "Continue" into the battle of the mission road, until the battle runs
// and its view shows in place of the cover.
TEST_P(ProgramBattleClose, TheRunningBattleClosedEndsWithStatusZeroAndTheSettingsSaved)
{
    for (const bool byWindow : {true, false}) {
        std::vector<nProgramTest::tBattleStep> steps = ToTheSetupMenu();
        steps.push_back(ContinueToTheCover());
        steps.push_back({"battle-running", nullptr, [](const std::string& output, const tScreenshot& shot) {
                             const auto& point = nProgramTest::kBattleViewPoints[0];
                             return Holds(output, "battle running\n") &&
                                    !Near(shot.At(point[0], point[1]), nProgramTest::kBattleCover);
                         }});
        CloseAfter({"QV_PROBE_MISSION=Intercept"}, steps, byWindow ? "battleWindowClose" : "battleSignal", byWindow);
        if (HasFatalFailure())
            return;
    }
}

// The main menu's "Film Room" (the tree holds no film).
TEST_P(ProgramBattleClose, TheFilmRoomClosedEndsWithStatusZeroAndTheSettingsSaved)
{
    for (const bool byWindow : {true, false}) {
        std::vector<nProgramTest::tBattleStep> steps = ToTheSetupMenu();
        steps.pop_back();
        steps.push_back({"FilmRoom", [&](uint64_t window) { fInput.mClick(window, X(250), Y(220)); },
                         [](const std::string& output, const tScreenshot& shot) {
                             return Holds(output, "state FilmRoom\n") && !nProgramTest::ShowsMainMenu(shot);
                         }});
        CloseAfter({}, steps, byWindow ? "filmRoomWindowClose" : "filmRoomSignal", byWindow);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleClose, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleClose, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleCloseTest

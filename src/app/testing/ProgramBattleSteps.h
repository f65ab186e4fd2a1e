#pragma once
// Test support: the game program (or the battle probe) driven from the intro into the
// battle in steps. A step sends a key or a click once the step before is done, and is
// done when the program's output since it was sent (or since the step before, for a step
// that sends nothing) and the window's frame show what it waits for; a named step keeps
// the frame that ended it as a PNG. The probe stops itself on the battle screen's second
// frame and goes on once the step that saw it stopped is done.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace nProgramTest {

struct tBattleStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const std::string& output, const nTesting::tScreenshot& shot)> fDone;
};

class tProgramBattleSteps : public tProgramViewTest {
protected:
    // From the intro to the set-up menu: a key to the main menu, its "Skirmish".
    std::vector<tBattleStep> ToTheSetupMenu()
    {
        return {
            {nullptr, [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
             [](const std::string&, const nTesting::tScreenshot& shot) {
                 return Near(shot.At(X(600), Y(40)), 0x102040);
             }},
            {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); },
             [](const std::string&, const nTesting::tScreenshot& shot) { return ShowsMainMenu(shot); }},
            {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
             [](const std::string&, const nTesting::tScreenshot& shot) { return ShowsSetupMenu(shot); }},
        };
    }

    // "Continue" in the probe: the battle screen's Enter has covered the window (the
    // cover at two points of its top left corner) when the probe stops itself; it goes
    // on once the frame is read.
    tBattleStep ContinueToTheCover()
    {
        return {"battle-cover", [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
                [&](const std::string& output, const nTesting::tScreenshot& shot) {
                    if (output.find("state tactical\nstopped\n") == std::string::npos ||
                        !Near(shot.At(8, 8), kBattleCover) || !Near(shot.At(56, 56), kBattleCover))
                        return false;
                    fStoppedSeen = true;
                    return true;
                }};
    }

    // Runs the program through the steps with the environment changed (each step's frame
    // kept as a PNG named by the prefix, the view and the run), then closes its window;
    // every step was done and the program ended with status 0. A probe that has stopped
    // itself goes on once the step after which it stopped is done. With an ending, that is
    // sent once the steps are done instead, and the program ends by itself.
    void RunSteps(const char* program, const std::vector<std::string>& environment, const char* run,
                  const std::vector<tBattleStep>& steps, const std::function<void(uint64_t window)>& ending = nullptr)
    {
        const tProgramTree tree(program);
        tree.WriteSettings(fSettings);
        const std::string prefix = std::string(fPngPrefix) + "_" + GetParam().fName + "_" + run + "_";
        size_t done = 0;
        size_t mark = 0;
        bool sent = false;
        bool ended = false;
        fStoppedSeen = false;
        nTesting::tScreenshot last;
        std::vector<std::string> changes = environment;
        changes.push_back("LSAN_OPTIONS=detect_leaks=0");
        fRun = RunProgram(
            tree, changes,
            [&](const std::string& output) {
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                if (window == 0 || done == steps.size()) {
                    if (window != 0 && ending && !ended) {
                        ending(window);
                        ended = true;
                    }
                    return window != 0 && !ending;
                }
                const tBattleStep& step = steps[done];
                // What a step waits for is looked for in the output since it was sent, or,
                // for a step that sends nothing, since the step before was done.
                if (!sent) {
                    if (step.fSend) {
                        mark = output.size();
                        step.fSend(window);
                    }
                    sent = true;
                    return false;
                }
                if (!nTesting::TakeForeignScreenshot(window, last) || !step.fDone(output.substr(mark), last))
                    return false;
                if (step.fName != nullptr)
                    nTesting::SaveScreenshot(last, prefix + step.fName);
                if (fStoppedSeen) {
                    fStoppedSeen = false;
                    kill(ProbeProcessId(output), SIGCONT);
                }
                mark = output.size();
                ++done;
                sent = false;
                return done == steps.size() && !ending;
            },
            nTesting::SendCloseSignal);
        fSavedSettings = tree.ReadSettings();
        ASSERT_TRUE(fRun.fStarted);
        const std::string stuck = done < steps.size() && last.fWidth > 0
                                      ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + std::to_string(done))
                                      : std::string();
        ASSERT_EQ(done, steps.size()) << "step " << done << " not done (last screen: " << stuck << ")\n"
                                      << fRun.fOutput;
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
        if (ending)
            EXPECT_FALSE(fRun.fCloseSent) << "the program did not end by itself\n" << fRun.fOutput;
    }

    // The process id the probe prints first; 0 before it has.
    static int ProbeProcessId(const std::string& output)
    {
        const size_t at = output.find("pid ");
        return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 4);
    }

    // The PNGs' names begin with it.
    const char* fPngPrefix = "Quorvane2Battle";
    tRunResult fRun;
    // The tree's VQX.INI once the run has ended.
    std::string fSavedSettings;
    bool fStoppedSeen = false;
};

}  // namespace nProgramTest

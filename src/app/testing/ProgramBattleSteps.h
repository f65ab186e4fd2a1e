#pragma once
// Test support: the battle probe driven along the mission road in steps. A step sends a
// key or a click once the step before is done, and is done when the probe's output since
// it was sent (or since the step before, for a step that sends nothing) and the window's
// frame show what it waits for; a named step keeps the frame that ended it as a PNG.
// The probe stops itself on the battle screen's second frame and goes on once the step
// that saw it stopped is done.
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

inline size_t CountOf(const std::string& output, const std::string& text)
{
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

class tProgramBattleSteps : public tProgramViewTest {
protected:
    // From the intro to the running battle of the probe's mission: a key to the main
    // menu, its "Skirmish", the set-up menu's "Continue" (the cover, where the probe
    // stops), then the battle's start.
    std::vector<tBattleStep> ToTheRunningBattle()
    {
        return {
            {nullptr, [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
             [](const std::string&, const nTesting::tScreenshot& shot) {
                 return Near(shot.At(X(600), Y(40)), 0x102040);
             }},
            {nullptr, [&](uint64_t) { fInput.mPressKey("a"); },
             [](const std::string&, const nTesting::tScreenshot& shot) { return ShowsMainMenu(shot); }},
            {nullptr, [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
             [](const std::string&, const nTesting::tScreenshot& shot) { return ShowsSetupMenu(shot); }},
            {nullptr, [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
             [&](const std::string& output, const nTesting::tScreenshot& shot) {
                 if (output.find("state tactical\nstopped\n") == std::string::npos ||
                     !Near(shot.At(8, 8), kBattleCover))
                     return false;
                 fStoppedSeen = true;
                 return true;
             }},
            {nullptr, nullptr,
             [](const std::string& output, const nTesting::tScreenshot&) {
                 return output.find("battle running\n") != std::string::npos;
             }},
        };
    }

    // Runs the probe through the steps with the environment added, then closes its
    // window; every step was done and the program ended with status 0. The PNGs are
    // named by the prefix, the view and the run.
    void RunSteps(const char* prefix, const std::vector<std::string>& environment, const char* run,
                  const std::vector<tBattleStep>& steps)
    {
        const tProgramTree tree(kBattleProbeProgram);
        tree.WriteSettings(fSettings);
        const std::string names = std::string(prefix) + "_" + GetParam().fName + "_" + run + "_";
        size_t done = 0;
        size_t mark = 0;
        bool sent = false;
        fStoppedSeen = false;
        nTesting::tScreenshot last;
        std::vector<std::string> changes = environment;
        changes.push_back("LSAN_OPTIONS=detect_leaks=0");
        fRun = RunProgram(
            tree, changes,
            [&](const std::string& output) {
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                if (window == 0 || done == steps.size())
                    return window != 0;
                const tBattleStep& step = steps[done];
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
                    nTesting::SaveScreenshot(last, names + step.fName);
                if (fStoppedSeen) {
                    fStoppedSeen = false;
                    const size_t pid = output.find("pid ");
                    kill(std::atoi(output.c_str() + pid + 4), SIGCONT);
                }
                mark = output.size();
                sent = false;
                return ++done == steps.size();
            },
            nTesting::SendCloseSignal);
        ASSERT_TRUE(fRun.fStarted);
        const std::string stuck = done < steps.size() && last.fWidth > 0
                                      ? nTesting::SaveScreenshot(last, names + "waitingFor_" + std::to_string(done))
                                      : std::string();
        ASSERT_EQ(done, steps.size()) << "step " << done << " not done (last screen: " << stuck << ")\n"
                                      << fRun.fOutput;
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    }

    tRunResult fRun;
    bool fStoppedSeen = false;
};

}  // namespace nProgramTest

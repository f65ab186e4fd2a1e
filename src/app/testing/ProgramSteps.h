#pragma once
// Test support: a program run as a road of steps. The game program (or a test copy of
// it) runs in a tree of its own under the virtual display, once for each view; each step
// sends a key or click by the X server's own input once the step before was done, and is
// done by the program's output since it was sent and the window's frame, which is kept as
// a PNG when the step has a name. The run fails at the first step not done, naming it.
#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nProgramTest {

// One step of a run: what it sends (once the step before was done) and when it is done,
// by the output since it was sent (or since the step before, for one that sends nothing)
// and the window's frame. A step with a name keeps the frame that ended it as a PNG.
struct tStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const std::string& output, const nTesting::tScreenshot& shot)> fDone;
};

// Whether the output holds the text, and how many times.
bool Holds(const std::string& output, const std::string& text);
size_t Count(const std::string& output, const std::string& text);

// The process id the battle probe prints first; 0 before it has.
int ProbeProcessId(const std::string& output);

class tProgramStepsTest : public tProgramViewTest {
protected:
    // The PNGs of a run are named after the prefix, the view, the run and the step.
    explicit tProgramStepsTest(const char* shotPrefix) : fShotPrefix(shotPrefix) {}

    // From the intro to the set-up menu: a key to the main menu, its "Skirmish".
    std::vector<tStep> ToTheSetupMenu();

    // Runs the program through the steps, each step's frame kept as a PNG, then closes
    // its window; every step was done and the program ended with status 0. A probe that
    // has stopped itself (a step sets fStoppedSeen) goes on once the step after which it
    // stopped is done. With an ending, that is sent once the steps are done instead, and
    // the program ends by itself. The run's output and end are in fRun, the settings the
    // program left in fSavedSettings. Each step is waited for within the bound, counted
    // from the step before (the first from the start, the ending's own end from the last
    // step): a loaded machine slows the whole road down, only a hung step stops it.
    void RunSteps(const char* program, const std::vector<std::string>& environment, const char* run,
                  const std::vector<tStep>& steps, const std::function<void(uint64_t window)>& ending = nullptr,
                  std::chrono::seconds bound = std::chrono::seconds(60));

    tRunResult fRun;
    std::string fSavedSettings;
    bool fStoppedSeen = false;
    // Changes the run's tree before the program starts; none unless set.
    std::function<void(const tProgramTree& tree)> fPrepareTree;
    // When set, a run that stopped before its last step and whose output this takes for a
    // battle the player lost before the steps were through (a game's outcome, not a
    // fault: a fight the test cannot decide) is played again in a new program, at most
    // kPlays runs in all.
    std::function<bool(const std::string& output)> fPlayAgain;
    static constexpr int32_t kPlays = 3;

private:
    const char* fShotPrefix;
};

}  // namespace nProgramTest

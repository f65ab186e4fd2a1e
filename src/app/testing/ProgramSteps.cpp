/*
 * Plays a list of steps against a running program and checks how the run ends. RunSteps hands
 * RunProgram a condition that is called repeatedly; each call is one look, which sends the current
 * step's input, tests whether that step is done, or just waits. The condition returns true to have
 * the program closed, and the locals it captures carry the state from look to look.
 */
#include "app/testing/ProgramSteps.h"

#include "app/testing/ProgramScreenPoints.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>

namespace nProgramTest {

bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

size_t Count(const std::string& output, const std::string& text)
{
    size_t count = 0;
    // Going on one character after each match counts overlapping ones too: "aa" is found twice in
    // "aaa".
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

int ProbeProcessId(const std::string& output)
{
    const size_t at = output.find("pid ");
    // Skips the marker's four characters; atoi stops at the first non-digit after the number.
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 4);
}

std::vector<tStep> tProgramStepsTest::ToTheSetupMenu()
{
    using nTesting::tScreenshot;
    // The lambdas use the fixture's fInput, so the steps must not outlive the fixture. The unnamed
    // first step leaves no PNG; it moves the pointer to window point (140, 210) and waits for the
    // backdrop's colour at (680, 100).
    return {
        {nullptr, [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
         [](const std::string&, const tScreenshot& shot) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
        {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); },
         [](const std::string&, const tScreenshot& shot) { return ShowsMainMenu(shot); }},
        {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
         [](const std::string&, const tScreenshot& shot) { return ShowsSetupMenu(shot); }},
    };
}

void tProgramStepsTest::RunSteps(const char* program, const std::vector<std::string>& environment, const char* run,
                                 const std::vector<tStep>& steps, const std::function<void(uint64_t window)>& ending,
                                 std::chrono::seconds bound)
{
    const std::string prefix = std::string(fShotPrefix) + "_" + GetParam().fName + "_" + run + "_";
    size_t done = 0;
    bool stalled = false;
    nTesting::tScreenshot last;
    // Only a lost play loops again, and play number kPlays cannot be marked lost, so the loop ends
    // there at the latest.
    for (int32_t play = 1;; ++play) {
        const tProgramTree tree(program);
        tree.WriteSettings(fSettings);
        if (fPrepareTree)
            fPrepareTree(tree);
        done = 0;
        bool lost = false;
        size_t mark = 0;
        bool sent = false;
        bool ended = false;
        // Each step's hang guard: the looks at the program since the step before, one every
        // 50 ms of waiting.
        const int64_t looksPerStep = bound / std::chrono::milliseconds(50);
        // With the default 60 seconds a step has 1200 looks; the next one counts as a stall.
        int64_t looks = 0;
        stalled = false;
        fStoppedSeen = false;
        last = nTesting::tScreenshot();
        std::vector<std::string> changes = environment;
        changes.push_back("LSAN_OPTIONS=detect_leaks=0");
        fRun = RunProgram(
            tree, changes,
            [&](const std::string& output) {
                if (++looks > looksPerStep) {
                    stalled = true;
                    return true;
                }
                if (done < steps.size() && fPlayAgain && play < kPlays && fPlayAgain(output)) {
                    lost = true;
                    return true;
                }
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                // Without a window there is nothing to send to, so this waits for another look.
                // With all steps done, the ending is sent a single time and the looks go on under
                // the same guard; without an ending the run is closed here.
                if (window == 0 || done == steps.size()) {
                    if (window != 0 && ending && !ended) {
                        ending(window);
                        ended = true;
                    }
                    return window != 0 && !ending;
                }
                const tStep& step = steps[done];
                // What a step waits for is looked for in the output since it was sent, or,
                // for a step that sends nothing, since the step before was done.
                if (!sent) {
                    if (step.fSend) {
                        // Taken before sending, so that output the input causes at once still
                        // counts for this step.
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
                // The probe is woken after the frame is saved. Its pid is sought in the whole
                // output, as that line may lie before mark.
                if (fStoppedSeen) {
                    fStoppedSeen = false;
                    kill(ProbeProcessId(output), SIGCONT);
                }
                mark = output.size();
                ++done;
                sent = false;
                looks = 0;
                return done == steps.size() && !ending;
            },
            nTesting::SendCloseSignal, bound * static_cast<int64_t>(steps.size() + 2));
        // Read now, because the tree goes out of scope at the end of this play.
        fSavedSettings = tree.ReadSettings();
        if (!lost)
            break;
        std::cout << "run " << run << ": the battle was lost before its last step (step " << done << "); played again"
                  << std::endl;
    }
    // Only the last play is judged. A failed ASSERT leaves this function, but the calling test
    // goes on.
    ASSERT_TRUE(fRun.fStarted);
    const std::string stuck = done < steps.size() && last.fWidth > 0
                                  ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + std::to_string(done))
                                  : std::string();
    ASSERT_EQ(done, steps.size()) << "step " << done << " ("
                                  << (done < steps.size() && steps[done].fName ? steps[done].fName : "unnamed")
                                  << ") not done" << (stalled ? " within the bound" : "") << " (last screen: " << stuck
                                  << ")\n"
                                  << fRun.fOutput;
    EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
    EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    // A stall after the last step passes the check of done and shows up here, because the stall
    // had the program closed.
    if (ending)
        EXPECT_FALSE(fRun.fCloseSent) << "the program did not end by itself\n" << fRun.fOutput;
}

}  // namespace nProgramTest

// The game program on the sample data tree under the virtual display, driven by the X
// server's own input from the intro to the quick battle: the main menu's "Skirmish" to
// the set-up menu, whose "Continue" starts the quick battle, whose map pushes the battle
// screen "tactical". The battle screen shows its cover until the battle runs, then the
// view. In the test copy Quorvane2BattleProbe, which prints the current state, the pause
// depth and each event the battle screen dispatches, keys and clicks become the battle's
// commands. The skirmish screen's "Start Battle" leads there too. Closing the window ends
// the program with status 0. Each screen is read back from the X server, checked at known
// points and kept as a PNG.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <utility>
#include <string>
#include <vector>

#include "app/testing/ProgramRunTestSupport.h"
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "platform/Window.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace nProgramBattleTest {

namespace {

using nTesting::tScreenshot;

using nProgramTest::ButtonAt;
using nProgramTest::Near;
using nProgramTest::X;
using nProgramTest::Y;

// The battle's cover: the sample cast's deep blue field at the window's top left corner.
constexpr uint32_t kCover = 0x081020;
constexpr int32_t kCoverPoints[2][2] = {{8, 8}, {56, 56}};
// The battle view: its clear colour.
constexpr uint32_t kViewClear = 0x000000;

bool MainMenu(const tScreenshot& shot) { return ButtonAt(shot, 230, 90) && !ButtonAt(shot, 230, 420); }

bool SetupMenu(const tScreenshot& shot) { return ButtonAt(shot, 230, 390) && ButtonAt(shot, 230, 420); }

bool ShowsAtCoverPoints(const tScreenshot& shot, uint32_t rgb)
{
    for (const auto& point : kCoverPoints)
        if (!Near(shot.At(point[0], point[1]), rgb))
            return false;
    return true;
}

// One step of a run: what it sends (once the step before was done) and when it is done,
// by the output since it was sent (or since the step before, for one that sends nothing)
// and the window's frame. A step with a name keeps the frame that ended it as a PNG.
struct tStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const std::string& output, const tScreenshot& shot)> fDone;
};

bool Holds(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

size_t Count(const std::string& output, const std::string& text)
{
    size_t count = 0;
    for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
        ++count;
    return count;
}

// The process id the probe prints first; 0 before it has.
int ProbeProcessId(const std::string& output)
{
    const size_t at = output.find("pid ");
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 4);
}

// A line of the probe's for an event the battle screen dispatched: its code, then its
// place when one is given.
std::string Command(const char* code, std::optional<std::pair<int32_t, int32_t>> place = std::nullopt)
{
    return std::string("cmd ") + code + " " +
           (place ? ".* " + std::to_string(place->first) + " " + std::to_string(place->second) + "\n" : "");
}

class ProgramBattle : public nProgramTest::tProgramViewTest {
protected:
    // From the intro to the set-up menu: a key to the main menu, its "Skirmish".
    std::vector<tStep> ToTheSetupMenu()
    {
        return {
            {nullptr, [&](uint64_t window) { fInput.mMoveTo(window, X(60), Y(150)); },
             [](const std::string&, const tScreenshot& shot) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
            {"SelectGame", [&](uint64_t) { fInput.mPressKey("a"); },
             [](const std::string&, const tScreenshot& shot) { return MainMenu(shot); }},
            {"CS_setup", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
             [](const std::string&, const tScreenshot& shot) { return SetupMenu(shot); }},
        };
    }

    // "Continue" in the probe: the battle screen's Enter has covered the window when the
    // probe stops itself; it goes on once the frame is read.
    tStep ContinueToTheCover()
    {
        return {"battle-cover", [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
                [&](const std::string& output, const tScreenshot& shot) {
                    if (!Holds(output, "state tactical\nstopped\n") || !ShowsAtCoverPoints(shot, kCover))
                        return false;
                    fStoppedSeen = true;
                    return true;
                }};
    }

    // The view's clear colour where the cover was, once the line is printed.
    static tStep ViewAfter(const char* name, const char* line)
    {
        return {name, nullptr, [line](const std::string& output, const tScreenshot& shot) {
                    return Holds(output, line) && ShowsAtCoverPoints(shot, kViewClear) && !SetupMenu(shot);
                }};
    }

    // A key or click and the probe's line it is to give (a regular expression).
    tStep Gives(std::function<void(uint64_t)> send, const std::string& line)
    {
        return {nullptr, std::move(send), [line](const std::string& output, const tScreenshot&) {
                    return std::regex_search(output, std::regex(line));
                }};
    }

    // Runs the program through the steps, each step's frame kept as a PNG, then closes
    // its window; every step was done and the program ended with status 0. A probe that
    // has stopped itself goes on once the step after which it stopped is done.
    void RunSteps(const char* program, const std::vector<std::string>& environment, const char* run,
                  const std::vector<tStep>& steps)
    {
        const nProgramTest::tProgramTree tree(program);
        tree.WriteSettings(fSettings);
        const std::string prefix = std::string("Quorvane2Battle_") + GetParam().fName + "_" + run + "_";
        size_t done = 0;
        size_t mark = 0;
        bool sent = false;
        fStoppedSeen = false;
        tScreenshot last;
        std::vector<std::string> changes = environment;
        changes.push_back("LSAN_OPTIONS=detect_leaks=0");
        fRun = nProgramTest::RunProgram(
            tree, changes,
            [&](const std::string& output) {
                const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
                if (window == 0 || done == steps.size())
                    return window != 0;
                const tStep& step = steps[done];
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
                return done == steps.size();
            },
            nTesting::SendCloseSignal);
        ASSERT_TRUE(fRun.fStarted);
        const std::string stuck = done < steps.size() && last.fWidth > 0
                                      ? nTesting::SaveScreenshot(last, prefix + "waitingFor_" + std::to_string(done))
                                      : std::string();
        ASSERT_EQ(done, steps.size()) << "step " << done << " not done (last screen: " << stuck << ")\n"
                                      << fRun.fOutput;
        EXPECT_TRUE(fRun.fExited) << fRun.fOutput;
        EXPECT_EQ(fRun.fExitCode, 0) << fRun.fOutput;
    }

    nProgramTest::tRunResult fRun;
    bool fStoppedSeen = false;
};

// The game program: "Continue" on the set-up menu starts the quick battle, whose map
// brings the battle screen; it shows the battle's view in place of the menu.
TEST_P(ProgramBattle, TheQuickBattleLeavesTheSetupMenuForTheBattleView)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back({"battle-view", [&](uint64_t window) { fInput.mClick(window, X(250), Y(190)); },
                     [](const std::string&, const tScreenshot& shot) {
                         return !SetupMenu(shot) && ShowsAtCoverPoints(shot, kViewClear) &&
                                Near(shot.At(X(232), Y(208)), kViewClear);
                     }});
    RunSteps(nProgramTest::kGameProgram, {}, "quick", steps);
}

// In the probe: the quick battle enters "tactical", whose Enter covers the window; the
// cover goes after two frames and the battle waits for its start, twice alike.
TEST_P(ProgramBattle, TheQuickBattleEntersTheBattleScreenUnderItsCoverAlikeTwice)
{
    for (const char* run : {"quick", "quickAgain"}) {
        std::vector<tStep> steps = ToTheSetupMenu();
        steps.push_back(ContinueToTheCover());
        steps.push_back(ViewAfter("battle-waiting", ""));
        RunSteps(nProgramTest::kBattleProbeProgram, {}, run, steps);
        if (HasFatalFailure())
            return;
        EXPECT_FALSE(Holds(fRun.fOutput, "battle running")) << fRun.fOutput;
    }
}

// In the probe on the mission road: the battle runs, then each key or click becomes the
// command it is bound to, a click at its place. (Until the battle interface lays the
// screen out, the view is the whole window.)
TEST_P(ProgramBattle, KeysAndClicksBecomeTheBattleCommandsOnTheMissionRoad)
{
    const auto key = [&](const char* name) { return [this, name](uint64_t) { fInput.mPressKey(name); }; };
    // Shift held: the battle screen has seen its key (a key it passes on as it came).
    const tStep shiftDown = Gives([&](uint64_t) { fInput.mKeyDown("Shift_L"); }, "cmd 0x100 283 ");
    const tStep shiftUp = {nullptr, [&](uint64_t) { fInput.mKeyUp("Shift_L"); },
                           [](const std::string&, const tScreenshot&) { return true; }};
    const auto click = [&](int32_t x, int32_t y, int button) {
        return [this, x, y, button](uint64_t window) { fInput.mClick(window, x, y, button); };
    };
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back(ContinueToTheCover());
    steps.push_back(ViewAfter("battle-started", "battle running\n"));
    steps.push_back(Gives(key("F1"), Command("0x10030 0")));
    steps.push_back(shiftDown);
    steps.push_back(Gives(key("F1"), Command("0x1014F")));
    steps.push_back(shiftUp);
    steps.push_back(Gives(key("Pause"), "pause 1\n"));
    steps.push_back(Gives(key("Pause"), "pause 0\n"));
    // Page Up held: its command each frame while held.
    steps.push_back({nullptr, [&](uint64_t) { fInput.mKeyDown("Prior"); },
                     [](const std::string& output, const tScreenshot&) { return Count(output, "cmd 0x1000C ") >= 3; }});
    steps.push_back({nullptr, [&](uint64_t) { fInput.mKeyUp("Prior"); },
                     [](const std::string&, const tScreenshot&) { return true; }});
    steps.push_back(Gives(key("F1"), Command("0x10030 0")));
    // None after it was let go: from one F1 to the next.
    steps.push_back({nullptr, key("F1"), [](const std::string& output, const tScreenshot&) {
                         return Holds(output, "cmd 0x10030 0 ") && !Holds(output, "cmd 0x1000C");
                     }});
    steps.push_back(Gives(click(400, 300, 1), Command("0x10023", {{400, 300}})));
    steps.push_back(shiftDown);
    steps.push_back(Gives(click(420, 310, 1), Command("0x10024", {{420, 310}})));
    steps.push_back(shiftUp);
    steps.push_back(Gives(click(380, 290, 3), Command("0x10027", {{380, 290}})));
    steps.push_back(Gives(key("Escape"), Command("0x10002")));
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "mission", steps);
}

// In the probe: the set-up menu's "Skirmish", one click, to the skirmish screen; its
// "Customize" to the custom scene, whose "Start Battle" hands the sample mission over to
// the battle screen: "tactical" under its cover, then its view. The window closed there
// ends the program with status 0.
TEST_P(ProgramBattle, TheSkirmishScreensStartBattleEntersTheBattleScreen)
{
    std::vector<tStep> steps = ToTheSetupMenu();
    steps.push_back({"skirmish", [&](uint64_t window) { fInput.mClick(window, X(250), Y(130)); },
                     [](const std::string& output, const tScreenshot& shot) {
                         return Holds(output, "state skirmish\n") && ButtonAt(shot, 20, 260) &&
                                ButtonAt(shot, 220, 260);
                     }});
    steps.push_back({"skirmish-missions", [&](uint64_t window) { fInput.mClick(window, X(240), Y(270)); },
                     [](const std::string&, const tScreenshot& shot) {
                         return ButtonAt(shot, 10, 440) && !ButtonAt(shot, 220, 260);
                     }});
    steps.push_back({"skirmish-cover", [&](uint64_t window) { fInput.mClick(window, X(40), Y(448)); },
                     [&](const std::string& output, const tScreenshot& shot) {
                         if (!Holds(output, "state tactical\nstopped\n") || !ShowsAtCoverPoints(shot, kCover))
                             return false;
                         fStoppedSeen = true;
                         return true;
                     }});
    steps.push_back({"tactical", nullptr, [](const std::string&, const tScreenshot& shot) {
                         return ShowsAtCoverPoints(shot, kViewClear) && !ButtonAt(shot, 10, 440);
                     }});
    RunSteps(nProgramTest::kBattleProbeProgram, {}, "skirmish", steps);
}

INSTANTIATE_TEST_SUITE_P(Views, ProgramBattle, nProgramTest::ProgramViews(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleTest

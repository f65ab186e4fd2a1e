#include "app/testing/SkirmishRoad.h"

#include "app/testing/ProgramScreenPoints.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <signal.h>
#include <string>
#include <utility>

namespace nProgramTest {

namespace nSkirmishRoad {

namespace {

using nTesting::tScreenshot;

// The advanced line-up ("CustomSkirmishADV"): the first computer side's hand-picked
// ships in place of the five sides' races and teams.
bool AdvancedLineUp(const tScreenshot& shot)
{
    return ButtonAt(shot, 10, 150) && ButtonAt(shot, 10, 250) && ButtonAt(shot, 10, 310) && ButtonAt(shot, 10, 440) &&
           !ButtonAt(shot, 200, 250);
}

// The vessel browser: its hull buttons and its way back.
bool VesselBrowser(const tScreenshot& shot)
{
    return ButtonAt(shot, 36, 408) && ButtonAt(shot, 226, 408) && ButtonAt(shot, 440, 440) && !ButtonAt(shot, 450, 140);
}

// Where the line-up names the player's empire and the first computer side's (the images
// of the empires' names, white capitals after the empire's colour), and where it shows the
// first computer side's team number.
constexpr int32_t kPlayerEmpireName[2] = {562, 149};
constexpr int32_t kFirstSideEmpireName[2] = {104, 259};
constexpr int32_t kRaceNameWidth = 72;
constexpr int32_t kRaceNameHeight = 10;
constexpr int32_t kFirstSideTeam[2] = {282, 259};
constexpr int32_t kTeamWidth = 16;
constexpr int32_t kTeamHeight = 10;

// Text in the scene's rectangle: a pixel of the captions' white.
bool TextIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (Near(shot.At(x, y), 0xFFFFFF))
                return true;
    return false;
}

bool Holds(const std::string& output, const std::string& text)
{
    return output.find(text) != std::string::npos;
}

// The probe whose process id its output's first line gives goes on.
void Continue(const std::string& output)
{
    const size_t at = output.find("pid ");
    const int id = at == std::string::npos ? 0 : std::atoi(output.c_str() + at + 4);
    if (id > 0)
        kill(id, SIGCONT);
}

}  // namespace

}  // namespace nSkirmishRoad

std::function<void(uint64_t)> RoadClick(nTesting::tFakeInput& input, int32_t sceneX, int32_t sceneY)
{
    return [&input, sceneX, sceneY](uint64_t window) { input.mClick(window, X(sceneX), Y(sceneY)); };
}

std::function<void(uint64_t)> RoadKey(nTesting::tFakeInput& input, const char* name)
{
    return [&input, name](uint64_t) { input.mPressKey(name); };
}

bool BattleView(const nTesting::tScreenshot& shot)
{
    if (ButtonAt(shot, 10, 150) || ButtonAt(shot, 200, 250) || ButtonAt(shot, 20, 260))
        return false;
    for (const auto& point : kBattleViewPoints)
        if (Near(shot.At(point[0], point[1]), kBattleCover) || Near(shot.At(point[0], point[1]), kButtonFace))
            return false;
    return true;
}

bool Differs(const nTesting::tScreenshot& before, const nTesting::tScreenshot& after, int32_t left, int32_t top,
             int32_t width, int32_t height)
{
    if (before.fWidth != after.fWidth || before.fHeight != after.fHeight)
        return true;
    for (int32_t y = Y(top); y < Y(top + height); ++y)
        for (int32_t x = X(left); x < X(left + width); ++x)
            if (!Near(before.At(x, y), after.At(x, y)))
                return true;
    return false;
}

std::vector<tRoadStep> SkirmishRoadToTheBattle(nTesting::tFakeInput& input)
{
    using namespace nSkirmishRoad;
    using nTesting::tScreenshot;
    std::vector<tRoadStep> steps = SkirmishRoadThroughTheLineUp(input);
    const std::vector<tRoadStep> battle = {
        {"tactical", RoadClick(input, kStartBattle[0], kStartBattle[1]),
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot); }},
        // Once the battle runs, the player's ship in the view.
        {"battle", nullptr,
         [](const tScreenshot& shot, const tScreenshot&) { return BattleView(shot) && ShowsShipInTheView(shot); }},
    };
    steps.insert(steps.end(), battle.begin(), battle.end());
    return steps;
}

std::vector<tRoadStep> SkirmishRoadThroughTheLineUp(nTesting::tFakeInput& input, bool playerShip)
{
    using namespace nSkirmishRoad;
    using nTesting::tScreenshot;
    const auto click = [&input](int32_t x, int32_t y) { return RoadClick(input, x, y); };
    // The line-up once the player's race was changed (shared by the two steps that read it).
    const auto raceShown = std::make_shared<tScreenshot>();
    std::vector<tRoadStep> steps = ToTheSkirmishScreen(input);
    const std::vector<tRoadStep> lineUp = {
        // The line-up names the player's empire beside its button and the first computer
        // side's beside that side's, with the side's team number.
        {"Customize", click(240, 270),
         [](const tScreenshot& shot, const tScreenshot&) {
             return ShowsLineUp(shot) &&
                    TextIn(shot, kPlayerEmpireName[0], kPlayerEmpireName[1], kRaceNameWidth, kRaceNameHeight) &&
                    TextIn(shot, kFirstSideEmpireName[0], kFirstSideEmpireName[1], kRaceNameWidth, kRaceNameHeight) &&
                    TextIn(shot, kFirstSideTeam[0], kFirstSideTeam[1], kTeamWidth, kTeamHeight);
         }},
        // The drill, the list's second row: its briefing replaces the first mission's.
        {"PatrolDrill", click(40, 35),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return ShowsLineUp(shot) && Differs(before, shot, 340, 10, 290, 60);
         }},
        // Another race: the first ship slot shows a class of that race.
        {"PlayerRace", click(460, 150),
         [raceShown](const tScreenshot& shot, const tScreenshot& before) {
             *raceShown = shot;
             return ShowsLineUp(shot) && Differs(before, shot, 200, 154, 120, 20) &&
                    Differs(before, shot, kPlayerEmpireName[0], kPlayerEmpireName[1], kRaceNameWidth, kRaceNameHeight);
         }},
        {"VesselLibrary", click(20, 160),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        // The frigates' page, and its class taken into the slot: the slot shows its name.
        {"Frigate", click(46, 418),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return VesselBrowser(shot) && Differs(before, shot, 36, 56, 280, 262);
         }},
        {"ShipChosen", click(450, 418),
         [raceShown](const tScreenshot& shot, const tScreenshot&) {
             return ShowsLineUp(shot) && Differs(*raceShown, shot, 200, 154, 120, 20);
         }},
        // The first computer side's next race: its name beside the button changes.
        {"ComputerRace", click(20, 260),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return ShowsLineUp(shot) && Differs(before, shot, kFirstSideEmpireName[0], kFirstSideEmpireName[1],
                                                 kRaceNameWidth, kRaceNameHeight);
         }},
        // Its next team: the number beside the team button changes (the button itself is
        // lit under the pointer). The drill closes the teams above 1, so that was the
        // player's team 0: once more gives the side its own team 1 again.
        {"ComputerTeam", click(210, 260),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return Differs(before, shot, kFirstSideTeam[0], kFirstSideTeam[1], kTeamWidth, kTeamHeight);
         }},
        {"ComputerTeamAgain", click(210, 260),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return Differs(before, shot, kFirstSideTeam[0], kFirstSideTeam[1], kTeamWidth, kTeamHeight);
         }},
        // The advanced line-up, and two ships of the computer side's race hand-picked for it:
        // each slot shows its class.
        {"Advanced", click(440, 450), [](const tScreenshot& shot, const tScreenshot&) { return AdvancedLineUp(shot); }},
        {"ComputerShip1", click(20, 260),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        {"ComputerShip1Chosen", click(450, 418),
         [](const tScreenshot& shot, const tScreenshot&) {
             return AdvancedLineUp(shot) && TextIn(shot, 200, 254, 120, 20);
         }},
        {"ComputerShip2", click(20, 290),
         [](const tScreenshot& shot, const tScreenshot&) { return VesselBrowser(shot); }},
        {"ComputerShip2Chosen", click(450, 418),
         [](const tScreenshot& shot, const tScreenshot&) {
             return AdvancedLineUp(shot) && TextIn(shot, 200, 284, 120, 20);
         }},
    };
    steps.insert(steps.end(), lineUp.begin(), lineUp.end());
    // Without the player's ship: its race, the browser, its page and its choice left out.
    if (!playerShip) {
        const auto named = [&steps](const char* name) {
            return std::find_if(steps.begin(), steps.end(),
                                [name](const tRoadStep& step) { return std::string(step.fName) == name; });
        };
        steps.erase(named("PlayerRace"), named("ShipChosen") + 1);
    }
    return steps;
}

std::vector<tRoadStep> ToTheSkirmishScreen(nTesting::tFakeInput& input)
{
    using namespace nSkirmishRoad;
    using nTesting::tScreenshot;
    return {
        {"startup", [&input](uint64_t window) { input.mMoveTo(window, X(60), Y(150)); },
         [](const tScreenshot& shot, const tScreenshot&) { return Near(shot.At(X(600), Y(40)), 0x102040); }},
        {"SelectGame", RoadKey(input, "a"),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsMainMenu(shot); }},
        {"CS_setup", RoadClick(input, 250, 130),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsSetupMenu(shot); }},
        {"skirmish", RoadClick(input, 250, 130),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsSkirmishScreen(shot); }},
    };
}

std::vector<tRoadStep> SkirmishRoadThroughTheBrowserAndBack(nTesting::tFakeInput& input)
{
    using namespace nSkirmishRoad;
    using nTesting::tScreenshot;
    // The browser's first page, showing its class.
    const auto classShown = std::make_shared<tScreenshot>();
    std::vector<tRoadStep> steps = ToTheSkirmishScreen(input);
    const std::vector<tRoadStep> browser = {
        {"Customize", RoadClick(input, 240, 270),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsLineUp(shot); }},
        {"VesselLibrary", RoadClick(input, 20, 160),
         [classShown](const tScreenshot& shot, const tScreenshot&) {
             *classShown = shot;
             return VesselBrowser(shot);
         }},
        {"Frigate", RoadClick(input, 46, 418),
         [](const tScreenshot& shot, const tScreenshot& before) {
             return VesselBrowser(shot) && Differs(before, shot, 36, 56, 280, 262);
         }},
        // The page before it again, showing its class as it did (not an empty page).
        {"Back", RoadClick(input, 450, 450),
         [classShown](const tScreenshot& shot, const tScreenshot&) {
             return VesselBrowser(shot) && !Differs(*classShown, shot, 36, 56, 280, 262);
         }},
        {"BackAgain", RoadClick(input, 450, 450),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsLineUp(shot); }},
    };
    steps.insert(steps.end(), browser.begin(), browser.end());
    return steps;
}

tRoadRun RunRoad(const std::string& settings, const std::string& prefix, const std::vector<tRoadStep>& steps,
                 int boundSeconds, const char* program, const std::function<void(const std::string& tree)>& prepare)
{
    const tProgramTree tree(program);
    tree.WriteSettings(settings);
    if (prepare)
        prepare(tree.Path());
    tRoadRun run;
    bool sent = false;
    nTesting::tScreenshot last;
    nTesting::tScreenshot before;
    run.fResult = RunProgram(
        tree, {"LSAN_OPTIONS=detect_leaks=0"},
        [&](const std::string& output) {
            // The probe stops itself once on the battle screen: it goes on until the battle
            // runs (a continue sent before it has stopped changes nothing; the next one
            // lets it go).
            if (nSkirmishRoad::Holds(output, "\nstopped\n") && !nSkirmishRoad::Holds(output, "\nbattle running\n"))
                nSkirmishRoad::Continue(output);
            const uint64_t window = nTesting::FindWindowByTitle("Quorvane Command");
            if (window == 0)
                return false;
            // Once every step is done, a probe that stopped itself is closed only after its
            // first lines of the running battle, its ships last among them, are out.
            if (run.fDone == steps.size()) {
                const size_t running = output.find("\nbattle running\n");
                return !nSkirmishRoad::Holds(output, "\nstopped\n") ||
                       (running != std::string::npos && output.find("\nships ", running) != std::string::npos);
            }
            const tRoadStep& step = steps[run.fDone];
            if (!sent) {
                if (step.fSend)
                    step.fSend(window);
                sent = true;
                return false;
            }
            if (!nTesting::TakeForeignScreenshot(window, last) || !step.fDone(last, before))
                return false;
            nTesting::SaveScreenshot(last, prefix + std::to_string(run.fDone) + "_" + step.fName);
            before = last;
            ++run.fDone;
            sent = false;
            // The close after the last step waits for the rule above, at the next look.
            return false;
        },
        nTesting::SendCloseSignal, std::chrono::seconds(boundSeconds));
    if (run.fDone < steps.size() && last.fWidth > 0)
        run.fStuck = nTesting::SaveScreenshot(last, prefix + "waitingFor_" + steps[run.fDone].fName);
    return run;
}

std::string RoadFaults(const tRoadRun& run, const std::vector<tRoadStep>& steps)
{
    const tRunResult& result = run.fResult;
    std::string faults;
    if (!result.fStarted)
        return "the program did not start\n";
    if (run.fDone < steps.size())
        faults +=
            std::string("step \"") + steps[run.fDone].fName + "\" not reached (last screen: " + run.fStuck + ")\n";
    if (nSkirmishRoad::Holds(result.fOutput, "refused"))
        faults += "a switch was refused\n";
    if (!result.fExited || result.fExitCode != 0)
        faults += "the program ended with status " + std::to_string(result.fExitCode) + " (signal " +
                  std::to_string(result.fSignal) + ")\n";
    return faults.empty() ? faults : faults + result.fOutput;
}

}  // namespace nProgramTest

#pragma once
// Test support: the skirmish road of the game program on the sample tree under the virtual
// display, as a player meets it, driven by the X server's own input: from the intro to the
// main menu, its "Skirmish" to the set-up menu, its "Skirmish" to the skirmish screen,
// whose "Customize" shows the line-up; there the sample drill is picked from the mission
// list, the player's race is changed and a frigate class chosen from the vessel browser,
// the first computer side is given another race, and in the advanced line-up two ships of
// that race are hand-picked for it; "Start Battle" hands the line-up over to the battle
// screen "tactical", which shows the battle's view with the player's ship. Each step waits
// for its screen (read back from the X server and checked at known points) and keeps it
// as a PNG; a run stops at the first step not reached.
#include "app/testing/ProgramRunTestSupport.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/ForeignWindowTestSupport.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nProgramTest {

// One step of a road: what it sends once the step before was done, and when it is done,
// by the frame (and the frame that ended the step before). Its name names the PNG of the
// frame that ended it.
struct tRoadStep {
    const char* fName;
    std::function<void(uint64_t window)> fSend;
    std::function<bool(const nTesting::tScreenshot& shot, const nTesting::tScreenshot& before)> fDone;
};

// A click at the scene's point and a key's press, as a step sends them.
std::function<void(uint64_t)> RoadClick(nTesting::tFakeInput& input, int32_t sceneX, int32_t sceneY);
std::function<void(uint64_t)> RoadKey(nTesting::tFakeInput& input, const char* name);

// The road from the intro to the battle's view with the player's ship ("battle").
std::vector<tRoadStep> SkirmishRoadToTheBattle(nTesting::tFakeInput& input);
// Its steps up to the advanced line-up ready for "Start Battle" (at kStartBattle); without
// playerShip the player keeps the first race and class (the race, browser and ship choice
// left out).
std::vector<tRoadStep> SkirmishRoadThroughTheLineUp(nTesting::tFakeInput& input, bool playerShip = true);
// The line-up's "Start Battle", in the scene.
inline constexpr int32_t kStartBattle[2] = {20, 450};
// Its first steps, from the intro through the main and set-up menus to the skirmish screen.
std::vector<tRoadStep> ToTheSkirmishScreen(nTesting::tFakeInput& input);
// From the line-up into the vessel browser, to the frigates' page, back to the page before
// it (showing its class) and back again to the line-up.
std::vector<tRoadStep> SkirmishRoadThroughTheBrowserAndBack(nTesting::tFakeInput& input);

// The battle's view: neither a front-end button nor the cover at the view's points.
bool BattleView(const nTesting::tScreenshot& shot);
// Some pixel of the scene's rectangle differs between the two frames.
bool Differs(const nTesting::tScreenshot& before, const nTesting::tScreenshot& after, int32_t left, int32_t top,
             int32_t width, int32_t height);

// How a road went: the steps done, the PNG of the last frame read while waiting for the
// first step not done (empty when every step was done), and the program's run.
struct tRoadRun {
    std::size_t fDone = 0;
    std::string fStuck;
    tRunResult fResult;
};

// Runs the game program (or its probe copy, kBattleProbeProgram, which is let go on each
// time it stops itself on the battle screen) in a tree of its own with the settings
// through the steps, each step's frame kept as a PNG named by the prefix, the step's
// number and name; once every step is done (and a probe that stopped itself has printed
// its first lines of the running battle), or the bound (in seconds) has passed, its
// window is closed by SIGTERM. A prepare given changes the tree (its folder) before the run.
tRoadRun RunRoad(const std::string& settings, const std::string& prefix, const std::vector<tRoadStep>& steps,
                 int boundSeconds = 60, const char* program = kGameProgram,
                 const std::function<void(const std::string& tree)>& prepare = {});

// What is wrong with a road's run (empty: nothing): a step not reached (named, with the
// last screen and the program's output), a refused switch, or an end other than status 0.
std::string RoadFaults(const tRoadRun& run, const std::vector<tRoadStep>& steps);

}  // namespace nProgramTest

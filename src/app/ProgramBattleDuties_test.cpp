// The duty panels in the real program: the probe on the mission road ("Intercept", the
// player's heavy cruiser against the mission's computer ships; for the repairs the
// tutorial "Damage Control", which damages the cruiser) under the virtual display,
// at 800 x 600, driven by X clicks at the panels' places in the duty area (its scenes at
// (0, 60) of the layout). A click on an officer button opens its panel; the panel's
// toggles and radios post their commands and the ship follows: point defence puts every
// beam into its point-defence mode, the tractor radio sets the defensive beams, the helm's
// toggle the erratic manoeuvres and its speed bar the ship's speed; the engineering
// schematic shows the hull, the buttons of whole systems hidden, and the weapons panel
// the beam buttons; opening the energy panel changes none of the ship's priorities,
// dragging its engines' slider changes theirs. Each screen is read back from the X
// server and kept as a PNG. A suite of its own, once per view: the battle suites are long.
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleDutiesTest {

namespace {

using nProgramTest::Near;
using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The body of the area frames.
constexpr uint32_t kFrameBody = 0x101821;

using tPoint = std::pair<int32_t, int32_t>;

// A window point inside a control of the duty area, 7 pixels into it from its corner at
// (x, y) of its panel.
constexpr tPoint InPanel(int32_t x, int32_t y)
{
    return {x + 7, y + 60 + 7};
}
// Inside an officer button, at (x, y) of the officer radio (at (6, 18) of the layout).
constexpr tPoint Officer(int32_t x, int32_t y)
{
    return {x + 6 + 7, y + 18 + 7};
}

// A control of the panel is drawn at each point (the frame's body does not show there).
bool DrawnAt(const tScreenshot& shot, std::initializer_list<tPoint> points)
{
    for (const auto& [x, y] : points)
        if (Near(shot.At(x, y), kFrameBody))
            return false;
    return true;
}

bool Holds(const std::string& output, const std::string& pattern)
{
    return std::regex_search(output, std::regex(pattern));
}

// The number of the last line that starts with the label; -1 without one.
int32_t Last(const std::string& output, const std::string& label)
{
    const size_t at = output.rfind("\n" + label);
    return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + 1 + label.size());
}

class ProgramBattleDuties : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleDuties() : tProgramBattleSteps("Quorvane2DutyToggles") {}

    // A click at the point, then the step's wait.
    tBattleStep Click(const char* name, tPoint at,
                      std::function<bool(const std::string& output, const tScreenshot& shot)> done)
    {
        return {name, [this, at](uint64_t window) { fInput.mClick(window, at.first, at.second); }, std::move(done)};
    }
    // A drag from one point to another, then the step's wait.
    tBattleStep Drag(const char* name, tPoint from, tPoint to,
                     std::function<bool(const std::string& output, const tScreenshot& shot)> done)
    {
        return {
            name,
            [this, from, to](uint64_t window) { fInput.mDrag(window, from.first, from.second, to.first, to.second); },
            std::move(done)};
    }
    void Run(const char* run, const std::vector<tBattleStep>& duties, const char* mission = "Intercept")
    {
        std::vector<tBattleStep> steps = ToTheRunningBattle();
        steps.insert(steps.end(), duties.begin(), duties.end());
        RunSteps(nProgramTest::kBattleProbeProgram, {std::string("QV_PROBE_MISSION=") + mission}, run, steps);
    }
};

// The defence panel: its point-defence toggle puts every beam into mode 12 and its
// tractor radio's second button sets one defensive beam; then the helm panel's erratic
// manoeuvres toggle. Each click posts its command once. Last the helm's speed bar: a
// click on its track at a quarter orders that speed, its thumb dragged on to three
// quarters a higher one, and the ship flies.
TEST_P(ProgramBattleDuties, TheDefenceAndHelmTogglesTheTractorRadioAndTheSpeedBarReachTheShip)
{
    // The speed bar's track from (12, 160) of the helm panel, 120 pixels long.
    constexpr tPoint kSpeedQuarter = {12 + 30, 60 + 160};
    constexpr tPoint kSpeedThreeQuarters = {12 + 90, 60 + 160};
    int32_t ordered = -1;
    Run("defence",
        {
            Click(nullptr, Officer(0, 18),
                  [](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "duty 0x10111\n") && DrawnAt(shot, {InPanel(8, 22)});
                  }),
            Click("a3-defense", InPanel(8, 22),
                  [](const std::string& output, const tScreenshot&) {
                      return Holds(output, "cmd 0x1004D ") && Holds(output, "defence 1( 12)+\n");
                  }),
            Click("a3-defense-tractor", InPanel(8 + 22, 44),
                  [](const std::string& output, const tScreenshot&) {
                      return Holds(output, "cmd 0x1005B ") && Holds(output, "tractors 1\n");
                  }),
            Click(nullptr, Officer(0, 0),
                  [](const std::string& output, const tScreenshot&) { return Holds(output, "duty 0x1010B\n"); }),
            Click("a3-helm-erratic", InPanel(8, 42),
                  [](const std::string& output, const tScreenshot&) {
                      return Holds(output, "cmd 0x10040 ") && Holds(output, "erratic 1\n");
                  }),
            Click(nullptr, kSpeedQuarter,
                  [&](const std::string& output, const tScreenshot&) {
                      ordered = Last(output, "desired speed ");
                      return ordered > 0;
                  }),
            Drag("a3-helm-speed", kSpeedQuarter, kSpeedThreeQuarters,
                 [&](const std::string& output, const tScreenshot&) {
                     return Last(output, "desired speed ") > ordered && Last(output, "ship speed ") > 0;
                 }),
        });
    if (HasFatalFailure())
        return;
    for (const char* command : {"cmd 0x1004D ", "cmd 0x1005B ", "cmd 0x10040 "})
        EXPECT_EQ(nProgramTest::Count(fRun.fOutput, command), 1u) << command << "\n" << fRun.fOutput;
    EXPECT_TRUE(Holds(fRun.fOutput, "defence 0( [0-9]+)+\n(.*\n)*defence 1( 12)+\n")) << fRun.fOutput;
}

// The engineering panel shows the cruiser's schematic, whose system buttons stay hidden
// while their systems are whole (the schematic offers only what needs repair); the
// weapons panel shows its beam buttons; opening the energy panel keeps the ship's
// priorities while it refreshes for two seconds of the battle. The engines' slider
// dragged to its right end gives them priority 0 (no power) at the panel's next update,
// dragged back to its left end the last (5) again.
TEST_P(ProgramBattleDuties, TheSystemButtonsTheWeaponButtonsAndTheEnergySliders)
{
    // The engines' slider: its track from (72, 46) of the panel, 60 pixels long, its
    // thumb centred on the track's point of the value (12 pixels a step of 0 to 5, for
    // priorities 5 to 0).
    constexpr tPoint kEngineSliderLeft = {72, 60 + 46};
    constexpr tPoint kEngineSliderRight = {72 + 60, 60 + 46};
    constexpr uint32_t kThumb = 0xE0A020;
    // The schematic's hull, and its sensors, transporter and tractor buttons, in window
    // points.
    constexpr tPoint kHull = {100, 134};
    constexpr tPoint kSensors = {44 + 7, 60 + 134 + 7};
    constexpr tPoint kTransporter = {70 + 7, 60 + 134 + 7};
    constexpr tPoint kTractor = {96 + 7, 60 + 134 + 7};
    const auto hidden = [](const tScreenshot& shot, std::initializer_list<tPoint> points) {
        for (const auto& [x, y] : points)
            if (!Near(shot.At(x, y), kFrameBody))
                return false;
        return true;
    };
    Run("engineer",
        {
            Click("a3-engineer", Officer(30, 0),
                  [&](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "duty 0x1010C\n") && DrawnAt(shot, {kHull}) &&
                             hidden(shot, {kSensors, kTransporter, kTractor});
                  }),
            Click("a3-weapons", Officer(120, 0),
                  [](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "duty 0x1010F\n") && DrawnAt(shot, {{8 + 8, 160 + 8}});
                  }),
            Click("a3-energy", Officer(120, 18),
                  [&](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "duty 0x10115\n") && DrawnAt(shot, {InPanel(72, 120)}) &&
                             nProgramTest::Count(output, "\ntime ") >= 2 &&
                             Near(shot.At(kEngineSliderLeft.first, kEngineSliderLeft.second), kThumb);
                  }),
            Drag("a3-energy-engines-low", kEngineSliderLeft, {kEngineSliderRight.first + 20, kEngineSliderRight.second},
                 [&](const std::string& output, const tScreenshot& shot) {
                     return Holds(output, "priorities 5 0 5 5 5\n") &&
                            Near(shot.At(kEngineSliderRight.first, kEngineSliderRight.second), kThumb);
                 }),
            Drag("a3-energy-engines-high", kEngineSliderRight, {kEngineSliderLeft.first - 20, kEngineSliderLeft.second},
                 [&](const std::string& output, const tScreenshot& shot) {
                     return Holds(output, "priorities 5 5 5 5 5\n") &&
                            Near(shot.At(kEngineSliderLeft.first, kEngineSliderLeft.second), kThumb);
                 }),
        });
    if (HasFatalFailure())
        return;
    const std::string& output = fRun.fOutput;
    const size_t energy = output.find("duty 0x10115\n");
    ASSERT_NE(energy, std::string::npos);
    // The first change after the panel opened is the drag's.
    EXPECT_EQ(output.find("priorities", energy), output.find("priorities 5 0 5 5 5\n", energy))
        << "the priorities changed once the energy panel opened\n"
        << output;
}

// The tutorial "Damage Control" starts the cruiser with its sensors and transporters
// damaged: the engineering panel's schematic shows their buttons in their pictures'
// colours (the tractor's, whole, stays hidden); a click on the sensors' button queues
// their repair, and the queue's first button shows the sensors' picture.
TEST_P(ProgramBattleDuties, InDamageControlAClickOnTheSensorsButtonQueuesTheirRepair)
{
    // The pictures' colours of the cast (the sensors' and the transporters' buttons).
    constexpr uint32_t kSensorsColour = 0x600098;
    constexpr uint32_t kTransporterColour = 0x20F070;
    constexpr tPoint kSensors = {44 + 7, 60 + 134 + 7};
    constexpr tPoint kTransporter = {70 + 7, 60 + 134 + 7};
    constexpr tPoint kTractor = {96 + 7, 60 + 134 + 7};
    // The repair queue's first button, at (44, 216) of the window (156 of the panel).
    constexpr tPoint kRepair1 = {44 + 8, 216 + 8};
    const auto colourAt = [](const tScreenshot& shot, tPoint at, uint32_t colour) {
        return Near(shot.At(at.first, at.second), colour);
    };
    Run("repair",
        {
            Click("a3-engineer", Officer(30, 0),
                  [&](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "duty 0x1010C\n") && colourAt(shot, kSensors, kSensorsColour) &&
                             colourAt(shot, kTransporter, kTransporterColour) && colourAt(shot, kTractor, kFrameBody) &&
                             !colourAt(shot, kRepair1, kSensorsColour);
                  }),
            Click("a3-repair", kSensors,
                  [&](const std::string& output, const tScreenshot& shot) {
                      return Holds(output, "repairs 1\n") && colourAt(shot, kRepair1, kSensorsColour);
                  }),
        },
        "Damage Control");
    if (HasFatalFailure())
        return;
    EXPECT_FALSE(Holds(fRun.fOutput, "repairs [2-9]")) << fRun.fOutput;
}

// Once per view: each view's half runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleDuties, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleDuties, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleDutiesTest

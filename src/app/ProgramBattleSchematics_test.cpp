// The ship schematics in the real program: the probe on the mission road ("Intercept", the
// player's heavy cruiser against the mission's computer ships) under the virtual display,
// at 800 x 600. The own schematic (area 5, the panel column's rows 440 to 520) shows the
// class's picture at once and powers up step by step, taking its weapons off line; then
// every weapon is selected and area 6 shows the multiple-weapons panel. A click on the
// first mount's button (a disruptor, where the probe places it) selects that weapon alone
// and area 6 shows its panel, whose first gauge fills as the weapon charges. The
// nearest-enemy key gives the
// target's schematic (area 7, rows 520 to 600) with the level the sensors know it at.
// Each screen is read back from the X server and kept as a PNG. A suite of its own, once
// per view: the battle suites are long.
#include "app/testing/ProgramBattleSteps.h"
#include "app/testing/ProgramScreenPoints.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace nProgramBattleSchematicsTest {

namespace {

using nProgramTest::Near;
using nProgramTest::tBattleStep;
using nTesting::tScreenshot;

// The body of the area frames.
constexpr uint32_t kFrameBody = 0x101821;
// The middle of the schematics' picture in areas 5 and 7 (the picture column's middle, 44
// rows into the area).
constexpr int32_t kPictureX = 100;
constexpr int32_t kArea5PictureY = 440 + 44;
constexpr int32_t kArea7PictureY = 520 + 44;

bool Holds(const std::string& output, const std::string& pattern)
{
    return std::regex_search(output, std::regex(pattern));
}

// Whether lines matching the patterns (each a whole line) come in this order, others
// between them; line by line, so that a long run's output costs no deep matching.
bool LinesInOrder(const std::string& output, const std::vector<std::string>& patterns)
{
    size_t next = 0;
    std::istringstream lines(output);
    for (std::string line; next < patterns.size() && std::getline(lines, line);)
        if (std::regex_match(line, std::regex(patterns[next])))
            ++next;
    return next == patterns.size();
}

// Pixels of the frame's body among the points around the picture's middle: the picture
// covers them.
bool PictureShown(const tScreenshot& shot, int32_t y)
{
    int32_t covered = 0;
    for (int32_t dy = -6; dy <= 6; dy += 3)
        for (int32_t dx = -6; dx <= 6; dx += 3)
            covered += Near(shot.At(kPictureX + dx, y + dy), kFrameBody) ? 0 : 1;
    return covered >= 10;
}

class ProgramBattleSchematics : public nProgramTest::tProgramBattleSteps {
protected:
    ProgramBattleSchematics() : tProgramBattleSteps("Quorvane2Schematics") {}

    // Takes the first mount's button's middle from the probe's line printed after the
    // power-up's last step; false before it is there.
    bool TakeWeaponButton(const std::string& output)
    {
        std::smatch found;
        if (!std::regex_search(output, found, std::regex("powerup 8\nweapon1 at ([0-9]+) ([0-9]+)\n")))
            return false;
        fWeaponButton = {std::stoi(found[1].str()), std::stoi(found[2].str())};
        return true;
    }

    std::pair<int32_t, int32_t> fWeaponButton{-1, -1};
};

TEST_P(ProgramBattleSchematics, TheOwnSchematicPowersUpAndTheTargetsShowsItsLevel)
{
    std::vector<tBattleStep> steps = ToTheRunningBattle();
    const std::vector<tBattleStep> schematics = {
        {"a5-powerup", nullptr,
         [](const std::string& output, const tScreenshot& shot) {
             return Holds(output, "powerup [1-7]\n") && PictureShown(shot, kArea5PictureY);
         }},
        {"a5-ready", nullptr,
         [this](const std::string& output, const tScreenshot& shot) {
             return TakeWeaponButton(output) && PictureShown(shot, kArea5PictureY);
         }},
        {"a6-weapon", [this](uint64_t window) { fInput.mClick(window, fWeaponButton.first, fWeaponButton.second); },
         [](const std::string& output, const tScreenshot& shot) {
             return Holds(output, "area6 A6_DISRUPTOR\n") && Holds(output, "weapons selected 1 online") &&
                    PictureShown(shot, kArea5PictureY);
         }},
        // The panel's armed choice (the radio's second position, at its place in the
        // cast: the radio at 8 352, its positions 22 apart): the weapon charges, and the
        // panel's first gauge, the first charge stage, is drawn filled in its picture's
        // colour (red) as far as the probe says it fills.
        {"a6-gauge", [this](uint64_t window) { fInput.mClick(window, 8 + 22 + 8, 352 + 8); },
         [](const std::string& output, const tScreenshot& shot) {
             const std::regex line(
                 "gauge PlayerShip.DisruptStatus1 [-0-9 ]+ fill ([0-9]+) ([0-9]+) ([0-9]+) ([0-9]+)\n");
             std::smatch last;
             for (auto at = std::sregex_iterator(output.begin(), output.end(), line); at != std::sregex_iterator();
                  ++at)
                 last = *at;
             if (last.empty())
                 return false;
             const int32_t left = std::stoi(last[1].str()), top = std::stoi(last[2].str());
             const int32_t right = std::stoi(last[3].str()), bottom = std::stoi(last[4].str());
             return right - left >= 4 && Near(shot.At((left + right) / 2, (top + bottom) / 2), 0xF23030);
         }},
        {"a7-target", [this](uint64_t) { fInput.mPressKey("period"); },
         [](const std::string& output, const tScreenshot& shot) {
             return Holds(output, "target 10[0-9][0-9]\n") && Holds(output, "level [0-9]+ mode 1\n") &&
                    PictureShown(shot, kArea7PictureY);
         }},
    };
    steps.insert(steps.end(), schematics.begin(), schematics.end());
    RunSteps(nProgramTest::kBattleProbeProgram, {"QV_PROBE_MISSION=Intercept"}, "schematics", steps);
    if (HasFatalFailure())
        return;
    const std::string& output = fRun.fOutput;
    // The power-up counted up to its end, taking the weapons off line while it ran, and
    // ended with the multiple-weapons panel; without a target area 7 showed its empty
    // scene.
    EXPECT_TRUE(LinesInOrder(output, {"powerup -1", "powerup 1", "powerup 8"})) << output;
    EXPECT_TRUE(LinesInOrder(output, {"area6 A6_EMPTY", "area6 A6_MULTIPLE", "powerup 8"})) << output;
    EXPECT_TRUE(LinesInOrder(output, {"weapons selected 24 online 24", "weapons selected 24 online (1?[0-9]|2[0-3])"}))
        << output;
    EXPECT_TRUE(LinesInOrder(output, {"level 13 mode 0", "level [0-9]+ mode 1"})) << output;
    // The first mount's button lies in area 5 and its click reached the button.
    EXPECT_TRUE(fWeaponButton.first >= 0 && fWeaponButton.first < 200 && fWeaponButton.second >= 440 &&
                fWeaponButton.second < 520)
        << fWeaponButton.first << " " << fWeaponButton.second;
    EXPECT_TRUE(LinesInOrder(output, {"area6 A6_MULTIPLE", "area6 A6_DISRUPTOR"})) << output;
}

// Once per view: each view's half runs as a test of its own.
INSTANTIATE_TEST_SUITE_P(GLView, ProgramBattleSchematics, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, ProgramBattleSchematics, nProgramTest::SoftwareViewOnly(),
                         nProgramTest::ViewName);

}  // namespace

}  // namespace nProgramBattleSchematicsTest

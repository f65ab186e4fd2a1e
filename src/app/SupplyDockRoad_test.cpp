// The supply dock of the skirmish set-up in the game program (its probe copy) under the
// virtual display, by the X server's input only: the skirmish road through the line-up
// (app/testing/SkirmishRoad.h), where "Supply Dock" is enabled now that the dock is
// registered; the dock shows the player's ship line and its shuttles; "+" twice raises
// the fleet's total; "Done" returns to the line-up; "Start Battle" fights with the
// shuttles bought: the probe's bay line counts them. The tree's ship table gives the
// player's class a shuttle bay of 2 with room for 4, so that there is something to buy.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "app/testing/SkirmishRoad.h"
#include "platform/testing/FolderTestSupport.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

namespace nSupplyDockRoadTest {

namespace {

using nProgramTest::tRoadStep;
using nTesting::tScreenshot;

// The dock's scene is laid out for the whole 800 x 600 window (app/testing points are a
// 640 x 480 scene's, centred): its places in the window.
constexpr int32_t kDone[2] = {600, 420};
constexpr int32_t kReset[2] = {400, 420};
constexpr int32_t kFirstRow[2] = {20, 60};
// The shuttles' scene at its place, and its two buttons in it.
constexpr int32_t kShuttles[2] = {400, 60};
constexpr int32_t kShuttlesMinus[2] = {10, 70};
constexpr int32_t kShuttlesPlus[2] = {60, 70};
constexpr int32_t kTotal[4] = {530, 380, 120, 20};
// The shuttles' count field in the window.
constexpr int32_t kShuttleCount[4] = {410, 100, 56, 20};
// The line-up's "Supply Dock", in its scene.
constexpr int32_t kSupplyDock[2] = {440, 170};
constexpr int32_t kBoughtShuttles = 4;

// A text button's face just inside its left edge, at the window's point of its top left
// corner (its height given).
bool FaceAt(const tScreenshot& shot, int32_t x, int32_t y, int32_t height)
{
    return nProgramTest::Near(shot.At(x + 2, y + height / 2 + 4), nProgramTest::kButtonFace);
}

// The dock with the first ship's line and its shuttles (the "+" is lit while the
// pointer rests on it, so only its neighbour is read).
bool ShowsDock(const tScreenshot& shot)
{
    return FaceAt(shot, kDone[0], kDone[1], 28) && FaceAt(shot, kReset[0], kReset[1], 28) &&
           FaceAt(shot, kFirstRow[0], kFirstRow[1], 28) &&
           FaceAt(shot, kShuttles[0] + kShuttlesMinus[0], kShuttles[1] + kShuttlesMinus[1], 24);
}

// The count and the total both changed since the frame before.
bool Bought(const tScreenshot& before, const tScreenshot& shot)
{
    return nProgramTest::DiffersInWindow(before, shot, kShuttleCount[0], kShuttleCount[1], kShuttleCount[2],
                                         kShuttleCount[3]) &&
           nProgramTest::DiffersInWindow(before, shot, kTotal[0], kTotal[1], kTotal[2], kTotal[3]);
}

// A click at the window's point.
std::function<void(uint64_t)> ClickWindow(nTesting::tFakeInput& input, int32_t x, int32_t y)
{
    return nProgramTest::RoadClick(input, x - nProgramTest::X(0), y - nProgramTest::Y(0));
}

// The player's heavy cruiser (VCA, the line-up's first class) gets a bay of 4 holding 2 shuttles
// with room for 4 in the tree's ship table; every other byte of the table stays.
void GiveTheCruiserShuttles(const std::string& tree)
{
    const std::string path = tree + "/assets/specs/shiplist.txt";
    const std::string text = nPlatform::ReadFileText(path);
    const auto cellsOf = [](const std::string& line) {
        std::vector<std::string> cells;
        size_t from = 0;
        for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', from)) {
            cells.push_back(line.substr(from, tab - from));
            from = tab + 1;
        }
        cells.push_back(line.substr(from));
        return cells;
    };
    // The header follows the file's comment lines.
    size_t headerStart = 0;
    while (text.compare(headerStart, 1, "#") == 0 && text.find('\n', headerStart) != std::string::npos)
        headerStart = text.find('\n', headerStart) + 1;
    const size_t headerEnd = text.find('\n', headerStart);
    ASSERT_NE(headerEnd, std::string::npos);
    const std::vector<std::string> header = cellsOf(text.substr(headerStart, headerEnd - headerStart));
    const auto column = [&header](const char* name) {
        const auto found = std::find(header.begin(), header.end(), name);
        return found != header.end() ? static_cast<size_t>(found - header.begin()) : header.size();
    };
    const size_t classColumn = column("Class");
    const std::pair<const char*, const char*> values[] = {
        {"Shuttles Size", "4"}, {"Launch Rate", "1"}, {"General Base", "2"}, {"General Max", "4"}};
    std::string out = text.substr(0, headerEnd + 1);
    bool patched = false;
    for (size_t from = headerEnd + 1; from < text.size();) {
        size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(from, end - from);
        std::vector<std::string> cells = cellsOf(line);
        if (classColumn < cells.size() && cells[classColumn] == "VCA") {
            for (const auto& [name, value] : values) {
                const size_t at = column(name);
                ASSERT_LT(at, cells.size()) << name;
                cells[at] = value;
            }
            line.clear();
            for (size_t c = 0; c < cells.size(); ++c)
                line += (c ? "\t" : "") + cells[c];
            patched = true;
        }
        out += line;
        if (end < text.size())
            out += '\n';
        from = end + 1;
    }
    ASSERT_TRUE(patched);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << out;
}

// The plain shuttles of the first bay line after the battle began; -1 when none came.
int32_t PlainShuttlesAtTheStart(const std::string& output)
{
    const size_t running = output.find("\nbattle running\n");
    if (running == std::string::npos)
        return -1;
    std::smatch found;
    const std::string after = output.substr(running);
    return std::regex_search(after, found, std::regex("\nbay ([0-9]+) ")) ? std::stoi(found[1].str()) : -1;
}

class SupplyDockRoad : public nProgramTest::tProgramViewTest {};

TEST_P(SupplyDockRoad, ShuttlesBoughtInTheDockGoIntoTheBattle)
{
    std::vector<tRoadStep> steps = nProgramTest::SkirmishRoadThroughTheLineUp(fInput, false);
    const std::vector<tRoadStep> dock = {
        {"SupplyDock", nProgramTest::RoadClick(fInput, kSupplyDock[0] + 20, kSupplyDock[1] + 14),
         [](const tScreenshot& shot, const tScreenshot&) { return ShowsDock(shot); }},
        // Each "+" changes the count and the fleet's total.
        {"ShuttlesPlus",
         ClickWindow(fInput, kShuttles[0] + kShuttlesPlus[0] + 20, kShuttles[1] + kShuttlesPlus[1] + 12),
         [](const tScreenshot& shot, const tScreenshot& before) { return ShowsDock(shot) && Bought(before, shot); }},
        {"ShuttlesPlusAgain",
         ClickWindow(fInput, kShuttles[0] + kShuttlesPlus[0] + 20, kShuttles[1] + kShuttlesPlus[1] + 12),
         [](const tScreenshot& shot, const tScreenshot& before) { return ShowsDock(shot) && Bought(before, shot); }},
        {"Done", ClickWindow(fInput, kDone[0] + 20, kDone[1] + 14),
         [](const tScreenshot& shot, const tScreenshot&) {
             return !ShowsDock(shot) && nProgramTest::ButtonAt(shot, 10, 440) && nProgramTest::ButtonAt(shot, 10, 150);
         }},
        {"tactical", nProgramTest::RoadClick(fInput, nProgramTest::kStartBattle[0], nProgramTest::kStartBattle[1]),
         [](const tScreenshot& shot, const tScreenshot&) { return nProgramTest::BattleView(shot); }},
    };
    steps.insert(steps.end(), dock.begin(), dock.end());
    const nProgramTest::tRoadRun run =
        nProgramTest::RunRoad(fSettings, std::string("SupplyDockRoad_") + GetParam().fName + "_", steps, 420,
                              nProgramTest::kBattleProbeProgram, GiveTheCruiserShuttles);
    ASSERT_EQ(nProgramTest::RoadFaults(run, steps), "");
    EXPECT_EQ(PlainShuttlesAtTheStart(run.fResult.fOutput), kBoughtShuttles) << run.fResult.fOutput;
}

INSTANTIATE_TEST_SUITE_P(GLView, SupplyDockRoad, nProgramTest::GLViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSupplyDockRoadTest

// A damaged part of the tree refuses the skirmish's start in the game program under the
// virtual display: the road to the skirmish screen, its line-up with the sample drill
// picked, and "Start Battle", with the model file of the player's heavy cruiser (VCA), the
// drill's plug-in or a battle scene of the cast damaged. No battle comes: the skirmish
// scene shows again with the refusal in its briefing (a text unlike the first mission's
// briefing there), and SIGTERM then ends the program with status 0.
#include "app/testing/ProgramScreenPoints.h"
#include "app/testing/ProgramViewTest.h"
#include "app/testing/SkirmishRoad.h"
#include "platform/testing/FolderTestSupport.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace nSkirmishStartRefusedTest {

namespace {

using nProgramTest::tRoadStep;
using nTesting::tScreenshot;

// The skirmish scene's briefing.
constexpr int32_t kBriefing[4] = {440, 60, 180, 180};

// Some white of a text in the scene's rectangle.
bool WhiteIn(const tScreenshot& shot, int32_t left, int32_t top, int32_t width, int32_t height)
{
    for (int32_t y = nProgramTest::Y(top); y < nProgramTest::Y(top + height); ++y)
        for (int32_t x = nProgramTest::X(left); x < nProgramTest::X(left + width); ++x)
            if (nProgramTest::Near(shot.At(x, y), 0xFFFFFF))
                return true;
    return false;
}

void CutToHalf(const std::filesystem::path& file)
{
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// Every occurrence of the name in the file overwritten by another of its length.
void Rename(const std::filesystem::path& file, const std::string& from, const std::string& to)
{
    std::string bytes = nPlatform::ReadFileText(file.string());
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary) << bytes;
}

// A kind of damage: what is done to the tree before the run, and what just before the
// start (with the tree's folder).
struct tKind {
    const char* fName;
    std::function<void(const std::filesystem::path& tree)> fBeforeRun;
    std::function<void(const std::filesystem::path& tree)> fBeforeStart;
};

class SkirmishStartRefused : public nProgramTest::tProgramViewTest {};

TEST_P(SkirmishStartRefused, ADamagedMissionModelOrBattleSceneKeepsTheSkirmishScreenWithTheLine)
{
    using nProgramTest::Differs;
    const tKind kinds[] = {
        // The player's heavy cruiser's model file cut in half.
        {"model", [](const std::filesystem::path& tree) { CutToHalf(tree / "assets/models/VCA/VCA.mod"); }, nullptr},
        // The drill's plug-in cut in half once the mission list has it.
        {"mission", nullptr,
         [](const std::filesystem::path& tree) { CutToHalf(tree / "assets/scripts/PatrolDrill.scr"); }},
        // The shield panel's scene renamed in the cast (the front end does not use it).
        {"scene",
         [](const std::filesystem::path& tree) {
             Rename(tree / "assets/sprites/sprites.x5", "A6_SHIELDS", "A6_SHIELDZ");
         },
         nullptr},
    };
    for (const tKind& kind : kinds) {
        SCOPED_TRACE(kind.fName);
        std::filesystem::path folder;
        std::vector<tRoadStep> steps = nProgramTest::ToTheSkirmishScreen(fInput);
        ASSERT_EQ(std::string(steps.back().fName), "skirmish");
        // The skirmish screen as it first shows, with the first mission's briefing.
        const auto first = std::make_shared<tScreenshot>();
        const auto shows = steps.back().fDone;
        steps.back().fDone = [first, shows](const tScreenshot& shot, const tScreenshot& before) {
            *first = shot;
            return shows(shot, before);
        };
        const auto start =
            nProgramTest::RoadClick(fInput, nProgramTest::kStartBattle[0], nProgramTest::kStartBattle[1]);
        const std::vector<tRoadStep> more = {
            {"Customize", nProgramTest::RoadClick(fInput, 240, 270),
             [](const tScreenshot& shot, const tScreenshot&) { return nProgramTest::ShowsLineUp(shot); }},
            {"PatrolDrill", nProgramTest::RoadClick(fInput, 40, 35),
             [](const tScreenshot& shot, const tScreenshot& before) {
                 return nProgramTest::ShowsLineUp(shot) && Differs(before, shot, 340, 10, 290, 60);
             }},
            {"refused",
             [&kind, &folder, start](uint64_t window) {
                 if (kind.fBeforeStart)
                     kind.fBeforeStart(folder);
                 start(window);
             },
             [first](const tScreenshot& shot, const tScreenshot&) {
                 return nProgramTest::ShowsSkirmishScreen(shot) && !nProgramTest::BattleView(shot) &&
                        WhiteIn(shot, kBriefing[0], kBriefing[1], kBriefing[2], kBriefing[3]) &&
                        Differs(*first, shot, kBriefing[0], kBriefing[1], kBriefing[2], kBriefing[3]);
             }},
        };
        steps.insert(steps.end(), more.begin(), more.end());
        const nProgramTest::tRoadRun run = nProgramTest::RunRoad(
            fSettings, std::string("SkirmishStartRefused_") + GetParam().fName + "_" + kind.fName + "_", steps, 90,
            nProgramTest::kGameProgram, [&kind, &folder](const std::string& tree) {
                folder = tree;
                if (kind.fBeforeRun)
                    kind.fBeforeRun(folder);
            });
        EXPECT_EQ(nProgramTest::RoadFaults(run, steps), "");
    }
}

INSTANTIATE_TEST_SUITE_P(GLView, SkirmishStartRefused, nProgramTest::GLViewOnly(), nProgramTest::ViewName);
INSTANTIATE_TEST_SUITE_P(SoftwareView, SkirmishStartRefused, nProgramTest::SoftwareViewOnly(), nProgramTest::ViewName);

}  // namespace

}  // namespace nSkirmishStartRefusedTest

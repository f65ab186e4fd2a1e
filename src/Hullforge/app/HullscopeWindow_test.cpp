// The viewer program under the virtual display: it opens the sample model named by the
// environment and draws it on the dark blue background under its menu bar, with its
// level-of-detail line. The frames are kept as PNGs in the build folder's "screens".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Hullforge/app/MenuBar.h"
#include "platform/Window.h"
#include "platform/testing/ClosedProgramRun.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace {

using nTesting::tScreenshot;

constexpr int32_t kCentreX = 683, kCentreY = 384;

bool IsBackground(uint32_t rgb)
{
    const uint32_t red = rgb >> 16 & 0xFF, green = rgb >> 8 & 0xFF, blue = rgb & 0xFF;
    return red < 8 && green < 8 && blue >= 136 && blue <= 152;
}

int ModelPixelsAtCentre(const tScreenshot& shot)
{
    int count = 0;
    for (int32_t y = kCentreY - 4; y <= kCentreY + 4; ++y)
        for (int32_t x = kCentreX - 4; x <= kCentreX + 4; ++x)
            count += !IsBackground(shot.At(x, y));
    return count;
}

// The menu's face grey as the overlay's 5-6-5 pixels show it.
bool IsMenuFace(uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (((rgb >> shift) & 0xFF) < 0xB8 || ((rgb >> shift) & 0xFF) > 0xC8)
            return false;
    return true;
}

int WhiteText(const tScreenshot& shot)
{
    int count = 0;
    for (int32_t y = 30; y < 44; ++y)
        for (int32_t x = 30; x < 330; ++x)
            count += shot.At(x, y) == 0xFFFFFF;
    return count;
}

size_t Colours(const tScreenshot& shot)
{
    return std::set<uint32_t>(shot.fPixels.begin(), shot.fPixels.end()).size();
}

struct tViewCase {
    const char* fName;
    bool fSoftware;
    // Whether the model's pixels are checked at the centre.
    bool fModelShown;
};

class HullscopeWindow : public testing::TestWithParam<tViewCase> {};

TEST_P(HullscopeWindow, TheSampleModelIsDrawnOnTheBackgroundUnderTheMenuBarAndItsLevelLine)
{
    // The program's window is read back from the X server.
    if (!nPlatform::WindowSystemAvailable() || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    const nTesting::tDisplayLock lock;
    const std::string name = GetParam().fName;
    const std::filesystem::path folder = std::filesystem::path(QV_BINARY_DIR) / "hullscope_window" / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The program beside a copy of the sample tree: its data are found in its own folder.
    std::filesystem::copy(std::filesystem::path(QV_SAMPLE_DATA_DIR) / "assets", folder / "assets",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(std::string(QV_BINARY_DIR) + "/src/Hullforge/app/Hullscope", folder / "Hullscope");
    std::ofstream(folder / "Hullforge.ini") << "[3D]\r\nwireframe=" << (GetParam().fSoftware ? 1 : 0) << "\r\n";
    const std::string model = "assets/models/ship/ship.mod";


    tScreenshot first;
    const nTesting::tClosedProgramRun run = nTesting::RunProgramUntilThenClose(
        (folder / "Hullscope").string(), folder.string(),
        "QV_HULLSCOPE_MODEL=" + model, (folder / "output.txt").string(), [&](const std::string&) {
            const uint64_t window = nTesting::FindWindowByTitlePrefix("[AutoLOD]");
            return window && nTesting::TakeForeignScreenshot(window, first) && first.fHeight >= 768 &&
                   (!GetParam().fModelShown || ModelPixelsAtCentre(first) > 0) && IsBackground(first.At(5, 760)) &&
                   WhiteText(first) > 0;
        });
    const std::string png = nTesting::SaveScreenshot(first, "Hullscope_Model" + name);
    ASSERT_TRUE(run.fStarted);
    EXPECT_TRUE(run.fConditionMet) << nPlatform::ReadFileText((folder / "output.txt").string()) << " " << png;
    EXPECT_GT(Colours(first), 1u) << png;
    if (GetParam().fModelShown) {
        EXPECT_GT(ModelPixelsAtCentre(first), 0) << png;
    }
    const int32_t right = first.fWidth - 5, bottom = first.fHeight - 5;
    for (const auto& [x, y] : {std::pair{5, tMenuBar::kBarHeight + 5}, {right, tMenuBar::kBarHeight + 5}, {5, bottom},
                               {right, bottom}})
        EXPECT_TRUE(IsBackground(first.At(x, y))) << x << "," << y << " " << std::hex << first.At(x, y) << " " << png;
    // The menu bar across the top, and the level-of-detail line at (30, 30) in white.
    EXPECT_TRUE(IsMenuFace(first.At(400, 5))) << std::hex << first.At(400, 5) << " " << png;
    EXPECT_GT(WhiteText(first), 0) << png;
    EXPECT_EQ(run.fExitCode, 0) << nPlatform::ReadFileText((folder / "output.txt").string());
}

INSTANTIATE_TEST_SUITE_P(Views, HullscopeWindow,
                         testing::Values(tViewCase{"GL", false, true}, tViewCase{"Software", true, true}),
                         [](const testing::TestParamInfo<tViewCase>& info) { return std::string(info.param.fName); });

}  // namespace

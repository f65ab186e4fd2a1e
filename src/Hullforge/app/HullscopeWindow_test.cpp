// The viewer program under the virtual display: it opens the sample model named by the
// environment and draws it on the dark blue background under its menu bar, with its
// level-of-detail line; then scripted input (XTEST, as a user's) turns the model with a
// left drag, picks flat shading with key F, opens "&Options" > "Shade &Mode" and
// chooses "&Load Model". The frames are
// kept as PNGs in the build folder's "screens".
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Hullforge/app/FileChooser.h"
#include "Hullforge/app/MenuBar.h"
#include "Hullforge/app/ViewerMenu.h"
#include "platform/Window.h"
#include "platform/testing/ClosedProgramRun.h"
#include "platform/testing/FakeInput.h"
#include "platform/testing/FolderTestSupport.h"
#include "platform/testing/ForeignWindowTestSupport.h"

namespace {

using nTesting::tScreenshot;

constexpr int32_t kCentreX = 683, kCentreY = 384;
constexpr int32_t kDragEndX = kCentreX + 400, kDragEndY = kCentreY + 60;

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

bool IsInk(uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) < 0x20 && (rgb >> 8 & 0xFF) < 0x20 && (rgb & 0xFF) < 0x20;
}

bool IsPaper(uint32_t rgb)
{
    return (rgb >> 16 & 0xFF) > 0xF0 && (rgb >> 8 & 0xFF) > 0xF0 && (rgb & 0xFF) > 0xF0;
}

// The sample's faces are lit alike, so a turn shows at the edges in the middle of the
// window rather than in its very centre.
int CentreDifferences(const tScreenshot& before, const tScreenshot& after)
{
    int count = 0;
    for (int32_t y = kCentreY - 60; y <= kCentreY + 60; ++y)
        for (int32_t x = kCentreX - 60; x <= kCentreX + 60; ++x)
            count += before.At(x, y) != after.At(x, y);
    return count;
}

int32_t MiddleX(const tGLRect& rect)
{
    return (rect.fLeft + rect.fRight) / 2;
}

int32_t MiddleY(const tGLRect& rect)
{
    return (rect.fTop + rect.fBottom) / 2;
}

// Where the menu shows things, from the bar's own fixed geometry.
struct tMenuPlaces {
    tGLRect fOptions, fShadeRow, fSmooth, fFlat, fFile, fLoad;
};

tMenuPlaces MenuPlaces()
{
    tViewerMenu menu;
    tMenuBar bar(menu);
    tMenuPlaces places;
    places.fOptions = tMenuBar::TitleRect(1);
    places.fFile = tMenuBar::TitleRect(0);
    bar.mOpen(1);
    places.fShadeRow = bar.mSubmenuRowRect(1);
    bar.mOpenSubmenu(1);
    places.fSmooth = bar.mItemRect(40012);
    places.fFlat = bar.mItemRect(40011);
    bar.mOpen(0);
    places.fLoad = bar.mItemRect(40018);
    return places;
}

// The radio mark: a square of ink in the mark column of the item's row, on the face.
bool RadioMarkAt(const tScreenshot& shot, const tGLRect& row)
{
    const int32_t cx = row.fLeft + tMenuBar::kMarkWidth / 2, cy = MiddleY(row);
    return IsInk(shot.At(cx, cy)) && IsInk(shot.At(cx - 2, cy - 2)) && IsMenuFace(shot.At(row.fLeft + 3, cy));
}

bool ChooserShown(const tScreenshot& shot)
{
    tFileChooser chooser;
    chooser.mSetArea(1366, 768);
    const tGLRect box = chooser.mBox(), list = chooser.mListRect();
    return IsMenuFace(shot.At(box.fLeft + 4, box.fBottom - 4)) && IsPaper(shot.At(list.fRight - 4, list.fBottom - 4));
}

size_t Colours(const tScreenshot& shot)
{
    return std::set<uint32_t>(shot.fPixels.begin(), shot.fPixels.end()).size();
}

struct tViewCase {
    const char* fName;
    bool fSoftware;
};

class HullscopeWindow : public testing::TestWithParam<tViewCase> {};

// The frames the script waits for, in order.
enum class tStage { kModel, kTurned, kShadeMenu, kChooser, kDone };

TEST_P(HullscopeWindow, TheSampleModelIsDrawnThenTurnedByADragAndTheMenuAndChooserOpen)
{
    // The program's window is read back from the X server.
    if (!nPlatform::WindowSystemAvailable() || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    nTesting::tFakeInput input;
    ASSERT_TRUE(input.mAvailable()) << "the X server has no XTEST";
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
    const tMenuPlaces places = MenuPlaces();

    tStage stage = tStage::kModel;
    tScreenshot first, turned, shade, chooser, last;
    const nTesting::tClosedProgramRun run = nTesting::RunProgramUntilThenClose(
        (folder / "Hullscope").string(), folder.string(),
        "QV_HULLSCOPE_MODEL=" + model, (folder / "output.txt").string(), [&](const std::string&) {
            const uint64_t window = nTesting::FindWindowByTitlePrefix("[AutoLOD]");
            tScreenshot shot;
            if (!window || !nTesting::TakeForeignScreenshot(window, shot) || shot.fHeight < 768)
                return false;
            last = shot;
            switch (stage) {
            case tStage::kModel:
                if (ModelPixelsAtCentre(shot) > 0 && IsBackground(shot.At(5, 760)) && WhiteText(shot) > 0) {
                    first = shot;
                    // A long drag: a quarter turn and more, so the centre shows another side.
                    input.mDrag(window, kCentreX - 400, kCentreY - 60, kDragEndX, kDragEndY, 1, 40);
                    stage = tStage::kTurned;
                }
                return false;
            case tStage::kTurned:
                if (CentreDifferences(first, shot) > 0) {
                    turned = shot;
                    // Key F (flat shade) as the keyboard sends it: a lower-case letter.
                    input.mPressKey("f");
                    input.mClick(window, MiddleX(places.fOptions), MiddleY(places.fOptions));
                    input.mMoveTo(window, MiddleX(places.fShadeRow), MiddleY(places.fShadeRow));
                    stage = tStage::kShadeMenu;
                }
                return false;
            case tStage::kShadeMenu:
                if (RadioMarkAt(shot, places.fFlat)) {
                    shade = shot;
                    // Away from the menus: the press closes it; then "&File" > "&Load Model".
                    input.mClick(window, kCentreX, 700);
                    input.mClick(window, MiddleX(places.fFile), MiddleY(places.fFile));
                    input.mClick(window, MiddleX(places.fLoad), MiddleY(places.fLoad));
                    stage = tStage::kChooser;
                }
                return false;
            case tStage::kChooser:
                if (ChooserShown(shot)) {
                    chooser = shot;
                    stage = tStage::kDone;
                }
                return stage == tStage::kDone;
            case tStage::kDone:
                return true;
            }
            return false;
        });
    const std::string png = nTesting::SaveScreenshot(first, "Hullscope_Model" + name);
    const std::string turnedPng = nTesting::SaveScreenshot(turned, "Hullscope_Turned" + name);
    const std::string shadePng = nTesting::SaveScreenshot(shade, "Hullscope_ShadeMenu" + name);
    const std::string chooserPng = nTesting::SaveScreenshot(chooser, "Hullscope_Chooser" + name);
    ASSERT_TRUE(run.fStarted);
    if (stage != tStage::kDone)
        nTesting::SaveScreenshot(last, "Hullscope_Stopped" + name);
    EXPECT_TRUE(run.fConditionMet) << "stopped at stage " << static_cast<int>(stage) << ": "
                                   << nPlatform::ReadFileText((folder / "output.txt").string()) << " " << png;
    ASSERT_FALSE(first.fPixels.empty());
    EXPECT_GT(Colours(first), 1u) << png;
    EXPECT_GT(ModelPixelsAtCentre(first), 0) << png;
    const int32_t right = first.fWidth - 5, bottom = first.fHeight - 5;
    for (const auto& [x, y] : {std::pair{5, tMenuBar::kBarHeight + 5}, {right, tMenuBar::kBarHeight + 5}, {5, bottom},
                               {right, bottom}})
        EXPECT_TRUE(IsBackground(first.At(x, y))) << x << "," << y << " " << std::hex << first.At(x, y) << " " << png;
    // The menu bar across the top, and the level-of-detail line at (30, 30) in white.
    EXPECT_TRUE(IsMenuFace(first.At(400, 5))) << std::hex << first.At(400, 5) << " " << png;
    EXPECT_GT(WhiteText(first), 0) << png;
    // The drag turned the model: the centre changed, and the model is still there.
    EXPECT_GT(CentreDifferences(first, turned), 0) << turnedPng;
    EXPECT_GT(ModelPixelsAtCentre(turned), 0) << turnedPng;
    // The large arrow is drawn with its tip (hot spot (0, 1)) where the drag ended: its
    // white inside a few rows below the tip, the background beside it.
    EXPECT_TRUE(IsPaper(turned.At(kDragEndX + 1, kDragEndY + 5))) << std::hex << turned.At(kDragEndX + 1, kDragEndY + 5)
                                                                   << " " << turnedPng;
    EXPECT_TRUE(IsBackground(turned.At(kDragEndX + 24, kDragEndY + 5))) << turnedPng;
    // The saved frame of the open shade submenu has the radio mark on the current mode
    // (flat, which key F chose over the start mode, smooth) and none on the others.
    tScreenshot saved;
    ASSERT_TRUE(nTesting::LoadScreenshot(shadePng, saved)) << shadePng;
    EXPECT_TRUE(RadioMarkAt(saved, places.fFlat)) << shadePng;
    EXPECT_FALSE(RadioMarkAt(saved, places.fSmooth)) << shadePng;
    EXPECT_TRUE(ChooserShown(chooser)) << chooserPng;
    EXPECT_EQ(run.fExitCode, 0) << nPlatform::ReadFileText((folder / "output.txt").string());
}

INSTANTIATE_TEST_SUITE_P(Views, HullscopeWindow,
                         testing::Values(tViewCase{"GL", false}, tViewCase{"Software", true}),
                         [](const testing::TestParamInfo<tViewCase>& info) { return std::string(info.param.fName); });

}  // namespace

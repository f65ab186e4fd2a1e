// The ship information panel in a real window under the virtual display: castc compiles
// the panel's hull scenes (testdata/ui/ship_panel.scene) and the panel, over the fixture
// ship table, shows the first heavy cruiser's hull scene, red at its picture's point, and
// after paging on the second's, green there. Each point is checked on the window read
// back (and kept as a PNG), and a second run in the process gives the same.
#include "QvTestPaths.h"
#include "platform/testing/FolderTestSupport.h"
#include "ui/ShipUI.h"
#include "ui/ShipUITestSupport.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nShipPanelWindowTest {

using nTesting::tScreenshot;

// Inside both hull pictures (testdata/ui/ship_panel.scene).
constexpr int32_t kPictureX = 50, kPictureY = 45;

using nWidgetWindowTest::Near;

struct tSeen {
    std::vector<std::string> fScenes;
    std::vector<bool> fColours;

    bool operator==(const tSeen&) const = default;
};

class ShipPanelWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/ship_panel.scene"});
        ShipSpecManager().Reset();
        ShipSpecManager().SetProgramFolder(fShips.Path());
        fShips.Write("assets/specs/shiplist.txt", nShipUITest::PanelShipTable());
        ASSERT_TRUE(ShipSpecManager().Load("assets/specs", "shiplist.txt"));
    }
    void TearDown() override
    {
        ShipSpecManager().Reset();
        SetCurrentUIStage(nullptr);
        WidgetWindowTest::TearDown();
    }

    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        std::optional<tShipUI> panel;
        const auto shown = [&](const char* name, uint32_t colour) {
            return Near(Shot(prefix + name).At(kPictureX, kPictureY), colour);
        };
        RunSteps({
            [&] {
                OpenView();
                SetCurrentUIStage(&fStage);
                panel.emplace();
                panel->mSetup(0, 3, tString(""), &fStage);
                seen.fScenes.push_back(panel->mGetHullScene());
                Frame();
            },
            Until([&] { return shown("first", 0xFF0000); }),
            [&] {
                seen.fColours.push_back(shown("first", 0xFF0000));
                panel->mNext();
                seen.fScenes.push_back(panel->mGetHullScene());
                Frame();
            },
            Until([&] { return shown("second", 0x00FF00); }),
            [&] {
                seen.fColours.push_back(shown("second", 0x00FF00));
                panel->mHideScenes();
                panel.reset();
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                CloseView();
            },
        });
        return seen;
    }

    nPlatform::tTestFolder fShips;
};

void ExpectThePanelPaged(const tSeen& seen)
{
    EXPECT_EQ(seen.fScenes, (std::vector<std::string>{"HULL_VCA", "HULL_VOS"}));
    EXPECT_EQ(seen.fColours, (std::vector<bool>{true, true})) << "the first class's red, then the second's green";
}

std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(ShipPanelWindow, ThePanelShowsTheHullSceneOfEachClassItPagesTo)
{
    const tSeen seen = RunOnce("ship_panel_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectThePanelPaged(seen);
    FirstRun() = seen;
}

TEST_F(ShipPanelWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("ship_panel_second_");
    ExpectThePanelPaged(seen);
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nShipPanelWindowTest

// A fleet control row in a real window under the virtual display: castc compiles the
// battle panel (testdata/ui/battle_panel.scene), whose fleet panel holds a row made by
// the widget factory, and the row shows ship 2 of a fake fleet of 4, laid out two rows
// below the first row's top. Under a fake real-time clock it is put 90 pixels to the
// left and slides back in over a second: half-way each part lies half its way back, and
// at the end every part rests at its layout point. The X server's pointer then clicks
// the "Capture" order where the layout put it, which sets the ship's order 3. Each point
// is checked on the window read back (and kept as a PNG), and a second run in the
// process gives the same.
#include "QvTestPaths.h"
#include "Vantor/UI/Core/VisObject.h"
#include "ui/FleetEntry.h"
#include "ui/FleetWorldTestSupport.h"
#include "ui/WidgetServices.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nFleetRowWindowTest {

using nTesting::tScreenshot;
using nWidgetWindowTest::Near;

// The placeholders' top and the background's height (testdata/ui/battle_panel.scene): a
// fleet of 4 puts row 0 two backgrounds lower.
constexpr int32_t kRowTop = 150 + 2 * 20;
constexpr int32_t kSlide = 90;

// A part of the row: its scene, the x the template gives its picture, its colour and
// the share of the slide it moves (a third of the slide per unit).
struct tPart {
    tFleetEntry::eScene fScene;
    int32_t fX;
    uint32_t fColour;
    int32_t fThirds;
};

constexpr tPart kParts[] = {
    {tFleetEntry::kBackground, 90, 0xFF8000, 3},   {tFleetEntry::kShip, 125, 0x008080, 3},
    {tFleetEntry::kShipActions, 155, 0x8000FF, 3}, {tFleetEntry::kTarget, 175, 0x808000, 2},
    {tFleetEntry::kDiscipline, 190, 0xFF80C0, 1},  {tFleetEntry::kDisciplineActions, 205, 0xFF80C0, 1},
    {tFleetEntry::kWeapons, 220, 0x804000, 0},     {tFleetEntry::kWeaponsActions, 235, 0x804000, 0},
};
// The "Capture" order's picture: the ship actions' second button.
constexpr int32_t kCaptureX = 155;

struct tSeen {
    std::vector<bool> fHalfWay;
    std::vector<bool> fAtRest;
    bool fRestsAtLayout = false;
    int32_t fOrder = 0;

    bool operator==(const tSeen&) const = default;
};

class FleetRowWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/battle_panel.scene"});
        WidgetServices().fRealTimeMicros = [this] { return fNow; };
        for (int32_t id = 1; id <= 4; ++id)
            fWorld.fShips[id] = {true, "D-D7", "Ship " + std::to_string(id), 1, 1.0f};
        fWorld.fEntry.fSize = 4;
        SetFleetWorld(&fWorld);
    }
    void TearDown() override
    {
        SetFleetWorld(nullptr);
        SetCurrentUIStage(nullptr);
        WidgetWindowTest::TearDown();
    }

    // Whether each part shows its colour where it lies after the slide's fraction (in
    // halves) of the way back in.
    static std::vector<bool> PartsShown(const tScreenshot& shot, int32_t halves)
    {
        std::vector<bool> shown;
        for (const tPart& part : kParts) {
            const int32_t away = kSlide * part.fThirds / 3;
            shown.push_back(Near(shot.At(part.fX - away + away * halves / 2 + 5, kRowTop + 10), part.fColour));
        }
        return shown;
    }

    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        tFleetEntry* row = nullptr;
        uint64_t window = 0;
        std::vector<int32_t> layout;
        fWorld.fEntry.fOrder = 0;
        const auto positions = [&] {
            std::vector<int32_t> at;
            for (const tPart& part : kParts) {
                const tVisObject* scene = row->Scene(part.fScene);
                at.push_back(scene != nullptr ? scene->mGetPosition().fX : -1);
                at.push_back(scene != nullptr ? scene->mGetPosition().fY : -1);
            }
            return at;
        };
        RunSteps({
            [&] {
                OpenView();
                ASSERT_NE(fStage.mShowScene("fleet_panel"), nullptr);
                SetCurrentUIStage(&fStage);
                row = dynamic_cast<tFleetEntry*>(fStage.mFindControl("fleet_panel", "fleetrow"));
                ASSERT_NE(row, nullptr);
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                row->LoadRow(0, row, nullptr);
                row->SetShip(2);
                row->Layout();
                layout = positions();
                // Out to the left at once, then back in over a second.
                row->SlideBy(0.0f, -kSlide, 0);
                row->Refresh();
                row->SlideBy(1.0f, kSlide, 0);
                fNow += 500000.0;
                row->Refresh();
                Frame();
            },
            Until([&] { return PartsShown(Shot(prefix + "half_way"), 1) == std::vector<bool>(8, true); }),
            [&] {
                seen.fHalfWay = PartsShown(Shot(prefix + "half_way"), 1);
                fNow += 500000.0;
                while (row->IsSliding())
                    row->Refresh();
                seen.fRestsAtLayout = positions() == layout;
                Frame();
            },
            Until([&] { return PartsShown(Shot(prefix + "at_rest"), 2) == std::vector<bool>(8, true); }),
            [&] {
                seen.fAtRest = PartsShown(Shot(prefix + "at_rest"), 2);
                // A click away from the row first, so that the order's click is never taken
                // as the second of a double click (a run before left off there).
                ASSERT_TRUE(fInput.mClick(window, 10, 20));
                ASSERT_TRUE(fInput.mClick(window, kCaptureX + 5, kRowTop + 10));
            },
            Until([&] { return fWorld.fEntry.fOrder != 0; }),
            [&] {
                seen.fOrder = fWorld.fEntry.fOrder;
                row->UnloadScenes();
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                CloseView();
            },
        });
        return seen;
    }

    nFleetEntryTest::tFakeFleetWorld fWorld;
    double fNow = 5000000.0;
};

void ExpectTheRowSlidInAndCaptures(const tSeen& seen)
{
    EXPECT_EQ(seen.fHalfWay, std::vector<bool>(8, true)) << "each part half its way back in";
    EXPECT_EQ(seen.fAtRest, std::vector<bool>(8, true)) << "each part at its layout point";
    EXPECT_TRUE(seen.fRestsAtLayout);
    EXPECT_EQ(seen.fOrder, 3) << "the click on \"Capture\"";
}

std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(FleetRowWindow, TheRowSlidesInToItsLayoutPointAndThePointerCaptures)
{
    const tSeen seen = RunOnce("fleet_row_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectTheRowSlidInAndCaptures(seen);
    FirstRun() = seen;
}

TEST_F(FleetRowWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("fleet_row_second_");
    ExpectTheRowSlidInAndCaptures(seen);
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nFleetRowWindowTest

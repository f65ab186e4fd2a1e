// The tactical map in a real window under the virtual display: castc compiles the battle
// panel's map (testdata/ui/battle_panel.scene) and the game stage shows it over a fake
// world of six entities, each dot in its sprite's colour at its projected pixel; the X
// server's pointer right-clicks the enemy's dot, which orders one target, and clicks the
// map with Shift held, which orders a move to the point clicked. Each point is checked on
// the window read back (and kept as a PNG), and a second run in the process gives the
// same.
#include "QvTestPaths.h"
#include "ui/MapControl.h"
#include "ui/MapControlTestSupport.h"
#include "ui/testing/WidgetWindowTestSupport.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace nMapWindowTest {

using nMapControlTest::Ship;
using nTesting::tScreenshot;

// The map's reference point (testdata/ui/battle_panel.scene); at zoom 1 a pixel is five
// world units, +y upwards.
constexpr int32_t kCentreX = 150, kCentreY = 100;

using nWidgetWindowTest::Near;

struct tDotCase {
    const char* fLabel;
    tMapEntity fEntity;
    uint32_t fColour;
};

tMapEntity Kind(int32_t id, uint32_t bits, float x, float y)
{
    tMapEntity e;
    e.fId = id;
    e.fClassification = bits;
    e.fPosition = tVector3(x, y, 0);
    return e;
}

// The six entities: the player's ship, an enemy of race 3, a base, a planet, an asteroid
// and a waypoint.
std::vector<tDotCase> Dots()
{
    tMapEntity base = Ship(3601, 0, 150, 1);
    base.fHullType = 7;
    return {{"player", Ship(1030, 0, 0, 1), 0xFFFFFF},
            {"enemy", Ship(3600, 100, 0, 3), 0xFF0000},
            {"base", base, 0x0000FF},
            {"planet", Kind(3602, 0x9, -150, 0), 0x00FF00},
            {"asteroid", Kind(3603, 0x11, 0, -150), 0xFFFF00},
            {"waypoint", Kind(3604, 0x101, -100, -100), 0xFF00FF}};
}

struct tSeen {
    std::vector<bool> fDotsShown;
    std::vector<int32_t> fTargets;
    int32_t fMoves = 0;
    float fMoveX = 0, fMoveY = 0;
    int32_t fDirections = 0;

    bool operator==(const tSeen&) const = default;
};

class MapWindow : public nWidgetWindowTest::WidgetWindowTest {
protected:
    void SetUp() override
    {
        WidgetWindowTest::SetUp();
        if (IsSkipped())
            return;
        CompileCast({std::string(QV_SOURCE_DIR) + "/testdata/ui/battle_panel.scene"});
        for (const tDotCase& dot : Dots())
            fWorld.fEntities.push_back(dot.fEntity);
        fWorld.fCornerA = tVector3(-5000, -5000, 0);
        fWorld.fCornerB = tVector3(5000, 5000, 0);
        SetMapWorld(&fWorld);
    }
    void TearDown() override
    {
        fInput.mKey("Shift_L", false);
        SetMapWorld(nullptr);
        SetCurrentUIStage(nullptr);
        WidgetWindowTest::TearDown();
    }

    // The dot's pixel: its blip moved off the heading marker's pixel.
    static bool DotShown(const tScreenshot& shot, const tMapEntity& e, uint32_t colour)
    {
        const int32_t x = kCentreX + static_cast<int32_t>(e.fPosition.fX / 5.0f);
        const int32_t y = kCentreY - static_cast<int32_t>(e.fPosition.fY / 5.0f);
        return Near(shot.At(x + 1, y + 1), colour);
    }

    tSeen RunOnce(const std::string& prefix)
    {
        tSeen seen;
        t2DMapControl* map = nullptr;
        uint64_t window = 0;
        fWorld.fTargets.clear();
        fWorld.fMoves.clear();
        fWorld.fDirections.clear();
        const auto dotsShown = [&](const tScreenshot& shot) {
            std::vector<bool> shown;
            for (const tDotCase& dot : Dots())
                shown.push_back(DotShown(shot, dot.fEntity, dot.fColour));
            return shown;
        };
        RunSteps({
            [&] {
                OpenView();
                ASSERT_NE(fStage.mShowScene("battle_panel"), nullptr);
                SetCurrentUIStage(&fStage);
                map = dynamic_cast<t2DMapControl*>(fStage.mFindControl("battle_panel", "map"));
                ASSERT_NE(map, nullptr);
                map->mSetZoom(1);
                map->mUpdate();
                window = nTesting::X11WindowOf(tApplication::GetMainWindow()->Id());
                ASSERT_NE(window, 0u);
                Frame();
            },
            Until([&] { return DotShown(Shot(prefix + "map"), Dots()[1].fEntity, 0xFF0000); }, "the enemy's dot shown"),
            [&] {
                seen.fDotsShown = dotsShown(Shot(prefix + "map"));
                // A right click on the enemy's dot.
                ASSERT_TRUE(fInput.mClick(window, kCentreX + 20, kCentreY, 3));
            },
            Until([&] { return !fWorld.fTargets.empty(); }, "the right click's target order"),
            [&] {
                seen.fTargets = fWorld.fTargets;
                // A click away from the map first, so that the map's click is never taken
                // as the second of a double click (a run before left off there).
                ASSERT_TRUE(fInput.mClick(window, 10, 220));
                ASSERT_TRUE(fInput.mKey("Shift_L", true));
                ASSERT_TRUE(fInput.mClick(window, kCentreX + 10, kCentreY - 20));
            },
            Until([&] { return !fWorld.fMoves.empty() || !fWorld.fDirections.empty(); }, "the Shift-click's order"),
            [&] {
                ASSERT_TRUE(fInput.mKey("Shift_L", false));
                seen.fMoves = static_cast<int32_t>(fWorld.fMoves.size());
                if (!fWorld.fMoves.empty()) {
                    seen.fMoveX = fWorld.fMoves[0].fX;
                    seen.fMoveY = fWorld.fMoves[0].fY;
                }
                seen.fDirections = static_cast<int32_t>(fWorld.fDirections.size());
                fStage.mClearStage();
                SetCurrentUIStage(nullptr);
                CloseView();
            },
        });
        return seen;
    }

    nMapControlTest::tFakeMapWorld fWorld;
};

void ExpectTheMapWasDriven(const tSeen& seen)
{
    EXPECT_EQ(seen.fDotsShown, std::vector<bool>(Dots().size(), true)) << "each dot in its colour";
    EXPECT_EQ(seen.fTargets, (std::vector<int32_t>{3600})) << "one target order for the enemy";
    EXPECT_EQ(seen.fMoves, 1) << "the Shift-click moves to the point";
    EXPECT_FLOAT_EQ(seen.fMoveX, 50.0f);
    EXPECT_FLOAT_EQ(seen.fMoveY, 100.0f);
    EXPECT_EQ(seen.fDirections, 0);
}

std::optional<tSeen>& FirstRun()
{
    static std::optional<tSeen> seen;
    return seen;
}

TEST_F(MapWindow, TheMapShowsItsDotsAndThePointerTargetsAndMoves)
{
    const tSeen seen = RunOnce("map_first_");
    for (const auto& box : fBoxes.fBoxes)
        ADD_FAILURE() << "message box: " << box.fText;
    ExpectTheMapWasDriven(seen);
    FirstRun() = seen;
}

TEST_F(MapWindow, ASecondRunInTheProcessSeesTheSame)
{
    const tSeen seen = RunOnce("map_second_");
    ExpectTheMapWasDriven(seen);
    if (FirstRun()) {
        EXPECT_EQ(seen, *FirstRun());
    }
}

}  // namespace nMapWindowTest

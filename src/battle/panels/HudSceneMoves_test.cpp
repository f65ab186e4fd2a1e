// The battle interface's scene moves over the sample cast: a move puts the corner of the
// scene's rectangle (the one the services read back) at the point asked for, whether the
// scene was shown at its cast places, its origin at the stage's corner, or from a
// template.
#include "battle/panels/testing/PanelSurfaceKit.h"
#include "battle/screen/InterfaceServices.h"
#include "ui/UISceneHelpers.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace nHudSceneMovesTest {
namespace {

using tState_Namespace_Tactical::tInterfaceServices;
using tState_Namespace_Tactical::tWindowRect;

class HudSceneMovesTest : public nPanelSurfaceKit::tPanelSurfaceKit {
protected:
    tWindowRect Rect(const char* scene)
    {
        tWindowRect rect{};
        EXPECT_TRUE(fServicesHere.mGetSceneRect(tString(scene), rect)) << scene;
        return rect;
    }

    tInterfaceServices fServicesHere;
};

// The speed element of an 800 x 600 window, shown at its cast places (its frame's corner
// at 200, 560), moved up by 100, to the stage's corner and there again: its rectangle, of
// the same size each time, at the point.
TEST_F(HudSceneMovesTest, AMovePutsTheCornerOfTheScenesRectangleAtThePoint)
{
    ASSERT_TRUE(fServicesHere.mShowScene(tString("ShipSpeed800"), tString(), tString()));
    const tWindowRect shown = Rect("ShipSpeed800");
    EXPECT_EQ(std::make_pair(shown.fLeft, shown.fTop), std::make_pair(200, 560));
    const int32_t width = shown.fRight - shown.fLeft, height = shown.fBottom - shown.fTop;
    for (const auto& [x, y] : {std::pair{200, 460}, std::pair{0, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(std::to_string(x) + " " + std::to_string(y));
        ASSERT_TRUE(fServicesHere.mMoveScene(tString("ShipSpeed800"), x, y));
        const tWindowRect at = Rect("ShipSpeed800");
        EXPECT_EQ((std::array{at.fLeft, at.fTop, at.fRight, at.fBottom}), (std::array{x, y, x + width, y + height}));
    }
    EXPECT_FALSE(fServicesHere.mMoveScene(tString("NoSuchScene"), 0, 0));
    UIHideScene(tString("ShipSpeed800"));
}

// The high-energy turn display, shown from its own template, moved to y 30 at its own x
// and then 100 up: its rectangle's top each time at the point, its left edge kept.
TEST_F(HudSceneMovesTest, ASceneShownFromATemplateMovesTheSame)
{
    ASSERT_TRUE(fServicesHere.mShowScene(tString("HETBackground"), tString("HETBackground"), tString()));
    const tWindowRect shown = Rect("HETBackground");
    ASSERT_TRUE(fServicesHere.mMoveScene(tString("HETBackground"), shown.fLeft, 30));
    tWindowRect at = Rect("HETBackground");
    EXPECT_EQ((std::array{at.fLeft, at.fTop, at.fRight - at.fLeft, at.fBottom - at.fTop}),
              (std::array{shown.fLeft, 30, shown.fRight - shown.fLeft, shown.fBottom - shown.fTop}));
    ASSERT_TRUE(fServicesHere.mMoveScene(tString("HETBackground"), at.fLeft, at.fTop - 100));
    at = Rect("HETBackground");
    EXPECT_EQ(at.fLeft, shown.fLeft);
    EXPECT_EQ(at.fTop, -70);
    UIHideScene(tString("HETBackground"));
}

}  // namespace
}  // namespace nHudSceneMovesTest

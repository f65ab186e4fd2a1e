// The movement arrow over the recording UI and a stepped clock: its place and
// direction on the map panel, the gauge's percentages and its end.
#include "MetaClient/MetaClientMap/MovementArrow.h"

#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"
#include "MetaClient/MetaClientMap/testing/SteppedClock.h"
#include "ui/Gauge.h"

#include <gtest/gtest.h>
#include <memory>

namespace nMovementArrowTest {

using namespace nMetaClientTest;

class MovementArrowTest : public MapPanelFixture {
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it builds the recording UI's surroundings; the gauge
        // is then hooked in before a test makes an arrow.
        MapPanelFixture::SetUp();
        fUI.fGauge = &fGauge;
    }
    std::unique_ptr<tMovementArrow> Make(const tHexPoint& from, const tHexPoint& to, uint32_t duration)
    {
        // The clock keeps a reference to fNow, so adding to fNow moves the time of an arrow
        // already made. An arrow must therefore not outlive the fixture.
        return std::make_unique<tMovementArrow>(tMovementArrowRequest(0, from, to, duration),
                                                std::make_unique<tSteppedClock>(fNow));
    }

    uint32_t fNow = 1000;
    tGauge fGauge;
};

TEST_F(MovementArrowTest, TheArrowSitsOnTheEdgeOfItsStartHexFacingItsDestination)
{
    tMetaClientMapPanel& panel = MakePanel(6, 6);
    // The offsets in the table rest on these two sizes: 52 is half of 104, 44 half of 88 and 22 a
    // quarter of 88. If the metrics change, the table must change too.
    ASSERT_EQ(panel.GetHexMetrics().GetCellWidth(), 104u);
    ASSERT_EQ(panel.GetHexMetrics().GetRowHeight(), 88u);
    // Directions run clockwise from 0, straight up. The parity of the column matters: the
    // neighbour to the right in the same row lies down-right of even column 2 (direction 2, +22)
    // but up-right of odd column 1 (direction 1, -22). A hex aimed at itself gives direction 0 and
    // no offset.
    const struct {
        tHexPoint fFrom, fTo;
        int32_t fDirection, fDx, fDy;
    } kCases[] = {
        {{2, 2}, {2, 1}, 0, 0, -44}, {{2, 2}, {2, 3}, 3, 0, 44},   {{1, 2}, {2, 2}, 1, 52, -22},
        {{2, 2}, {3, 2}, 2, 52, 22}, {{2, 2}, {1, 2}, 4, -52, 22}, {{1, 2}, {0, 2}, 5, -52, -22},
        {{2, 2}, {2, 2}, 0, 0, 0},
    };
    for (const auto& c : kCases) {
        std::unique_ptr<tMovementArrow> arrow = Make(c.fFrom, c.fTo, 7000);
        panel.LayoutArrow(tMetaClientMapPanel::ViewRect(), *arrow);
        // Positions are compared relative to the start hex's centre, so the expected numbers don't
        // depend on where the panel puts the hex.
        const tPoint16 centre = panel.HexToScreen(c.fFrom);
        EXPECT_EQ(arrow->GetDirection(), c.fDirection) << c.fTo.GetColumn() << "," << c.fTo.GetRow();
        EXPECT_EQ(arrow->GetScreenPosition().fX - centre.fX, c.fDx) << c.fDirection;
        EXPECT_EQ(arrow->GetScreenPosition().fY - centre.fY, c.fDy) << c.fDirection;
    }
}

TEST_F(MovementArrowTest, TheGaugeFillsOverTheDurationAndTheArrowEndsWithIt)
{
    std::unique_ptr<tMovementArrow> arrow = Make(tHexPoint(1, 1), tHexPoint(1, 0), 7000);
    EXPECT_TRUE(fUI.mIsShown(tMovementArrow::kGaugeScene));
    EXPECT_EQ(fUI.mCount("overlay MetaMovementGauge 800x600"), 1u);
    // 3500 of 7000 ms is 50 percent. The arrow still runs at 6999 ms and is over at exactly 7000.
    fNow += 3500;
    EXPECT_TRUE(arrow->IsRunning());
    EXPECT_EQ(fGauge.mGetFloatValue(), 50.0F);
    EXPECT_EQ(fGauge.mGetMaximum(), 100.0F);
    fNow += 3499;
    EXPECT_TRUE(arrow->IsRunning());
    fNow += 1;
    EXPECT_FALSE(arrow->IsRunning());
    EXPECT_EQ(fGauge.mGetFloatValue(), 100.0F);
    arrow.reset();
    EXPECT_FALSE(fUI.mIsShown(tMovementArrow::kGaugeScene)) << "hidden with the arrow";

    // Across the wrap of the 32-bit clock.
    fNow = 0xFFFFF000u;
    arrow = Make(tHexPoint(1, 1), tHexPoint(1, 0), 7000);
    fNow += 3500;
    EXPECT_TRUE(arrow->IsRunning());
    EXPECT_EQ(arrow->GetPercent(), 50u);
    // The clock wraps in this step: 4096 ms were left before zero, so after 7000 ms it reads 2904.
    // Only an unsigned difference from the start still gives 7000.
    fNow += 3500;
    EXPECT_FALSE(arrow->IsRunning());
}

TEST_F(MovementArrowTest, ATravelTimeOfNothingIsFullAtOnceAndOverAtTheFirstCheck)
{
    std::unique_ptr<tMovementArrow> arrow = Make(tHexPoint(1, 1), tHexPoint(1, 0), 0);
    EXPECT_FALSE(arrow->IsRunning());
    EXPECT_EQ(arrow->GetPercent(), 100u);
    EXPECT_EQ(fGauge.mGetFloatValue(), 100.0F);
    // A zero duration must not be divided by, and a huge elapsed time must stop at 100 rather than
    // overflow.
    EXPECT_EQ(tMovementArrow::Percent(10, 0), 100u);
    EXPECT_EQ(tMovementArrow::Percent(0xFFFFFFFFu, 1), 100u);
}

TEST_F(MovementArrowTest, SpritesAreRebuiltAndEmptiedAndADirectionOffTheTableHasNoImage)
{
    std::unique_ptr<tMovementArrow> arrow = Make(tHexPoint(1, 1), tHexPoint(1, 0), 7000);
    EXPECT_EQ(arrow->GetSpriteCount(), 6u);
    arrow->ClearSprites();
    EXPECT_EQ(arrow->GetSpriteCount(), 0u);
    EXPECT_EQ(arrow->GetCurrentImage(), nullptr);
    arrow->RestartSprites();
    EXPECT_EQ(arrow->GetSpriteCount(), 6u);
    // The sprites are rebuilt by now, so null here comes from the direction, not from an empty
    // list; 5 is the last valid direction.
    arrow->SetDirection(6);
    EXPECT_EQ(arrow->GetCurrentImage(), nullptr);
    arrow->SetDirection(-1);
    EXPECT_EQ(arrow->GetCurrentImage(), nullptr);
}

}  // namespace nMovementArrowTest

/*
 * Checks the map panel's geometry through its public calls: hex to screen and back, scroll limits,
 * centring, zoom and terrain images. Most expected numbers follow from cells of 104 by 88 pixels
 * in a window of 522 by 342, which shows 6 columns and 3 rows. Centring leaves the scroll origin
 * unclamped, so the tests lay the view out again before they check clamped origins or hit points.
 * Pixel positions are measured from the panel's own origin, which moves with the map's size.
 */
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"

#include <gtest/gtest.h>

namespace nMapPanelGeometryTest {

using nMetaClientTest::MapPanelFixture;

// Adds a way to name points by map pixel, so that hit tests can be written without the origin that
// centring the map produces.
class MapPanelGeometryTest : public MapPanelFixture {
protected:
    // The screen point of a pixel of the whole map, scroll origin (0, 0).
    static tPoint16 MapPixel(tMetaClientMapPanel& panel, int32_t px, int32_t py)
    {
        const tHexMetrics metrics = panel.GetHexMetrics();
        return tPoint16{static_cast<int16_t>(px + static_cast<int32_t>(metrics.GetOriginX())),
                        static_cast<int16_t>(py + static_cast<int32_t>(metrics.GetOriginY()))};
    }
};

// Each column adds 78 to x and each row 88 to y, from a first centre at (52, 44). Hex (2, 2) is
// thus at 2 * 78 + 52 = 208 and 2 * 88 + 44 = 220; column 3 adds a further 44 to y.
TEST_F(MapPanelGeometryTest, HexCentresFollowTheColumnStepAndTheOddColumnOffset)
{
    tMetaClientMapPanel& panel = MakePanel(10, 8);
    const tHexMetrics metrics = panel.GetHexMetrics();
    const int32_t x0 = static_cast<int32_t>(metrics.GetOriginX());
    const int32_t y0 = static_cast<int32_t>(metrics.GetOriginY());
    struct tCase {
        tHexPoint hex;
        int32_t x, y;
    };
    for (const tCase& c :
         {tCase{tHexPoint(3, 2), 286, 264}, tCase{tHexPoint(2, 2), 208, 220}, tCase{tHexPoint(0, 0), 52, 44}}) {
        const tPoint16 p = panel.HexToScreen(c.hex);
        EXPECT_EQ(p.fX - x0, c.x) << c.hex.GetColumn();
        EXPECT_EQ(p.fY - y0, c.y) << c.hex.GetColumn();
    }
    // The odd column's offset alone, half a row, as both hexes are in row 4.
    EXPECT_EQ(panel.HexToScreen(tHexPoint(5, 4)).fY - panel.HexToScreen(tHexPoint(4, 4)).fY, 44);
    // Level 3 must give the same 104 wide cells and step of 78 that the positions above rest on.
    panel.SetZoom(3);
    const tHexMetrics after = panel.GetHexMetrics();
    EXPECT_EQ(after.GetCellWidth(), 104u);
    EXPECT_EQ(after.GetColumnStep(), 78u);
}

// The window has room for 6 by 3 hexes, so the visible counts are cut to the map's 4 by 3 and
// there is nothing to scroll.
TEST_F(MapPanelGeometryTest, ASmallMapIsCentredInTheWindow)
{
    tMetaClientMapPanel& panel = MakePanel(4, 3);
    const tMapViewPort view = panel.GetViewPort();
    EXPECT_EQ(view.GetVisibleColumns(), 4u);
    EXPECT_EQ(view.GetVisibleRows(), 3u);
    EXPECT_EQ(panel.GetScrollBounds(), (tRect16{0, 0, 0, 0}));
    // fw = 338 of 522: 92 to the right; fh = 308 of 342: 17 down.
    EXPECT_EQ(panel.GetHexMetrics().GetOriginX(), static_cast<uint32_t>(tMapViewPort::GetScreenLeft() + 92));
    EXPECT_EQ(panel.GetHexMetrics().GetOriginY(), static_cast<uint32_t>(tMapViewPort::GetScreenTop() + 17));
}

// Covers the two ways to move the view: Scroll, which stops at the bounds itself, and CentreOn,
// which leaves that to the next SetViewRect.
TEST_F(MapPanelGeometryTest, ScrollingStopsAtTheBoundsAndCentringIsClampedAtTheNextLayout)
{
    tMetaClientMapPanel& panel = MakePanel(20, 16);
    const tRect16 rect = tMetaClientMapPanel::ViewRect();
    const tMapViewPort view = panel.GetViewPort();
    const int32_t vc = static_cast<int32_t>(view.GetVisibleColumns());
    const int32_t vr = static_cast<int32_t>(view.GetVisibleRows());
    EXPECT_EQ(vc, 6);
    EXPECT_EQ(vr, 3);
    EXPECT_EQ(panel.GetScrollBounds(), (tRect16{0, 0, static_cast<int16_t>(20 - vc), static_cast<int16_t>(16 - vr)}));
    // Thirty steps are more than the 14 there are, so the last ones push against the bound.
    for (int i = 0; i < 30; ++i)
        panel.Scroll(0, rect);
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin().GetColumn(), 20 - vc);
    for (int i = 0; i < 30; ++i)
        panel.Scroll(1, rect);
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin().GetColumn(), 0);
    panel.Scroll(3, rect);
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin().GetRow(), 0);
    panel.Scroll(2, rect);
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin().GetRow(), 1);

    // Half of 6 is 3 and half of 3, rounded down, is 1, so the origin becomes (-3, -1) until the
    // layout below clamps it to (0, 0).
    panel.CentreOn(tHexPoint(0, 0));
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin(), tHexPoint(-vc / 2, -vr / 2));
    panel.SetViewRect(rect);
    EXPECT_EQ(panel.GetViewPort().GetScrollOrigin(), tHexPoint(0, 0));
    EXPECT_EQ(panel.GetViewPort().GetFirstColumn(), 0u);
    // Column 5 and row 2 are the last in view; column 6 is the first past it.
    EXPECT_FALSE(panel.IsOffScreen(tHexPoint(vc - 1, vr - 1)));
    EXPECT_TRUE(panel.IsOffScreen(tHexPoint(vc, 0)));
    EXPECT_TRUE(panel.IsOffScreen(tHexPoint(-1, 0)));
}

// A map's size lays the view out for it at once: a hex centred on before the next
// drawing (the log-on's centring on the character) is the view's middle, exactly, and
// stays so at that drawing; near the map's edge the drawing clamps the origin.
TEST_F(MapPanelGeometryTest, AHexCentredOnRightAfterANewMapSizeIsTheViewsMiddle)
{
    auto* panel = new tMetaClientMapPanel;
    fPanels.push_back(panel);
    // This layout is of an empty map, so its bounds are all 0. Had they stayed in force, the later
    // centring would have been clamped to (0, 0).
    panel->SetViewRect(tMetaClientMapPanel::ViewRect());
    EXPECT_EQ(panel->GetScrollBounds(), (tRect16{0, 0, 0, 0}));
    panel->SetMapWidth(10);
    panel->SetMapHeight(8);
    panel->BuildHexSprites();
    // No SetViewRect is called here after the size is set, so these bounds, 10 - 6 and 8 - 3, show
    // that setting up the map did the layout.
    EXPECT_EQ(panel->GetScrollBounds(), (tRect16{0, 0, 4, 5}));
    struct tCase {
        tHexPoint hex, origin, centre;
    };
    // 6 x 3 hexes seen of 10 x 8.
    for (const tCase& c : {tCase{tHexPoint(6, 4), tHexPoint(3, 3), tHexPoint(6, 4)},
                           tCase{tHexPoint(6, 1), tHexPoint(3, 0), tHexPoint(6, 1)},
                           tCase{tHexPoint(9, 7), tHexPoint(4, 5), tHexPoint(7, 6)}}) {
        panel->CentreOn(c.hex);
        panel->SetViewRect(tMetaClientMapPanel::ViewRect());
        EXPECT_EQ(panel->GetViewPort().GetScrollOrigin(), c.origin) << c.hex.GetColumn() << " " << c.hex.GetRow();
        EXPECT_EQ(panel->GetViewCentre(), c.centre) << c.hex.GetColumn() << " " << c.hex.GetRow();
        EXPECT_FALSE(panel->IsOffScreen(c.hex));
    }
}

// Runs SetZoom first with no hovered hex and then with one, as the hovered hex takes precedence
// over the old middle.
TEST_F(MapPanelGeometryTest, ZoomKeepsTheHoveredHexOrElseTheOldMiddleInTheMiddle)
{
    tMetaClientMapPanel& panel = MakePanel(40, 40);
    const tRect16 rect = tMetaClientMapPanel::ViewRect();
    panel.CentreOn(tHexPoint(20, 20));
    panel.SetViewRect(rect);
    EXPECT_EQ(panel.GetViewCentre(), tHexPoint(20, 20));
    panel.SetZoom(2);
    EXPECT_EQ(panel.GetViewCentre(), tHexPoint(20, 20)) << "no hovered hex";
    // SetZoom centres after its own layout, so another is made here to pass the new origin on as
    // the first column and row that HexToScreen measures from.
    panel.SetViewRect(rect);

    const tHexPoint target(24, 22);
    bool changed = false;
    const tPoint16 point = panel.HexToScreen(target);
    const tRect16 window = MakeRect16(tMapViewPort::GetScreenLeft(), tMapViewPort::GetScreenTop(),
                                      tMapViewPort::GetScreenLeft() + 522, tMapViewPort::GetScreenTop() + 342);
    // Pointing at the target's centre makes it the hovered hex, which the next SetZoom must bring
    // to the middle in place of (20, 20).
    panel.OnPointerMove(point, window, changed);
    ASSERT_TRUE(changed);
    ASSERT_EQ(panel.GetHoveredHex(), target);
    panel.SetZoom(0);
    EXPECT_EQ(panel.GetViewCentre(), target);
    panel.OnPointerMove(point, window, changed);
    EXPECT_FALSE(changed) << "the same point over the same hex";
    // A point that hits no hex clears the hovered hex to (-1, -1), and the clearing is reported as
    // a change.
    panel.OnPointerMove(tPoint16{0, 0}, window, changed);
    EXPECT_TRUE(changed);
    EXPECT_EQ(panel.GetHoveredHex(), tHexPoint(-1, -1));
}

// The first four points are each one pixel outside the window: the last column of pixels is 521
// and the last row 341. The fifth is in the window, but the small map starts 92 pixels in, so its
// map x is 10 - 92 = -82.
TEST_F(MapPanelGeometryTest, PointsOutsideTheWindowOrTheMapHitNothing)
{
    tMetaClientMapPanel& panel = MakePanel(4, 3);
    const tRect16 rect = tMetaClientMapPanel::ViewRect();
    const int32_t left = tMapViewPort::GetScreenLeft();
    const int32_t top = tMapViewPort::GetScreenTop();
    for (const tPoint16 p : {tPoint16{static_cast<int16_t>(left - 1), static_cast<int16_t>(top + 100)},
                             tPoint16{static_cast<int16_t>(left + 100), static_cast<int16_t>(top - 1)},
                             tPoint16{static_cast<int16_t>(left + 522), static_cast<int16_t>(top + 100)},
                             tPoint16{static_cast<int16_t>(left + 100), static_cast<int16_t>(top + 342)},
                             // Left of the centred map, inside the window.
                             tPoint16{static_cast<int16_t>(left + 10), static_cast<int16_t>(top + 100)}})
        EXPECT_EQ(panel.HitTest(p, rect), tHexPoint(-1, -1)) << p.fX << ", " << p.fY;
}

// Five points around slanted edges, two with a neighbour above, two with one below and one in the
// middle.
TEST_F(MapPanelGeometryTest, ThePointsOfASlantedLeftEdgeBelongToTheNeighbourAboveOrBelow)
{
    tMetaClientMapPanel& panel = MakePanel(10, 8);
    const tRect16 rect = tMetaClientMapPanel::ViewRect();
    // Column 2's cell begins at x 156, row 2 at y 176; its left edge spans 26 pixels.
    struct tCase {
        // Pixels of the whole map, turned into screen points by MapPixel.
        int32_t px, py;
        tHexPoint hex;
    };
    // At x 171 the point is 15 pixels into column 2, where the upper edge is at about 18.6 and the
    // lower at about 69.4 below the cell's top. Depths of 2, 86 and 44 therefore fall above, below
    // and inside. The last two points repeat this from odd column 3, which is 78 to the right and
    // 44 lower.
    for (const tCase& c :
         {tCase{171, 178, tHexPoint(1, 1)}, tCase{171, 262, tHexPoint(1, 2)}, tCase{171, 220, tHexPoint(2, 2)},
          tCase{171 + 78, 178 + 44, tHexPoint(2, 2)}, tCase{171 + 78, 262 + 44, tHexPoint(2, 3)}}) {
        tMetaMapNormalHex sprite;
        EXPECT_EQ(panel.HitTest(MapPixel(panel, c.px, c.py), rect, &sprite), c.hex) << c.px << ", " << c.py;
        // The sprite must be that of the corrected hex, not of the first rectangular guess.
        EXPECT_EQ(sprite.fHex, c.hex);
    }
}

// HexToScreen and HitTest must be inverses for each hex of the map at the three zooms.
TEST_F(MapPanelGeometryTest, EveryHexCentreHitsItsHexAtEveryZoom)
{
    tMetaClientMapPanel& panel = MakePanel(10, 8);
    const tRect16 rect = tMetaClientMapPanel::ViewRect();
    for (int32_t zoom : {0, 1, 2}) {
        panel.SetZoom(zoom);
        for (int32_t row = 0; row < 8; ++row)
            for (int32_t column = 0; column < 10; ++column) {
                const tHexPoint hex(column, row);
                panel.CentreOn(hex);
                // Without this layout the centring could leave an origin outside the bounds for
                // hexes near the map's border.
                panel.SetViewRect(rect);
                tMetaMapNormalHex sprite;
                EXPECT_EQ(panel.HitTest(panel.HexToScreen(hex), rect, &sprite), hex) << "zoom " << zoom;
                EXPECT_EQ(sprite.fHex, hex);
                // The owner is expected to equal the column, which ties the copied sprite to its
                // place in the table.
                EXPECT_EQ(sprite.fOwner, static_cast<uint32_t>(column));
            }
    }
}

TEST_F(MapPanelGeometryTest, AnyPointIndexesOnlyInsideTheTable)
{
    // Small and wide maps, every zoom and scroll position, a sweep of points across and
    // beyond the window: the sprite copied (if any) is one of the table.
    for (const auto& [width, height] : {std::pair{3, 2}, std::pair{20, 16}, std::pair{1, 1}, std::pair{0, 0}}) {
        tMetaClientMapPanel& panel = MakePanel(width, height);
        const tRect16 rect = tMetaClientMapPanel::ViewRect();
        for (int32_t zoom : {0, 1, 2}) {
            panel.SetZoom(zoom);
            // One hex past the last corner, so the layout clamps the view to the far end of the
            // map, where an index could run past the table.
            panel.CentreOn(tHexPoint(width, height));
            panel.SetViewRect(rect);
            for (int32_t y = tMapViewPort::GetScreenTop() - 20; y < tMapViewPort::GetScreenTop() + 360; y += 7)
                for (int32_t x = tMapViewPort::GetScreenLeft() - 20; x < tMapViewPort::GetScreenLeft() + 540; x += 7) {
                    tMetaMapNormalHex sprite;
                    const tHexPoint hex =
                        panel.HitTest(tPoint16{static_cast<int16_t>(x), static_cast<int16_t>(y)}, rect, &sprite);
                    // A slanted edge at the map's border can give a hex beside the map, so the
                    // sprite is compared only for hexes on it.
                    if (hex.GetColumn() >= 0 && hex.GetRow() >= 0 && hex.GetColumn() < width && hex.GetRow() < height)
                        EXPECT_EQ(sprite.fHex, hex);
                    // One column beyond either side is the furthest the edge correction may go.
                    EXPECT_GE(hex.GetColumn(), -1);
                    EXPECT_LE(hex.GetColumn(), width);
                }
        }
    }
}

// Covers both ends of the accepted bits, 1 and 23, and the three that share image 6. No bit, two
// bits, bit 0 and bits above 23 give 0.
TEST(MapPanelTerrainTest, TerrainBitsPickTheirImages)
{
    struct tCase {
        uint32_t type, image;
    };
    for (const tCase& c :
         {tCase{2, 1}, tCase{4, 2}, tCase{128, 7}, tCase{256, 8}, tCase{64, 6}, tCase{512, 6}, tCase{1024, 6},
          tCase{2048, 6}, tCase{4096, 12}, tCase{0x8000, 15}, tCase{0x10000, 16}, tCase{0x800000, 23}, tCase{0, 0},
          tCase{1, 0}, tCase{3, 0}, tCase{0x1000000, 0}, tCase{0x80000000, 0}})
        EXPECT_EQ(tMetaClientMapPanel::TerrainImage(c.type), c.image) << c.type;
}

}  // namespace nMapPanelGeometryTest

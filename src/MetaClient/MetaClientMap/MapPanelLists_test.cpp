/*
 * Checks what the map panel hands out for drawing: icon sprites, hex sprites, overlays and the
 * queue of movement arrows. The tests place alice, build a panel, feed it icons, overlays or hex
 * data, then collect the lists and compare their order, screen positions, kinds, shades and
 * highlights. The panel reads alice's sight and explored hexes from the locked player character,
 * so a change made there shows up in the next collection. Later tests cover the bookkeeping
 * underneath: how icons are matched, how a character's move drags its fleets along, and which map
 * sizes are refused.
 */
#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientMap/MetaClientMapPanel.h"
#include "MetaClient/MetaClientMap/testing/MapPanelFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace nMapPanelListsTest {

using nMetaClientTest::MapPanelFixture;
using tIcon = tMetaMapNormalIcon;

// Adds a standard map and small list helpers to the shared fixture. The character has to be placed
// before the map is made, because MakeMap's expectations of sight and home rest on alice's
// position.
class MapPanelListsTest : public MapPanelFixture {
protected:
    // A 10 x 8 map centred on alice at (4, 3), her home there, at that zoom.
    tMetaClientMapPanel& MakeMap(int32_t zoom)
    {
        PlaceCharacter(tHexPoint(4, 3), tHexPoint(4, 3));
        tMetaClientMapPanel& panel = MakePanel(10, 8);
        panel.SetZoom(zoom);
        // CentreOn comes before SetViewRect, since the new centre takes effect when the view is
        // laid out.
        panel.CentreOn(tHexPoint(4, 3));
        panel.SetViewRect(tMetaClientMapPanel::ViewRect());
        return panel;
    }
    static tMetaClientMapPanel::tIconList Collect(tMetaClientMapPanel& panel)
    {
        tMetaClientMapPanel::tIconList out;
        panel.CollectIconSprites(tMetaClientMapPanel::ViewRect(), out);
        return out;
    }
    // Keeps the order of the list, so comparing the result checks the drawing order as well as
    // which icons are present.
    static std::vector<uint32_t> FlagsOf(const tMetaClientMapPanel::tIconList& icons)
    {
        std::vector<uint32_t> flags;
        for (const tIcon& icon : icons)
            flags.push_back(icon.fFlags);
        return flags;
    }
    static tIcon Overlay(uint32_t flags, const tHexPoint& hex, uint32_t colour)
    {
        // An overlay belongs to nobody, so it carries the same owner ID, 0xFFFFFFFF, as the
        // planets and starbases here.
        tIcon overlay = Icon(flags, 0xFFFFFFFF, hex);
        overlay.fOverlayColour = colour;
        return overlay;
    }
    // One of each kind on alice's hex: a planet, a starbase, alice, her fleet, an
    // enemy ship and a victory overlay, added in an order unlike the drawing order.
    static void AddOneOfEach(tMetaClientMapPanel& panel, const tHexPoint& hex)
    {
        panel.AddOrUpdateIcon(Icon(tIcon::kOtherFleet, 7, hex, 70));
        panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 1, hex));
        panel.AddOrUpdateIcon(Icon(tIcon::kPlanet, 0xFFFFFFFF, hex));
        panel.AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, hex, 10));
        panel.AddOrUpdateIcon(Icon(tIcon::kStarbase, 0xFFFFFFFF, hex));
        panel.SetOverlay(Overlay(tIcon::kVictory, hex, 0xFF00));
    }
};

TEST_F(MapPanelListsTest, TheZoomDecidesWhetherFleetsAndOverlaysAreDrawn)
{
    struct tCase {
        int32_t zoom;
        std::vector<uint32_t> flags;
    };
    // The expected flags are in drawing order. Zoom 0 draws all six icons, zoom 1 leaves out both
    // fleets, and zoom 2 leaves out the victory overlay too, so that only planet, starbase and
    // character remain.
    for (const tCase& c : {tCase{0,
                                 {tIcon::kPlanet, tIcon::kOwnFleet, tIcon::kStarbase, tIcon::kVictory,
                                  tIcon::kCharacter, tIcon::kOtherFleet}},
                           tCase{1, {tIcon::kPlanet, tIcon::kStarbase, tIcon::kVictory, tIcon::kCharacter}},
                           tCase{2, {tIcon::kPlanet, tIcon::kStarbase, tIcon::kCharacter}}}) {
        tMetaClientMapPanel& panel = MakeMap(c.zoom);
        AddOneOfEach(panel, tHexPoint(4, 3));
        EXPECT_EQ(FlagsOf(Collect(panel)), c.flags) << "zoom " << c.zoom;
    }
}

TEST_F(MapPanelListsTest, ZoomZeroPlacesEachKindAroundTheCentreAndHighlightsTheHome)
{
    tMetaClientMapPanel& panel = MakeMap(0);
    AddOneOfEach(panel, tHexPoint(4, 3));
    panel.SetOverlay(Overlay(tIcon::kEconomy, tHexPoint(4, 3), 1));
    panel.SetOverlay(Overlay(tIcon::kImpedance, tHexPoint(4, 3), 1));
    // Positions are compared relative to the hex centre, which keeps the expected offsets
    // independent of where the layout puts the hex.
    const tPoint16 centre = panel.HexToScreen(tHexPoint(4, 3));
    struct tCase {
        uint32_t flags;
        int32_t dx, dy;
        uint32_t highlight;
    };
    const tMetaClientMapPanel::tIconList icons = Collect(panel);
    // Opposite kinds mirror each other: the planet at (-17, -28) faces the starbase at (17, 28),
    // and the own fleet at (-27, 22) faces the other fleet at (27, -22). Only the planet and the
    // starbase take the highlight of alice's home hex.
    for (const tCase& c :
         {tCase{tIcon::kPlanet, -17, -28, 1}, tCase{tIcon::kStarbase, 17, 28, 1}, tCase{tIcon::kOwnFleet, -27, 22, 0},
          tCase{tIcon::kOtherFleet, 27, -22, 0}, tCase{tIcon::kVictory, 22, -38, 0}, tCase{tIcon::kEconomy, -34, 0, 0},
          tCase{tIcon::kImpedance, 0, 38, 0}, tCase{tIcon::kCharacter, 0, 0, 0}}) {
        const auto found =
            std::find_if(icons.begin(), icons.end(), [&](const tIcon& i) { return i.fFlags == c.flags; });
        // Has to stop the test on a missing icon, since the lines below dereference the iterator.
        ASSERT_NE(found, icons.end()) << c.flags;
        EXPECT_EQ(found->fScreenPos.fX - centre.fX, c.dx) << c.flags;
        EXPECT_EQ(found->fScreenPos.fY - centre.fY, c.dy) << c.flags;
        EXPECT_EQ(found->fHighlight, c.highlight) << c.flags;
        EXPECT_EQ(found->fShade, 0u) << c.flags;
        // The character's kind follows the zoom in these tests: 3 at zoom 0, 4 at zoom 1 and 5 at
        // zoom 2.
        if (c.flags == tIcon::kCharacter)
            EXPECT_EQ(found->fKind, 3u);
    }
}

TEST_F(MapPanelListsTest, TheSmallestHexesShowCharactersInWhite)
{
    tMetaClientMapPanel& panel = MakeMap(2);
    panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 1, tHexPoint(4, 3)));
    const tMetaClientMapPanel::tIconList icons = Collect(panel);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].fKind, 5u);
    EXPECT_EQ(icons[0].fOverlayColour, MakeColor15(255, 255, 255));
    // Alone on its hex, the character sits exactly on the centre.
    EXPECT_EQ(icons[0].fScreenPos, panel.HexToScreen(tHexPoint(4, 3)));
}

TEST_F(MapPanelListsTest, FourCharactersOnOneHexDrawThreeSideBySide)
{
    tMetaClientMapPanel& panel = MakeMap(1);
    // Four characters share alice's hex and a fifth, ID 9, stands on the neighbouring hex. The
    // list then holds 1 + 3 = 4 icons, because the fourth character on the shared hex is left out.
    for (uint32_t id = 1; id <= 4; ++id)
        panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, id, tHexPoint(4, 3)));
    panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 9, tHexPoint(3, 3)));
    const tMetaClientMapPanel::tIconList icons = Collect(panel);
    ASSERT_EQ(icons.size(), 4u);
    // Hexes in ascending order: (3, 3) first.
    EXPECT_EQ(icons[0].fID.Get(), 9u);
    const tPoint16 centre = panel.HexToScreen(tHexPoint(4, 3));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(icons[i + 1].fID.Get(), i + 1);
        // Each further character is 18 pixels to the left of the one before: ID 1 at the centre,
        // ID 2 at -18 and ID 3 at -36.
        EXPECT_EQ(icons[i + 1].fScreenPos.fX, centre.fX - 18 * static_cast<int32_t>(i));
        EXPECT_EQ(icons[i + 1].fKind, 4u);
    }
}

TEST_F(MapPanelListsTest, BeyondThePlayersSightOnlyExploredPlanetsAreDrawn)
{
    tMetaClientMapPanel& panel = MakeMap(0);
    // Two columns from alice at (4, 3), so just beyond her sight of one hex around her.
    const tHexPoint far(6, 3);
    panel.AddOrUpdateIcon(Icon(tIcon::kOtherFleet, 7, far, 70));
    panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 7, far));
    panel.AddIconIfAbsent(Icon(tIcon::kPlanet, 0xFFFFFFFF, far));
    // Until the hex is explored, even its planet is withheld.
    EXPECT_TRUE(Collect(panel).empty());
    {
        // The inner scope gives the locked character back before the panel collects again.
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        character->MarkHexExplored(6, 3);
    }
    const tMetaClientMapPanel::tIconList icons = Collect(panel);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].fFlags, tIcon::kPlanet);
    EXPECT_EQ(icons[0].fShade, 2u) << "explored but out of sight: drawn dark";
    EXPECT_EQ(icons[0].fHighlight, 0u) << "not the home";
}

TEST_F(MapPanelListsTest, HexSpritesOfTheDrawnAreaCarryTheirPositionsAndLight)
{
    PlaceCharacter(tHexPoint(0, 0));
    tMetaClientMapPanel& small = MakePanel(3, 2);
    tMetaClientMapPanel::tHexList hexes;
    small.CollectHexSprites(tMetaClientMapPanel::ViewRect(), hexes);
    ASSERT_EQ(hexes.size(), 6u);
    for (size_t i = 0; i < hexes.size(); ++i) {
        // Sprites come row by row. In the 3 x 2 map index 4 is column 4 % 3 = 1 and row 4 / 3 = 1.
        const tHexPoint hex(static_cast<int32_t>(i % 3), static_cast<int32_t>(i / 3));
        EXPECT_EQ(hexes[i].fHex, hex);
        EXPECT_EQ(hexes[i].fScreenPos, small.HexToScreen(hex));
        EXPECT_EQ(hexes[i].GetOutlinePos(), small.HexToScreen(hex));
        EXPECT_EQ(hexes[i].fKind, 1u);
        // Alice at (0, 0): an even column touches rows r - 1 and r of its neighbours.
        const bool seen = hex == tHexPoint(0, 0) || hex == tHexPoint(1, 0) || hex == tHexPoint(0, 1);
        // Indices 0, 1 and 3 are lit; the other three hexes lie out of sight and get the dark
        // shade 2.
        EXPECT_EQ(hexes[i].fShade, seen ? 0u : 2u) << i;
    }
    // Collecting again into the list that is already filled has to make do with its storage.
    const size_t capacity = hexes.capacity();
    small.CollectHexSprites(tMetaClientMapPanel::ViewRect(), hexes);
    EXPECT_EQ(hexes.capacity(), capacity);

    // A wide map: the visible area, one more column and row on each side where the map
    // goes on and a last one after them.
    tMetaClientMapPanel& wide = MakePanel(20, 16);
    // Centred far enough from every edge for the extra columns and rows to exist on all sides.
    // With 5 columns and 4 rows visible, for example, the list would hold 8 x 7 = 56 hexes.
    wide.CentreOn(tHexPoint(10, 8));
    wide.CollectHexSprites(tMetaClientMapPanel::ViewRect(), hexes);
    const tMapViewPort view = wide.GetViewPort();
    EXPECT_EQ(hexes.size(), (view.GetVisibleColumns() + 3) * (view.GetVisibleRows() + 3));
    EXPECT_EQ(hexes.front().fHex,
              tHexPoint(static_cast<int32_t>(view.GetFirstColumn()) - 1, static_cast<int32_t>(view.GetFirstRow()) - 1));
    tMetaClientMapPanel::tHexList empty;
    // A map without hexes yields an empty list.
    MakePanel(0, 0).CollectHexSprites(tMetaClientMapPanel::ViewRect(), empty);
    EXPECT_TRUE(empty.empty());
}

TEST_F(MapPanelListsTest, IconsAreKeyedByOwnerKindAndObject)
{
    tMetaClientMapPanel& panel = MakeMap(0);
    // Discards the mark left by the setup, so the next TakeDirty answers for the added icon alone.
    // Taking the mark also clears it, which is why the second call below returns false.
    panel.TakeDirty();
    panel.AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, tHexPoint(1, 1), 10));
    EXPECT_TRUE(panel.TakeDirty());
    EXPECT_FALSE(panel.TakeDirty());
    // Fleet 10 is already known and just moves to (2, 2), keeping its place at index 0. Fleet 11
    // differs in the object ID alone and becomes a second entry.
    panel.AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, tHexPoint(2, 2), 10));
    panel.AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, tHexPoint(2, 2), 11));
    ASSERT_EQ(panel.GetIcons().size(), 2u);
    EXPECT_EQ(panel.GetIcons()[0].fHex, tHexPoint(2, 2));

    panel.AddIconIfAbsent(Icon(tIcon::kPlanet, 0xFFFFFFFF, tHexPoint(3, 3)));
    // The repeated planet matches the first one and adds nothing.
    panel.AddIconIfAbsent(Icon(tIcon::kPlanet, 0xFFFFFFFF, tHexPoint(3, 3)));
    EXPECT_EQ(panel.GetIcons().size(), 3u);
    panel.RemoveIcon(Icon(tIcon::kPlanet, 0xFFFFFFFF, tHexPoint(3, 3)));
    EXPECT_EQ(panel.GetIcons().size(), 2u);
    // Only the two own fleets are left by now, so clearing the fleets empties the list.
    panel.ClearFleetIcons();
    EXPECT_TRUE(panel.GetIcons().empty());

    panel.SetOverlay(Overlay(tIcon::kVictory, tHexPoint(1, 1), 5));
    // A second overlay of the same kind on the same hex replaces the colour, 5 by 6, while another
    // kind on that hex is kept beside it.
    panel.SetOverlay(Overlay(tIcon::kVictory, tHexPoint(1, 1), 6));
    panel.SetOverlay(Overlay(tIcon::kEconomy, tHexPoint(1, 1), 7));
    const tMetaClientMapPanel::tIconList overlays = panel.GetOverlays();
    ASSERT_EQ(overlays.size(), 2u);
    EXPECT_EQ(overlays[0].fOverlayColour, 6u);
}

TEST_F(MapPanelListsTest, TheLocalCharactersIconCarriesHerFleetAndHerSight)
{
    tMetaClientMapPanel& panel = MakeMap(1);
    panel.AddOrUpdateIcon(Icon(tIcon::kCharacter, 1, tHexPoint(4, 3)));
    panel.AddOrUpdateIcon(Icon(tIcon::kOwnFleet, 1, tHexPoint(4, 3), 10));
    panel.AddOrUpdateIcon(Icon(tIcon::kOtherFleet, 2, tHexPoint(4, 3), 20));
    // Moving character 1 also moves the fleet she owns, although the call names the character icon
    // and an empty object ID. The fleet owned by 2 stays on (4, 3).
    panel.SetCharacterIcon(nDatabase::tID(1), tHexPoint(9, 7), tIcon::kCharacter, nDatabase::tID());
    for (const tIcon& icon : panel.GetIcons())
        EXPECT_EQ(icon.fHex, icon.fID.Get() == 1 ? tHexPoint(9, 7) : tHexPoint(4, 3)) << icon.fFlags;
    EXPECT_EQ(panel.GetLocalLocation(), tHexPoint(9, 7));
    {
        tLockedPtrGuard<tClientCharacter> character = ProgramPlayer().GetLockedCharacter();
        std::vector<tHexPoint> around;
        // The hexes around the new location, and the location itself, have to count as explored
        // after the move.
        tHexPoint(9, 7).GetNeighbours(around, -1, -1);
        around.push_back(tHexPoint(9, 7));
        for (const tHexPoint& hex : around)
            EXPECT_TRUE(character->IsHexExplored(hex.GetColumn(), hex.GetRow()));
    }
    panel.SetViewRect(tMetaClientMapPanel::ViewRect());
    EXPECT_FALSE(panel.IsOffScreen(tHexPoint(9, 7))) << "centred on the new hex at the next layout";

    // Another character's move: only its icons move.
    panel.SetCharacterIcon(nDatabase::tID(2), tHexPoint(5, 5), tIcon::kCharacter, nDatabase::tID());
    EXPECT_EQ(panel.GetLocalLocation(), tHexPoint(9, 7));
    EXPECT_EQ(panel.GetIcons()[2].fHex, tHexPoint(5, 5));
}

TEST_F(MapPanelListsTest, TheArrowQueueHandsOutRequestsInOrder)
{
    tMetaClientMapPanel& panel = MakePanel(3, 2);
    tMovementArrowRequest out(0, tHexPoint(1, 1), tHexPoint(2, 1), 5);
    // An empty queue returns false and does not write to the argument.
    EXPECT_FALSE(panel.TakeArrow(out));
    EXPECT_EQ(out.fDuration, 5u) << "left as it was";
    panel.QueueArrow(tMovementArrowRequest(0, tHexPoint(0, 0), tHexPoint(1, 0), 120000));
    // Clearing does not drop what is waiting. It queues an invalid request of kind -1 behind the
    // arrow, so the reader sees the arrow first and its removal second.
    panel.ClearArrow();
    ASSERT_TRUE(panel.TakeArrow(out));
    EXPECT_TRUE(out.IsValid());
    EXPECT_EQ(out.fDuration, 120000u);
    ASSERT_TRUE(panel.TakeArrow(out));
    EXPECT_FALSE(out.IsValid());
    EXPECT_EQ(out.fKind, -1);
    EXPECT_FALSE(panel.TakeArrow(out));
}

TEST_F(MapPanelListsTest, AnOversizedMapIsRefusedAndPositionsOutsideTheTableAreDropped)
{
    tMetaClientMapPanel& panel = MakePanel(3, 2);
    // Column 3, column -1 and row 2 all lie outside a 3 x 2 table. Each hex starts with its column
    // as owner, so a stray write of owner 5 would show: a row-by-row index for (3, 0) would land
    // on (0, 1).
    panel.SetHexData(5, 3, 0, 4, 0, 0, 0);
    panel.SetHexData(5, -1, 0, 4, 0, 0, 0);
    panel.SetHexData(5, 0, 2, 4, 0, 0, 0);
    for (const tMetaMapNormalHex& hex : panel.GetHexSprites())
        EXPECT_EQ(hex.fOwner, static_cast<uint32_t>(hex.fHex.GetColumn()));
    // 1025 x 1 fails on its width alone, 300 x 300 on its 90000 hexes, and -1 x 4 on the negative
    // side.
    for (const auto& [width, height] : {std::pair{1025, 1}, std::pair{300, 300}, std::pair{-1, 4}}) {
        tMetaClientMapPanel& refused = MakePanel(width, height);
        EXPECT_TRUE(refused.GetHexSprites().empty()) << width << " x " << height;
        EXPECT_EQ(refused.GetMapWidth(), 0);
    }
    // A refused size after a good one leaves no table behind.
    panel.SetMapWidth(2000);
    panel.BuildHexSprites();
    EXPECT_TRUE(panel.GetHexSprites().empty());
    EXPECT_EQ(panel.GetMapWidth(), 0);
    // The largest area accepted here is 1024 x 64 = 65536 hexes; one more row makes 66560 and is
    // refused.
    EXPECT_TRUE(tMetaClientMapPanel::IsMapSizeAccepted(1024, 64));
    EXPECT_FALSE(tMetaClientMapPanel::IsMapSizeAccepted(1024, 65));
}

}  // namespace nMapPanelListsTest

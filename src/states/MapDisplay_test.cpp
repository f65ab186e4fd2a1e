/*
 * Tests the map display on a 300 by 200 pixel stage and a small cast of icons. Most cases open a
 * map through the fixture and draw into a recording painter, then compare the recorded fills,
 * lines and sprites with the layout the display reports. The others draw through the real frame
 * into the pixel buffer, take the stage or the frame away, or check the sample icons themselves.
 * Since a draw advances the animation, the number of draws matters in the tests that animate.
 */
#include "states/MapDisplay.h"

#include "QvTestPaths.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "states/testing/MapDisplayTestSupport.h"
#include "tools/castc/Castc.h"
#include "ui/Color555.h"
#include "ui/HoverText.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace nMapDisplayTest {

constexpr uint16_t kWhite = MakeColor555(255, 255, 255);
constexpr uint16_t kGrey = MakeColor555(50, 50, 50);
constexpr uint16_t kRed = MakeColor555(255, 0, 0);
constexpr uint16_t kBlack = 0;

// Holds a stage, an open cast and a display for each test. TearDown has to release the display
// before the things it borrows from are gone.
class MapDisplayTest : public nCastTest::CastTest {
protected:
    void SetUp() override
    {
        CastTest::SetUp();
        Put("icons.x5", MapIconCast());
        ASSERT_TRUE(gCastMgr.mOpen("icons.x5"));
        // 0x1234 marks a pixel nobody has drawn on, which the clipping test looks for outside the
        // area. A row of 300 two-byte pixels is 600 bytes.
        fPixels.assign(300 * 200, 0x1234);
        fStage.mInitSurface(fPixels.data(), 300, 200, 600, false);
        SetCurrentUIStage(&fStage);
    }
    void TearDown() override
    {
        // Goes first so that the frame leaves the stage and the sprite locks are given back while
        // the cast is still open.
        fDisplay.Clear();
        SetCurrentUIStage(nullptr);
        gCastMgr.mClose();
        CastTest::TearDown();
    }
    void Open(const tMissionMapDescription& map, const tRect16& area = MakeRect16(0, 0, 300, 200), int32_t mode = 1)
    {
        // Copied into the fixture because the display keeps the pointer it is given and callers
        // often pass a temporary.
        fMap = map;
        fDisplay.SetMap(&fMap, area, tPoint16{150, 100});
        // SetMap leaves the display in mode 0, so this change never animates and the first draw
        // shows the resting picture.
        fDisplay.Show(mode);
    }
    tRecordingPainter Draw()
    {
        tRecordingPainter painter;
        fDisplay.mDraw(painter);
        return painter;
    }
    // The address of the item's data in the open cast, to be compared with the pointer the display
    // got from its lock.
    static const void* SpriteData(const char* name)
    {
        return gCastMgr.mFindItemData(gCastMgr.mFindByName(tString(name)));
    }

    // Members are destroyed in reverse order: the display goes before the stage that carries its
    // frame, and the stage before the pixels it draws into.
    std::vector<uint16_t> fPixels;
    tStageBase fStage;
    tMissionMapDescription fMap;
    tMapDisplay fDisplay;
};

TEST_F(MapDisplayTest, ColoursAreFiveBitsAChannel)
{
    EXPECT_EQ(MakeColor555(255, 255, 255), 0x7FFF);
    // Each channel keeps its top five bits: 50 becomes 6, and 6 in all three places is 0x18C6.
    EXPECT_EQ(MakeColor555(50, 50, 50), 0x18C6);
    EXPECT_EQ(MakeColor555(255, 0, 0), 0x7C00);
    EXPECT_EQ(MakeColor555(0, 0, 0), 0);
}

TEST_F(MapDisplayTest, TheSquareGridAndCellCentresFollowTheAreaAndTheMapSize)
{
    // A cell under 10 whole pixels doubles the step. For 40 by 10 cells in 190 pixels the width of
    // 4 gives row step 2 and so 5 rows, while the height of 19 gives column step 1 and so 40
    // columns. A step of 0 turns the position check off.
    const struct {
        int32_t fWidth, fHeight;
        size_t fRows, fColumns;
        int32_t fRowStep, fColumnStep;
    } kCases[] = {{40, 40, 20, 20, 2, 2},
                  {10, 10, 10, 10, 1, 1},
                  {0, 0, 0, 0, 0, 0},
                  {0, 10, 0, 0, 0, 0},
                  {40, 10, 5, 40, 2, 1},
                  // 65535 cells in 190 pixels: rows on one pixel are one line.
                  {65535, 65535, 190, 190, 0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fWidth << " x " << c.fHeight);
        Open(EveryIconMap(c.fWidth, c.fHeight));
        // The square depends on the area alone, so it is the same for all the map sizes: side 200
        // - 10, left (300 - 190) / 2.
        EXPECT_EQ(fDisplay.mGetSquare(), MakeRect16(55, 5, 245, 195));
        const tRecordingPainter painter = Draw();
        std::vector<int32_t> rows, columns;
        for (const tPainted& p : painter.fPainted)
            if (p.fKind == 'l' && p.fColour == kGrey) {
                EXPECT_EQ(p.fThickness, 1u);
                if (p.fY1 == p.fY2 && p.fX1 != p.fX2)
                    rows.push_back(p.fY1);
                else
                    columns.push_back(p.fX1);
            }
        EXPECT_EQ(rows.size(), c.fRows);
        EXPECT_EQ(columns.size(), c.fColumns);
        for (size_t i = 0; i < rows.size() && c.fRowStep != 0; ++i)
            EXPECT_EQ(rows[i], fDisplay.CellCentre(0, static_cast<int32_t>(i) * c.fRowStep).fY);
        for (size_t i = 0; i < columns.size() && c.fColumnStep != 0; ++i)
            EXPECT_EQ(columns[i], fDisplay.CellCentre(static_cast<int32_t>(i) * c.fColumnStep, 0).fX);
        if (c.fWidth == 0 || c.fHeight == 0) {
            EXPECT_EQ(painter.mCount('s'), 0u) << "no icon without cells";
            EXPECT_EQ(fDisplay.mLabelAt(150, 100), "");
            EXPECT_EQ(painter.fPainted.front().fKind, 'f') << "the frame stays";
        }
    }
    Open(EveryIconMap());
    // Cells are 4.75 pixels wide, so the first centre is 55 + 2.375, cut to 57, and the last is 55
    // + 185.25 + 2.375, cut to 242.
    EXPECT_EQ(fDisplay.CellCentre(0, 0), (tMapDisplay::tCellPoint{57, 7}));
    EXPECT_EQ(fDisplay.CellCentre(39, 39), (tMapDisplay::tCellPoint{242, 192}));
}

TEST_F(MapDisplayTest, TheFullMapDrawsNebulaeTheOutlineTheGridThenTheOtherIconsLastObjectFirst)
{
    Open(EveryIconMap());
    EXPECT_EQ(fDisplay.mGetObjects().size(), 20u) << "the kind-0 object is skipped";
    const tRecordingPainter painter = Draw();
    ASSERT_GE(painter.fPainted.size(), 6u);
    EXPECT_EQ(painter.fPainted[0].fKind, 'f');
    EXPECT_EQ(painter.fPainted[0].fColour, kBlack);
    EXPECT_EQ(painter.fPainted[0].fX1, 55);
    EXPECT_EQ(painter.fPainted[0].fY2, 195);
    std::vector<const void*> sprites;
    // Index 0 is the background fill, so 0 can stand for "no grid line seen yet" in the loop.
    size_t nebula = 0, firstGrey = 0;
    for (size_t i = 0; i < painter.fPainted.size(); ++i) {
        const tPainted& p = painter.fPainted[i];
        if (p.fKind == 's') {
            sprites.push_back(p.fSprite);
            if (p.fSprite == SpriteData("MD_Nebula"))
                nebula = i;
            // The nth sprite is expected in column 2n modulo 40 and row n, so the third belongs in
            // cell (6, 3). This checks the drawing order along with the position.
            const tMapDisplay::tCellPoint at = fDisplay.CellCentre(2 * static_cast<int32_t>(sprites.size()) % 40,
                                                                   static_cast<int32_t>(sprites.size()));
            EXPECT_EQ(p.fX1, at.fX);
            EXPECT_EQ(p.fY1, at.fY);
        }
        if (p.fKind == 'l' && p.fColour == kGrey && firstGrey == 0)
            firstGrey = i;
    }
    // Types 1 to 18 have sprites (19 and 20 name none), drawn in type order.
    ASSERT_EQ(sprites.size(), 18u);
    EXPECT_EQ(sprites[0], SpriteData("MD_Nebula"));
    EXPECT_EQ(sprites[13], SpriteData("MD_EnemyShip"));
    EXPECT_EQ(sprites[16], SpriteData("MD_AlliedShip"));
    EXPECT_EQ(sprites[17], SpriteData("MD_Destination"));
    EXPECT_LT(nebula, firstGrey) << "nebulae lie under the grid";
    // The very next item after the nebula must be a white line; a grid line or another icon there
    // would mean the order had changed.
    EXPECT_EQ(painter.fPainted[nebula + 1].fColour, kWhite) << "the outline again after the nebulae";
    EXPECT_EQ(fDisplay.mGetMoving(), fDisplay.mGetSquare());
}

TEST_F(MapDisplayTest, SpriteComesFromTheIconTypeAndTheLabelFromTheKind)
{
    // Kind and icon type differ on purpose: 8 with 14 draws an enemy ship but reads as a planet.
    // 21, -1 and -3 lie outside the table, and 19 is inside it but has an empty name, so each
    // loses just the sprite or label it would have chosen.
    const struct {
        int32_t fKind, fIconType;
        const char* fSprite;
        const char* fLabel;
    } kCases[] = {{8, 14, "MD_EnemyShip", "MD_Planet"},
                  {7, 7, "MD_Sun", "MD_Sun"},
                  {21, 8, "MD_Planet", ""},
                  {-1, 8, "MD_Planet", ""},
                  {8, 21, nullptr, "MD_Planet"},
                  {8, -3, nullptr, "MD_Planet"},
                  {19, 19, nullptr, ""}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.fKind << " / " << c.fIconType);
        tMissionMapDescription map;
        map.fWidth = map.fHeight = 40;
        map.fObjects.emplace_back(c.fKind, 10, 20, true, 0, c.fIconType, "x");
        Open(map);
        const tRecordingPainter painter = Draw();
        ASSERT_EQ(painter.mCount('s'), c.fSprite ? 1u : 0u);
        if (c.fSprite)
            for (const tPainted& p : painter.fPainted)
                if (p.fKind == 's')
                    EXPECT_EQ(p.fSprite, SpriteData(c.fSprite));
        const tMapDisplay::tCellPoint at = fDisplay.CellCentre(10, 20);
        EXPECT_EQ(fDisplay.mLabelAt(at.fX, at.fY), c.fLabel);
    }
}

TEST_F(MapDisplayTest, HoverReachesFivePixelsLeftAndUpButNotRightAndDownAndPrefersTheLaterObject)
{
    tMissionMapDescription map;
    map.fWidth = map.fHeight = 40;
    map.fObjects.emplace_back(7, 10, 10, true, 0, 7, "sun");
    map.fObjects.emplace_back(8, 11, 10, true, 0, 8, "planet");
    map.fObjects.emplace_back(9, 20, 20, false, 0, 9, "hidden");
    Open(map);
    const tMapDisplay::tCellPoint sun = fDisplay.CellCentre(10, 10), planet = fDisplay.CellCentre(11, 10);
    // The centres are 104 and 109, so the two reaches overlap: the sun's covers x 99 to 108 and
    // the planet's 104 to 113. The cases below depend on this distance.
    ASSERT_EQ(planet.fX - sun.fX, 5);
    const tMapDisplay::tCellPoint hidden = fDisplay.CellCentre(20, 20);
    const struct {
        int32_t fX, fY;
        // On the sun's own centre the planet wins, being later in the list and exactly 5 pixels
        // away. Five pixels further left only the sun is in reach, and at six nothing is. To the
        // right and below, 4 pixels still count and 5 do not.
        const char* fLabel;
    } kCases[] = {{sun.fX, sun.fY, "MD_Planet"},
                  {sun.fX - 5, sun.fY, "MD_Sun"},
                  {sun.fX - 6, sun.fY, ""},
                  {planet.fX + 5, planet.fY, ""},
                  {planet.fX + 4, planet.fY + 4, "MD_Planet"},
                  {planet.fX, planet.fY + 5, ""},
                  {sun.fX, sun.fY - 5, "MD_Planet"},
                  {hidden.fX, hidden.fY, ""},
                  {300, 300, ""}};
    for (const auto& c : kCases)
        EXPECT_EQ(fDisplay.mLabelAt(c.fX, c.fY), c.fLabel) << c.fX << ", " << c.fY;
    // The label goes as soon as the mode changes, without waiting for the closing animation to
    // finish.
    fDisplay.Show(2);
    EXPECT_EQ(fDisplay.mLabelAt(sun.fX, sun.fY), "") << "no label on the marker";
}

TEST_F(MapDisplayTest, OpeningGrowsTheLinesThenTheRectangleAndClosingReversesIt)
{
    Open(EveryIconMap(), MakeRect16(0, 0, 300, 200), 2);
    EXPECT_EQ(fDisplay.mGetMarker(), MakeRect16(140, 90, 160, 110));
    // The marker leaves 140 pixels to the left and right but only 90 above and below, and the
    // longest way counts.
    EXPECT_EQ(fDisplay.mGetMaxLineLength(), 140);
    EXPECT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kNoAnimation);
    tRecordingPainter marker = Draw();
    EXPECT_EQ(marker.mCount('l', kRed), 2u);
    EXPECT_EQ(marker.mCount('s'), 0u);
    fDisplay.Show(1);
    ASSERT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kOpening);
    std::vector<int32_t> lines, widths, crosses;
    // The limit of 100 draws ends the loop if the animation never does; the comparisons below then
    // fail instead of the test hanging.
    while (fDisplay.mGetAnimation() != tMapDisplay::kNoAnimation && lines.size() < 100) {
        const tRecordingPainter painter = Draw();
        EXPECT_TRUE(fDisplay.mIsDirty());
        lines.push_back(fDisplay.mGetLineLength());
        widths.push_back(Rect16Width(fDisplay.mGetMoving()));
        crosses.push_back(static_cast<int32_t>(painter.mCount('l', kRed)));
        EXPECT_EQ(painter.mCount('s'), 0u) << "no icons while it moves";
    }
    // Six draws lengthen the lines while the rectangle stays 20 wide. The seventh reaches 140 and
    // widens it to 40 in the same draw, and eight more take it to 190, the last step being 10
    // instead of 20.
    EXPECT_EQ(lines, (std::vector<int32_t>{20, 40, 60, 80, 100, 120, 140, 140, 140, 140, 140, 140, 140, 140, 140}));
    EXPECT_EQ(widths, (std::vector<int32_t>{20, 20, 20, 20, 20, 20, 40, 60, 80, 100, 120, 140, 160, 180, 190}));
    // The cross belongs to the phase of growing lines and is gone from the draw in which the
    // rectangle first moves.
    EXPECT_EQ(crosses, (std::vector<int32_t>{2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(fDisplay.mGetMoving(), fDisplay.mGetSquare());
    EXPECT_EQ(Draw().mCount('s'), 18u);

    fDisplay.Show(1);
    EXPECT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kNoAnimation) << "Show(1) again does not animate";
    fDisplay.Show(0);
    EXPECT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kNoAnimation) << "hiding has nothing to animate";
    EXPECT_EQ(Draw().fPainted.size(), 0u);
    fDisplay.Show(1);
    EXPECT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kNoAnimation) << "shown again from nothing";

    fDisplay.Show(2);
    ASSERT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kClosing);
    lines.clear();
    widths.clear();
    crosses.clear();
    while (fDisplay.mGetAnimation() != tMapDisplay::kNoAnimation && lines.size() < 100) {
        const tRecordingPainter painter = Draw();
        lines.push_back(fDisplay.mGetLineLength());
        widths.push_back(Rect16Width(fDisplay.mGetMoving()));
        crosses.push_back(static_cast<int32_t>(painter.mCount('l', kRed)));
    }
    // The rectangle takes eight draws from 170 down to 30. In the ninth it would be 10 wide but
    // stops at the marker's 20, and the lines lose their first 20 in that same draw.
    EXPECT_EQ(lines, (std::vector<int32_t>{140, 140, 140, 140, 140, 140, 140, 140, 120, 100, 80, 60, 40, 20, 0}));
    EXPECT_EQ(widths, (std::vector<int32_t>{170, 150, 130, 110, 90, 70, 50, 30, 20, 20, 20, 20, 20, 20, 20}));
    // Here the cross comes back in the draw that reaches the marker, and it is still drawn when
    // the lines have shrunk to 0.
    EXPECT_EQ(crosses, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(fDisplay.mGetMoving(), fDisplay.mGetMarker());

    // A new map in the middle of an animation starts without one.
    fDisplay.Show(1);
    ASSERT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kOpening);
    fDisplay.SetMap(&fMap, MakeRect16(0, 0, 300, 200), tPoint16{150, 100});
    EXPECT_EQ(fDisplay.mGetMode(), 0);
    EXPECT_EQ(fDisplay.mGetAnimation(), tMapDisplay::kNoAnimation);
}

TEST_F(MapDisplayTest, ConnectorLinesRunFromTheAreaEdgesTowardsTheRectangle)
{
    Open(EveryIconMap(), MakeRect16(0, 0, 300, 200), 2);
    Draw();
    fDisplay.Show(1);
    const tRecordingPainter painter = Draw();  // line length 20
    std::vector<tPainted> connectors;
    for (const tPainted& p : painter.fPainted)
        if (p.fKind == 'l' && p.fColour == kWhite && (p.fX1 == 0 || p.fY1 == 0 || p.fX1 == 299 || p.fY1 == 199))
            connectors.push_back(p);
    ASSERT_EQ(connectors.size(), 4u);
    // They come in the order left, top, right, bottom. The level ones lie at the marker's middle,
    // (90 + 110) / 2, and the far ones count back from the last pixel: 299 - 20 and 199 - 20.
    EXPECT_EQ(connectors[0].fX2, 20);
    EXPECT_EQ(connectors[0].fY1, 100);
    EXPECT_EQ(connectors[1].fY2, 20);
    EXPECT_EQ(connectors[2].fX2, 279);
    EXPECT_EQ(connectors[3].fY2, 179);
}

TEST_F(MapDisplayTest, TheFrameDrawsIntoTheStageSurfaceInsideTheAreaOnly)
{
    Open(EveryIconMap(), MakeRect16(50, 20, 250, 180));
    ASSERT_NE(fDisplay.mGetFrame(), nullptr);
    EXPECT_EQ(fDisplay.mGetFrame()->mGetParent(), &fStage);
    // With a null clip the frame has only its own bounds to hold the drawing inside the area.
    fDisplay.mGetFrame()->mDraw(nullptr);
    const tRect16 square = fDisplay.mGetSquare();
    const auto at = [&](int32_t x, int32_t y) { return fPixels[static_cast<size_t>(y * 300 + x)]; };
    EXPECT_EQ(at(square.fLeft, square.fTop + 50), kWhite);
    // The cells are 3 whole pixels wide here, so every second row has a line; row 2 has one and
    // row 1 would not.
    const tMapDisplay::tCellPoint row = fDisplay.CellCentre(1, 2);
    EXPECT_EQ(at(row.fX, row.fY), kGrey);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 300; ++x)
            if (!PointInRect16(MakeRect16(50, 20, 250, 180), x, y))
                ASSERT_EQ(at(x, y), 0x1234) << x << ", " << y;
    fDisplay.Tick();
    // Show had set the flag. The frame was drawn in a resting mode, which does not set it again.
    EXPECT_FALSE(fDisplay.mIsDirty());
    // The stage's own drawing of its dirty areas draws the frame too.
    std::fill(fPixels.begin(), fPixels.end(), uint16_t{0x1234});
    fStage.mDrawDirty(true);
    EXPECT_EQ(at(row.fX, row.fY), kGrey);
    fDisplay.Clear();
    EXPECT_EQ(fStage.mGetChildCount(), 0u);
    EXPECT_EQ(fDisplay.mGetFrame(), nullptr);
}

TEST_F(MapDisplayTest, WithoutAStageNothingIsDrawnButTheObjectsStay)
{
    SetCurrentUIStage(nullptr);
    Open(EveryIconMap());
    EXPECT_EQ(fDisplay.mGetFrame(), nullptr);
    EXPECT_EQ(fDisplay.mGetObjects().size(), 20u);
    EXPECT_EQ(fStage.mGetChildCount(), 0u);
    UISetHoverText("before");
    fDisplay.Tick();
    // The old text must go even though there is neither a frame nor an icon under the pointer to
    // replace it.
    EXPECT_EQ(UIGetHoverText(), "") << "the label is handed over every tick";
}

TEST_F(MapDisplayTest, AStageThatDeletesTheFrameLeavesTheDisplayWithoutOne)
{
    Open(EveryIconMap());
    // Deletes the frame behind the display's back. Its destructor has to clear the display's
    // pointer, or Tick and Clear below would use freed memory.
    delete fDisplay.mGetFrame();
    EXPECT_EQ(fDisplay.mGetFrame(), nullptr);
    fDisplay.Tick();
    fDisplay.Clear();
    EXPECT_TRUE(fDisplay.mGetObjects().empty());
}

// The sample data's "MapIcons" scene has a sprite for every name of the icon table, each
// 9 x 9 with its hot spot at its centre, one colour a sprite, no two alike in colour or
// in shape.
TEST_F(MapDisplayTest, TheSampleIconsAreDistinctInColourAndShape)
{
    tCastWriter writer;
    nCastc::CompileScenes({std::string(QV_SOURCE_DIR) + "/data/src/scenes/MapIcons.scene"}, writer);
    // The fixture's own icons have the same names, so that cast is closed before the sample one is
    // opened.
    gCastMgr.mClose();
    const std::vector<uint8_t> bytes = writer.mCastBytes();
    Put("sample.x5", bytes);
    ASSERT_TRUE(gCastMgr.mOpen("sample.x5"));
    ASSERT_NE(gCastMgr.mFindByName(tString("MapIcons")), 0u);
    std::set<uint16_t> colours;
    std::set<std::vector<bool>> shapes;
    std::set<std::string> names;
    for (int32_t type = 0; type < tMapDisplay::kIconCount; ++type) {
        const std::string name = tMapDisplay::IconName(type);
        // Skips the empty names and the second use of the allied ship's, which would otherwise
        // fail the tests for distinct colours and shapes.
        if (name.empty() || !names.insert(name).second)
            continue;
        SCOPED_TRACE(name);
        const uint32_t id = gCastMgr.mFindByName(tString(name.c_str()));
        ASSERT_NE(id, 0u);
        const void* sprite = gCastMgr.mLockSprite(id);
        std::vector<uint16_t> pixels(20 * 20, 0x1234);
        tSurface surface(pixels.data(), 0, 0, 20, 20, 40, 0, 0);
        // With its hot spot in the middle, a 9 by 9 sprite placed at (10, 10) covers pixels 6 to
        // 14 both ways, which is the range of "inside" below.
        ASSERT_TRUE(surface.mDrawSprite(sprite, 10, 10, nullptr, 0, 1));
        gCastMgr.mUnlockSprite(id);
        std::set<uint16_t> own;
        std::vector<bool> shape;
        for (int32_t y = 0; y < 20; ++y)
            for (int32_t x = 0; x < 20; ++x) {
                const uint16_t pixel = pixels[static_cast<size_t>(y * 20 + x)];
                const bool inside = x >= 6 && x < 15 && y >= 6 && y < 15;
                if (pixel != 0x1234) {
                    EXPECT_TRUE(inside) << x << ", " << y;
                    own.insert(pixel);
                }
                if (inside)
                    shape.push_back(pixel != 0x1234);
            }
        ASSERT_EQ(own.size(), 1u) << "one colour, black transparent";
        EXPECT_TRUE(colours.insert(*own.begin()).second) << "a colour of its own";
        EXPECT_TRUE(shapes.insert(shape).second) << "a shape of its own";
    }
    // Types 1 to 18 have names, and two of them share one.
    EXPECT_EQ(names.size(), 17u);
}

}  // namespace nMapDisplayTest

// The tactical grid: the inner lines around the look point, the border, the cuts around
// the well windows, the wells' meshes and their clipping, the hazard search and the colour.
#include "battle/screen/TacticalGrid.h"

#include "CORE/vxr3d/view3d/testing/CallRecordingView3D.h"
#include "entity/testing/EntityFakes.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace nTacticalGridTest {

using namespace tState_Namespace_Tactical;

// Draws the grid and single wells into a recording view, rebuilds line segments from the recorded
// calls and compares them with coordinates worked out by hand. A grid draw gives one line
// primitive holding the border and the inner lines, followed by one primitive per gravity well.
// The wells come from the hazard table, which the tests fill by slot number before drawing. Most
// coordinates are multiples of the 10 unit cell, which floats hold exactly, so they are compared
// with plain equality.
struct tSegment {
    tVector3 p, q;
};

// The segments of each line primitive the view was given, in order.
std::vector<std::vector<tSegment>> Primitives(const tCallRecordingView3D& view)
{
    std::vector<std::vector<tSegment>> primitives;
    std::vector<tVector3> vertices;
    bool open = false;
    for (const tViewCall& call : view.fCalls) {
        if (call.fName == "begin") {
            // Kind 1 is the line list, in which vertices pair up into separate segments. Another
            // kind fails the test here but is still collected, so the caller's own checks run too.
            EXPECT_EQ(call.fValues, std::vector<float>{1.0f});
            open = true;
            vertices.clear();
        } else if (call.fName == "vertex" && open) {
            vertices.push_back({call.fValues[0], call.fValues[1], call.fValues[2]});
        } else if (call.fName == "end") {
            EXPECT_EQ(vertices.size() % 2, 0u);
            std::vector<tSegment> segments;
            // Testing i + 1 keeps an odd last vertex from being read as half a segment, and makes
            // an empty primitive give an empty list.
            for (std::size_t i = 0; i + 1 < vertices.size(); i += 2)
                segments.push_back({vertices[i], vertices[i + 1]});
            primitives.push_back(segments);
            open = false;
        }
    }
    return primitives;
}

// The world's hazard table, filled slot by slot with bodies of the given class types.
struct tHazardWorld {
    tEntity* Add(int32_t slot, int32_t classType, float x, float y)
    {
        // The running id keeps bodies distinct in the manager, while the slot is passed on as
        // given so that a test can leave gaps in the table. The result is checked with EXPECT
        // because ASSERT cannot be used in a function that returns a value.
        auto* body = new nEntityTest::tProbeBody(fNextId++, false, classType);
        body->SetPosition({x, y, 0.0f});
        EXPECT_TRUE(fWorld.fManager.AddEntity(body));
        fWorld.fManager.RegisterHazard(body, slot);
        return body;
    }
    // Class type 22 is the one the grid turns into a well; the search test below shows type 21
    // being passed over.
    tEntity* AddHypermass(int32_t slot, float x, float y) { return Add(slot, 22, x, y); }

    nEntityTest::tWorld fWorld;
    int32_t fNextId = 2000;
};

struct tGridFrame {
    tGridFrame() { fView.mOpen(800, 600); }
    std::vector<std::vector<tSegment>> Draw(const tVector3& centre)
    {
        // Calls left from an earlier draw would show up as extra primitives, so they are dropped
        // first.
        fView.mForgetCalls();
        fGrid.Draw(&fView, centre, fHazards.fWorld.fManager);
        return Primitives(fView);
    }
    tCallRecordingView3D fView;
    tTacticalGrid fGrid;
    tHazardWorld fHazards;
};

bool IsVertical(const tSegment& s)
{
    // Both ends of a grid line carry the same stored coordinate, so exact comparison is enough. A
    // segment of zero length counts as not vertical.
    return s.p.fX == s.q.fX && s.p.fY != s.q.fY;
}

TEST(TacticalGrid, TheInnerLinesAreTheCellLinesStrictlyInsideTheRectangle)
{
    // The rectangle reaches 150 to either side of the centre. Centre 5 gives -145 to 155 and lines
    // from -140 to 150, which is 30. Centre 0 gives -150 to 150, where the outermost lines
    // coincide with the border and are left out, so 29 remain from -140 to 140. The centre with z
    // = 7 shows that the grid stays at height 0.
    const struct {
        tVector3 centre;
        int32_t lines;  // per direction
        float first;    // the lowest inner x line
    } cases[] = {
        {{5, 5, 0}, 30, -140},         {{0, 0, 0}, 29, -140},   {{10, 10, 0}, 29, -130},
        {{3.5f, -2.25f, 7}, 30, -140}, {{-7, -3, 0}, 30, -150},
    };
    for (const auto& c : cases) {
        tGridFrame frame;
        const auto primitives = frame.Draw(c.centre);
        ASSERT_EQ(primitives.size(), 1u);
        const std::vector<tSegment>& segments = primitives[0];
        // Four border sides come first, then the inner lines of both directions, so 30 lines per
        // direction make 64 segments.
        ASSERT_EQ(segments.size(), static_cast<std::size_t>(4 + 2 * c.lines)) << c.centre.fX;
        const float x0 = c.centre.fX - 150, y0 = c.centre.fY - 150, x1 = c.centre.fX + 150, y1 = c.centre.fY + 150;
        // The sides in drawing order are low y, high x, high y, low x. Each runs from its lower
        // coordinate to its higher one, so this is not a loop walked round the rectangle.
        const std::vector<float> border = {x0, y0, 0, x1, y0, 0, x1, y0, 0, x1, y1, 0,
                                           x0, y1, 0, x1, y1, 0, x0, y0, 0, x0, y1, 0};
        std::vector<float> drawn;
        for (std::size_t i = 0; i < 4; ++i)
            for (const tVector3& v : {segments[i].p, segments[i].q})
                drawn.insert(drawn.end(), {v.fX, v.fY, v.fZ});
        EXPECT_EQ(drawn, border);
        std::vector<float> xs;
        for (std::size_t i = 4; i < segments.size(); ++i) {
            const tSegment& s = segments[i];
            EXPECT_EQ(s.p.fZ, 0.0f);
            if (IsVertical(s)) {
                xs.push_back(s.p.fX);
                EXPECT_EQ(s.p.fY, y0);
                EXPECT_EQ(s.q.fY, y1);
            } else {
                EXPECT_EQ(s.p.fX, x0);
                EXPECT_EQ(s.q.fX, x1);
                // For a negative multiple of ten fmod gives negative zero, which still compares
                // equal to 0.
                EXPECT_EQ(std::fmod(s.p.fY, 10.0f), 0.0f);
            }
        }
        ASSERT_EQ(xs.size(), static_cast<std::size_t>(c.lines));
        // The x lines must come in ascending order, one cell apart. The order between the two
        // directions is left open, since they are told apart by IsVertical.
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_EQ(xs[i], c.first + 10.0f * static_cast<float>(i));
    }
}

TEST(TacticalGrid, TheStatesAndTheColourAreSetAndTheShadeRestored)
{
    tGridFrame frame;
    // An unusual mode set beforehand makes the restoring visible: had the grid left its own mode
    // behind, the last check would fail.
    frame.fView.mSetShadeMode(5);
    frame.fGrid.SetColor(0.8f, 0.4f, 0.2f);
    frame.fGrid.fBrightness = 0.5f;
    frame.Draw({0, 0, 0});
    const std::vector<std::string> texts = frame.fView.mCallTexts();
    ASSERT_GE(texts.size(), 4u);
    tViewCall identity{"object", {}};
    for (int32_t i = 0; i < 16; ++i)
        identity.fValues.push_back(i % 5 == 0 ? 1.0f : 0.0f);
    EXPECT_EQ(texts[0], identity.mText());
    // Brightness scales the stored colour when drawing: 0.8 x 0.5 = 0.4, 0.4 x 0.5 = 0.2, 0.2 x
    // 0.5 = 0.1.
    EXPECT_EQ(texts[1], (tViewCall{"color", {0.4f, 0.2f, 0.1f}}.mText()));
    EXPECT_EQ(texts[2], "bind 0");
    EXPECT_EQ(texts[3], "begin 1");
    EXPECT_EQ(texts.back(), "end");
    EXPECT_EQ(frame.fView.mGetShadeMode(), 5);
}

TEST(TacticalGrid, ANullViewDrawsNothing)
{
    tTacticalGrid grid;
    tHazardWorld hazards;
    // With a hypermass in slot 0 a search would count one well, so the zero below proves that a
    // null view ends the draw before the hazards are searched.
    hazards.AddHypermass(0, 25, 45);
    grid.Draw(nullptr, {0, 0, 0}, hazards.fWorld.fManager);
    EXPECT_EQ(grid.fWellCount, 0);
}

TEST(TacticalGrid, TheColourIsClampedComponentByComponent)
{
    // The last row matters most: NaN becomes 0. A plain clamp built on comparisons would let it
    // through, since comparing with NaN is false both ways.
    const struct {
        tVector3 given, stored;
    } cases[] = {
        {{1.5f, -0.2f, 0.5f}, {1.0f, 0.0f, 0.5f}},
        {{0.0f, 1.0f, 0.25f}, {0.0f, 1.0f, 0.25f}},
        {{std::numeric_limits<float>::quiet_NaN(), 7.0f, -std::numeric_limits<float>::infinity()}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        tTacticalGrid grid;
        grid.SetColor(c.given.fX, c.given.fY, c.given.fZ);
        EXPECT_EQ(grid.fColour, c.stored);
    }
    EXPECT_EQ(tTacticalGrid().fColour, (tVector3{0.2f, 0.2f, 0.2f}));
}

TEST(GridWell, TheWindowStartsTwoCellsBeforeTheWellsCell)
{
    // The fields are the cell count, the two cell sizes and then the rectangle as low x, low y,
    // high x, high y.
    const tGridLayout layout{30, 10.0f, 10.0f, -150, -150, 150, 150};
    // The window starts at the lower edge of the well's cell less 20 and is 40 wide. For x = 25
    // the cell starts at 20, giving 0 to 40. For x = -5 rounding down gives -10 and so -30 to 10;
    // rounding toward zero would shift the window by a whole cell. At 39.9 the cell is still the
    // one starting at 30.
    const struct {
        float x, y;
        float x0, y0, x1, y1;
    } cases[] = {
        {25, 45, 0, 20, 40, 60},
        {-5, -15, -30, -40, 10, 0},
        {0, 0, -20, -20, 20, 20},
        {39.9f, 10, 10, -10, 50, 30},
    };
    for (const auto& c : cases) {
        tGridWell well;
        well.Init(c.x, c.y, layout);
        float x = 0, y = 0;
        well.GetCorner(0, x, y);
        EXPECT_EQ(x, c.x0) << c.x;
        EXPECT_EQ(y, c.y0) << c.y;
        well.GetCorner(1, x, y);
        EXPECT_EQ(x, c.x1) << c.x;
        EXPECT_EQ(y, c.y1) << c.y;
        EXPECT_EQ(well.fWellX, c.x);
        EXPECT_EQ(well.fWellY, c.y);
    }
}

// The segments of the one primitive a well at (x, y) draws in the grid around the origin.
std::vector<tSegment> DrawWellAt(float x, float y)
{
    // Init has to run before Draw, because it places the window that the mesh is spread over.
    const tGridLayout layout{30, 10.0f, 10.0f, -150, -150, 150, 150};
    tGridWell well;
    well.Init(x, y, layout);
    tCallRecordingView3D view;
    view.mOpen(800, 600);
    well.Draw(&view, layout);
    const auto primitives = Primitives(view);
    EXPECT_EQ(primitives.size(), 1u);
    return primitives.empty() ? std::vector<tSegment>{} : primitives[0];
}

TEST(GridWell, TheMeshDipsToMinusTwentyAtTheWell)
{
    const std::vector<tSegment> segments = DrawWellAt(25, 45);
    // The mesh is kept outside the well, so it can still be read although the well that filled it
    // has gone. It holds the last well drawn, which is why the draw comes first.
    const tGridWellMesh& mesh = GridWellMesh();
    // Indices 0 to 16 span the 40 unit window in steps of 2.5, the row first and then the column.
    // The well lies 25 from both low edges, so it falls exactly on index 10 each way.
    EXPECT_EQ(mesh[10][10], (tVector3{25, 45, -20.0f}));
    EXPECT_EQ(mesh[0][0].fX, 0.0f);
    EXPECT_EQ(mesh[0][0].fY, 20.0f);
    EXPECT_EQ(mesh[16][16].fX, 40.0f);
    EXPECT_EQ(mesh[16][16].fY, 60.0f);
    EXPECT_EQ(mesh[3][7].fX, 17.5f);  // column 7, row 3
    EXPECT_EQ(mesh[3][7].fY, 27.5f);
    // The depth fades as -20 / exp(d² / diagonal), with the window's diagonal, about 56.57, as the
    // scale. Row 10, column 14 lies 10 units from the well: 100 / 56.57 is about 1.77, which gives
    // a depth of about -3.4.
    const double diagonal = std::sqrt(3200.0);
    for (const auto& [i, j] : {std::pair{0, 0}, std::pair{10, 14}, std::pair{16, 3}}) {
        const tVector3& p = mesh[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        const double spread = ((p.fX - 25.0) * (p.fX - 25.0) + (p.fY - 45.0) * (p.fY - 45.0)) / diagonal;
        EXPECT_NEAR(p.fZ, -20.0 / std::exp(spread), 1e-5) << i << " " << j;
        EXPECT_LE(p.fZ, 0.0f);
    }
    // Four rows and four columns are drawn, each of 16 segments: 8 x 16 = 128. The far row and
    // column are left out, so no segment starts on the window's far edges.
    EXPECT_EQ(segments.size(), 128u);
    for (const tSegment& s : segments) {
        EXPECT_LT(s.p.fX, 40.0f);  // neither the far column nor the far row
        EXPECT_LT(s.p.fY, 60.0f);
    }
}

TEST(GridWell, MeshSegmentsWhollyOutsideTheGridAreDropped)
{
    // The window 120..160 reaches past the grid's right edge at 150: in each of the four
    // drawn rows the last three segments lie wholly beyond it.
    const std::vector<tSegment> segments = DrawWellAt(145, 0);
    // Three segments are lost in each of four rows, so 128 - 12 = 116. The column at x = 150
    // stays, because lying on the edge does not count as beyond it.
    EXPECT_EQ(segments.size(), 116u);
    bool crossing = false;
    for (const tSegment& s : segments) {
        EXPECT_FALSE(s.p.fX > 150.0f && s.q.fX > 150.0f);
        crossing = crossing || (s.p.fX == 150.0f && s.q.fX == 152.5f);
    }
    EXPECT_TRUE(crossing);  // a segment leaving the rectangle is drawn whole
}

TEST(GridWell, AClippedSegmentIsSkippedOnlyWhenBothEndsLieBeyondOneSide)
{
    const tGridLayout layout{30, 10.0f, 10.0f, 0, 0, 100, 100};
    // Segments on the border, even one of zero length, are drawn. The last case has its ends
    // beyond different sides and crosses the grid, so testing the ends separately would wrongly
    // drop it.
    const struct {
        tVector3 p, q;
        bool drawn;
    } cases[] = {
        {{10, 10, 0}, {20, 20, -1}, true},   {{-5, 10, 0}, {-1, 20, 0}, false},    {{-5, 10, 0}, {1, 20, 0}, true},
        {{101, 10, 0}, {105, 20, 0}, false}, {{10, -1, 0}, {20, -2, 0}, false},    {{10, 101, 0}, {20, 120, 0}, false},
        {{0, 10, 0}, {0, 20, 0}, true},      {{100, 100, 0}, {100, 100, 0}, true}, {{-5, -5, 0}, {105, 105, 0}, true},
    };
    for (const auto& c : cases) {
        tCallRecordingView3D view;
        DrawClippedSegment(&view, c.p, c.q, layout);
        EXPECT_EQ(view.mCallsNamed("vertex").size(), c.drawn ? 2u : 0u) << c.p.fX << " " << c.p.fY;
    }
}

// The straight pieces of the first primitive on the line at y (horizontal) or x (vertical).
std::vector<std::pair<float, float>> Pieces(const std::vector<tSegment>& segments, bool vertical, float at)
{
    std::vector<std::pair<float, float>> pieces;
    // The first four segments are the border, which would otherwise be taken for pieces of a line
    // at the same coordinate.
    for (std::size_t i = 4; i < segments.size(); ++i) {
        const tSegment& s = segments[i];
        if (vertical && IsVertical(s) && s.p.fX == at)
            pieces.emplace_back(s.p.fY, s.q.fY);
        if (!vertical && !IsVertical(s) && s.p.fY == at)
            pieces.emplace_back(s.p.fX, s.q.fX);
    }
    return pieces;
}

using tPieces = std::vector<std::pair<float, float>>;

TEST(TacticalGrid, LinesAreCutAroundTheWellWindows)
{
    tGridFrame frame;
    frame.fHazards.AddHypermass(0, 25, 45);  // window 0..40 x 20..60
    const auto primitives = frame.Draw({5, 5, 0});
    ASSERT_EQ(primitives.size(), 2u);
    const std::vector<tSegment>& lines = primitives[0];
    // The line at x = 10 runs inside the window's x range of 0 to 40, so the part from y = 20 to
    // 60 is removed and two pieces remain.
    EXPECT_EQ(Pieces(lines, true, 10), (tPieces{{-145, 20}, {60, 155}}));
    EXPECT_EQ(Pieces(lines, true, 30), (tPieces{{-145, 20}, {60, 155}}));
    EXPECT_EQ(Pieces(lines, false, 50), (tPieces{{-145, 0}, {40, 155}}));
    // Lines on the window's edges are not cut.
    EXPECT_EQ(Pieces(lines, true, 0), (tPieces{{-145, 155}}));
    EXPECT_EQ(Pieces(lines, true, 40), (tPieces{{-145, 155}}));
    EXPECT_EQ(Pieces(lines, false, 20), (tPieces{{-145, 155}}));
    EXPECT_EQ(primitives[1].size(), 128u);
    EXPECT_EQ(frame.fGrid.fWellCount, 1);
}

TEST(TacticalGrid, OverlappingWindowsCutEachPieceOnce)
{
    tGridFrame frame;
    frame.fHazards.AddHypermass(0, 25, 45);  // window 0..40 x 20..60
    frame.fHazards.AddHypermass(1, 45, 45);  // window 20..60 x 20..60
    const auto primitives = frame.Draw({5, 5, 0});
    ASSERT_EQ(primitives.size(), 3u);
    const std::vector<tSegment>& lines = primitives[0];
    // The two x ranges, 0 to 40 and 20 to 60, join into one gap from 0 to 60. No sliver is left
    // between them, though each window cuts separately.
    EXPECT_EQ(Pieces(lines, false, 30), (tPieces{{-145, 0}, {60, 155}}));
    EXPECT_EQ(Pieces(lines, true, 30), (tPieces{{-145, 20}, {60, 155}}));
    EXPECT_EQ(Pieces(lines, true, 50), (tPieces{{-145, 20}, {60, 155}}));
    // This line is on the second window's edge but inside the first, so one cut applies. The line
    // at x = 0 is on the first window's edge and outside the second, and stays whole.
    EXPECT_EQ(Pieces(lines, true, 20), (tPieces{{-145, 20}, {60, 155}}));
    EXPECT_EQ(Pieces(lines, true, 0), (tPieces{{-145, 155}}));
}

TEST(TacticalGrid, TheWellSearchEndsAtTheFirstEmptySlot)
{
    // Slots are read from 0 upward. An empty slot ends the search, so a hypermass behind a gap is
    // missed, while an occupied slot of another type is passed over and the search goes on.
    const struct {
        const char* name;
        std::vector<std::pair<int32_t, int32_t>> slots;  // slot, class type
        int32_t wells;
        float firstX;  // the first well's x
    } cases[] = {
        {"none", {}, 0, 0},
        {"one", {{0, 22}}, 1, 0},
        {"an empty slot before a hypermass", {{0, 22}, {2, 22}}, 1, 0},
        {"a sun first", {{0, 21}, {1, 22}}, 1, 10},
        {"a hypermass in slot 1 only", {{1, 22}}, 0, 0},
        {"all sixteen",
         {{0, 22},
          {1, 22},
          {2, 22},
          {3, 22},
          {4, 22},
          {5, 22},
          {6, 22},
          {7, 22},
          {8, 22},
          {9, 22},
          {10, 22},
          {11, 22},
          {12, 22},
          {13, 22},
          {14, 22},
          {15, 22}},
         16,
         0},
    };
    for (const auto& c : cases) {
        tGridFrame frame;
        // The slot number sets the x position, so firstX tells which slot the first well came
        // from: 10 means slot 1.
        for (const auto& [slot, type] : c.slots)
            frame.fHazards.Add(slot, type, 10.0f * static_cast<float>(slot), 5.0f);
        const auto primitives = frame.Draw({0, 0, 0});
        EXPECT_EQ(frame.fGrid.fWellCount, c.wells) << c.name;
        EXPECT_EQ(primitives.size(), static_cast<std::size_t>(1 + c.wells)) << c.name;
        // Wells are stored without gaps, so the hypermass in slot 1 behind a sun is found at index
        // 0. Without wells there is nothing valid to read.
        if (c.wells > 0)
            EXPECT_EQ(frame.fGrid.fWells[0].fWellX, c.firstX) << c.name;
    }
}

TEST(GridHelpers, FloorAndPowerAreTakenInDouble)
{
    // Negative values tell rounding down from cutting off the fraction: -15.5 has to give -16, not
    // -15.
    EXPECT_EQ(FloorFloat(-15.5f), -16.0f);
    EXPECT_EQ(FloorFloat(-16.0f), -16.0f);
    EXPECT_EQ(FloorFloat(2.99f), 2.0f);
    EXPECT_EQ(PowFloat(2.0f, 10.0f), 1024.0f);
    // The expected value is computed in double and narrowed once. A power taken in float could
    // differ in the last bit, which exact comparison would show.
    EXPECT_EQ(PowFloat(2.71828182845904f, 1.5f), static_cast<float>(std::pow(double{2.71828182845904f}, 1.5)));
    EXPECT_EQ(PowFloat(10.0f, 0.3f), static_cast<float>(std::pow(10.0, double{0.3f})));
    EXPECT_EQ(SquareFloat(-3.0f), 9.0f);
}

}  // namespace nTacticalGridTest

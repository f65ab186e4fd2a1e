/*
 * Draws immediate-mode shapes through the ViewTest fixture and compares what the view recorded
 * with the expected polygons, lines, points and counts. The shapes of 337 to 340 vertices exceed
 * the 336 that one flush takes, so they also check what is carried from one flush to the next.
 */
#include "CORE/vxr3d/view3d/testing/ViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ImmediateTest = ViewTest;

TEST_F(ImmediateTest, APolygonOf337VerticesFlushesItsFirst336AndEndsWithATriangle)
{
    const std::vector<tVector3> points = Circle(337, 320, 240, 200, 2 * 3.14159265f / 340);
    Draw(9, points);
    ASSERT_EQ(fView.fPolygons.size(), 2u);
    ASSERT_EQ(fView.fPolygons[0].fIndices.size(), 336u);
    for (uint32_t i = 0; i < 336; ++i)
        EXPECT_EQ(fView.fPolygons[0].fIndices[i], i);
    // The second flush repeats vertex 0 and the last flushed vertex, 335, before the new vertex
    // 336. Without those two the remainder would have a single corner and the outline would stay
    // open.
    const tRecordedPolygon& last = fView.fPolygons[1];
    ASSERT_EQ(last.fIndices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(last.fVertices[0].fX, points[0].fX);
    EXPECT_EQ(last.fVertices[1].fX, points[335].fX);
    EXPECT_EQ(last.fVertices[1].fY, points[335].fY);
    EXPECT_EQ(last.fVertices[2].fX, points[336].fX);
    // Two polygons reach the view, but the one with three corners counts as a triangle and not as
    // a polygon.
    EXPECT_EQ(fView.mGetPolygonCount(), 1u);
    EXPECT_EQ(fView.mGetTriangleCount(), 1u);
}

TEST_F(ImmediateTest, AClosedLoopOfOneVertexDrawsTheDegenerateSegment)
{
    // The closing edge runs from the last vertex back to the first; here both are the same point.
    Draw(3, {{50, 60, 0}});
    ASSERT_EQ(fView.fLines.size(), 1u);
    EXPECT_EQ(fView.fLines[0][0].fX, 50.0f);
    EXPECT_EQ(fView.fLines[0][1].fX, 50.0f);
    EXPECT_EQ(fView.fLines[0][1].fY, 60.0f);
}

TEST_F(ImmediateTest, PointsAreCountedAndPassedUnclipped)
{
    Draw(0, {{10, 10, 0}, {-500, 10, 0}, {10, 9000, 5}});
    ASSERT_EQ(fView.fPoints.size(), 1u);
    ASSERT_EQ(fView.fPoints[0].size(), 3u);
    EXPECT_EQ(fView.fPoints[0][1].fX, -500.0f);
    EXPECT_EQ(fView.mGetPointCount(), 3u);
}

struct tKindCase {
    const char* fName;
    int32_t fKind;
    int32_t fVertices;
    size_t fPolygons;
    size_t fLines;
};

void PrintTo(const tKindCase& c, std::ostream* out)
{
    *out << c.fName;
}

class PrimitiveKindTest : public ViewTest, public ::testing::WithParamInterface<tKindCase> {};

TEST_P(PrimitiveKindTest, DrawsItsPrimitivesAcrossAPartialFlush)
{
    // Alternate zig-zag rows keep every strip triangle and quadrilateral non-degenerate;
    // culling is off so that both windings of a strip are drawn.
    fView.mSetCullMode(0);
    const tKindCase& c = GetParam();
    std::vector<tVector3> points;
    // Vertices 0 to 3 are (10, 100), (10, 151), (11, 102) and (11, 150).
    for (int32_t i = 0; i < c.fVertices; ++i)
        points.emplace_back(static_cast<float>(10 + (i / 2) % 300), static_cast<float>(100 + (i % 2) * 50 + (i % 3)),
                            0.0f);
    Draw(c.fKind, points);
    EXPECT_EQ(fView.fPolygons.size(), c.fPolygons);
    EXPECT_EQ(fView.fLines.size(), c.fLines);
}

// From 340 vertices come 340 / 2 = 170 segments, 339 strip lines, 340 loop lines with the closing
// one, 340 - 2 = 338 fan triangles and 340 / 4 = 85 quadrilaterals; 339 vertices make 113
// triangles.
INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveKindTest,
                         ::testing::Values(tKindCase{"Segments", 1, 340, 0, 170}, tKindCase{"Strip", 2, 340, 0, 339},
                                           tKindCase{"Loop", 3, 340, 0, 340}, tKindCase{"Triangles", 4, 339, 113, 0},
                                           tKindCase{"TriangleFan", 6, 340, 338, 0},
                                           tKindCase{"Quadrilaterals", 7, 340, 85, 0}),
                         [](const ::testing::TestParamInfo<tKindCase>& info) { return info.param.fName; });

TEST_F(ImmediateTest, AKindOutsideTheTenIsRefused)
{
    EXPECT_FALSE(fView.mBegin(10));
    EXPECT_FALSE(fView.mBegin(-1));
    EXPECT_FALSE(fView.mEnd());
    // No primitive is open after the refused begins, so this vertex must leave the point count at
    // zero.
    fView.mVertex(1, 2, 3);
    EXPECT_EQ(fView.mGetPointCount(), 0u);
}

}  // namespace

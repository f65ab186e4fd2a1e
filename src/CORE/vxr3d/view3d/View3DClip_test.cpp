/*
 * Draws primitives through the ViewTest fixture and checks what clipping leaves of them. Draw
 * takes a primitive kind and its points; the view then holds the polygons and segments its
 * back-end slots received, next to the submitted and drawn counts. Indices below mGetCacheSize
 * name vertices as they were submitted, and indices from there on name records that clipping made.
 */
#include "CORE/vxr3d/view3d/testing/ViewTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using ClipTest = ViewTest;

TEST_F(ClipTest, ATriangleInsideKeepsItsIndices)
{
    Draw(4, {{100, 100, 0}, {200, 100, 0}, {100, 200, 0}});
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    EXPECT_EQ(fView.fPolygons[0].fIndices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(fView.mGetTrianglesDrawn(), 1u);
}

TEST_F(ClipTest, ATriangleLeftOfTheViewportIsDroppedWithoutClipping)
{
    // All three x values are negative, so the triangle is dropped before a pool record is taken.
    // It still counts as submitted, because counting comes before clipping.
    Draw(4, {{-100, 100, 0}, {-10, 100, 0}, {-100, 200, 0}});
    EXPECT_TRUE(fView.fPolygons.empty());
    EXPECT_EQ(fView.mGetClipPoolUsed(), 0);
    EXPECT_EQ(fView.mGetTriangleCount(), 1u);
    EXPECT_EQ(fView.mGetTrianglesDrawn(), 0u);
}

TEST_F(ClipTest, AVertexBeyondTheLeftEdgeBecomesTwoPoolRecords)
{
    Draw(4, {{-50, 100, 0}, {200, 100, 0}, {100, 200, 0}});
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    const tRecordedPolygon& p = fView.fPolygons[0];
    const uint32_t pool = static_cast<uint32_t>(fView.mGetCacheSize());
    // The cut runs along the edges in order. Edge 2 to 0 enters the pool first, then edge 0 to 1,
    // and vertices 1 and 2 stay as they were.
    ASSERT_EQ(p.fIndices, (std::vector<uint32_t>{pool, pool + 1, 1, 2}));
    EXPECT_NEAR(p.fVertices[0].fX, 0.0f, 1e-4f);
    // The edge from (100, 200) to (-50, 100) reaches x = 0 after 100 of its 150 units, so y falls
    // by two thirds of 100 to about 133.3.
    EXPECT_NEAR(p.fVertices[0].fY, 200.0f - 100.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(p.fVertices[1].fX, 0.0f, 1e-4f);
    EXPECT_NEAR(p.fVertices[1].fY, 100.0f, 1e-4f);
    EXPECT_EQ(p.fVertices[0].fW, 1.0f);
    // Four vertices make a fan of 4 - 2 = 2 triangles.
    EXPECT_EQ(fView.mGetTrianglesDrawn(), 2u);
}

TEST_F(ClipTest, AConvexPolygonCrossingAllFourSidesIsClippedCompletely)
{
    const double step = 2 * 3.141592653589793 / 60;
    // The radius 340 exceeds both half sizes, 320 and 240, but not the 400 from the centre to a
    // corner, so the circle passes every side without enclosing a corner.
    const std::vector<tVector3> points = Circle(60, 320, 240, 340, static_cast<float>(step));
    int32_t inside = 0;
    for (const tVector3& p : points)
        inside += p.fX >= 0 && p.fX <= kWidth && p.fY >= 0 && p.fY <= kHeight ? 1 : 0;
    ASSERT_LT(inside, 60);
    Draw(9, points);
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    const tRecordedPolygon& p = fView.fPolygons[0];
    // Each side is crossed twice and no corner lies inside the circle.
    EXPECT_EQ(static_cast<int32_t>(p.fIndices.size()), inside + 8);
    for (const tViewVertex& v : p.fVertices)
        EXPECT_TRUE(InsideClipVolume(v)) << v.fX << ", " << v.fY;
}

TEST_F(ClipTest, ANonConvexPolygonNeedingAGrownPoolIsClippedCompletely)
{
    // A star of 30 spikes, every one of them crossing a side of the viewport.
    std::vector<tVector3> points;
    const double step = 3.141592653589793 / 30;
    for (int32_t i = 0; i < 60; ++i) {
        // Spike tips at 600 lie beyond the corners, 400 from the centre, while the inner points at
        // 120 are inside. Each spike is thus cut twice, which gives the 60 indices expected at
        // least.
        const double radius = i % 2 == 0 ? 600.0 : 120.0;
        points.emplace_back(static_cast<float>(320 + radius * std::cos(step * i)),
                            static_cast<float>(240 + radius * std::sin(step * i)), 0.0f);
    }
    fView.mSetCullMode(0);
    Draw(9, points);
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    // The pool starts with 16 records, so a higher count proves that it grew during the clipping.
    EXPECT_GT(fView.mGetClipPoolUsed(), 16);
    EXPECT_GE(fView.fPolygons[0].fIndices.size(), 60u);
    for (const tViewVertex& v : fView.fPolygons[0].fVertices)
        EXPECT_TRUE(InsideClipVolume(v)) << v.fX << ", " << v.fY;
}

TEST_F(ClipTest, APolygonBehindTheNearPlaneIsClippedAgainstIt)
{
    // x and y are well inside the viewport, so only depth can cut this triangle.
    Draw(4, {{100, 100, -0.5f}, {200, 100, 3.0f}, {100, 200, -0.5f}});
    ASSERT_EQ(fView.fPolygons.size(), 1u);
    for (const tViewVertex& v : fView.fPolygons[0].fVertices)
        EXPECT_TRUE(InsideClipVolume(v)) << v.fZ;
}

TEST_F(ClipTest, ASegmentIsClippedToTheViewportWithoutChangingItsCacheRecords)
{
    Draw(2, {{-100, 100, 0}, {100, 100, 0}, {100, 700, 0}});
    ASSERT_EQ(fView.fLines.size(), 2u);
    EXPECT_NEAR(fView.fLines[0][0].fX, 0.0f, 1e-4f);
    EXPECT_EQ(fView.fLines[0][1].fX, 100.0f);
    EXPECT_EQ(fView.fLines[1][0].fY, 100.0f);
    EXPECT_NEAR(fView.fLines[1][1].fY, 480.0f, 1e-3f);
    // The clipped end goes to a new record. Record 0 must keep its x, since strips and loops use
    // the same records for several segments.
    EXPECT_EQ(fView.mGetVertex(0).fX, -100.0f);
    EXPECT_EQ(fView.mGetLineCount(), 2u);
    EXPECT_EQ(fView.mGetLinesDrawn(), 2u);
}

TEST_F(ClipTest, ASegmentOutsideOnePlaneIsDropped)
{
    Draw(1, {{-100, 100, 0}, {-5, 300, 0}});
    EXPECT_TRUE(fView.fLines.empty());
    EXPECT_EQ(fView.mGetLineCount(), 1u);
    EXPECT_EQ(fView.mGetLinesDrawn(), 0u);
}

}  // namespace

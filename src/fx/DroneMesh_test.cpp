// The drone's mesh: its counts, bounds and first vertices, triangles that all have an
// area, a body every edge of which two of its triangles share in opposite directions,
// and one build for the run.
#include "fx/DroneMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>

namespace {

TEST(DroneMesh, HasItsCountsBoundsAndFirstVertices)
{
    const tDroneMesh& mesh = DroneMesh();
    EXPECT_EQ(mesh.fVertices.size(), 48u);
    EXPECT_EQ(mesh.fTriangles.size(), 137u);
    EXPECT_EQ(mesh.fTriangles.size() * 3, 411u);
    EXPECT_EQ(mesh.fVertices[0], tVector3(0.777f, 0, 0.388f));
    EXPECT_EQ(mesh.fVertices[1], tVector3(-66.079f, 0, 11.961f));
    EXPECT_EQ(mesh.fVertices[2], tVector3(67.632f, 0, 11.961f));
    // Starts from a real vertex, so no artificial extremes are needed. The limits come from the
    // wing tips in x, the tail and nose in y and the fin tips in z.
    tVector3 low = mesh.fVertices[0], high = mesh.fVertices[0];
    for (const tVector3& v : mesh.fVertices) {
        low = tVector3(std::min(low.fX, v.fX), std::min(low.fY, v.fY), std::min(low.fZ, v.fZ));
        high = tVector3(std::max(high.fX, v.fX), std::max(high.fY, v.fY), std::max(high.fZ, v.fZ));
    }
    EXPECT_EQ(low, tVector3(-132.935f, -143.689f, -47.4f));
    EXPECT_EQ(high, tVector3(134.488f, 0, 49.73f));
}

TEST(DroneMesh, TrianglesAreDistinctWithAnAreaAndTheBodyIsClosed)
{
    const tDroneMesh& mesh = DroneMesh();
    std::set<std::array<uint16_t, 3>> seen;
    std::set<uint16_t> used;
    for (const auto& t : mesh.fTriangles) {
        for (uint16_t i : t) {
            ASSERT_LT(i, 48u);
            used.insert(i);
        }
        const tVector3 a = mesh.fVertices[t[0]], b = mesh.fVertices[t[1]], c = mesh.fVertices[t[2]];
        // The cross product's length is twice the area, so each triangle must cover more than half
        // a square unit.
        EXPECT_GT((b - a).mCross(c - a).mLength(), 1.0f) << t[0] << " " << t[1] << " " << t[2];
        std::array<uint16_t, 3> key = t;
        // Sorting drops the winding, so the same three vertices listed in another order still
        // count as a duplicate.
        std::sort(key.begin(), key.end());
        EXPECT_TRUE(seen.insert(key).second) << t[0] << " " << t[1] << " " << t[2];
    }
    // No vertex is left without a triangle.
    EXPECT_EQ(used.size(), 48u);

    std::map<std::pair<uint16_t, uint16_t>, int> directed;
    for (int32_t i = 0; i < tDroneMesh::kBodyTriangleCount; ++i) {
        const auto& t = mesh.fTriangles[static_cast<size_t>(i)];
        // Edges are counted with their direction: triangle 0, 4, 3 adds 0-4, 4-3 and 3-0.
        for (size_t e = 0; e < 3; ++e)
            ++directed[{t[e], t[(e + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
        // On a closed surface with consistent winding, each directed edge occurs once and its
        // reverse once, in the neighbouring triangle. A hole leaves a reverse missing, and a
        // flipped triangle makes a direction occur twice.
        EXPECT_EQ(count, 1) << edge.first << "-" << edge.second;
        EXPECT_EQ(directed.count({edge.second, edge.first}), 1u) << edge.first << "-" << edge.second;
    }
    // The body's normals point away from its axis.
    for (int32_t i = 0; i < tDroneMesh::kBodyTriangleCount; ++i) {
        const auto& t = mesh.fTriangles[static_cast<size_t>(i)];
        const tVector3 a = mesh.fVertices[t[0]], b = mesh.fVertices[t[1]], c = mesh.fVertices[t[2]];
        const tVector3 centre = (a + b + c) / 3;
        const tVector3 outward(centre.fX, 0, centre.fZ);
        const tVector3 normal = (b - a).mCross(c - a);
        // Triangles centred near the axis, or facing mostly along y, have no clear sideways
        // direction to compare with and are passed over.
        if (outward.mLength() > 1.0f && std::abs(normal.fY) < normal.mLength() * 0.5f) {
            EXPECT_GT(normal.mDot(outward), 0) << i;
        }
    }
}

TEST(DroneMesh, IsBuiltOnceOnFirstUse)
{
    const tDroneMesh* first = &DroneMesh();
    EXPECT_EQ(&DroneMesh(), first);
    // Holds whichever test runs first, since the count rises only inside the one build.
    EXPECT_EQ(DroneMeshBuilds(), 1);
}

}  // namespace

#pragma once
// The drone's own mesh, drawn in place of the missile model when "missile.mod" gives no
// visual: 48 vertices in model units (x across, y from the nose at 0 back to -143.689,
// z up) and 137 triangles: a closed body of 80 (nose, five rings of eight, tail) and 57
// single-sided fins from the wing, fin and nose tips. Built on first use.
#include "CORE/vxr3d/math/Vector3.h"

#include <array>
#include <cstdint>

struct tDroneMesh {
    static constexpr int32_t kVertexCount = 48;
    static constexpr int32_t kTriangleCount = 137;
    static constexpr int32_t kBodyTriangleCount = 80;

    std::array<tVector3, kVertexCount> fVertices;
    // Vertex indices, counter-clockwise seen from outside the body.
    std::array<std::array<uint16_t, 3>, kTriangleCount> fTriangles;
};

const tDroneMesh& DroneMesh();
// How many times the mesh has been built in this run (1 once it is used).
int32_t DroneMeshBuilds();

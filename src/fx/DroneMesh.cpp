/*
 * Computes the drone's vertices and triangles from a few constants the first time the mesh is
 * asked for, then hands out the same object. Build places the nose, wing roots, rings and tips at
 * fixed indices, and the triangles refer to those indices through Ring. The body's triangles must
 * come first, because kBodyTriangleCount marks them off from the fins.
 */
#include "fx/DroneMesh.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t kRings = 5;
constexpr int32_t kRingPoints = 8;
constexpr uint16_t kNose = 0;
constexpr uint16_t kFirstRing = 3;
// The five rings fill indices 3 to 42, so the single points resume at 43.
constexpr uint16_t kTail = kFirstRing + kRings * kRingPoints;  // 43
constexpr uint16_t kLeftWing = 44, kRightWing = 45, kTopFin = 46, kBottomFin = 47;

// Depth and radii of each body ring.
constexpr float kRingY[kRings] = {-20, -50, -80, -110, -135};
constexpr float kRingRadius[kRings] = {30, 40, 40, 30, 15};

int32_t gBuilds = 0;

uint16_t Ring(int32_t k, int32_t j)
{
    // The modulo closes the ring: Ring(0, 8) is 3 again, the same as Ring(0, 0), so callers may
    // pass j + 1 freely.
    return static_cast<uint16_t>(kFirstRing + kRingPoints * k + (j % kRingPoints));
}

tDroneMesh Build()
{
    ++gBuilds;
    tDroneMesh mesh{};
    mesh.fVertices[kNose] = tVector3(0.777f, 0, 0.388f);
    mesh.fVertices[1] = tVector3(-66.079f, 0, 11.961f);
    mesh.fVertices[2] = tVector3(67.632f, 0, 11.961f);
    for (int32_t k = 0; k < kRings; ++k) {
        for (int32_t j = 0; j < kRingPoints; ++j) {
            const double angle = 2 * std::numbers::pi * j / kRingPoints;
            mesh.fVertices[Ring(k, j)] = tVector3(kRingRadius[k] * static_cast<float>(std::cos(angle)), kRingY[k],
                                                  kRingRadius[k] * static_cast<float>(std::sin(angle)));
        }
    }
    mesh.fVertices[kTail] = tVector3(0, -143.689f, 0);
    mesh.fVertices[kLeftWing] = tVector3(-132.935f, -100, 0);
    mesh.fVertices[kRightWing] = tVector3(134.488f, -100, 0);
    mesh.fVertices[kTopFin] = tVector3(0, -130, 49.73f);
    mesh.fVertices[kBottomFin] = tVector3(0, -130, -47.4f);

    size_t n = 0;
    const auto add = [&](uint16_t a, uint16_t b, uint16_t c) { mesh.fTriangles[n++] = {a, b, c}; };
    // The rings run counter-clockwise about -y, so the body's faces are listed so.
    for (int32_t j = 0; j < kRingPoints; ++j)
        add(kNose, Ring(0, j + 1), Ring(0, j));
    // Each of the 4 × 8 side panels is split along one diagonal into two triangles, 64 in all; the
    // nose and tail caps add 8 each to make 80.
    for (int32_t k = 0; k + 1 < kRings; ++k) {
        for (int32_t j = 0; j < kRingPoints; ++j) {
            add(Ring(k, j), Ring(k + 1, j + 1), Ring(k + 1, j));
            add(Ring(k, j), Ring(k, j + 1), Ring(k + 1, j + 1));
        }
    }
    for (int32_t j = 0; j < kRingPoints; ++j)
        add(kTail, Ring(kRings - 1, j), Ring(kRings - 1, j + 1));
    // The fins: each tip fanned over a ring.
    const uint16_t fans[7][2] = {{1, 0},          {2, 0},       {kLeftWing, 1}, {kLeftWing, 2},
                                 {kRightWing, 2}, {kTopFin, 3}, {kBottomFin, 3}};
    for (const auto& fan : fans)
        for (int32_t j = 0; j < kRingPoints; ++j)
            add(fan[0], Ring(fan[1], j), Ring(fan[1], j + 1));
    // Seven fans of eight and this one make the 57 fin triangles, which fills the array exactly.
    add(kNose, 1, 2);
    return mesh;
}

}  // namespace

const tDroneMesh& DroneMesh()
{
    static const tDroneMesh mesh = Build();
    return mesh;
}

int32_t DroneMeshBuilds()
{
    return gBuilds;
}

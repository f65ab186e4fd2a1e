/*
 * Builds a closed, optionally stretched sphere of indexed triangles and hands it to a view for
 * drawing. mBuild fills four linked arrays: fPolygons points into fRecords, whose entries point
 * into fCorners, whose entries index fVertices. Resizing the records or corners afterwards would
 * break those pointers. mBuild also resets the material, so texture, colour and shading must be
 * set after it. Drawing does nothing until a build has succeeded.
 */
#include "fx/Sphere.h"

#include "CORE/vxr3d/view3d/View3D.h"

#include <cmath>
#include <numbers>

bool tSphere::mBuild(float r, int32_t rings, int32_t segments, float sx, float sy, float sz, float t)
{
    // Written as !(x > 0) so that NaN is refused along with zero and negative values. Both checks
    // come before mFree, so a refused call leaves the existing mesh intact.
    if (!(r > 0.0f) || rings < 1 || segments < 3 || !(sx > 0.0f) || !(sy > 0.0f) || !(sz > 0.0f))
        return false;
    // Corners name vertices by 16-bit index.
    if ((int64_t{rings} + 1) * segments + 2 > 65536)
        return false;
    mFree();
    fMaterial = tViewMaterial{};
    fMaterial.fFlags = 2;
    fMaterial.fColor = tGLColor{255, 255, 255, 255};
    const int32_t R = rings;
    const int32_t S = segments;
    // R + 1 circles of S vertices plus two poles. One ring and four segments give 10 vertices and
    // 16 triangles: 4 in each cap and 8 between.
    const int32_t V = (R + 1) * S + 2;
    const int32_t T = 2 * (R + 1) * S;
    fVertices.resize(static_cast<size_t>(V));
    fVertices[0] = tVector3(0, sy * r, 0);
    fVertices[static_cast<size_t>(V - 1)] = tVector3(0, -sy * r, 0);
    // The circles split the arc from pole to pole into R + 2 equal steps; with R = 1 they lie at
    // 60 and 120 degrees.
    const float dPhi = std::numbers::pi_v<float> / static_cast<float>(R + 2);
    const float dTheta = 2.0f * std::numbers::pi_v<float> / static_cast<float>(S);
    for (int32_t k = 0; k <= R; ++k) {
        const float phi = static_cast<float>(k + 1) * dPhi;
        const float y = std::cos(phi) * r;
        const float rho = std::sin(phi) * r;
        for (int32_t j = 0; j < S; ++j) {
            const float theta = static_cast<float>(j) * dTheta;
            fVertices[static_cast<size_t>(1 + k * S + j)] =
                tVector3(sx * std::sin(theta) * rho, sy * y, sz * std::cos(theta) * rho);
        }
    }
    const float a = t / static_cast<float>(S);
    const float b = t / static_cast<float>(R + 2);
    fRecords.reserve(static_cast<size_t>(T));
    fCorners.reserve(static_cast<size_t>(T) * 3);
    // Appends three corners and one record. Normals and the corner pointer stay empty here and are
    // filled in by the last two loops.
    auto triangle = [&](int32_t v0, float u0, float w0, int32_t v1, float u1, float w1, int32_t v2, float u2,
                        float w2) {
        fCorners.push_back(tViewVertexRef{static_cast<uint16_t>(v0), 0, {0, 0, 0}, u0, w0, 0});
        fCorners.push_back(tViewVertexRef{static_cast<uint16_t>(v1), 0, {0, 0, 0}, u1, w1, 0});
        fCorners.push_back(tViewVertexRef{static_cast<uint16_t>(v2), 0, {0, 0, 0}, u2, w2, 0});
        fRecords.push_back(tViewPolygon{3, 0, {0, 0, 0}, 0, nullptr});
    };
    // The vertex index wraps with % S but u does not: the last segment runs up to u = t and ends
    // on the first vertex, instead of jumping back to 0.
    for (int32_t j = 0; j < S; ++j)
        triangle(((j + 1) % S) + 1, static_cast<float>(j + 1) * a, b, j + 1, static_cast<float>(j) * a, b, 0,
                 j < S / 2 ? 0.0f : t, 0.0f);
    for (int32_t k = 0; k < R; ++k) {
        const int32_t base = 1 + k * S;
        for (int32_t j = 0; j < S; ++j) {
            const float u1 = static_cast<float>(j + 1) * a;
            const float u0 = static_cast<float>(j) * a;
            const float lower = static_cast<float>(k + 2) * b;
            const float upper = static_cast<float>(k + 1) * b;
            // Two triangles fill the gap between circle k and the next one, sharing the diagonal
            // from lower right to upper left.
            triangle(base + S + ((j + 1) % S), u1, lower, base + S + j, u0, lower, base + j, u0, upper);
            triangle(base + S + ((j + 1) % S), u1, lower, base + j, u0, upper, base + ((j + 1) % S), u1, upper);
        }
    }
    // Indices count down from V - 2, the last vertex of the last circle, which turns the winding
    // so that these faces point outwards too.
    for (int32_t j = 0; j < S; ++j)
        triangle((V - 2) - ((j + 1) % S), static_cast<float>(j + 1) * a, t - b, (V - 2) - j, static_cast<float>(j) * a,
                 t - b, V - 1, j < S / 2 ? 0.0f : t, t);
    std::vector<tVector3> sums(static_cast<size_t>(V), tVector3(0, 0, 0));
    std::vector<int32_t> uses(static_cast<size_t>(V), 0);
    for (size_t i = 0; i < fRecords.size(); ++i) {
        const tViewVertexRef* c = &fCorners[i * 3];
        const tVector3& p0 = fVertices[c[0].fIndex];
        const tVector3& p1 = fVertices[c[1].fIndex];
        const tVector3& p2 = fVertices[c[2].fIndex];
        // With the corner order used above, this order of the cross product points away from the
        // centre.
        tVector3 normal = (p2 - p0).mCross(p1 - p0);
        normal.mNormalize();
        fRecords[i].fNormal = normal;
        for (int32_t k = 0; k < 3; ++k) {
            // Faces add unit normals, so each one counts the same at a vertex whatever its area.
            sums[c[k].fIndex] += normal;
            ++uses[c[k].fIndex];
        }
    }
    for (size_t i = 0; i < fRecords.size(); ++i) {
        // Taken after both arrays have stopped growing, since a reallocation would leave the
        // pointers dangling.
        fRecords[i].fVertexRefs = &fCorners[i * 3];
        fPolygons.push_back(&fRecords[i]);
        for (size_t k = 0; k < 3; ++k) {
            tViewVertexRef& corner = fCorners[i * 3 + k];
            const int32_t count = uses[corner.fIndex];
            corner.fNormal = count > 1 ? sums[corner.fIndex] / static_cast<float>(count) : sums[corner.fIndex];
        }
    }
    return true;
}

// Empties the mesh but keeps the material.
void tSphere::mFree()
{
    fVertices.clear();
    fRecords.clear();
    fCorners.clear();
    fPolygons.clear();
}

void tSphere::mDraw(tView3D* view)
{
    if (view == nullptr || fVertices.empty())
        return;
    view->mSetMaterials(&fMaterial);
    view->mSetVertexArray(mGetVertexCount(), fVertices.data());
    view->mDrawPolygons(mGetPolygonCount(), fPolygons.data(), true);
}

// Uses the same data and guard as tSphere::mDraw, but sets the vertex array before the material.
void tPrimitiveSphere::mDraw(tView3D* view)
{
    if (view == nullptr || fVertices.empty())
        return;
    view->mSetVertexArray(mGetVertexCount(), fVertices.data());
    view->mSetMaterials(&fMaterial);
    view->mDrawPolygons(mGetPolygonCount(), fPolygons.data(), true);
}

void tSphere::mSetTexture(uint32_t handle)
{
    fMaterial.fTexture = handle;
    if (handle != 0)
        fMaterial.fFlags |= tViewMaterial::kTextured;
    else
        fMaterial.fFlags &= ~tViewMaterial::kTextured;
}

// Modes other than 3, 4 and 5 leave the smooth flag as it was.
void tSphere::mSetShadeMode(int32_t mode)
{
    if (mode == 3 || mode == 4)
        fMaterial.fFlags &= ~tViewMaterial::kSmooth;
    else if (mode == 5)
        fMaterial.fFlags |= tViewMaterial::kSmooth;
}

void tSphere::mSetColour(const uint8_t colour[4])
{
    fMaterial.fColor = tGLColor{colour[0], colour[1], colour[2], colour[3]};
}

// Limits the value to 0..1: 2.5 is stored as 1 and -1 as 0.
void tSphere::mSetCoefficient(float a)
{
    fMaterial.fEmissive = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

// Changes the vertices in place, so repeated calls add up. Polygons refer to vertices by index and
// need no rebuild.
void tSphere::mTransform(const tMatrix4& transform)
{
    for (tVector3& v : fVertices)
        transform.mTransformPoint(&v);
}

// Goes further than mFree by resetting the material too, which drops the texture, colour and
// coefficient.
void tSphere::mReset()
{
    fVertices = {};
    fRecords = {};
    fCorners = {};
    fPolygons = {};
    fMaterial = tViewMaterial{};
}

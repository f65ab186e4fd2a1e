/*
 * Draws a polyline in one pass. The points go through the model and camera matrices into a scratch
 * array, each gets a left edge, a centre and a right edge, and from the second point on each set
 * is joined to the one before by two quads. The scratch array is on the stack or, for long lines,
 * one static buffer shared between calls, so two calls must not overlap.
 */
#include "fx/FxGlowRibbon.h"

#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/FxSprite.h"
#include "fx/present/FxState.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t kStackPoints = 64;

struct tRibbonVertex {
    tVector3 fAt;
    tVector3 fColour;
};

// Left edge, centre, right edge.
using tRibbonSet = std::array<tRibbonVertex, 3>;

// The camera-space points of lines longer than the stack holds; it only grows.
std::vector<tVector3>& LongLineBuffer()
{
    static std::vector<tVector3> buffer;
    return buffer;
}

// The unit normal across the segment from a to b as the camera sees it.
std::array<float, 2> SegmentNormal(const tVector3& a, const tVector3& b)
{
    // The segment turned a quarter to the left: one along +X gives (0, 1), so the ribbon's left
    // edge lies on the +Y side.
    std::array<float, 2> s{-(b.fY - a.fY), b.fX - a.fX};
    Normalize2D(s.data());
    return s;
}

void Emit(tView3D& view, const tRibbonVertex& v)
{
    view.mColor(v.fColour.fX, v.fColour.fY, v.fColour.fZ);
    view.mVertexV(&v.fAt);
}

}  // namespace

void Normalize2D(float* v)
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1]);
    // A segment pointing straight at the camera has no length in x and y; the fixed direction
    // avoids dividing by zero.
    if (length <= 1e-8f) {
        v[0] = 1.0f;
        v[1] = 0.0f;
        return;
    }
    v[0] /= length;
    v[1] /= length;
}

void DrawGlowRibbon(tView3D* view, const tMatrix4* model, const tVector3* points, int32_t n, float width0, float width1,
                    float intensity0, float intensity1, const tVector3* color0, const tVector3* color1)
{
    if (n < 2 || view == nullptr || points == nullptr || color0 == nullptr || color1 == nullptr)
        return;
    const nFxSprite::tSpriteSettings settings(*view, 5);
    view->mSetCameraMatrix(&nFxSprite::Identity());
    view->mSetObjectMatrix(&nFxSprite::Identity());

    std::array<tVector3, kStackPoints> onStack;
    tVector3* q = onStack.data();
    if (n > kStackPoints) {
        std::vector<tVector3>& buffer = LongLineBuffer();
        if (buffer.size() < static_cast<size_t>(n))
            buffer.resize(static_cast<size_t>(n));
        q = buffer.data();
    }
    // A copy, so that folding in the model leaves the shared camera matrix as it was. Points pass
    // through the model first, then the camera.
    tMatrix4 toCamera = tFxSystem::fCameraMatrix;
    if (model != nullptr)
        tFxSystem::fCameraMatrix.mSetProduct(&toCamera, model);
    for (int32_t k = 0; k < n; ++k)
        toCamera.mTransformPointTo(&q[k], &points[k]);

    // At least 1, since n is at least 2 here.
    const float steps = static_cast<float>(n - 1);
    const float dw = (width1 - width0) / steps;
    const float di = (intensity1 - intensity0) / steps;
    const tVector3 dc = (*color1 - *color0) / steps;
    float w = width0;
    float i = intensity0;
    tVector3 c = *color0;
    std::array<float, 2> before{};
    std::array<float, 2> after = SegmentNormal(q[0], q[1]);

    std::array<tRibbonSet, 2> sets{};
    view->mBindTexture(0);
    view->mBegin(7);
    for (int32_t k = 0; k < n; ++k) {
        std::array<float, 2> d = after;
        if (k > 0) {
            w += dw;
            i += di;
            c += dc;
            before = after;
            if (k < n - 1) {
                after = SegmentNormal(q[k], q[k + 1]);
                // The sum of two unit normals points halfway between them: (0, 1) and (-1, 0) give
                // (-0.71, 0.71). The half-width is not stretched at a bend, and normals that
                // cancel fall back to (1, 0).
                d = {before[0] + after[0], before[1] + after[1]};
                Normalize2D(d.data());
            } else {
                d = before;
            }
        }
        const tVector3 centre = c * i;
        const tVector3 edge = centre * 0.1f;
        // Two sets are enough: point k overwrites the set of point k - 2, while k - 1 is still
        // held in the other.
        tRibbonSet& current = sets[static_cast<size_t>(k % 2)];
        current[0] = {tVector3(q[k].fX + d[0] * w, q[k].fY + d[1] * w, q[k].fZ), edge};
        current[1] = {q[k], centre};
        current[2] = {tVector3(q[k].fX - d[0] * w, q[k].fY - d[1] * w, q[k].fZ), edge};
        if (k == 0)
            continue;
        const tRibbonSet& previous = sets[static_cast<size_t>((k + 1) % 2)];
        Emit(*view, current[0]);
        Emit(*view, current[1]);
        Emit(*view, previous[1]);
        Emit(*view, previous[0]);
        Emit(*view, current[1]);
        Emit(*view, current[2]);
        Emit(*view, previous[2]);
        Emit(*view, previous[1]);
    }
    view->mEnd();
    nFxSprite::LeaveCameraSpace(*view);
}

// Clip codes, polygon and segment clipping and the screen area of tView3DExt. New
// vertices go to the clip pool, which grows with the index list as a polygon needs. A
// new vertex gets the codes of the planes still to be clipped from its own position,
// so that a vertex made inside a later plane is never clipped against it.
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <cmath>

namespace {

// One side of the clip volume. A vertex is compared with the bound multiplied by its w, so
// clipping happens before the division by w.
struct tPlane {
    uint32_t fBit;
    int32_t fAxis;    // 0 x, 1 y, 2 z
    int32_t fBound;   // index into the clip rectangle, or -1 / -2 for z = -w / z = +w
    uint32_t fLater;  // the planes clipped after this one
};

using V = tViewVertex;
// Both clippers work through the rows in this order. fLater depends on a row's position, so moving
// a row means reworking the masks.
constexpr tPlane kPlanes[6] = {
    {V::kLeft, 0, 0, V::kRight | V::kTop | V::kBottom | V::kNear | V::kFar},
    {V::kTop, 1, 1, V::kRight | V::kBottom | V::kNear | V::kFar},
    {V::kRight, 0, 2, V::kBottom | V::kNear | V::kFar},
    {V::kBottom, 1, 3, V::kNear | V::kFar},
    {V::kNear, 2, -1, 0},
    {V::kFar, 2, -2, 0},
};

float Bound(const tPlane& plane)
{
    // The two markers are negative, so they cannot collide with the rectangle indices 0 to 3.
    if (plane.fBound == -1)
        return -1.0f;
    if (plane.fBound == -2)
        return 1.0f;
    return tView3DExt::ClipRect()[plane.fBound];
}

float Axis(const tViewVertex& v, int32_t axis)
{
    return axis == 0 ? v.fX : axis == 1 ? v.fY : v.fZ;
}

uint32_t Codes(const tViewVertex& v)
{
    const float* rect = tView3DExt::ClipRect();
    uint32_t codes = 0;
    // Scaling the bound by w avoids a division. With a left bound of 10 and w = 2 the limit is 20:
    // x = 19 is outside, x = 20 is not, since the comparisons are strict and a point on the bound
    // counts as inside.
    if (v.fW * rect[0] > v.fX)
        codes |= V::kLeft;
    if (v.fX > v.fW * rect[2])
        codes |= V::kRight;
    if (v.fW * rect[1] > v.fY)
        codes |= V::kTop;
    if (v.fY > v.fW * rect[3])
        codes |= V::kBottom;
    if (-v.fW > v.fZ)
        codes |= V::kNear;
    if (v.fZ > v.fW)
        codes |= V::kFar;
    return codes;
}

// out = a + (b - a) t for the position, the texture coordinates with flags bit 0 and
// the colour with colour set; other fields come from b.
void Interpolate(tViewVertex& out, const tViewVertex& a, const tViewVertex& b, double t, uint32_t flags, bool colour)
{
    // Widened to double before subtracting, so the difference is not rounded to float first.
    // fFlags is not written here; the caller has to set it.
    auto lerp = [t](float from, float to) { return static_cast<float>(from + (static_cast<double>(to) - from) * t); };
    out.fX = lerp(a.fX, b.fX);
    out.fY = lerp(a.fY, b.fY);
    out.fZ = lerp(a.fZ, b.fZ);
    out.fW = lerp(a.fW, b.fW);
    if ((flags & 1u) != 0) {
        out.fU = lerp(a.fU, b.fU);
        out.fV = lerp(a.fV, b.fV);
    } else {
        out.fU = b.fU;
        out.fV = b.fV;
    }
    if (colour) {
        out.fRed = lerp(a.fRed, b.fRed);
        out.fGreen = lerp(a.fGreen, b.fGreen);
        out.fBlue = lerp(a.fBlue, b.fBlue);
    } else {
        out.fRed = b.fRed;
        out.fGreen = b.fGreen;
        out.fBlue = b.fBlue;
    }
}

double Distance(const tViewVertex& v, const tPlane& plane)
{
    // Signed distance, scaled by w, with opposite signs on the two sides of the plane. For w = 1,
    // a bound of 10 and an edge from x = 4 to 14 the distances are -6 and 4, so t = -6 / -10 = 0.6
    // and the new x is 10.
    return static_cast<double>(Axis(v, plane.fAxis)) - static_cast<double>(v.fW) * Bound(plane);
}

}  // namespace

uint32_t tView3DExt::mComputeOutcodes(uint32_t index)
{
    tViewVertex& v = fVertices[index];
    // The codes are computed once and kept in the flags. Code that moves a vertex must clear
    // kOutcodes, or the old codes are used again.
    if ((v.fFlags & V::kOutcodes) == 0)
        v.fFlags = (v.fFlags & ~V::kAllPlanes) | V::kOutcodes | Codes(v);
    return v.fFlags & V::kAllPlanes;
}

// Works in place on the first n entries of fIndices and returns the new count, 0 when nothing is
// left.
int32_t tView3DExt::mClipPolygon(int32_t n, uint32_t flags)
{
    uint32_t all = 0;
    int32_t outside[6] = {};
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t codes = mComputeOutcodes(fIndices[static_cast<size_t>(i)]);
        all |= codes;
        for (int32_t p = 0; p < 6; ++p)
            outside[p] += (codes & kPlanes[p].fBit) != 0 ? 1 : 0;
    }
    if (all == 0)
        return n;
    for (int32_t p = 0; p < 6; ++p) {
        // Rejects only when all vertices are outside the same plane. A triangle with two vertices
        // off to the left and one above goes on to the clipping.
        if (outside[p] == n)
            return 0;
    }
    // The pool starts over for each polygon, so vertices made for the previous one must no longer
    // be needed.
    fClipPoolUsed = 0;
    // The n > 0 test matters because mClipPolygonPlane reads entry n - 1. Planes that no original
    // vertex violates can be skipped, since new vertices lie between existing ones.
    for (int32_t p = 0; p < 6 && n > 0; ++p) {
        if ((all & kPlanes[p].fBit) != 0)
            n = mClipPolygonPlane(n, flags, static_cast<uint32_t>(p), kPlanes[p].fAxis, 0.0f);
    }
    return n;
}

int32_t tView3DExt::mClipPolygonPlane(int32_t n, uint32_t flags, uint32_t planeIndex, int32_t, float)
{
    const tPlane& plane = kPlanes[planeIndex];
    fClipScratch.clear();
    // Starting from the last vertex makes the closing edge the first one handled.
    uint32_t prev = fIndices[static_cast<size_t>(n - 1)];
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t cur = fIndices[static_cast<size_t>(i)];
        const bool prevOut = (fVertices[prev].fFlags & plane.fBit) != 0;
        const bool curOut = (fVertices[cur].fFlags & plane.fBit) != 0;
        // The crossing point goes in before the current vertex, which keeps the winding. A
        // triangle with one vertex outside loses it and gains two, so 3 becomes 4.
        if (prevOut != curOut) {
            const uint32_t made = mTakePoolRecord();  // may move the records
            // These references are taken only after the pool call, because growing the records
            // would leave earlier ones dangling.
            const tViewVertex& a = fVertices[prev];
            const tViewVertex& b = fVertices[cur];
            const double dp = Distance(a, plane);
            const double dc = Distance(b, plane);
            tViewVertex& out = fVertices[made];
            Interpolate(out, a, b, dp / (dp - dc), flags, (flags & 2u) != 0);
            // Overwriting the whole word also drops kRHW, so a reciprocal left in a reused record
            // is computed afresh.
            out.fFlags = Codes(out) & plane.fLater;
            fClipScratch.push_back(made);
        }
        if (!curOut)
            fClipScratch.push_back(cur);
        prev = cur;
    }
    // The list grows but does not shrink here, so only the returned count tells how many entries
    // are valid.
    if (fIndices.size() < fClipScratch.size())
        fIndices.resize(fClipScratch.size());
    std::copy(fClipScratch.begin(), fClipScratch.end(), fIndices.begin());
    return static_cast<int32_t>(fClipScratch.size());
}

bool tView3DExt::mClipLine(uint32_t flags)
{
    const uint32_t a = mComputeOutcodes(fIndices[0]);
    const uint32_t b = mComputeOutcodes(fIndices[1]);
    if ((a & b) != 0)
        return false;
    const uint32_t all = a | b;
    if (all == 0)
        return true;
    if (fVertices.size() < static_cast<size_t>(fVtxCacheSize) + 2)
        fVertices.resize(static_cast<size_t>(fVtxCacheSize) + 16);
    for (int32_t end = 0; end < 2; ++end) {
        if ((end == 0 ? a : b) != 0) {
            const uint32_t pool = static_cast<uint32_t>(fVtxCacheSize + end);
            // Ends that need clipping are copied to the two records behind the cache, because
            // mClipLineEnd overwrites its vertex and a cached one may serve other primitives.
            fVertices[pool] = fVertices[fIndices[static_cast<size_t>(end)]];
            fIndices[static_cast<size_t>(end)] = pool;
        }
    }
    for (int32_t p = 0; p < 6; ++p) {
        if ((all & kPlanes[p].fBit) == 0)
            continue;
        if (!mClipLineEnd(flags, static_cast<uint32_t>(p), kPlanes[p].fAxis, 0.0f))
            return false;
        // A moved end has new codes, so a segment passing outside a corner can now have both ends
        // beyond one later plane.
        const uint32_t codesA = fVertices[fIndices[0]].fFlags & V::kAllPlanes;
        const uint32_t codesB = fVertices[fIndices[1]].fFlags & V::kAllPlanes;
        if ((codesA & codesB) != 0)
            return false;
    }
    return true;
}

bool tView3DExt::mClipLineEnd(uint32_t flags, uint32_t planeIndex, int32_t, float)
{
    const tPlane& plane = kPlanes[planeIndex];
    tViewVertex& a = fVertices[fIndices[0]];
    tViewVertex& b = fVertices[fIndices[1]];
    const bool aOut = (a.fFlags & plane.fBit) != 0;
    const bool bOut = (b.fFlags & plane.fBit) != 0;
    if (aOut && bOut)
        return false;
    if (!aOut && !bOut)
        return true;
    // Only the outside end moves, to the crossing point; t runs from it towards the end that is
    // kept. Colour is interpolated for lines whatever the flags say.
    tViewVertex& moved = aOut ? a : b;
    const tViewVertex& kept = aOut ? b : a;
    const double dp = Distance(moved, plane);
    const double dc = Distance(kept, plane);
    tViewVertex result = moved;
    Interpolate(result, moved, kept, dp / (dp - dc), flags, true);
    result.fFlags = Codes(result) & plane.fLater;
    moved = result;
    return true;
}

float tView3DExt::mPolygonArea()
{
    float sx[3];
    float sy[3];
    for (int32_t i = 0; i < 3; ++i) {
        tViewVertex& v = fVertices[fIndices[static_cast<size_t>(i)]];
        // The reciprocal of w is computed once per vertex and marked by kRHW.
        if ((v.fFlags & V::kRHW) == 0) {
            v.fRHW = 1.0f / v.fW;
            v.fFlags |= V::kRHW;
        }
        sx[i] = v.fX * v.fRHW;
        sy[i] = v.fY * v.fRHW;
    }
    // Twice the signed area of the first three vertices, so the sign gives the winding. (0, 0),
    // (4, 0), (0, 4) gives 0 * 0 - 4 * 4 = -16.
    return (sy[1] - sy[0]) * (sx[2] - sx[0]) - (sx[1] - sx[0]) * (sy[2] - sy[0]);
}

// Returns -1 for a polygon not to be drawn, otherwise 0 for positive and 1 for negative area.
int32_t tView3DExt::mScreenFacing()
{
    const float area = mPolygonArea();
    if (area == 0.0f)
        return -1;
    const int32_t back = area > 0.0f ? 0 : 1;
    // Only the lowest bit decides. With fFrontFace 6 and fCullFlag 1, a negative area gives 1 ^ 0
    // ^ 1 = 0 and is culled, while a positive one gives 1 and stays; fFrontFace 7 swaps the two.
    if (fCullFlag != 0 && (((back ^ (fFrontFace == 7 ? 1 : 0)) ^ fCullFlag) & 1) == 0)
        return -1;
    return back;
}

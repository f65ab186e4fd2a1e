// Polygon lists of tView3DExt: the pass selection, the per-polygon material, lighting,
// transform through the vertex cache, clipping and culling, and the lighting of one
// vertex from the view's lights in object coordinates.
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits the upper end alone: (1.4, 0.5, 0.2) becomes (1, 0.5, 0.2), while a negative component
// passes unchanged.
tVector3 Clamped(tVector3 v)
{
    return tVector3(std::min(v.fX, 1.0f), std::min(v.fY, 1.0f), std::min(v.fZ, 1.0f));
}

tVector3 Times(const tVector3& a, const tVector3& b)
{
    return tVector3(a.fX * b.fX, a.fY * b.fY, a.fZ * b.fZ);
}

// A quick rejection before the distance is worked out. A point near a corner of the box can pass
// although it is farther away than the range; its falloff is then negative and the caller raises
// it to zero.
bool InRangeBox(const tVector3& p, const tVector3& light, float range)
{
    return std::fabs(p.fX - light.fX) <= range && std::fabs(p.fY - light.fY) <= range &&
           std::fabs(p.fZ - light.fZ) <= range;
}

}  // namespace

// Keeps the caller's pointer without copying, so the array must stay valid while polygons are
// drawn from it. Clearing the flags makes the next draw transform each vertex afresh.
void tView3DExt::mSetVertexArray(int32_t count, const tVector3* positions)
{
    count = std::max(count, 0);
    mAssertVtxCache(count);
    fPositions = positions;
    fVertexCount = count;
    for (int32_t i = 0; i < count; ++i)
        fVertices[static_cast<size_t>(i)].fFlags = 0;
}

// Sums the lights at a point and normal given in object coordinates, using the directions and
// positions that mSetObjectMatrix prepared. Types 0, 1 and 5 contribute; the others add nothing.
// The sum is limited to 1 per colour component.
tVector3 tView3DExt::mLightVertex(const tVector3& p, const tVector3& n) const
{
    tVector3 sum(0, 0, 0);
    for (int32_t i = 0; i < kMaxLights && fLightOn[i]; ++i) {
        const tViewLight& light = fLights[i];
        float s = 0.0f;
        if (light.fType == 0) {
            // For this type fRange scales the brightness. The direction runs from the light
            // towards the surface, hence the minus sign.
            s = std::max(-fLightDirInObject[i].mDot(n) * light.fRange, 0.0f);
        } else if (light.fType == 1 || light.fType == 5) {
            const tVector3& position = fLightPosInObject[i];
            if (light.fRange != 0.0f && InRangeBox(p, position, light.fRange)) {
                tVector3 v = position - p;
                if (light.fType == 1) {
                    const float d = v.mLength();
                    // At the light itself the direction is undefined: no light, never NaN.
                    if (d > 0.0f) {
                        v = v / d;
                        // The light fades linearly: at distance 5 with an inverse range of 0.1, a
                        // surface facing the light gets 1 - 0.5 = 0.5.
                        s = std::max(v.mDot(n) * (1.0f - d * fLightInvRange[i]), 0.0f);
                    }
                } else {
                    const float inv = fLightInvRange[i];
                    // This fades with the squared distance, so the same numbers give 1 - 25 * 0.01
                    // = 0.75. The absolute value lights surfaces facing up and down alike.
                    s = std::max(std::fabs(n.fY) * (1.0f - v.mDot(v) * inv * inv), 0.0f);
                }
            }
        }
        sum += light.fColor * s;
    }
    return Clamped(sum);
}

// Chooses between one pass with both textures, one pass with the first texture alone, and two
// blended passes, depending on the renderer's capabilities.
bool tView3DExt::mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest)
{
    const uint32_t multi = mGetMultiPassCaps();
    // The setter returns the previous state, so switching the test off and back on is how the
    // current value is read.
    const bool alphaTest = mSetAlphaTest(false);
    mSetAlphaTest(alphaTest);
    if ((mGetCaps() & 32u) == 0) {
        mSetTextureCombine(0);
        return mDrawPolygonList(1, count, polygons, planeTest);
    }
    if (mCanMultiTexture())
        return mDrawPolygonList(0, count, polygons, planeTest);
    if ((!alphaTest && (multi & 1u) == 0) || (alphaTest && (multi & 2u) == 0)) {
        mSetTextureCombine(0);
        return mDrawPolygonList(1, count, polygons, planeTest);
    }
    // The first of the two passes draws the second texture with lighting. The next one blends the
    // first texture over it with lighting off, so that light is not applied twice.
    mSetTextureCombine(2);
    mDrawPolygonList(2, count, polygons, planeTest);
    const bool lighting = mSetLighting(false);
    const bool blending = mSetBlending(true);
    mSetBlendFactors(1, 4);
    mSetTextureCombine(1);
    const bool result = mDrawPolygonList(1, count, polygons, planeTest);
    mSetBlending(blending);
    mSetLighting(lighting);
    mSetTextureCombine(0);
    return result;
}

// Returns false when positions or materials are missing. Polygons that are skipped, culled or
// clipped away do not change the result.
bool tView3DExt::mDrawPolygonList(int32_t pass, int32_t count, const tViewPolygon* const* polygons, bool planeTest)
{
    if (fPositions == nullptr || fMaterials == nullptr)
        return false;
    const bool additiveAtEntry = fAdditive;
    for (int32_t i = 0; i < count; ++i) {
        const tViewPolygon* polygon = polygons[i];
        if (polygon == nullptr || polygon->fVertexRefs == nullptr || polygon->fVertexCount < 3)
            continue;
        const int32_t n = polygon->fVertexCount;
        const tViewVertexRef* refs = polygon->fVertexRefs;
        // Model files are outside input: a vertex beyond the array is never read.
        if (std::any_of(refs, refs + n, [this](const tViewVertexRef& r) { return r.fIndex >= fVertexCount; })) {
            ++fDroppedPolygons;
            continue;
        }
        mCountSubmitted(n);
        const tVector3& first = fPositions[refs[0].fIndex];
        int32_t facing = 0;
        if (planeTest) {
            // The sign tells which side of the plane the eye is on. With the eye at the origin, a
            // corner at z = -5 and a normal of (0, 0, 1), d is -5 and facing is 0. Zero means the
            // polygon is seen edge-on and has no area to draw.
            const float d = (first - fEyeInObject).mDot(polygon->fNormal);
            if (d == 0.0f)
                continue;
            facing = d > 0.0f ? 1 : 0;
            // Drops the polygon when facing equals the low bit of the flag: 1 removes facing 1,
            // and 2 removes facing 0.
            if (fCullFlag != 0 && ((facing ^ fCullFlag) & 1) == 0)
                continue;
        }
        const tViewMaterial& material = fMaterials[polygon->fMaterial];
        uint32_t flags = material.fFlags;
        uint32_t texture = material.fTexture;
        uint32_t texture2 = (flags & tViewMaterial::kSecondTexture) != 0 ? material.fTexture2 : 0;
        tVector3 colour(material.fColor.fRed * kByteToUnit, material.fColor.fGreen * kByteToUnit,
                        material.fColor.fBlue * kByteToUnit);
        // Without a usable first texture the second is dropped as well, and the polygon is drawn
        // in plain colour.
        if (!(fTexturing && (flags & tViewMaterial::kTextured) != 0 && texture != 0)) {
            flags &= ~(tViewMaterial::kTextured | tViewMaterial::kSecondTexture);
            texture = 0;
            texture2 = 0;
        }
        // Mode 3 removes both lighting styles and leaves the material colour; mode 4 turns smooth
        // materials into flat ones.
        if (fShadeMode == 3)
            flags &= ~(tViewMaterial::kSmooth | tViewMaterial::kFlat);
        else if (fShadeMode == 4 && (flags & tViewMaterial::kSmooth) != 0)
            flags |= tViewMaterial::kFlat;
        const tVector3 emissive(material.fEmissive, material.fEmissive, material.fEmissive);
        auto lit = [&](const tVector3& p, const tVector3& normal) {
            if (!fLighting)
                return tVector3(1, 1, 1);
            return Clamped(mLightVertex(p, normal) + emissive);
        };
        // Flat shading lights the first corner once with the polygon's normal. Clearing the smooth
        // flag makes the loop below reuse that colour for all corners.
        if ((flags & tViewMaterial::kFlat) != 0) {
            flags &= ~tViewMaterial::kSmooth;
            colour = Times(colour, lit(first, polygon->fNormal));
        }
        if (fIndices.size() < static_cast<size_t>(n))
            fIndices.resize(static_cast<size_t>(n));
        for (int32_t j = 0; j < n; ++j) {
            const tViewVertexRef& ref = refs[j];
            const uint32_t k = ref.fIndex;
            fIndices[static_cast<size_t>(j)] = k;
            tViewVertex& record = fVertices[k];
            // Polygons that share a vertex share its transformed position. Texture coordinates and
            // colour come from the polygon's own reference, so they are written again each time.
            if ((record.fFlags & tViewVertex::kTransformed) == 0) {
                float out[4];
                fObjectToScreen.mTransformPoint4(out, &fPositions[k]);
                record.fX = out[0];
                record.fY = out[1];
                record.fZ = out[2];
                record.fW = out[3];
                record.fFlags = tViewVertex::kTransformed;
            }
            record.fU = ref.fU;
            record.fV = ref.fV;
            const tVector3 c =
                (flags & tViewMaterial::kSmooth) != 0 ? Times(colour, lit(fPositions[k], ref.fNormal)) : colour;
            record.fRed = c.fX;
            record.fGreen = c.fY;
            record.fBlue = c.fZ;
        }
        const int32_t clipped = mClipPolygon(n, flags);
        if (clipped < 3)
            continue;
        if (!planeTest) {
            // Without the plane test the side is taken from the projected outline, which is why
            // this waits until after clipping.
            facing = mScreenFacing();
            if (facing < 0)
                continue;
        }
        const bool additive = (flags & tViewMaterial::kAdditive) != 0;
        // Materials switch additive drawing only if it was off at entry; the state from entry is
        // put back after the loop.
        if (!additiveAtEntry && additive != fAdditive)
            mSetAdditive(additive);
        // A convex outline of 5 corners counts as 5 - 2 = 3 triangles.
        fStats[kTrianglesDrawn] += static_cast<uint32_t>(clipped - 2);
        const bool reverse = (facing ^ fFrontFaceFlag) != 0;
        // Pass 0 hands over both textures, while passes 1 and 2 put the first or the second one
        // alone into the last texture slot.
        if (pass == 0)
            mDrawClippedPolygon(clipped, texture, texture2, reverse);
        else if (pass == 1)
            mDrawClippedPolygon(clipped, 0, texture, reverse);
        else if (pass == 2)
            mDrawClippedPolygon(clipped, 0, texture2, reverse);
    }
    if (fAdditive != additiveAtEntry)
        mSetAdditive(additiveAtEntry);
    return true;
}

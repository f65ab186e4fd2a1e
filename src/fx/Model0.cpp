/*
 * Loads one level of detail from a chunked stream and draws it whole, tinted or part by part, with
 * damage textures on top. mLoad fills fSet through mReadPolygon and links its pointers last, once
 * the storage has stopped growing. The part table and the damage copy are derived from fSet on
 * first need and keep its polygon order, so one index range selects the same polygons in both
 * sets. All drawing shares fVertices, which mScale rewrites in place. The draw methods change the
 * view's state and put back only some of it, so a caller must set what it depends on.
 */
#include "fx/Model0.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/DamageTextures.h"

#include <bit>
#include <cmath>
#include <new>
#include <set>

namespace {

using namespace nModelFormat;

// The smallest "POLY" chunk: its header, the polygon's fields and three corners.
constexpr uint32_t kSmallestPolygonChunk = kChunkHeaderSize + kPolygonHeaderSize + 3 * kCornerSize;

// Texture repeats per model unit: 0.1875 spans the damage texture over about 5.3 units, and the
// large scale, 0.028125, over about 35.6.
constexpr float kDamageScale = 0.1875f;
constexpr float kLargeDamageScale = 0.15f * 0.1875f;
constexpr float kLargeModelHeight = 7.5f;

}  // namespace

// Records hold raw pointers into fCorners, so this must run after the last corner is added and
// again after a set is copied, because copied records still point at the source's corners.
// fFirstCorner keeps offsets, which survive both.
void tModel0::tPolygonSet::mLink()
{
    fList.clear();
    fList.reserve(fRecords.size());
    for (size_t i = 0; i < fRecords.size(); ++i) {
        fRecords[i].fVertexRefs = fCorners.data() + fFirstCorner[i];
        fList.push_back(&fRecords[i]);
    }
}

tModel0::tModel0()
{
    nDamageTextures::EnsureLoaded();
}

std::unique_ptr<tModel0> tModel0::Create(uint32_t end, tModelInput& input, const char** error)
{
    std::unique_ptr<tModel0> model(new (std::nothrow) tModel0);
    // A null result with a null error means that memory ran out; a failed load leaves mLoad's
    // message in place.
    if (!model) {
        *error = nullptr;
        return nullptr;
    }
    if (!model->mLoad(end, input, error))
        return nullptr;
    return model;
}

// The error is set before any check, so each early return reports it, and it is cleared only on
// success.
bool tModel0::mLoad(uint32_t end, tModelInput& input, const char** error)
{
    *error = kCorrupt;
    const uint32_t at = input.mTell();
    // The order matters: once at is known not to exceed end, the unsigned subtraction cannot wrap.
    if (end > input.mGetSize() || at > end || end - at < kLevelHeaderSize)
        return false;
    uint32_t vertexCount = 0;
    uint32_t polygonCount = 0;
    if (!input.mReadU32(vertexCount) || !input.mReadU32(polygonCount))
        return false;
    const uint32_t room = end - input.mTell();
    // Dividing the room avoids the overflow that multiplying a huge count would bring, and it
    // bounds the memory reserved below by the size of the payload.
    if (vertexCount > room / kVertexSize || polygonCount > room / kSmallestPolygonChunk)
        return false;
    fVertices.clear();
    // Kept apart from fVertices so that polygons can be checked even when their chunks come before
    // the vertices.
    fVertexLimit = vertexCount;
    fSet = tPolygonSet{};
    fSet.fRecords.reserve(polygonCount);
    fSet.fFirstCorner.reserve(polygonCount);
    bool haveVertices = false;
    while (input.mTell() < end) {
        tModelChunk chunk;
        if (!input.mReadChunk(end, chunk))
            return false;
        // Unknown tags, a second vertex chunk and polygons beyond the declared count match neither
        // branch and are stepped over by mSkipTo.
        if (chunk.fTag == kTagVertices && !haveVertices) {
            if (chunk.mLength() / kVertexSize < vertexCount || !input.mPrefetch(vertexCount * kVertexSize))
                return false;
            fVertices.resize(vertexCount);
            for (tVector3& v : fVertices)
                if (!input.mReadF32(v.fX) || !input.mReadF32(v.fY) || !input.mReadF32(v.fZ))
                    return false;
            haveVertices = true;
        } else if (chunk.fTag == kTagPolygon && fSet.fRecords.size() < polygonCount) {
            if (!input.mPrefetch(chunk.mLength()) || !mReadPolygon(chunk, input))
                return false;
        }
        if (!input.mSkipTo(chunk))
            return false;
    }
    // A level that declares no vertices may leave their chunk out.
    if ((vertexCount > 0 && !haveVertices) || fSet.fRecords.size() < polygonCount)
        return false;
    fSet.mLink();
    // Starting from the first vertex rather than from 0 keeps the extent right for a model lying
    // wholly above or below zero.
    fMaxY = fMinY = fVertices.empty() ? 0.0f : fVertices[0].fY;
    for (const tVector3& v : fVertices) {
        fMaxY = v.fY > fMaxY ? v.fY : fMaxY;
        fMinY = v.fY < fMinY ? v.fY : fMinY;
    }
    *error = nullptr;
    return true;
}

// Appends one polygon and its corners to fSet. The record's corner pointer stays null until mLink,
// since fCorners can still move.
bool tModel0::mReadPolygon(const tModelChunk& chunk, tModelInput& input)
{
    uint32_t cornerCount = 0;
    tViewPolygon polygon{};
    if (!input.mReadU32(cornerCount) || !input.mReadU32(polygon.fMaterial) || !input.mReadF32(polygon.fNormal.fX) ||
        !input.mReadF32(polygon.fNormal.fY) || !input.mReadF32(polygon.fNormal.fZ))
        return false;
    // The length is compared with the header size first, as the subtraction after it would
    // otherwise wrap for a short chunk.
    if (chunk.mLength() < kPolygonHeaderSize || cornerCount < 3 ||
        cornerCount > (chunk.mLength() - kPolygonHeaderSize) / kCornerSize)
        return false;
    polygon.fVertexCount = static_cast<int32_t>(cornerCount);
    // Pushed before the corners, so it is the offset of the first one. If a corner then fails,
    // this list is one longer than fRecords; mLoad gives up before linking, so the mismatch is not
    // used.
    fSet.fFirstCorner.push_back(fSet.fCorners.size());
    for (uint32_t i = 0; i < cornerCount; ++i) {
        tViewVertexRef corner{};
        if (!input.mReadU16(corner.fIndex) || !input.mReadU16(corner.fSpare) || !input.mReadF32(corner.fNormal.fX) ||
            !input.mReadF32(corner.fNormal.fY) || !input.mReadF32(corner.fNormal.fZ) || !input.mReadF32(corner.fU) ||
            !input.mReadF32(corner.fV) || !input.mReadU32(corner.fSpare2))
            return false;
        // Checked against the declared count because the vertices may not be read yet. mLoad later
        // fails if they do not arrive, so in a loaded level each index is valid.
        if (corner.fIndex >= fVertexLimit)
            return false;
        fSet.fCorners.push_back(corner);
    }
    fSet.fRecords.push_back(polygon);
    return true;
}

// Must pass before mDrawTinted is given a table, since mSendPolygons indexes the table by
// fMaterial without a check.
bool tModel0::mCheckMaterials(size_t count) const
{
    for (const tViewPolygon& polygon : fSet.fRecords)
        if (polygon.fMaterial >= count)
            return false;
    return true;
}

void tModel0::mMarkMaterials(std::vector<tViewMaterial>& materials) const
{
    for (const tViewPolygon& polygon : fSet.fRecords)
        if (polygon.fMaterial < materials.size())
            materials[polygon.fMaterial].fEmissive = 0.3f;
}

void tModel0::mScale(float factor)
{
    // The first call keeps the loaded vertices and later calls scale from that copy, so factors do
    // not pile up: 2 and then 3 gives three times the size, not six.
    if (fUnscaled.empty())
        fUnscaled = fVertices;
    for (size_t i = 0; i < fVertices.size(); ++i)
        fVertices[i] = fUnscaled[i] * factor;
}

// A part is a run of consecutive polygons whose first corners share the same fSpare. Values 0, 0,
// 1, 1, 1, 0 give the exclusive ends 2, 5 and 6: three parts, because a value that returns later
// opens a new one.
void tModel0::mBuildParts()
{
    if (fPartsBuilt)
        return;
    fPartsBuilt = true;
    const auto& records = fSet.fRecords;
    for (size_t i = 0; i < records.size(); ++i) {
        const uint16_t part = fSet.fCorners[fSet.fFirstCorner[i]].fSpare;
        if (i > 0 && part != fSet.fCorners[fSet.fFirstCorner[i - 1]].fSpare)
            fPartEnds.push_back(static_cast<int32_t>(i));
    }
    if (!records.empty())
        fPartEnds.push_back(static_cast<int32_t>(records.size()));
    int32_t begin = 0;
    for (const int32_t partEnd : fPartEnds) {
        // A set counts a shared vertex once, so two triangles with a common edge average four
        // points, not six, and the centre is not pulled towards busy vertices.
        std::set<uint16_t> used;
        for (int32_t p = begin; p < partEnd; ++p) {
            const tViewPolygon& polygon = records[static_cast<size_t>(p)];
            for (int32_t c = 0; c < polygon.fVertexCount; ++c)
                used.insert(fSet.fCorners[fSet.fFirstCorner[static_cast<size_t>(p)] + static_cast<size_t>(c)].fIndex);
        }
        tVector3 centre(0, 0, 0);
        for (const uint16_t index : used)
            centre += fVertices[index];
        if (!used.empty())
            centre /= static_cast<float>(used.size());
        fPartCentres.push_back(centre);
        begin = partEnd;
    }
}

int32_t tModel0::mGetPartCount()
{
    mBuildParts();
    return static_cast<int32_t>(fPartEnds.size());
}

// On false, *out is left as it was.
bool tModel0::mGetPartCentre(tVector3* out, int32_t part)
{
    mBuildParts();
    if (out == nullptr || part < 0 || part >= static_cast<int32_t>(fPartEnds.size()))
        return false;
    *out = fPartCentres[static_cast<size_t>(part)];
    return true;
}

// Each out pointer may be null. The results point into the model's own storage, so they last no
// longer than the model and its current polygon list.
bool tModel0::mGetPartPolygons(int32_t part, const tViewPolygon* const** polygons, int32_t* count,
                               const tVector3** vertices)
{
    mBuildParts();
    if (part < 0 || part >= static_cast<int32_t>(fPartEnds.size()))
        return false;
    // A part starts where the one before it ends: with ends 2, 5 and 6, part 1 begins at 2 and has
    // 3 polygons.
    const int32_t begin = part == 0 ? 0 : fPartEnds[static_cast<size_t>(part) - 1];
    if (polygons != nullptr)
        *polygons = fSet.fList.data() + begin;
    if (count != nullptr)
        *count = fPartEnds[static_cast<size_t>(part)] - begin;
    if (vertices != nullptr)
        *vertices = fVertices.data();
    return true;
}

// Copies every polygon in the same order, which mDrawPart relies on, and replaces the texture
// coordinates with a flat projection of the vertex positions.
void tModel0::mBuildDamagePolygons()
{
    if (fDamageBuilt || fSet.fRecords.empty())
        return;
    fDamageBuilt = true;
    // The height is the y extent found at load; a model exactly 7.5 high still takes the larger
    // scale.
    const float scale = fMaxY - fMinY <= kLargeModelHeight ? kDamageScale : kLargeDamageScale;
    fDamage.fRecords = fSet.fRecords;
    fDamage.fCorners = fSet.fCorners;
    fDamage.fFirstCorner = fSet.fFirstCorner;
    for (size_t i = 0; i < fDamage.fRecords.size(); ++i) {
        tViewPolygon& polygon = fDamage.fRecords[i];
        polygon.fMaterial = 0;
        const tVector3& n = polygon.fNormal;
        const float ax = std::fabs(n.fX);
        const float ay = std::fabs(n.fY);
        const float az = std::fabs(n.fZ);
        for (int32_t c = 0; c < polygon.fVertexCount; ++c) {
            tViewVertexRef& corner = fDamage.fCorners[fDamage.fFirstCorner[i] + static_cast<size_t>(c)];
            const tVector3& p = fVertices[corner.fIndex];
            // The axis the normal leans on most is dropped and the other two become u and v. With
            // normal (0, 1, 0) and x = 2, u is 2 * 0.1875 + 0.5 = 0.875. A tie for the largest
            // axis falls to the last branch, which drops z.
            if (ax > ay && ax > az) {
                corner.fU = p.fY * scale + 0.5f;
                corner.fV = p.fZ * scale + 0.5f;
            } else if (ay > ax && ay > az) {
                corner.fU = p.fX * scale + 0.5f;
                corner.fV = p.fZ * scale + 0.5f;
            } else {
                corner.fU = p.fX * scale + 0.5f;
                corner.fV = p.fY * scale + 0.5f;
            }
        }
    }
    // Until this runs, the copied records still point at fSet's corners and would draw with the
    // original texture coordinates.
    fDamage.mLink();
}

// Rebuilds the one damage material in place. It is a member because the view is handed its
// address, and each call overwrites what the previous one set.
void tModel0::mSetDamageMaterial(int32_t family, int32_t level)
{
    fDamageMaterial = tViewMaterial{};
    fDamageMaterial.fFlags = 0x23;
    fDamageMaterial.fColor = tGLColor{255, 255, 255, 255};
    fDamageMaterial.fEmissive = 0.3f;
    // These fields are integers that carry the bits of a float; a plain assignment would store the
    // integer 1 instead.
    fDamageMaterial.fSpare[0] = std::bit_cast<uint32_t>(1.0f);
    fDamageMaterial.fSpare[1] = std::bit_cast<uint32_t>(0.0f);
    fDamageMaterial.fTexture = nDamageTextures::Handle(0, family, level);
    fDamageMaterial.fTexture2 = nDamageTextures::Handle(1, family, level);
}

void tModel0::mDraw(tView3D* view, const tViewMaterial* materials, float damage, int32_t family)
{
    if (view == nullptr)
        return;
    view->mSetShadeMode(mGetShadeMode());
    view->mSetCullMode((fFlags & kBothFaces) != 0 ? 0 : 1);
    // The value returned here is set again at the end, whereas depth writes are simply switched on
    // there, whatever they were before.
    const int32_t front = view->mSetFrontFace(6);
    view->mSetAdditive((fFlags & kAdditive) != 0);
    view->mSetVertexArray(static_cast<int32_t>(fVertices.size()), fVertices.data());
    view->mSetMaterials(materials);
    if ((fFlags & kNoDepthWrite) != 0)
        view->mSetDepthWrite(false);
    if (!fSet.fList.empty())
        view->mDrawPolygons(static_cast<int32_t>(fSet.fList.size()), fSet.fList.data(), true);
    // A negative level means no damage layer. Otherwise the copy is drawn after the base polygons,
    // over the same vertex array.
    const int32_t level = nDamageTextures::LevelOf(damage);
    if (level >= 0) {
        mBuildDamagePolygons();
        const bool alpha = view->mSetAlphaTest(true);
        if (!fSet.fList.empty() && !fDamage.fList.empty()) {
            mSetDamageMaterial(family, level);
            view->mSetMaterials(&fDamageMaterial);
            view->mDrawPolygons(static_cast<int32_t>(fDamage.fList.size()), fDamage.fList.data(), true);
        }
        view->mSetAlphaTest(alpha);
    }
    view->mSetFrontFace(front);
    view->mSetDepthWrite(true);
}

void tModel0::mDrawNormals(tView3D* view, bool surfaceNormals, bool vertexNormals, float length) const
{
    if (view == nullptr || (!surfaceNormals && !vertexNormals) || fSet.fList.empty())
        return;
    // Unshaded, untextured lines: the colour is what the line is.
    const int32_t shade = view->mSetShadeMode(3);
    view->mBindTexture(0);
    auto line = [&](const tVector3& from, const tVector3& direction) {
        // The normal is not normalised, so one that is not of unit length gives a proportionally
        // longer or shorter line.
        const tVector3 to = from + direction * length;
        view->mVertexV(&from);
        view->mVertexV(&to);
    };
    if (surfaceNormals) {
        view->mColor(1.0f, 1.0f, 0.0f);
        view->mBegin(1);
        for (const tViewPolygon* polygon : fSet.fList) {
            tVector3 centre(0.0f, 0.0f, 0.0f);
            for (int32_t c = 0; c < polygon->fVertexCount; ++c)
                centre = centre + fVertices[polygon->fVertexRefs[c].fIndex];
            line(centre / static_cast<float>(polygon->fVertexCount), polygon->fNormal);
        }
        view->mEnd();
    }
    if (vertexNormals) {
        view->mColor(0.0f, 1.0f, 1.0f);
        view->mBegin(1);
        for (const tViewPolygon* polygon : fSet.fList)
            for (int32_t c = 0; c < polygon->fVertexCount; ++c)
                line(fVertices[polygon->fVertexRefs[c].fIndex], polygon->fVertexRefs[c].fNormal);
        view->mEnd();
    }
    view->mSetShadeMode(shade);
}

void tModel0::mSendPolygons(tView3D* view, const std::vector<const tViewPolygon*>& list, const tViewMaterial* materials,
                            bool selectTextures)
{
    // Starts at 0 to match the texture 0 that mDrawTinted binds just before; with another texture
    // bound, leading polygons without a texture would be drawn with that one.
    uint32_t selected = 0;
    for (const tViewPolygon* polygon : list) {
        // When this is false the materials are not read, so they may be null, and the caller's
        // bound texture serves the whole list.
        if (selectTextures) {
            const uint32_t texture = materials != nullptr ? materials[polygon->fMaterial].fTexture : 0;
            if (texture != selected) {
                view->mBindTexture(texture);
                selected = texture;
            }
        }
        view->mBegin(9);
        for (int32_t c = 0; c < polygon->fVertexCount; ++c) {
            const tViewVertexRef& corner = polygon->fVertexRefs[c];
            const float uv[2] = {corner.fU, corner.fV};
            view->mNormalV(&corner.fNormal);
            view->mTexCoordV(uv);
            view->mVertexV(&fVertices[corner.fIndex]);
        }
        view->mEnd();
    }
}

void tModel0::mDrawTinted(tView3D* view, const tViewMaterial* materials, float intensity, float damage, int32_t family)
{
    if (view == nullptr)
        return;
    view->mSetShadeMode(mGetShadeMode());
    view->mSetCullMode(1);
    const int32_t front = view->mSetFrontFace(7);
    if (!fSet.fList.empty()) {
        const bool additive = view->mSetAdditive(true);
        view->mColor(intensity, intensity, intensity);
        view->mSetFillMode(10);
        view->mBindTexture(0);
        mSendPolygons(view, fSet.fList, materials, true);
        view->mSetAdditive(additive);
    }
    const int32_t level = nDamageTextures::LevelOf(damage);
    // This pass does not build the damage copy itself, so damage shows here only after mDraw or
    // mDrawPart has built it.
    if (level >= 0 && fDamageBuilt) {
        const bool additive = view->mSetAdditive(true);
        view->mColor(intensity, intensity, intensity);
        view->mSetFillMode(10);
        view->mBindTexture(nDamageTextures::Handle(0, family, level));
        const bool alpha = view->mSetAlphaTest(true);
        mSendPolygons(view, fDamage.fList, nullptr, false);
        view->mSetAlphaTest(alpha);
        view->mSetAdditive(additive);
    }
    view->mSetFrontFace(front);
}

void tModel0::mDrawPart(tView3D* view, const tViewMaterial* materials, int32_t part, int32_t family)
{
    // mGetPartCount builds the part table as a side effect, and the test for an empty list ensures
    // that the damage build below has polygons to copy.
    if (view == nullptr || fSet.fList.empty() || part < 0 || part >= mGetPartCount())
        return;
    const tViewPolygon* const* polygons = nullptr;
    int32_t count = 0;
    mGetPartPolygons(part, &polygons, &count, nullptr);
    // Recovers the part's first index from the pointer, so that the same range can be taken from
    // the damage list.
    const int32_t begin = static_cast<int32_t>(polygons - fSet.fList.data());
    view->mSetShadeMode(mGetShadeMode());
    view->mSetCullMode(1);
    const int32_t front = view->mSetFrontFace(6);
    view->mSetMaterials(materials);
    view->mSetVertexArray(static_cast<int32_t>(fVertices.size()), fVertices.data());
    view->mDrawPolygons(count, polygons, true);
    mBuildDamagePolygons();
    const bool alpha = view->mSetAlphaTest(true);
    // A single part is drawn with damage level 2 whatever state the model is in; fFlags is not
    // consulted here either.
    mSetDamageMaterial(family, 2);
    view->mSetMaterials(&fDamageMaterial);
    view->mDrawPolygons(count, fDamage.fList.data() + begin, true);
    view->mSetAlphaTest(alpha);
    view->mSetFrontFace(front);
}

// Immediate primitives of tView3DExt: vertices gather in cache records 0 to 335 and are
// drawn when the primitive ends or the batch is full, keeping what the next batch needs
// to continue the primitive.
#include "CORE/vxr3d/view3d/View3DExt.h"

#include <initializer_list>

// Starts a primitive and discards vertices of one that was not ended. The light colour returns to
// white, while material colour, texture coordinates and texture carry over. An unknown kind
// returns false and changes nothing.
bool tView3DExt::mBegin(int32_t kind)
{
    if (kind < 0 || kind > 9)
        return false;
    // After mClose or a failed allocation the cache is empty, and mVertexV writes up to record 335
    // without checking. This call can throw.
    if (fVtxCacheSize < kMinCacheSize)
        mAssertVtxCache(kMinCacheSize);
    fImmediate.fPrimitive = kind;
    fImmediate.fCount = 0;
    fImmediate.fLightColor = tVector3(1, 1, 1);
    fImmediate.fColorChanged = true;
    fImmediate.fFlushed = false;
    return true;
}

bool tView3DExt::mEnd()
{
    const bool result = mFlush(true);
    fImmediate.fPrimitive = -1;
    fImmediate.fCount = 0;
    return result;
}

void tView3DExt::mVertex(float x, float y, float z)
{
    const tVector3 v(x, y, z);
    mVertexV(&v);
}

// Transforms and stores one vertex with the matrix, colour and texture coordinates current at this
// moment, so later changes affect only later vertices. Calls outside mBegin and mEnd are ignored.
// The records are those of the shared cache, so whatever a vertex array had there is overwritten.
void tView3DExt::mVertexV(const tVector3* v)
{
    tImmediate& im = fImmediate;
    if (im.fPrimitive < 0)
        return;
    tViewVertex& record = fVertices[static_cast<size_t>(im.fCount)];
    // Assigned, not combined, so that flags from the record's previous use do not survive.
    record.fFlags = tViewVertex::kTransformed;
    float out[4];
    fObjectToScreen.mTransformPoint4(out, v);
    record.fX = out[0];
    record.fY = out[1];
    record.fZ = out[2];
    record.fW = out[3];
    tVector3 colour = im.fMaterialColor;
    if (fShadeMode != 3) {
        // The product is formed once and reused until a normal or colour changes. Shade mode 3
        // leaves light out and takes the material colour alone.
        if (im.fColorChanged) {
            im.fCombinedColor =
                tVector3(im.fMaterialColor.fX * im.fLightColor.fX, im.fMaterialColor.fY * im.fLightColor.fY,
                         im.fMaterialColor.fZ * im.fLightColor.fZ);
            im.fColorChanged = false;
        }
        colour = im.fCombinedColor;
    }
    record.fRed = colour.fX;
    record.fGreen = colour.fY;
    record.fBlue = colour.fZ;
    record.fU = im.fCurU;
    record.fV = im.fCurV;
    // Draws at 336 vertices; mFlush then lowers the count, so the next vertex has a free record.
    if (++im.fCount == kImmediateBatch)
        mFlush(false);
}

void tView3DExt::mNormal(float x, float y, float z)
{
    const tVector3 n(x, y, z);
    mNormalV(&n);
}

void tView3DExt::mNormalV(const tVector3* n)
{
    if (fShadeMode == 3)
        return;
    // The vertex is not known yet, so the light is computed for the object's origin and applied to
    // every vertex until the next normal.
    fImmediate.fLightColor = mLightVertex(tVector3(0, 0, 0), *n);
    fImmediate.fColorChanged = true;
}

void tView3DExt::mTexCoord(float u, float v)
{
    fImmediate.fCurU = u;
    fImmediate.fCurV = v;
}

void tView3DExt::mTexCoordV(const float* uv)
{
    mTexCoord(uv[0], uv[1]);
}

// Takes red from bits 16 to 23, then green and blue; the top byte is ignored. 0xFF8000 gives about
// 1.0, 0.502 and 0.
void tView3DExt::mColorRGB(uint32_t colour)
{
    fImmediate.fMaterialColor = tVector3(static_cast<float>((colour >> 16) & 0xFF) * kByteToUnit,
                                         static_cast<float>((colour >> 8) & 0xFF) * kByteToUnit,
                                         static_cast<float>(colour & 0xFF) * kByteToUnit);
    fImmediate.fColorChanged = true;
}

void tView3DExt::mColor(float red, float green, float blue)
{
    fImmediate.fMaterialColor = tVector3(red, green, blue);
    fImmediate.fColorChanged = true;
}

// The handle is read when a batch is drawn, not per vertex, so a change between vertices applies
// to the whole pending batch.
void tView3DExt::mBindTexture(uint32_t handle)
{
    fImmediate.fTexture = handle <= kMaxTextureHandle ? handle : 0;
}

uint32_t tView3DExt::mImmediateFlags() const
{
    uint32_t flags = fImmediate.fTexture != 0 ? 1u : 0u;
    if (fShadeMode == 5)
        flags |= 2u;
    if (fShadeMode == 4)
        flags |= 4u;
    return flags;
}

// Sorts by vertex count before clipping, whatever the primitive: a kind 9 polygon with three
// vertices counts as a triangle.
void tView3DExt::mCountSubmitted(int32_t n)
{
    if (n == 3)
        ++fStats[kTrianglesSubmitted];
    else if (n == 4)
        ++fStats[kQuadsSubmitted];
    else if (n > 4)
        ++fStats[kPolygonsSubmitted];
}

void tView3DExt::mDrawImmediatePolygon(int32_t n)
{
    mCountSubmitted(n);
    const int32_t clipped = mClipPolygon(n, mImmediateFlags());
    if (clipped < 3)
        return;
    const int32_t back = mScreenFacing();
    if (back < 0)
        return;
    // Counted after clipping and culling: a quad cut to six vertices adds four triangles.
    fStats[kTrianglesDrawn] += static_cast<uint32_t>(clipped - 2);
    // The fan is reversed when exactly one of the two flags is set.
    mDrawClippedPolygon(clipped, 0, fImmediate.fTexture, (back ^ fFrontFaceFlag) != 0);
}

// Clipping may replace either index with a pool record, so both are written anew for each segment.
void tView3DExt::mDrawImmediateSegment(uint32_t a, uint32_t b)
{
    fIndices[0] = a;
    fIndices[1] = b;
    ++fStats[kSegmentsSubmitted];
    if (mClipLine(mImmediateFlags())) {
        ++fStats[kSegmentsDrawn];
        mDrawClippedLine(fImmediate.fTexture);
    }
}

// Draws the gathered vertices. With final false the batch is full, so the copies below can rely on
// records up to 335 being filled; they move what the next batch needs to the front. With final
// true mEnd clears the count. Returns false when no primitive is open.
bool tView3DExt::mFlush(bool final)
{
    tImmediate& im = fImmediate;
    const int32_t count = im.fCount;
    auto polygon = [this](std::initializer_list<int32_t> indices) {
        size_t i = 0;
        for (const int32_t index : indices)
            fIndices[i++] = static_cast<uint32_t>(index);
        mDrawImmediatePolygon(static_cast<int32_t>(indices.size()));
    };
    auto copy = [this](int32_t from, int32_t to) {
        fVertices[static_cast<size_t>(to)] = fVertices[static_cast<size_t>(from)];
    };
    auto u = [](int32_t i) { return static_cast<uint32_t>(i); };
    switch (im.fPrimitive) {
    case 0:
        fStats[kPointsSubmitted] += static_cast<uint32_t>(count);
        mDrawPoints(im.fTexture, count);
        im.fCount = 0;
        break;
    case 1:
        // 336 is even, so a full batch never splits a pair; an odd last vertex is left out.
        for (int32_t i = 1; i < count; i += 2)
            mDrawImmediateSegment(u(i - 1), u(i));
        im.fCount = 0;
        break;
    case 2:
        for (int32_t i = 1; i < count; ++i)
            mDrawImmediateSegment(u(i - 1), u(i));
        if (!final && count > 0) {
            copy(count - 1, 0);
            im.fCount = 1;
        }
        break;
    case 3:
        // Record 0 keeps the loop's first vertex for closing. After a flush record 1 holds the
        // last one drawn, so starting at 2 avoids a false segment from 0 to 1.
        for (int32_t i = (im.fFlushed ? 1 : 0) + 1; i < count; ++i)
            mDrawImmediateSegment(u(i - 1), u(i));
        if (final && count > 0)
            mDrawImmediateSegment(u(count - 1), 0);
        if (!final) {
            copy(kImmediateBatch - 1, 1);
            im.fCount = 2;
        }
        break;
    case 4:
        // A full batch holds exactly 112 triangles, so nothing has to be carried over.
        for (int32_t i = 2; i < count; i += 3)
            polygon({i - 2, i - 1, i});
        im.fCount = 0;
        break;
    case 5:
        for (int32_t i = 2; i < count; ++i)
            polygon({i - 2, i - 1, i});
        if (!final) {
            // The next triangle shares the last two vertices, so they become records 0 and 1.
            copy(kImmediateBatch - 2, 0);
            copy(kImmediateBatch - 1, 1);
            im.fCount = 2;
        }
        break;
    case 6:
        for (int32_t i = 2; i < count; ++i)
            polygon({0, i - 1, i});
        if (!final) {
            // The hub stays in record 0; only the last rim vertex moves.
            copy(kImmediateBatch - 1, 1);
            im.fCount = 2;
        }
        break;
    case 7:
        for (int32_t i = 3; i < count; i += 4)
            polygon({i - 3, i - 2, i - 1, i});
        im.fCount = 0;
        break;
    case 8:
        for (int32_t i = 3; i < count; i += 2)
            polygon({i - 2, i - 3, i - 1, i});
        if (!final) {
            copy(kImmediateBatch - 2, 0);
            copy(kImmediateBatch - 1, 1);
            im.fCount = 2;
        }
        break;
    case 9:
        // A polygon of exactly 336 vertices is drawn by the full batch, and mEnd then finds just
        // the two carried records, which this check skips.
        if (count >= 3) {
            for (int32_t i = 0; i < count; ++i)
                fIndices[static_cast<size_t>(i)] = u(i);
            mDrawImmediatePolygon(count);
        }
        if (!final) {
            // A longer polygon goes on as a second piece from its first and last vertices: 400
            // vertices are drawn as 336 and then 64 + 2 = 66, each counted as submitted.
            copy(kImmediateBatch - 1, 1);
            im.fCount = 2;
        }
        break;
    default:
        return false;
    }
    im.fFlushed = true;
    return true;
}

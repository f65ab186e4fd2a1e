// The back ends of the hardware view: clipped polygons, segments and points into the
// vertex batch, and binding the textures they name.
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "platform/GLDevice.h"

#include <cmath>
#include <vector>

namespace {

// 255 × a colour channel to the nearest integer (halves to even), not clamped.
uint32_t Channel(float value)
{
    // Going through int32_t keeps a negative channel defined, which a direct float to unsigned
    // conversion is not. For example 0.5 gives 127.5, which rounds to the even 128.
    return static_cast<uint32_t>(static_cast<int32_t>(std::nearbyint(255.0f * value)));
}

}  // namespace

bool tD3DViewMgr::mSetStageTexture(uint32_t handle, int32_t stage)
{
    // Batched triangles carry no texture of their own, so they have to be drawn before the
    // device's binding changes under them.
    fBatch.mFlushIfAny();
    (void)stage;  // only stage 0 draws (fTwoStage is never set)
    if (!fDevice)
        return false;
    if (handle == 0)
        return fDevice->BindTexture(0);
    // Handles count from 1 and live in slot handle - 1; 0 was taken above as the request to
    // unbind.
    if (handle > kTextureHandles || !fTextures[handle - 1])
        return false;
    tTexture& record = *fTextures[handle - 1];
    if (record.fSurface.mIsEmpty() || record.fSurface.fGLTexture == 0)
        return false;
    if (!record.fSurface.mUploadIfDirty(*fDevice, (fDeviceDesc.fTextureCaps & tD3DDeviceDesc::kTexAlphaPalette) != 0)) {
        mFailTexture(record, static_cast<tHResult>(0x887602D1u));
        return false;
    }
    return fDevice->BindTexture(record.fSurface.fGLTexture);
}

void tD3DViewMgr::mBindTextures(uint32_t texture1, uint32_t texture0)
{
    // The cache starts at -1, so even handle 0 is sent the first time. It is updated before the
    // bind and whatever the bind returns, so a texture that fails is not tried again until another
    // handle comes between.
    if (static_cast<int32_t>(texture0) != fStage0Texture) {
        fStage0Texture = static_cast<int32_t>(texture0);
        mSetStageTexture(texture0, 0);
    }
    if (fTwoStage && static_cast<int32_t>(texture1) != fStage1Texture) {
        fStage1Texture = static_cast<int32_t>(texture1);
        mSetStageTexture(texture1, 1);
    }
}

void tD3DViewMgr::mToDevice(uint32_t index, nPlatform::tGLVertex& out, bool packOnce, bool whiteSpecular)
{
    tViewVertex& v = mGetVertex(index);
    // The flags make the projection lazy: a vertex shared by several primitives is divided by w
    // once and then reused. With fX 10 and fW 2, fRHW is 0.5 and fSX is 5.
    if (!(v.fFlags & tViewVertex::kScreen)) {
        if (!(v.fFlags & tViewVertex::kRHW)) {
            v.fRHW = 1.0f / v.fW;
            v.fFlags |= tViewVertex::kRHW;
        }
        v.fSX = v.fX * v.fRHW;
        v.fSY = v.fY * v.fRHW;
        v.fSZ = v.fZ * v.fRHW;
        v.fFlags |= tViewVertex::kScreen;
    }
    // With packOnce the first colour and alpha byte packed stay with the vertex while kPacked is
    // set; polygons pass false and pack afresh each time.
    if (!packOnce || !(v.fFlags & tViewVertex::kPacked)) {
        v.fPacked = uint32_t{mGetAlphaByte()} << 24 | Channel(v.fRed) << 16 | Channel(v.fGreen) << 8 | Channel(v.fBlue);
        if (packOnce)
            v.fFlags |= tViewVertex::kPacked;
    }
    out = {v.fSX, v.fSY, v.fSZ, v.fRHW, v.fPacked, whiteSpecular ? 0xFFFFFFFFu : v.fSpecular, v.fU, v.fV};
}

// A fan of count vertices (at most 74, so at most 72 triangles) around order[0].
void tD3DViewMgr::mAddFan(const uint32_t* order, int32_t count)
{
    // The comparison is strict: 24 triangles in the batch plus a fan of 48 make 72, which is not
    // below the limit, so the batch is drawn first.
    if (!(fBatch.mKind() == tD3DVertexBatch::kTriangles &&
          fBatch.mTriangleCount() + static_cast<uint32_t>(count) - 2 < tD3DVertexBatch::kMaxTriangles)) {
        fBatch.mFlush();
        fBatch.mSetKind(tD3DVertexBatch::kTriangles);
    }
    // Taken before the appends, because they move the count. With 3 vertices batched, a quad
    // becomes vertices 3 to 6 and triangles 3,4,5 and 3,5,6.
    const uint32_t base = fBatch.mVertexCount();
    for (int32_t i = 0; i < count; ++i)
        mToDevice(order[i], fBatch.mAppendVertex(), false, false);
    for (int32_t k = 2; k < count; ++k)
        fBatch.mAppendTriangle(base, base + static_cast<uint32_t>(k) - 1, base + static_cast<uint32_t>(k));
}

bool tD3DViewMgr::mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse)
{
    if (!mCanDraw())
        return false;
    if (count < 3)
        return true;
    // Both calls can flush, so they come before any vertex is added; later, the new vertices would
    // be drawn with the old state.
    mSendShadeMode();
    mBindTextures(texture1, texture0);
    constexpr int32_t kFanVertices = static_cast<int32_t>(tD3DVertexBatch::kMaxTriangles) + 2;
    uint32_t small[kFanVertices];
    std::vector<uint32_t> large;
    uint32_t* order = small;
    if (count > kFanVertices) {
        large.resize(static_cast<size_t>(count));
        order = large.data();
    }
    for (int32_t i = 0; i < count; ++i)
        order[i] = mGetIndex(reverse ? count - 1 - i : i);
    if (count <= kFanVertices) {
        mAddFan(order, count);
        return true;
    }
    // More triangles than the batch holds: fans of at most 72 triangles around the
    // first vertex, each sharing its first edge with the last one.
    uint32_t part[kFanVertices];
    // For 200 corners start is 1, 73 and 145 and end is 73, 145 and 199: fans of 74, 74 and 56
    // vertices, which is 72 + 72 + 54 = 198 triangles.
    for (int32_t start = 1; start < count - 1; start += kFanVertices - 2) {
        const int32_t end = std::min(start + kFanVertices - 2, count - 1);
        part[0] = order[0];
        for (int32_t i = start; i <= end; ++i)
            part[i - start + 1] = order[i];
        fBatch.mFlushIfAny();
        mAddFan(part, end - start + 2);
    }
    return true;
}

bool tD3DViewMgr::mDrawClippedLine(uint32_t texture)
{
    if (!mCanDraw())
        return false;
    // Lines go straight to the device, so whatever is batched must be drawn first to keep the
    // drawing order.
    fBatch.mFlushIfAny();
    mSendShadeMode();
    nPlatform::tGLVertex segment[2];
    mToDevice(mGetIndex(0), segment[0], true, true);
    mToDevice(mGetIndex(1), segment[1], true, true);
    mBindTextures(0, texture);
    return fDevice && fDevice->DrawLines(segment, 2);
}

bool tD3DViewMgr::mDrawPoints(uint32_t texture, int32_t count)
{
    if (!mCanDraw())
        return false;
    mSendShadeMode();
    mBindTextures(0, texture);
    if (fBatch.mKind() != tD3DVertexBatch::kPoints) {
        fBatch.mFlush();
        fBatch.mSetKind(tD3DVertexBatch::kPoints);
    }
    const float* clip = ClipRect();
    for (int32_t i = 0; i < count; ++i) {
        const tViewVertex& v = mGetVertex(static_cast<uint32_t>(i));
        const float w = v.fW;
        // Comparing against w times the bounds tests the point before any divide. The test is
        // written as what must hold, so a NaN coordinate fails it and the point is skipped.
        if (!(-w <= v.fZ && v.fZ <= w && w * clip[0] <= v.fX && v.fX <= w * clip[2] && w * clip[1] <= v.fY &&
              v.fY <= w * clip[3]))
            continue;
        mToDevice(static_cast<uint32_t>(i), fBatch.mAppendVertex(), true, false);
        // A full batch is drawn at once, so the next append has room, and the kind is set again
        // for the points that follow.
        if (fBatch.mVertexCount() == tD3DVertexBatch::kMaxVertices) {
            fBatch.mFlush();
            fBatch.mSetKind(tD3DVertexBatch::kPoints);
        }
    }
    return true;
}

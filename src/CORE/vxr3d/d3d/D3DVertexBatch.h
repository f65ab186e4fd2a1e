#pragma once
// The hardware view's vertex batch: pre-transformed vertices collected into one indexed
// triangle list (at most 72 triangles) or one point list (at most 216 points), drawn on
// the device when full, when the kind of primitive changes, before any state or
// texture change and at the end of the frame. Without a device a flush only empties.
#include "platform/GLDevice.h"

#include <cstdint>

class tD3DVertexBatch {
public:
    static constexpr uint32_t kMaxVertices = 216;
    static constexpr uint32_t kMaxTriangles = 72;
    static constexpr int32_t kEmpty = -1;
    static constexpr int32_t kPoints = 1;
    static constexpr int32_t kTriangles = 4;

    void mFlush();
    void mFlushIfAny()
    {
        if (fVertexCount != 0)
            mFlush();
    }
    void mSetDevice(nPlatform::tGLDevice* device) { fDevice = device; }
    nPlatform::tGLDevice* mGetDevice() const { return fDevice; }

    // The next free vertex, and a triangle of batch vertices.
    nPlatform::tGLVertex& mAppendVertex() { return fVertices[fVertexCount++]; }
    void mAppendTriangle(uint32_t a, uint32_t b, uint32_t c);

    uint32_t mVertexCount() const { return fVertexCount; }
    uint32_t mTriangleCount() const { return fTriangleCount; }
    int32_t mKind() const { return fKind; }
    void mSetKind(int32_t kind) { fKind = kind; }
    const nPlatform::tGLVertex* mVertices() const { return fVertices; }
    const uint16_t* mIndices() const { return fTriIndices; }
    // Draw calls made since construction.
    uint32_t mDrawCount() const { return fDrawCount; }

private:
    nPlatform::tGLVertex fVertices[kMaxVertices] = {};
    uint16_t fTriIndices[kMaxTriangles * 3] = {};
    uint32_t fVertexCount = 0;
    uint32_t fTriangleCount = 0;
    int32_t fKind = kEmpty;
    nPlatform::tGLDevice* fDevice = nullptr;
    uint32_t fDrawCount = 0;
};

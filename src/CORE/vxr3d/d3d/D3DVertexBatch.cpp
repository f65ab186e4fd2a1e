/*
 * Queues indexed triangles and hands the collected primitives to the device in one draw call.
 */
#include "CORE/vxr3d/d3d/D3DVertexBatch.h"

// Does not check for room: callers must flush before a 73rd triangle.
void tD3DVertexBatch::mAppendTriangle(uint32_t a, uint32_t b, uint32_t c)
{
    uint16_t* out = &fTriIndices[fTriangleCount * 3];
    out[0] = static_cast<uint16_t>(a);
    out[1] = static_cast<uint16_t>(b);
    out[2] = static_cast<uint16_t>(c);
    ++fTriangleCount;
}

void tD3DVertexBatch::mFlush()
{
    if (fDevice && fVertexCount != 0) {
        if (fKind == kPoints) {
            fDevice->DrawPoints(fVertices, fVertexCount);
            ++fDrawCount;
        } else if (fKind == kTriangles && fTriangleCount != 0) {
            fDevice->DrawTriangles(fVertices, fVertexCount, fTriIndices, fTriangleCount * 3);
            ++fDrawCount;
        }
    }
    // Reset even when nothing was drawn, so vertices without triangles are dropped.
    fVertexCount = 0;
    fTriangleCount = 0;
    fKind = kEmpty;
}

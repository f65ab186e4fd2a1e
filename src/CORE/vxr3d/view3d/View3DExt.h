#pragma once
// The part of the 3D view that both renderers share: viewport, camera, object and
// projection matrices, 64 lights, the plain render-state values, immediate primitives,
// polygon lists, clipping, culling, per-vertex lighting and the statistics. A renderer
// supplies opening, frames, clearing, the device-facing states, textures and the three
// back-end slots 97 to 99, which receive primitives already clipped and lit through
// the index list (mGetIndex) naming vertex records (mGetVertex).
//
// Slots after tView3D's: 95 mGetMultiPassCaps, 96 mDrawPolygonList, 97
// mDrawClippedPolygon, 98 mDrawClippedLine, 99 mDrawPoints, 100 mResizeFrame.
//
// The vertex cache holds one record per model vertex (indices below mGetCacheSize) and
// after them the clip pool, where clipping writes the vertices it makes. The pool and
// the index list grow as a polygon needs, so any polygon is clipped completely; a
// polygon naming a vertex at or above the count of slot 78 is dropped and counted
// (mGetDroppedPolygonCount). The cache grows only; a failed allocation throws tErrInfo.
#include "CORE/vxr3d/view3d/View3D.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class tView3DExt : public tView3D {
public:
    static constexpr int32_t kMaxLights = 64;
    static constexpr int32_t kMinCacheSize = 336;
    static constexpr int32_t kImmediateBatch = 336;
    static constexpr uint32_t kMaxTextureHandle = 4096;
    static constexpr const char* kCacheSource = "view3d\\drawPoly";
    static constexpr int32_t kCacheLine = 42;
    // A colour byte (0 to 255) as a unit fraction.
    static constexpr float kByteToUnit = 0.003921569f;
    static constexpr const char* kCacheText = "tView3DExt::mAssertVtxCache(): Unable to allocate vertex cache";

    tView3DExt();
    ~tView3DExt() override;

    void mSetDevice(int32_t index) override { fDeviceIndex = index; }
    bool mClose() override;
    tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) override;
    tViewFrameHook mGetBeginFrameHook() override { return fBeginHook; }
    tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) override;
    tViewFrameHook mGetEndFrameHook() override { return fEndHook; }

    void mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y) override;
    void mGetViewport(int32_t* width, int32_t* height, int32_t* x, int32_t* y) override;
    int32_t mSetCullMode(int32_t mode) override;
    int32_t mGetCullMode() override { return fCullMode; }
    int32_t mSetShadeMode(int32_t mode) override;
    int32_t mGetShadeMode() override { return fShadeMode; }
    int32_t mSetFrontFace(int32_t mode) override;
    int32_t mGetFrontFace() override { return fFrontFace; }

    int32_t mGetMaxLights() override { return kMaxLights; }
    void mSetLight(int32_t index, const tViewLight* light) override;
    void mGetLight(int32_t index, tViewLight* out) override;
    void mSetDirectionVector(const tVector3* v) override;
    tVector3* mGetDirectionVector() override { return &fDirectionVector; }
    bool mSetLighting(bool on) override;
    bool mGetLighting() override { return fLighting; }
    bool mSetLightOn(int32_t index, bool on) override;

    float mSetAlpha(float alpha) override;
    float mGetAlpha() override { return fAlpha; }
    bool mSetAdditive(bool on) override;
    bool mSetHintFlag(bool) override { return false; }
    bool mCanMultiTexture() override { return false; }
    void mSetTextureCombine(int32_t) override {}

    void mSetCameraMatrix(const tMatrix4* m) override;
    tMatrix4* mGetCameraMatrix() override { return &fCamera; }
    void mGetEyePosition(tVector3* out) override;
    void mSetObjectMatrix(const tMatrix4* m) override;
    tMatrix4* mGetObjectMatrix() override { return &fObject; }
    void mSetProjectionMatrix(const tMatrix4* m) override;
    tMatrix4* mGetProjectionMatrix() override { return &fProjection; }
    void mSetPerspective(float fieldOfView, float nearZ, float farZ) override;
    void mSetOrtho(float left, float top, float right, float bottom, float nearZ, float farZ) override;
    void mSetPixelOrtho(float nearZ, float farZ) override;
    void mBuildPerspective(tMatrix4* out, float fieldOfView, float nearZ, float farZ) override;
    void mBuildPixelOrtho(tMatrix4* out, float nearZ, float farZ) override;
    void mBuildOrtho(tMatrix4* out, float left, float top, float right, float bottom, float nearZ, float farZ) override;

    bool mBegin(int32_t kind) override;
    bool mEnd() override;
    void mVertex(float x, float y, float z) override;
    void mVertexV(const tVector3* v) override;
    void mNormal(float x, float y, float z) override;
    void mNormalV(const tVector3* n) override;
    void mTexCoord(float u, float v) override;
    void mTexCoordV(const float* uv) override;
    void mColorRGB(uint32_t colour) override;
    void mColor(float red, float green, float blue) override;
    void mBindTexture(uint32_t handle) override;
    void mSetVertexArray(int32_t count, const tVector3* positions) override;
    void mSetMaterials(const tViewMaterial* table) override { fMaterials = table; }
    bool mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest) override;

    tGLSurfMgr* mGetSurfaceManager() override { return nullptr; }
    void mResetStats() override;
    uint32_t mGetPointCount() override { return fStats[kPointsSubmitted]; }
    uint32_t mGetLineCount() override { return fStats[kSegmentsSubmitted]; }
    uint32_t mGetTriangleCount() override { return fStats[kTrianglesSubmitted]; }
    uint32_t mGetQuadCount() override { return fStats[kQuadsSubmitted]; }
    uint32_t mGetPolygonCount() override { return fStats[kPolygonsSubmitted]; }
    uint32_t mGetReservedCount() override { return fStats[kReserved]; }
    uint32_t mGetLinesDrawn() override { return fStats[kSegmentsDrawn]; }
    uint32_t mGetTrianglesDrawn() override { return fStats[kTrianglesDrawn]; }

    virtual uint32_t mGetMultiPassCaps() { return 0; }
    virtual bool mDrawPolygonList(int32_t pass, int32_t count, const tViewPolygon* const* polygons, bool planeTest);
    // Back ends: polygon of the first count indices as a fan (reverse: last to first),
    // the segment of indices 0 and 1, cache records 0 to count - 1 as points.
    virtual bool mDrawClippedPolygon(int32_t count, uint32_t texture1, uint32_t texture0, bool reverse) = 0;
    virtual bool mDrawClippedLine(uint32_t texture) = 0;
    virtual bool mDrawPoints(uint32_t texture, int32_t count) = 0;
    // A windowed view makes its frame (drawing surfaces, depth buffer, 2D overlay) again
    // at the window's new client size, keeping its textures, states and hooks, and takes
    // the whole frame as its viewport. False, the frame as it was, when the view is
    // closed, full screen, inside a frame or the size cannot be had.
    virtual bool mResizeFrame(int32_t, int32_t) { return false; }

    // Sets up a freshly opened view (renderers call it from their opening).
    void mResetState();
    // Ensures a cache of at least count records (at least 336); throws tErrInfo.
    void mAssertVtxCache(int32_t count);

    // The record an index of the index list names (cache or clip pool).
    tViewVertex& mGetVertex(uint32_t index) { return fVertices[index]; }
    uint32_t mGetIndex(int32_t position) const { return fIndices[static_cast<size_t>(position)]; }
    int32_t mGetCacheSize() const { return fVtxCacheSize; }
    int32_t mGetClipPoolUsed() const { return fClipPoolUsed; }
    uint32_t mGetBoundTexture() const { return fImmediate.fTexture; }
    uint8_t mGetAlphaByte() const { return fAlphaByte; }
    uint32_t mGetDroppedPolygonCount() const { return fDroppedPolygons; }
    const tMatrix4& mGetObjectToScreen() const { return fObjectToScreen; }
    const tMatrix4& mGetViewportProjection() const { return fViewportProjection; }
    // The shared clipping rectangle: left, top, right, bottom.
    static const float* ClipRect();

    // Test support: the next count cache allocations fail (0 ends it).
    static void FailNextCacheAllocations(int32_t count);

protected:
    enum : int32_t {
        kPointsSubmitted,
        kSegmentsSubmitted,
        kTrianglesSubmitted,
        kQuadsSubmitted,
        kPolygonsSubmitted,
        kReserved,
        kSegmentsDrawn,
        kTrianglesDrawn,
        kStatCount
    };

    struct tImmediate {
        int32_t fPrimitive = -1;
        int32_t fCount = 0;
        float fCurU = 0, fCurV = 0;
        tVector3 fLightColor{1, 1, 1};
        tVector3 fMaterialColor{1, 1, 1};
        tVector3 fCombinedColor{1, 1, 1};
        bool fColorChanged = false;
        uint32_t fTexture = 0;
        bool fFlushed = false;
    };

    // Lighting of a point and normal in object coordinates, each channel at most 1.
    tVector3 mLightVertex(const tVector3& p, const tVector3& n) const;
    // Clip codes of the records named by the index list (computed once per record).
    uint32_t mComputeOutcodes(uint32_t index);
    // Clips the first n entries of the index list; the new count (0 when dropped).
    int32_t mClipPolygon(int32_t n, uint32_t flags);
    bool mClipLine(uint32_t flags);
    float mPolygonArea();

    tVector3 fDirectionVector{1, 0, 0};
    tVector3 fEyeInObject{0, 0, 0};
    tVector3 fDirectionInObject{0, 0, 0};
    float fViewX = 0, fViewY = 0, fViewWidth = 0, fViewHeight = 0, fViewHalfWidth = 0, fViewHalfHeight = 0;
    int32_t fDeviceIndex = -1;
    bool fLighting = true;
    int32_t fFrontFace = 7;
    int32_t fFrontFaceFlag = 0;
    int32_t fCullMode = 1;
    int32_t fCullFlag = 1;
    int32_t fShadeMode = 5;
    bool fTexturing = true;
    float fAlpha = 1.0f;
    bool fAdditive = false;
    uint8_t fAlphaByte = 255;
    tImmediate fImmediate;

private:
    uint32_t mTakePoolRecord();
    int32_t mClipPolygonPlane(int32_t n, uint32_t flags, uint32_t plane, int32_t axis, float bound);
    bool mClipLineEnd(uint32_t flags, uint32_t plane, int32_t axis, float bound);
    uint32_t mImmediateFlags() const;
    bool mFlush(bool final);
    void mDrawImmediatePolygon(int32_t n);
    void mDrawImmediateSegment(uint32_t a, uint32_t b);
    void mCountSubmitted(int32_t n);
    // Culling by screen area: -1 dropped, else the back flag.
    int32_t mScreenFacing();
    void mResetImmediate();

    std::vector<tViewVertex> fVertices;  // cache records then the clip pool
    int32_t fVtxCacheSize = 0;
    int32_t fClipPoolUsed = 0;
    int32_t fVertexCount = 0;  // the count of the last slot 78
    std::vector<uint32_t> fIndices;
    std::vector<uint32_t> fClipScratch;
    const tVector3* fPositions = nullptr;
    const tViewMaterial* fMaterials = nullptr;
    tMatrix4 fProjection{2};
    tMatrix4 fViewportProjection{2};
    tMatrix4 fWorldToScreen{2};
    tMatrix4 fCamera{2};
    tMatrix4 fObjectToEye{2};
    tMatrix4 fObjectToScreen{2};
    tMatrix4 fObject{1};
    tViewLight fLights[kMaxLights];
    bool fLightOn[kMaxLights] = {};
    tVector3 fLightPosInObject[kMaxLights];
    tVector3 fLightDirInObject[kMaxLights];
    float fLightInvRange[kMaxLights] = {};
    tViewFrameHook fBeginHook = nullptr;
    void* fBeginHookUser = nullptr;
    tViewFrameHook fEndHook = nullptr;
    void* fEndHookUser = nullptr;
    uint32_t fStats[kStatCount] = {};
    uint32_t fDroppedPolygons = 0;
};

/*
 * Declares the abstract interface through which programs draw, leaving all drawing and state to
 * the renderer that implements it. A caller opens a view full screen or in a window, sets modes,
 * lights and matrices, draws between mBeginFrame and mEndFrame, shows the result with mPresent and
 * finally closes the view. Textures are known by number: they are created or loaded under a handle
 * and later bound by it. A view is shared through mAddRef and mRelease.
 */
#pragma once
// The one 3D drawing interface of both programs. Its virtual operations keep this order
// (renderers and plug-ins rely on it), 0 to 94:
//   0 destructor; 1-3 display modes and opening; 4 device; 5 close; 6-7 references;
//   8 name; 9 capabilities; 10-11 frames; 12-15 frame hooks; 16-17 viewport; 18-25 cull,
//   shade, front-face and fill modes; 26-30 clearing and presenting; 31-38 lights and
//   the direction vector; 39-53 blending, alpha, depth and texture stages; 54-66
//   camera, object and projection matrices; 67-80 immediate primitives and polygon
//   lists; 81-84 textures; 85 surface manager; 86-94 statistics.
// All of them but the destructor are pure here. Booleans are results, not errors:
// failures are false or null, nothing throws but the vertex cache's allocation.
// Colours given as one word are 0x00RRGGBB. Mode codes: cull 0 none, 1 back, 2 front;
// shade 3 unlit, 4 flat, 5 smooth; front face 6 or 7; fill 8 points, 9 lines, 10 solid.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "CORE/vxr3d/view3d/View3DTypes.h"

#include <cstdint>

// These types occur below only as pointers, so declarations are enough here; code that looks
// inside them has to include their own headers.
class tGLPixFmt;
class tGLSurface;
class tGLSurfMgr;
struct tGLRect;

// Inserting, removing or moving a virtual function shifts the ones after it, and a plug-in built
// against the old order would then call the wrong operation.
class tView3D {
public:
    using tDisplayModeCallback = bool (*)(int32_t width, int32_t height, void* user);
    using tTextureFormatCallback = bool (*)(const tGLPixFmt* format, void* user);

    tView3D() = default;
    tView3D(const tView3D&) = delete;
    tView3D& operator=(const tView3D&) = delete;
    // Virtual so that deleting through a tView3D pointer runs the renderer's own destructor.
    virtual ~tView3D() = default;

    // The software view can answer this while closed: it takes a surface manager for the length of
    // the call.
    virtual bool mEnumDisplayModes(tDisplayModeCallback callback, void* user) = 0;
    // In the software view a given rect becomes the viewport, and opening an open view closes it
    // first. After a false result the view is closed and holds no manager.
    virtual bool mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                                 bool depthBuffer) = 0;
    virtual bool mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer) = 0;
    virtual void mSetDevice(int32_t index) = 0;
    virtual bool mClose() = 0;
    virtual int32_t mAddRef() = 0;
    // The software view returns 0 even while references remain, so the result must not be read as
    // the remaining count.
    virtual int32_t mRelease() = 0;
    virtual const char* mGetName() = 0;
    virtual uint32_t mGetCaps() = 0;
    // Frames come in pairs of begin and end. The software view draws no polygons outside such a
    // pair and refuses to change its frame size inside one.
    virtual bool mBeginFrame() = 0;
    virtual bool mEndFrame() = 0;
    virtual tViewFrameHook mSetBeginFrameHook(tViewFrameHook hook, void* user) = 0;
    virtual tViewFrameHook mGetBeginFrameHook() = 0;
    virtual tViewFrameHook mSetEndFrameHook(tViewFrameHook hook, void* user) = 0;
    virtual tViewFrameHook mGetEndFrameHook() = 0;

    // Takes the size first and the origin second, whereas mClearRect takes four edges. All are
    // int32_t, so a mix-up compiles without complaint.
    virtual void mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y) = 0;
    virtual void mGetViewport(int32_t* width, int32_t* height, int32_t* x, int32_t* y) = 0;
    virtual int32_t mSetCullMode(int32_t mode) = 0;
    virtual int32_t mGetCullMode() = 0;
    virtual int32_t mSetShadeMode(int32_t mode) = 0;
    virtual int32_t mGetShadeMode() = 0;
    virtual int32_t mSetFrontFace(int32_t mode) = 0;
    virtual int32_t mGetFrontFace() = 0;
    // Returns the mode in force, which may differ from the request: the software view answers 10
    // to 8 and 9 alike.
    virtual int32_t mSetFillMode(int32_t mode) = 0;
    virtual int32_t mGetFillMode() = 0;
    virtual bool mSetClearColor(uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual bool mSetClearColorRGB(uint32_t colour) = 0;
    // The edges are relative to the viewport and are cut to it. With a viewport starting at x =
    // 10, a left of 15 means surface column 25; false means that nothing was left to clear.
    virtual bool mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth) = 0;
    virtual bool mClear(bool colour, bool depth) = 0;
    virtual bool mPresent() = 0;

    virtual int32_t mGetMaxLights() = 0;
    virtual void mSetLight(int32_t index, const tViewLight* light) = 0;
    virtual void mGetLight(int32_t index, tViewLight* out) = 0;
    virtual void mSetDirectionVector(const tVector3* v) = 0;
    virtual tVector3* mGetDirectionVector() = 0;
    virtual bool mSetLighting(bool on) = 0;
    virtual bool mGetLighting() = 0;
    virtual bool mSetLightOn(int32_t index, bool on) = 0;

    virtual bool mGetBlending() = 0;
    virtual bool mSetBlending(bool on) = 0;
    virtual bool mSetBlendFactors(uint32_t source, uint32_t destination) = 0;
    virtual uint32_t mGetSourceBlendCaps() = 0;
    virtual uint32_t mGetDestBlendCaps() = 0;
    virtual float mSetAlpha(float alpha) = 0;
    virtual float mGetAlpha() = 0;
    virtual bool mSetAdditive(bool on) = 0;
    virtual bool mSetAlphaTest(bool on) = 0;
    virtual bool mSetDepthBuffer(bool on) = 0;
    virtual bool mSetDepthWrite(bool on) = 0;
    virtual bool mSetDepthTest(bool on) = 0;
    virtual bool mSetHintFlag(bool on) = 0;
    virtual bool mCanMultiTexture() = 0;
    virtual void mSetTextureCombine(int32_t mode) = 0;

    virtual void mSetCameraMatrix(const tMatrix4* m) = 0;
    virtual tMatrix4* mGetCameraMatrix() = 0;
    virtual void mGetEyePosition(tVector3* out) = 0;
    virtual void mSetObjectMatrix(const tMatrix4* m) = 0;
    virtual tMatrix4* mGetObjectMatrix() = 0;
    virtual void mSetProjectionMatrix(const tMatrix4* m) = 0;
    virtual tMatrix4* mGetProjectionMatrix() = 0;
    virtual void mSetPerspective(float fieldOfView, float nearZ, float farZ) = 0;
    // The order is left, top, right, bottom, unlike glOrtho, which takes left, right, bottom, top.
    virtual void mSetOrtho(float left, float top, float right, float bottom, float nearZ, float farZ) = 0;
    virtual void mSetPixelOrtho(float nearZ, float farZ) = 0;
    virtual void mBuildPerspective(tMatrix4* out, float fieldOfView, float nearZ, float farZ) = 0;
    virtual void mBuildPixelOrtho(tMatrix4* out, float nearZ, float farZ) = 0;
    virtual void mBuildOrtho(tMatrix4* out, float left, float top, float right, float bottom, float nearZ,
                             float farZ) = 0;

    virtual bool mBegin(int32_t kind) = 0;
    virtual bool mEnd() = 0;
    virtual void mVertex(float x, float y, float z) = 0;
    virtual void mVertexV(const tVector3* v) = 0;
    virtual void mNormal(float x, float y, float z) = 0;
    virtual void mNormalV(const tVector3* n) = 0;
    virtual void mTexCoord(float u, float v) = 0;
    virtual void mTexCoordV(const float* uv) = 0;
    virtual void mColorRGB(uint32_t colour) = 0;
    virtual void mColor(float red, float green, float blue) = 0;
    virtual void mBindTexture(uint32_t handle) = 0;
    virtual void mSetVertexArray(int32_t count, const tVector3* positions) = 0;
    virtual void mSetMaterials(const tViewMaterial* table) = 0;
    // The list holds pointers, so the polygons need not lie next to each other in memory; both
    // list and polygons are read-only to the call.
    virtual bool mDrawPolygons(int32_t count, const tViewPolygon* const* polygons, bool planeTest) = 0;

    virtual bool mEnumTextureFormats(tTextureFormatCallback callback, void* user) = 0;
    // The software view takes handles 1 to 4096 and needs the 8-bit palettised format with a
    // palette. Null means refused, and the existing textures stay as they were.
    virtual tGLSurface* mCreateTexture(uint32_t handle, const tGLPixFmt* format, int32_t width, int32_t height,
                                       const tGLColor* palette) = 0;
    // Null for an empty handle as well as for one out of range.
    virtual tGLSurface* mGetTexture(uint32_t handle) = 0;
    // The software view stores the rows bottom to top, so a source's top row becomes the last row
    // of texels.
    virtual bool mLoadTexture(uint32_t handle, tGLSurface* source, bool flag1, bool flag2) = 0;

    // Null while the software view is closed, so check it before following the pointer.
    virtual tGLSurfMgr* mGetSurfaceManager() = 0;
    virtual void mResetStats() = 0;
    virtual uint32_t mGetPointCount() = 0;
    virtual uint32_t mGetLineCount() = 0;
    virtual uint32_t mGetTriangleCount() = 0;
    virtual uint32_t mGetQuadCount() = 0;
    virtual uint32_t mGetPolygonCount() = 0;
    virtual uint32_t mGetReservedCount() = 0;
    virtual uint32_t mGetLinesDrawn() = 0;
    virtual uint32_t mGetTrianglesDrawn() = 0;
};

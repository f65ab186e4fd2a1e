/*
 * Carries the view from opening to release and turns its state into what the rasteriser needs. An
 * opening gets a manager, its surfaces, the viewport, the depth buffer and the raster format in
 * that order, and closes again if a step fails. mBeginFrame fetches the bits and pitch of the
 * locked back surface, the draw calls join them with clip, depth and blend state through mTarget,
 * and mEndFrame drops them before unlocking. The singleton and its count are process-wide and
 * unguarded.
 */
#include "CORE/vxr3d/view3d/SWView3D.h"

#include "CORE/vxr3d/common/TexInfo.h"
#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/view3d/SWSurfChoice.h"
#include "platform/Window.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

tSWView3D* gSingleton = nullptr;
int32_t gReferences = 0;
// Process-wide because the one user pointer an enumeration carries is already taken by the
// caller's own.
tView3D::tDisplayModeCallback gModeCallback = nullptr;
// Counted down by mOpen; mResizeFrame does not consult it.
int32_t gFailDepthAllocations = 0;

// Textures larger than this cannot be addressed in 13.19.
constexpr int32_t kMaxTextureSize = 4096;

bool IsPowerOfTwo(int32_t v)
{
    // A power of two has one bit set, which v - 1 clears: 64 & 63 is 0, but 96 & 95 is 64. Zero
    // would pass the bit test, hence v > 0.
    return v > 0 && (v & (v - 1)) == 0;
}

bool PassSixteenBitModes(int width, int height, int bitsPerPixel, void* user)
{
    // Modes of other depths are answered here and do not reach the caller's callback.
    if (bitsPerPixel != 16)
        return true;
    return gModeCallback(width, height, user);
}

// Edges are summed in 64 bits and stick at the limit here: 2147483647 + 10 stays 2147483647
// instead of wrapping to a negative edge.
int32_t Clamp32(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

tSWView3D::tSWView3D() = default;

tSWView3D::~tSWView3D()
{
    tSWView3D::mClose();
}

tView3D* CreateSoftwareView3D()
{
    if (gSingleton == nullptr) {
        gSingleton = new (std::nothrow) tSWView3D;
        if (gSingleton == nullptr)
            return nullptr;
        // Set rather than incremented, so that a count left at -1 still starts over at 1.
        gReferences = 1;
        return gSingleton;
    }
    gSingleton->mAddRef();
    return gSingleton;
}

int32_t tSWView3D::ReferenceCount()
{
    return gReferences;
}

tSWView3D* tSWView3D::Singleton()
{
    return gSingleton;
}

void tSWView3D::FailNextDepthAllocations(int32_t count)
{
    gFailDepthAllocations = std::max(count, 0);
}

void tSWView3D::ResetForTesting()
{
    // Ignores the count: the view goes even while references are held, and pointers to it are
    // dangling afterwards.
    delete gSingleton;
    gSingleton = nullptr;
    gReferences = 0;
    gModeCallback = nullptr;
    gFailDepthAllocations = 0;
    ResetRasterFormat();
}

int32_t tSWView3D::mAddRef()
{
    return ++gReferences;
}

int32_t tSWView3D::mRelease()
{
    --gReferences;
    if (gReferences < 0)
        return 0;
    if (gReferences == 0 && gSingleton != nullptr) {
        tSWView3D* view = gSingleton;
        // Cleared before the deletion, so that whatever the closing reaches finds no singleton
        // instead of a half-destroyed one.
        gSingleton = nullptr;
        delete view;
    }
    return 0;
}

bool tSWView3D::mEnumDisplayModes(tDisplayModeCallback callback, void* user)
{
    if (callback == nullptr)
        return false;
    tGLSurfMgr* manager = fSurfMgr;
    // A closed view takes a manager just for this call, then closes it and returns its reference.
    // An open view's own manager must stay open.
    const bool temporary = manager == nullptr;
    if (temporary) {
        manager = ChooseSurfaceManager();
        if (manager == nullptr)
            return false;
    }
    gModeCallback = callback;
    const bool result = manager->mEnumDispModes(&PassSixteenBitModes, user);
    if (temporary) {
        manager->mClose();
        manager->mReleaseToNull();
    }
    return result;
}

bool tSWView3D::mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                                bool depthBuffer)
{
    return mOpen(window, secondary, width, height, rect, depthBuffer, true);
}

bool tSWView3D::mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer)
{
    int32_t width = 0, height = 0;
    auto* platformWindow = static_cast<nPlatform::tWindow*>(window);
    // Without a usable window the size is 0 x 0 and the opening is still tried; with a depth
    // buffer requested it cannot succeed, because mOpen refuses a pixel count of 0.
    if (platformWindow == nullptr || !platformWindow->IsOpen() || !platformWindow->GetClientSize(width, height))
        width = height = 0;
    return mOpen(window, secondary, width, height, rect, depthBuffer, false);
}

bool tSWView3D::mOpen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect* rect,
                      bool depthBuffer, bool fullScreen)
{
    // An open view is closed first, so that no manager reference is lost.
    if (fSurfMgr != nullptr)
        mClose();
    fSurfMgr = ChooseSurfaceManager();
    if (fSurfMgr == nullptr)
        return false;
    mResetState();
    fBeginUser = fEndUser = nullptr;
    fWindow = window;
    fSecondHandle = secondary;
    fClearColor = 0;
    bool opened;
    // The mode window of the same size is tried only when full screen fails.
    if (fullScreen)
        opened = fSurfMgr->mOpenFullScreen(16, width, height, window, secondary, 2) ||
                 fSurfMgr->mOpenModeWindow(16, width, height, width, height, window, secondary);
    else
        opened = fSurfMgr->mOpenWindowed(16, width, height, window, secondary);
    tGLSurface* back = opened ? fSurfMgr->mGetBackSurface() : nullptr;
    // Surfaces that open without a back surface count as a failure too. The null from
    // mReleaseToNull marks the view as closed.
    if (back == nullptr) {
        fSurfMgr->mClose();
        fSurfMgr = fSurfMgr->mReleaseToNull();
        return false;
    }
    const tGLRect all{0, 0, width, height};
    const tGLRect& r = rect != nullptr ? *rect : all;
    mSetViewport(Clamp32(r.mWidth()), Clamp32(r.mHeight()), r.fLeft, r.fTop);
    if (depthBuffer) {
        // The buffer covers the whole surface, not just rect, so depth and pixels share
        // coordinates. Negative sizes become 0 and are refused, as is a byte size beyond 32 bits:
        // 65536 x 32768 pixels need 4294967296 bytes, one more than the limit.
        const uint64_t count = static_cast<uint64_t>(std::max(width, 0)) * static_cast<uint64_t>(std::max(height, 0));
        if (count * 2 > 0xFFFFFFFFull || count == 0 || gFailDepthAllocations > 0) {
            if (gFailDepthAllocations > 0)
                --gFailDepthAllocations;
            mClose();
            return false;
        }
        // The values are left unset, so a depth clear must come before the first tested drawing.
        fDepth.reset(new (std::nothrow) uint16_t[count]);
        if (!fDepth) {
            mClose();
            return false;
        }
        fDepthWidth = width;
        fDepthHeight = height;
        // In bytes, two for each depth value.
        fDepthPitch = 2 * width;
    }
    mSetRasterFormat(*back->mGetPixFmt());
    fWindowed = !fullScreen;
    // An opening does not inherit the blend, alpha or depth switches of an earlier one.
    fAlphaTest = false;
    fAdditive = false;
    fDepthWrite = true;
    fDepthTest = true;
    return true;
}

bool tSWView3D::mResizeFrame(int32_t width, int32_t height)
{
    tGLSurface* back = fSurfMgr != nullptr ? fSurfMgr->mGetBackSurface() : nullptr;
    // Inside a frame the back surface is locked and drawn on.
    if (!fWindowed || back == nullptr || fBits != nullptr || width <= 0 || height <= 0)
        return false;
    // Copied by value, since reopening can replace the surface that holds it and a failure needs
    // the old size.
    const tGLRect before = *back->mGetBounds();
    std::unique_ptr<uint16_t[]> depth;
    if (fDepth) {
        const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
        if (count * 2 > 0xFFFFFFFFull)
            return false;
        // Allocated before the surfaces are touched, so that running out of memory leaves the view
        // as it was. The empty parentheses zero it, and 0 is the cleared state.
        depth.reset(new (std::nothrow) uint16_t[count]());
        if (!depth)
            return false;
    }
    if (!fSurfMgr->mOpenWindowed(16, width, height, fWindow, fSecondHandle) || !fSurfMgr->mGetBackSurface()) {
        // fDepth has not been replaced yet, so it still matches the size gone back to.
        fSurfMgr->mOpenWindowed(16, Clamp32(before.mWidth()), Clamp32(before.mHeight()), fWindow, fSecondHandle);
        return false;
    }
    if (fDepth) {
        fDepth = std::move(depth);
        fDepthWidth = width;
        fDepthHeight = height;
        fDepthPitch = 2 * width;
    }
    mSetRasterFormat(*fSurfMgr->mGetBackSurface()->mGetPixFmt());
    // The viewport becomes the whole new frame; a smaller rectangle given at opening does not
    // survive a resize.
    mSetViewport(width, height, 0, 0);
    return true;
}

void tSWView3D::mSetRasterFormat(const tGLPixFmt& format)
{
    // The view's copy is what lines and points are drawn with; the call below sets the
    // process-wide format.
    fPixFmt = format;
    SetRasterFormat(format);
}

void tSWView3D::mFreeTextures()
{
    for (tTexInfo*& texture : fTextures) {
        if (texture != nullptr)
            texture->mRelease();
        texture = nullptr;
    }
}

// Must cope with a half-finished opening, a view already closed and the destructor, so each
// resource is released only if present and its field then cleared.
bool tSWView3D::mClose()
{
    tView3DExt::mClose();
    fDepth.reset();
    fDepthWidth = fDepthHeight = fDepthPitch = 0;
    fWindowed = false;
    mFreeTextures();
    if (fSurfMgr != nullptr) {
        fSurfMgr->mClose();
        fSurfMgr = fSurfMgr->mReleaseToNull();
    }
    fDrawSurface = nullptr;
    fPitch = 0;
    fBits = nullptr;
    return true;
}

tViewFrameHook tSWView3D::mSetBeginFrameHook(tViewFrameHook hook, void* user)
{
    // Kept here because mBeginFrame calls the hook itself and gets only the function from the
    // base.
    fBeginUser = user;
    return tView3DExt::mSetBeginFrameHook(hook, user);
}

tViewFrameHook tSWView3D::mSetEndFrameHook(tViewFrameHook hook, void* user)
{
    fEndUser = user;
    return tView3DExt::mSetEndFrameHook(hook, user);
}

bool tSWView3D::mBeginFrame()
{
    fDrawSurface = fSurfMgr != nullptr ? fSurfMgr->mGetBackSurface() : nullptr;
    // The hook runs before the lock, and also when there is no surface, in which case it gets
    // null.
    if (tViewFrameHook hook = mGetBeginFrameHook())
        hook(fDrawSurface, fBeginUser);
    if (fDrawSurface != nullptr && fDrawSurface->mLock()) {
        fPitch = fDrawSurface->mGetPitch();
        fBits = fDrawSurface->mGetBits();
    } else {
        fPitch = 0;
        fBits = nullptr;
    }
    // The result is the same with or without a lock; the draw calls look at fBits to learn whether
    // they can draw.
    return false;
}

bool tSWView3D::mEndFrame()
{
    tGLSurface* surface = fSurfMgr != nullptr ? fSurfMgr->mGetBackSurface() : nullptr;
    // Runs while the bits are still set, so the hook can add drawing to the finished frame.
    if (tViewFrameHook hook = mGetEndFrameHook())
        hook(surface, fEndUser);
    // Nothing is drawn once the surface is unlocked.
    fPitch = 0;
    fBits = nullptr;
    return surface != nullptr && surface->mUnlock();
}

void tSWView3D::mSetViewport(int32_t width, int32_t height, int32_t x, int32_t y)
{
    tView3DExt::mSetViewport(width, height, x, y);
    // Held in surface coordinates with exclusive right and bottom edges: width 100 at x 10 gives
    // 10 to 110. It may reach past the surface, which mTarget allows for.
    fClipRect = {x, y, Clamp32(int64_t{x} + width), Clamp32(int64_t{y} + height)};
}

bool tSWView3D::mSetClearColor(uint8_t red, uint8_t green, uint8_t blue)
{
    // The low three bits of each channel are dropped: 255, 128, 0 becomes 31, 16, 0, packed as
    // 0x7E00.
    fClearColor = static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
    return true;
}

bool tSWView3D::mSetClearColorRGB(uint32_t colour)
{
    // The casts keep one byte each, so 0xFF8000 gives 255, 128, 0 and the top byte is ignored.
    return mSetClearColor(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour));
}

bool tSWView3D::mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool depth)
{
    // Callers count from the viewport's corner. With the viewport at 100, 50, the rectangle 0, 0,
    // 20, 20 becomes 100, 50, 120, 70, and whatever lies outside the viewport is then cut off.
    const tGLRect moved{Clamp32(int64_t{left} + fClipRect.fLeft), Clamp32(int64_t{top} + fClipRect.fTop),
                        Clamp32(int64_t{right} + fClipRect.fLeft), Clamp32(int64_t{bottom} + fClipRect.fTop)};
    const tGLRect r = moved.mIntersect(fClipRect);
    if (r.mIsEmpty())
        return false;
    if (colour && fSurfMgr != nullptr)
        if (tGLSurface* back = fSurfMgr->mGetBackSurface())
            back->mFillRect(fClearColor, &r);
    if (depth && fDepth) {
        // The viewport may be larger than the depth buffer, so the rows are trimmed again to stay
        // inside the allocation. Spans pass a pixel when its depth is greater than the stored one,
        // which makes 0 the farthest value.
        const tGLRect inside = r.mIntersect({0, 0, fDepthWidth, fDepthHeight});
        for (int32_t y = inside.fTop; y < inside.fBottom; ++y)
            std::fill_n(fDepth.get() + static_cast<size_t>(y) * fDepthWidth + inside.fLeft, inside.mWidth(), 0);
    }
    return true;
}

bool tSWView3D::mClear(bool colour, bool depth)
{
    return mClearRect(0, 0, static_cast<int32_t>(fViewWidth), static_cast<int32_t>(fViewHeight), colour, depth);
}

bool tSWView3D::mPresent()
{
    return fSurfMgr != nullptr && fSurfMgr->mSwapBuffers(false);
}

bool tSWView3D::mSetBlending(bool on)
{
    const bool previous = fAdditive;
    fAdditive = on;
    return previous;
}

bool tSWView3D::mSetAlphaTest(bool on)
{
    const bool previous = fAlphaTest;
    fAlphaTest = on;
    return previous;
}

bool tSWView3D::mSetDepthBuffer(bool on)
{
    fDepthWrite = fDepthTest = on;
    return true;
}

bool tSWView3D::mSetDepthWrite(bool on)
{
    fDepthWrite = on;
    return true;
}

bool tSWView3D::mSetDepthTest(bool on)
{
    fDepthTest = on;
    return true;
}

bool tSWView3D::mEnumTextureFormats(tTextureFormatCallback callback, void* user)
{
    const tGLPixFmt format(kPixFmtPal8);
    if (callback != nullptr)
        callback(&format, user);
    return true;
}

tTexInfo* tSWView3D::mGetTexInfo(uint32_t handle) const
{
    // Handle 0 means no texture, so handle n lives in slot n - 1. Handles out of range give null
    // like empty slots.
    return handle >= 1 && handle <= kMaxTextureHandle ? fTextures[handle - 1] : nullptr;
}

tGLSurface* tSWView3D::mCreateTexture(uint32_t handle, const tGLPixFmt* format, int32_t width, int32_t height,
                                      const tGLColor* palette)
{
    // Sides that are powers of two let the spans wrap coordinates with a bit mask. A refusal here
    // leaves a texture already under the handle untouched.
    if (handle < 1 || handle > kMaxTextureHandle || format == nullptr || format->mGetCode() != kPixFmtPal8 ||
        palette == nullptr || !IsPowerOfTwo(width) || !IsPowerOfTwo(height) || width > kMaxTextureSize ||
        height > kMaxTextureSize)
        return nullptr;
    // A reference to the slot, so that the allocation and the clearing below change the table
    // itself.
    tTexInfo*& entry = fTextures[handle - 1];
    if (entry == nullptr) {
        entry = new (std::nothrow) tTexInfo;
        if (entry == nullptr)
            return nullptr;
    }
    // An existing texture is set up again in place, keeping its address. If that fails, the handle
    // ends up empty and the earlier texture is gone as well.
    if (!entry->mInit(width, height, palette)) {
        entry->mRelease();
        entry = nullptr;
        return nullptr;
    }
    return entry;
}

tGLSurface* tSWView3D::mGetTexture(uint32_t handle)
{
    return mGetTexInfo(handle);
}

bool tSWView3D::mLoadTexture(uint32_t handle, tGLSurface* source, bool keyed, bool key)
{
    if (handle < 1 || handle > kMaxTextureHandle || source == nullptr ||
        source->mGetPixFmt()->mGetCode() != kPixFmtPal8 || source->mGetPalette() == nullptr)
        return false;
    const tGLRect* bounds = source->mGetBounds();
    const int32_t width = Clamp32(bounds->mWidth());
    const int32_t height = Clamp32(bounds->mHeight());
    // Done before the source is locked, so that this return has no lock to undo.
    if (mCreateTexture(handle, source->mGetPixFmt(), width, height, source->mGetPalette()) == nullptr)
        return false;
    if (!source->mLock())
        return false;
    tTexInfo* texture = fTextures[handle - 1];
    const uint8_t* bits = source->mGetBits();
    const int32_t pitch = source->mGetPitch();
    // Rows are stored upside down: with height 4, source rows 0, 1, 2, 3 land in 3, 2, 1, 0. The
    // source advances by its pitch, which can differ from the width, while texture rows are packed
    // without gaps.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(texture->mGetTexels() + static_cast<size_t>(height - 1 - y) * width,
                    bits + static_cast<ptrdiff_t>(y) * pitch, static_cast<size_t>(width));
    source->mUnlock();
    texture->mSetFlags(keyed ? 1 : 0, key ? 1 : 0);
    return true;
}

tRasterTarget tSWView3D::mTarget() const
{
    tRasterTarget t;
    t.fBits = fBits;
    t.fPitch = fPitch;
    // Kept inside the surface (and the depth buffer): a viewport may reach past them.
    const tGLRect* bounds = fDrawSurface != nullptr ? fDrawSurface->mGetBounds() : nullptr;
    // A viewport reaching to 800 on a surface 640 wide is cut to 640. Without a surface both
    // limits are 0.
    t.fClampRight = bounds != nullptr ? std::min(fClipRect.fRight, Clamp32(bounds->mWidth())) : 0;
    t.fClampBottom = bounds != nullptr ? std::min(fClipRect.fBottom, Clamp32(bounds->mHeight())) : 0;
    // With the test off the target is not given the buffer, so fDepthWrite alone has no effect,
    // and the buffer's size does not limit the drawing.
    if (fDepth && fDepthTest) {
        t.fDepth = fDepth.get();
        t.fDepthPitch = fDepthPitch;
        t.fClampRight = std::min(t.fClampRight, fDepthWidth);
        t.fClampBottom = std::min(t.fClampBottom, fDepthHeight);
    }
    t.fDepthWrite = fDepthWrite;
    t.fAdditive = fAdditive;
    t.fAlphaTest = fAlphaTest;
    return t;
}

bool tSWView3D::mDrawClippedPolygon(int32_t count, uint32_t, uint32_t texture0, bool reverse)
{
    // Handle 0 passes, as untextured polygons are allowed here, unlike a non-zero handle for lines
    // and points.
    if (texture0 > kMaxTextureHandle || fBits == nullptr)
        return false;
    const tRasterTarget target = mTarget();
    const tTexInfo* texture = mGetTexInfo(texture0);
    // Draws the polygon as a fan of count - 2 triangles; fewer than three vertices draw nothing
    // and still return true. For count 5 the forward fan is 0 1 2, 0 2 3, 0 3 4. The reverse one
    // starts from the last vertex, 4 3 2, 4 2 1, 4 1 0, which turns the winding round.
    for (int32_t k = 1; k + 1 < count; ++k) {
        if (reverse) {
            const int32_t b = count - 1 - k;
            DrawTriangle(target, texture, mGetVertex(mGetIndex(count - 1)), mGetVertex(mGetIndex(b)),
                         mGetVertex(mGetIndex(b - 1)));
        } else {
            DrawTriangle(target, texture, mGetVertex(mGetIndex(0)), mGetVertex(mGetIndex(k)),
                         mGetVertex(mGetIndex(k + 1)));
        }
    }
    return true;
}

bool tSWView3D::mDrawClippedLine(uint32_t texture)
{
    if (texture != 0 || fBits == nullptr)
        return false;
    return DrawSegment(mTarget(), fPixFmt, mGetVertex(mGetIndex(0)), mGetVertex(mGetIndex(1)));
}

bool tSWView3D::mDrawPoints(uint32_t texture, int32_t count)
{
    if (texture != 0 || fBits == nullptr)
        return false;
    const tRasterTarget target = mTarget();
    // Points read the vertex cache directly instead of through the index list, so the count is
    // held to the cache size. A negative count draws nothing.
    const int32_t n = std::min(count, mGetCacheSize());
    for (int32_t i = 0; i < n; ++i)
        DrawPoint(target, fPixFmt, ClipRect(), mGetVertex(static_cast<uint32_t>(i)));
    return true;
}

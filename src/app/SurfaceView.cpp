/*
 * Implements the view on top of the window surface manager alone: opening obtains the manager and
 * opens it at 16 bits, clears fill its back surface, mEndFrame hands that surface to both overlay
 * hooks, and mPresent swaps the buffers. All of these share fManager, which is null while the view
 * is closed; the clear, end-of-frame and present calls then return false.
 */
#include "app/SurfaceView.h"

#include <new>

#include "CORE/vxr3d/glsurface/DDSurfMgr.h"
#include "CORE/vxr3d/glsurface/GLRect.h"

tView3D* tSurfaceView::Create()
{
    return new (std::nothrow) tSurfaceView;
}

tSurfaceView::~tSurfaceView()
{
    mClose();
}

bool tSurfaceView::mOpenWindowed(void* window, void* secondary, const tGLRect* rect, bool depthBuffer)
{
    // No depth buffer here: a wish for one is refused, so the caller retries without.
    if (depthBuffer || !rect || !window)
        return false;
    // Reopening first closes and releases the manager of the earlier open, before fManager is
    // overwritten.
    mClose();
    fManager = tDDSurfMgr::Get();
    const int32_t width = rect->fRight - rect->fLeft;
    const int32_t height = rect->fBottom - rect->fTop;
    if (!fManager || !fManager->mOpenWindowed(16, width, height, window, secondary)) {
        // A failed open goes through mClose too, so the manager is released and fManager is null
        // again.
        mClose();
        return false;
    }
    mResetState();
    mSetViewport(width, height, rect->fLeft, rect->fTop);
    return true;
}

bool tSurfaceView::mOpenFullScreen(void* window, void* secondary, int32_t width, int32_t height, const tGLRect*,
                                   bool depthBuffer)
{
    const tGLRect rect{0, 0, width, height};
    return mOpenWindowed(window, secondary, &rect, depthBuffer);
}

bool tSurfaceView::mClose()
{
    if (fManager) {
        fManager->mClose();
        fManager->mRelease();
        fManager = nullptr;
    }
    return true;
}

int32_t tSurfaceView::mRelease()
{
    // With two references this returns 1; with one the count reaches 0 and the view deletes
    // itself, so the caller must not use it afterwards.
    if (fReferences > 0 && --fReferences > 0)
        return fReferences;
    delete this;
    return 0;
}

tViewFrameHook tSurfaceView::mSetBeginFrameHook(tViewFrameHook hook, void* user)
{
    // The hook is kept here as well because mEndFrame calls it from these fields.
    fOverlayBegin = hook;
    fOverlayBeginUser = user;
    return tView3DExt::mSetBeginFrameHook(hook, user);
}

tViewFrameHook tSurfaceView::mSetEndFrameHook(tViewFrameHook hook, void* user)
{
    fOverlayEnd = hook;
    fOverlayEndUser = user;
    return tView3DExt::mSetEndFrameHook(hook, user);
}

bool tSurfaceView::mEndFrame()
{
    tGLSurface* back = fManager ? fManager->mGetBackSurface() : nullptr;
    if (!back)
        return false;
    // Both hooks run here, begin before end, since mBeginFrame does no work in this view.
    if (fOverlayBegin)
        fOverlayBegin(back, fOverlayBeginUser);
    if (fOverlayEnd)
        fOverlayEnd(back, fOverlayEndUser);
    return true;
}

bool tSurfaceView::mSetClearColor(uint8_t red, uint8_t green, uint8_t blue)
{
    fClearColor = tGLColor::FromRGB(red, green, blue, 255);
    return true;
}

bool tSurfaceView::mSetClearColorRGB(uint32_t colour)
{
    // The colour is 0xRRGGBB: 0x112233 gives red 0x11, green 0x22 and blue 0x33, and the top byte
    // is dropped by the casts.
    return mSetClearColor(static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                          static_cast<uint8_t>(colour));
}

bool tSurfaceView::mClearRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool colour, bool)
{
    tGLSurface* back = fManager ? fManager->mGetBackSurface() : nullptr;
    // The depth flag is ignored. Without colour nothing is filled, and the result only tells
    // whether there is a back surface.
    if (!back || !colour)
        return back != nullptr;
    const tGLRect area{left, top, right, bottom};
    return back->mFillRect(back->mMapColor(fClearColor), &area);
}

bool tSurfaceView::mClear(bool colour, bool depth)
{
    tGLSurface* back = fManager ? fManager->mGetBackSurface() : nullptr;
    if (!back)
        return false;
    const tGLRect* bounds = back->mGetBounds();
    return mClearRect(bounds->fLeft, bounds->fTop, bounds->fRight, bounds->fBottom, colour, depth);
}

bool tSurfaceView::mPresent()
{
    return fManager && fManager->mSwapBuffers(false);
}

tGLSurfMgr* tSurfaceView::mGetSurfaceManager()
{
    return fManager;
}

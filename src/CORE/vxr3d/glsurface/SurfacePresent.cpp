/*
 * Picks the pixel format of a back surface and copies surface pixels into a window's frame. The
 * copy maps the surface's format code to a platform layout, locks the surface, describes its
 * pixels to the window and unlocks it before the frame is shown.
 */
#include "CORE/vxr3d/glsurface/SurfacePresent.h"

#include "platform/Window.h"

bool BackSurfaceFormat(int bitsPerPixel, tGLPixFmt& format)
{
    switch (bitsPerPixel) {
    case 8:
        format = tGLPixFmt(kPixFmtPal8);
        return true;
    case 16:
        format = tGLPixFmt(16, 0x7C00, 0x03E0, 0x001F, 0);
        return true;
    case 24:
        format = tGLPixFmt(24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        return true;
    case 32:
        format = tGLPixFmt(32, 0xFF0000, 0x00FF00, 0x0000FF, 0);
        return true;
    default:
        return false;
    }
}

bool CopySurfaceToWindow(nPlatform::tWindow* window, tGLSurface* surface, const tGLRect& source,
                         const tGLRect& destination, bool present)
{
    if (!window || !surface)
        return false;
    nPlatform::tPixelLayout layout;
    // The layout is settled before locking, so an unsupported format can return without a lock to
    // undo.
    switch (surface->mGetPixFmt()->mGetCode()) {
    case kPixFmtPal8:
        layout = nPlatform::tPixelLayout::kIndexed8;
        break;
    case kPixFmtRGB555:
        layout = nPlatform::tPixelLayout::kRgb555;
        break;
    case kPixFmtRGB565:
        layout = nPlatform::tPixelLayout::kRgb565;
        break;
    case kPixFmtRGB888:
        layout = nPlatform::tPixelLayout::kRgb24;
        break;
    case kPixFmtXRGB8888:
    case kPixFmtARGB8888:
        layout = nPlatform::tPixelLayout::kXrgb32;
        break;
    default:
        return false;
    }
    if (!surface->mLock())
        return false;
    // Bits and pitch are read only under the lock; a tSysMemSurf, for one, reports null and 0
    // while unlocked.
    const tGLRect* bounds = surface->mGetBounds();
    nPlatform::tPixelSource pixels;
    pixels.fPixels = surface->mGetBits();
    pixels.fPitch = surface->mGetPitch();
    pixels.fWidth = static_cast<int32_t>(bounds->mWidth());
    pixels.fHeight = static_cast<int32_t>(bounds->mHeight());
    pixels.fLayout = layout;
    pixels.fPalette = reinterpret_cast<const uint8_t*>(surface->mGetPalette());
    bool copied = window->CopyToFrame(pixels, {source.fLeft, source.fTop, source.fRight, source.fBottom},
                                      {destination.fLeft, destination.fTop, destination.fRight, destination.fBottom});
    // Runs whether or not the copy worked, so that each successful mLock is paired with one
    // mUnlock.
    surface->mUnlock();
    // A failed copy is never presented. With present false, the result is that of the copy alone.
    return copied && (!present || window->Present());
}

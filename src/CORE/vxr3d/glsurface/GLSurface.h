#pragma once
// The abstract surface: a reference-counted 2D pixel store with a format, a rectangle
// (0, 0, width, height), nesting locks for direct pixel access and, for the palette
// format, 256 palette entries. The pitch and the pixel address are only available while
// a lock is open; the pitch may be negative (bottom-up images).
//
// The virtual operations keep this order, which derived surfaces rely on:
//   0 destructor, 1 mAddRef, 2 mRelease, 3 mGetPixFmt, 4 mGetBounds, 5 mIsVideoMemory,
//   6 mGetNativeSurface, 7 mLock, 8 mUnlock, 9 mGetLockCount, 10 mGetPitch, 11 mGetBits,
//   12 mIsLost, 13 mRestore, 14 mGetPalette, 15 mSetPaletteEntries,
//   16 mGetPaletteEntries, 17 mMapColor, 18 mFillRect, 19 mCopyRect, 20 mCopyRectKeyed.
// 1 to 16 are pure; 17 to 20 work on any surface through 3, 4, 7, 8, 10, 11 and 14,
// locking each surface once per call. They never throw: failures are false (or 0), and
// a failure leaves both surfaces unlocked and unchanged.
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>

class tGLSurface {
public:
    tGLSurface() = default;
    tGLSurface(const tGLSurface&) = delete;
    tGLSurface& operator=(const tGLSurface&) = delete;
    virtual ~tGLSurface() = default;

    // The new count.
    virtual int mAddRef() = 0;
    // The remaining count; the last release destroys the surface and returns 0, a count
    // already at 0 is left alone.
    virtual int mRelease() = 0;
    virtual const tGLPixFmt* mGetPixFmt() = 0;
    virtual const tGLRect* mGetBounds() = 0;
    virtual bool mIsVideoMemory() = 0;
    // The platform object behind the surface; null for plain memory.
    virtual void* mGetNativeSurface() = 0;
    // False when the pixels cannot be reached.
    virtual bool mLock() = 0;
    // False when no lock is open.
    virtual bool mUnlock() = 0;
    virtual int mGetLockCount() = 0;
    // 0 unless locked.
    virtual int mGetPitch() = 0;
    // The pixel at (0, 0); null unless locked.
    virtual uint8_t* mGetBits() = 0;
    virtual bool mIsLost() = 0;
    virtual bool mRestore() = 0;
    // The 256 entries of a palettized surface, else null.
    virtual tGLColor* mGetPalette() = 0;
    virtual bool mSetPaletteEntries(uint32_t first, uint32_t count, const tGLColor* entries) = 0;
    virtual bool mGetPaletteEntries(uint32_t first, uint32_t count, tGLColor* out) = 0;

    // The pixel value for colour: the nearest palette entry (squared distance over blue,
    // green and red, the lowest index on a tie; 0 without palette) for the palette
    // format, the packed colour for codes 2 to 10, 0 for any other.
    virtual uint32_t mMapColor(const tGLColor& colour);
    // Fills rect clipped to the surface (all of it when rect is null) with the low bits
    // of pixel. False for an empty area, a failed lock or a pixel size other than 8,
    // 16, 24 and 32.
    virtual bool mFillRect(uint32_t pixel, const tGLRect* rect);
    // Copies the area of src starting at (srcX, srcY) into dst clipped to this surface
    // (all of it when dst is null); the source origin does not move when dst is cut at
    // its left or top, and the source is not clipped: an area reaching outside it is
    // refused. Equal formats copy bytes (overlap-safe within one surface); other pairs
    // of codes 1 to 10 convert. False when a palette to convert through is missing or
    // a format cannot be read.
    virtual bool mCopyRect(const tGLRect* dst, tGLSurface* src, int srcX, int srcY);
    // As mCopyRect for two formats of one pixel size, without conversion; source
    // pixels equal to key are skipped. Nothing is copied within one surface's memory.
    virtual bool mCopyRectKeyed(const tGLRect* dst, tGLSurface* src, int srcX, int srcY, uint32_t key);
};

/*
 * Loading locks the image, picks a pixel format from its depth and describes its pixels to the
 * base surface without copying them. Each failure after the lock undoes it. Only success replaces
 * the stored image.
 */
#include "CORE/vxr3d/common/BmpSurf.h"

#include <cstddef>

tBmpSurf::tBmpSurf(tTexBmp* image)
{
    mLoad(image);
}

tBmpSurf::~tBmpSurf()
{
    if (fOwnsLock && fImage)
        fImage->mUnlock();
}

bool tBmpSurf::mLoad(tTexBmp* image)
{
    if (!image || !image->mLock())
        return false;
    tGLPixFmt format;
    switch (image->mGetBitsPerPixel()) {
    case 8:
        if (!image->mGetPaletteBuf()) {
            image->mUnlock();
            return false;
        }
        format.mSetPalettized8();
        break;
    case 16:
        format.mSetFormat(16, 0x7C00, 0x03E0, 0x001F, 0);
        break;
    case 24:
    case 32:
        format.mSetFormat(static_cast<uint32_t>(image->mGetBitsPerPixel()), 0xFF0000, 0x00FF00, 0x0000FF, 0);
        break;
    default:
        image->mUnlock();
        return false;
    }
    uint8_t* bits = image->mGetPixels();
    int pitch = image->mGetPitch();
    if (image->mIsBottomUp()) {
        // With height 4 and pitch 4, row 0 starts at byte 12 and each next row lies 4 bytes back.
        bits += static_cast<ptrdiff_t>(image->mGetHeight() - 1) * pitch;
        pitch = -pitch;
    }
    if (!tSysMemSurf::mCreate(format, image->mGetWidth(), image->mGetHeight(), pitch, bits, image->mGetPaletteBuf(),
                              image->mGetPaletteCount())) {
        image->mUnlock();
        return false;
    }
    // Released only now, so reloading the same image takes its lock count from 1 to 2 and back,
    // never to 0.
    if (fOwnsLock && fImage)
        fImage->mUnlock();
    fImage = image;
    fOwnsLock = 1;
    return true;
}

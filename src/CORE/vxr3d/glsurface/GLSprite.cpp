/*
 * Encodes a surface into a run-length image and draws parts of that image onto surfaces of the
 * same format. Encoding runs twice over the locked source, first to measure and then to write into
 * a buffer of that size. mCreate keeps the result with its format and size; mDrawPart checks the
 * destination against them, clips, and hands the blitter ranges in image coordinates. Locks are
 * released by a scope object, so early returns need no unlock of their own.
 */
#include "CORE/vxr3d/glsurface/GLSprite.h"

#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/SpriteBlitter.h"
#include "CORE/vxr3d/glsurface/SpriteEncoder.h"
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

#include <algorithm>
#include <array>
#include <new>

namespace {

// Unlocks surface when the scope ends.
class tUnlockAtExit {
public:
    explicit tUnlockAtExit(tGLSurface& surface) : fSurface(surface) {}
    // A copy would unlock the surface a second time. Create the object only after mLock has
    // succeeded.
    tUnlockAtExit(const tUnlockAtExit&) = delete;
    tUnlockAtExit& operator=(const tUnlockAtExit&) = delete;
    ~tUnlockAtExit() { fSurface.mUnlock(); }

private:
    tGLSurface& fSurface;
};

}  // namespace

size_t EncodeSpriteRows(uint8_t* output, const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key)
{
    if (!format || !source)
        return 0;
    const tGLRect& bounds = *source->mGetBounds();
    tSpriteSourceRows rows;
    rows.fBits = source->mGetBits();
    rows.fPitch = source->mGetPitch();
    rows.fWidth = static_cast<int32_t>(bounds.mWidth());
    rows.fHeight = static_cast<int32_t>(bounds.mHeight());
    rows.fBitsPerPixel = source->mGetPixFmt()->mGetBitsPerPixel();
    // The converted palette lives on this stack frame, and rows.fPalette points into it, so it is
    // valid only until this function returns.
    std::array<uint32_t, kGLPaletteSize> palette{};
    if (const tGLColor* entries = source->mGetPalette(); entries && rows.fBitsPerPixel == 8) {
        std::transform(entries, entries + kGLPaletteSize, palette.begin(), [](const tGLColor& c) { return c.mARGB(); });
        rows.fPalette = palette.data();
    }
    tSpritePixelMap map;
    map.fBitsPerPixel = format->mGetBitsPerPixel();
    map.fPack = [format](uint32_t colour) { return format->PackPixelRGB(tGLColor::FromARGB(colour)); };
    return EncodeSpriteRows(output, rows, map, keyed, key);
}

std::unique_ptr<uint8_t[]> EncodeSprite(const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key)
{
    // The lock spans both passes, so the size is measured on the same rows that are then written.
    if (!source || !source->mLock())
        return nullptr;
    tUnlockAtExit unlock(*source);
    const size_t size = EncodeSpriteRows(nullptr, format, source, keyed, key);
    if (size == 0)
        return nullptr;
    std::unique_ptr<uint8_t[]> image(new (std::nothrow) uint8_t[size]);
    if (!image)
        return nullptr;
    // The arguments must match the measuring call above; others could need more bytes than the
    // buffer holds.
    EncodeSpriteRows(image.get(), format, source, keyed, key);
    return image;
}

tGLSprite::tGLSprite() : fPixFmt(kPixFmtNone)
{
    mReset();
}

tGLSprite::~tGLSprite()
{
    mRelease();
}

bool tGLSprite::mCreate(const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key)
{
    // These failures return before mRelease and keep the old image, while a failed encoding comes
    // after it and leaves the sprite empty. EncodeSprite locks the source again inside this lock,
    // so the surface's locks must nest.
    if (!format || !source || !source->mLock())
        return false;
    tUnlockAtExit unlock(*source);
    mRelease();
    std::unique_ptr<uint8_t[]> image = EncodeSprite(format, source, keyed, key);
    if (!image)
        return false;
    const tGLRect& bounds = *source->mGetBounds();
    // mRelease has set the hot spot to (0, 0), so a caller sets it after mCreate, not before.
    fData = std::move(image);
    fPixFmt = *format;
    fOwnsData = 1;
    fWidth = static_cast<int32_t>(bounds.mWidth());
    fHeight = static_cast<int32_t>(bounds.mHeight());
    fKeyed = keyed ? 1 : 0;
    fKeyValue = key;
    return true;
}

void tGLSprite::mRelease()
{
    fData.reset();
    mReset();
}

bool tGLSprite::mDrawPart(tGLSurface* destination, const tGLRect* clip, int x, int y, int sourceX, int sourceY,
                          int sourceWidth, int sourceHeight)
{
    if (!fData || !destination)
        return false;
    // Equal formats may still differ in pixel size (custom masks); the image's code
    // words and pixels fit only its own.
    const tGLPixFmt& format = *destination->mGetPixFmt();
    if (format != fPixFmt || format.mGetBitsPerPixel() != fPixFmt.mGetBitsPerPixel())
        return false;
    // The sums are in 64 bits so that a large offset plus size cannot wrap and pass. A zero or
    // negative size passes here and later gives an empty range, which draws nothing.
    if (sourceX < 0 || int64_t{sourceX} + sourceWidth > fWidth || sourceY < 0 ||
        int64_t{sourceY} + sourceHeight > fHeight)
        return false;
    if (!destination->mLock())
        return false;
    tUnlockAtExit unlock(*destination);
    const tGLRect& bounds = *destination->mGetBounds();
    // Even a given clip is cut to the surface's bounds, which keeps the blit inside its pixels.
    const tGLRect area = clip ? clip->mIntersect(bounds) : bounds;
    if (area.mIsEmpty())
        return false;
    // Where the image's pixel (0, 0) lands; in 64 bits, as positions far outside the
    // clip must still come out as drawing nothing.
    const int64_t originX = int64_t{x} - fHotX - sourceX;
    const int64_t originY = int64_t{y} - fHotY - sourceY;
    // The drawn range in image coordinates. With x 10, hot spot 2 and sourceX 4 the origin is 4;
    // if the area starts at column 12, left is max(4, 12 - 4) = 8, and image column 8 lands on
    // column 12.
    const int64_t left = std::max<int64_t>(sourceX, area.fLeft - originX);
    const int64_t top = std::max<int64_t>(sourceY, area.fTop - originY);
    const int64_t right = std::min<int64_t>(int64_t{sourceX} + sourceWidth, area.fRight - originX);
    const int64_t bottom = std::min<int64_t>(int64_t{sourceY} + sourceHeight, area.fBottom - originY);
    // Tested before the empty range, so an unsupported depth is false even when nothing would be
    // drawn.
    if (!SpriteRunFormatForDepth(fPixFmt.mGetBitsPerPixel()))
        return false;
    if (left >= right || top >= bottom)
        return true;
    // The range now lies within the image, 0 to fWidth and 0 to fHeight, so the casts lose
    // nothing. The origins may lie far outside and stay in 64 bits.
    return BlitSpriteRows(fData.get(), fPixFmt.mGetBitsPerPixel(), destination->mGetBits(), destination->mGetPitch(),
                          originX, originY, static_cast<int32_t>(left), static_cast<int32_t>(top),
                          static_cast<int32_t>(right), static_cast<int32_t>(bottom));
}

bool tGLSprite::mDraw(tGLSurface* destination, const tGLRect* clip, int x, int y)
{
    return mDrawPart(destination, clip, x, y, 0, 0, fWidth, fHeight);
}

void tGLSprite::mReset()
{
    fData.reset();
    fPixFmt = tGLPixFmt(kPixFmtNone);
    fWidth = fHeight = 0;
    fHotX = fHotY = 0;
    fKeyed = 0;
    fKeyValue = 0;
    fOwnsData = 0;
}

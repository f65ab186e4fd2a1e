#include "app/MouseMgrEx.h"

#include "CORE/vxr3d/glsurface/GLSurfMgr.h"
#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "Vantor/UI/App/Application.h"
#include "platform/Window.h"

#include <utility>
#include <vector>

namespace {

// Copies the area `to` of the destination from the source at (srcX, srcY), cut to the
// destination with the source origin following the cut (the surfaces' own clip keeps
// it). An area wholly outside copies nothing and succeeds.
bool CopyClipped(tGLSurface* destination, const tGLRect& to, tGLSurface* source, int32_t srcX, int32_t srcY,
                 const uint32_t* key = nullptr)
{
    const tGLRect part = to.mIntersect(*destination->mGetBounds());
    if (part.mIsEmpty())
        return true;
    const int32_t x = srcX + part.fLeft - to.fLeft;
    const int32_t y = srcY + part.fTop - to.fTop;
    return key ? destination->mCopyRectKeyed(&part, source, x, y, *key) : destination->mCopyRect(&part, source, x, y);
}

tGLRect Offset(const tGLRect& rect, int32_t dx, int32_t dy)
{
    return {rect.fLeft + dx, rect.fTop + dy, rect.fRight + dx, rect.fBottom + dy};
}

void Release(tGLSurface*& surface)
{
    if (surface)
        surface->mRelease();
    surface = nullptr;
}

}  // namespace

// The caller's 8-bit image with its palette and one-bit mask.
struct tMouseMgr_Ex::tImageBits {
    const uint8_t* fBits;
    uint32_t fRowLength;
    const uint8_t* fPalette;
    uint32_t fPaletteCount;
    const uint8_t* fMask;
    uint32_t fMaskRowLength;

    // The palette entry (blue, green, red) of a pixel; null for a masked pixel or an
    // index past the palette, which both show the colour key.
    const uint8_t* mEntry(int32_t x, int32_t y) const
    {
        const uint8_t index = fBits[static_cast<size_t>(y) * fRowLength + static_cast<size_t>(x)];
        const bool clear =
            (fMask[static_cast<size_t>(y) * fMaskRowLength + static_cast<size_t>(x / 8)] & (0x80u >> (x % 8))) != 0;
        return clear || index >= fPaletteCount ? nullptr : fPalette + size_t{index} * 4;
    }
};

tMouseMgr_Ex::tMouseMgr_Ex() = default;

tMouseMgr_Ex::~tMouseMgr_Ex()
{
    mDetach();
}

bool tMouseMgr_Ex::mAttach(nPlatform::tWindow* window, void* secondary, tGLSurfMgr* owner, bool async, bool hwblit)
{
    mDetach();
    tGLSurface* front = owner ? owner->mGetFrontSurface() : nullptr;
    tGLSurface* back = owner ? owner->mGetBackSurface() : nullptr;
    if (!front || !back)
        return false;
    fScreen = *back->mGetBounds();
    // The format of the surface every frame draws the cursor into: keyed copies need one
    // pixel size, and the software view's front surface is a 32-bit stand-in for the
    // window beside its 16-bit back surface.
    const tGLPixFmt* format = back->mGetPixFmt();
    fBitsPerPixel = format ? static_cast<int32_t>(format->mGetBitsPerPixel()) : 0;
    if (fScreen.mIsEmpty() || (fBitsPerPixel != 16 && fBitsPerPixel != 24 && fBitsPerPixel != 32)) {
        mDetach();
        return false;
    }
    fSaveA = owner->mCreateSurface(format, kSize, kSize, hwblit);
    fSaveB = owner->mCreateSurface(format, kSize, kSize, hwblit);
    fImage = owner->mCreateSurface(format, kSize, kSize, hwblit);
    if (!fSaveA || !fSaveB || !fImage) {
        mDetach();
        return false;
    }
    fColourKey = fImage->mMapColor(tGLColor::FromRGB(255, 0, 255));
    fWindow = window;
    fSecondary = secondary;
    fSurface = front;
    fAsync = async;
    fAttached = true;
    // The game draws its own cursor: the system's pointer stays hidden, unless the
    // window system draws the cursor's image for it.
    nPlatform::tWindow::SetCursorVisible(false);
    return true;
}

void tMouseMgr_Ex::mDetach()
{
    // A frame drawn but not presented still holds the lock on this thread.
    if (fDrawn) {
        fDrawn = false;
        mUnlock();
    }
    mLock();
    fAttached = false;
    fSurface = nullptr;
    Release(fSaveA);
    Release(fSaveB);
    Release(fImage);
    mUnlock();
    mReset();
}

void tMouseMgr_Ex::mReset()
{
    if (fColourCursor.IsSet()) {
        fColourCursor.Reset();
        nPlatform::tWindow::SetCursorVisible(false);
    }
    fWindow = nullptr;
    fSecondary = nullptr;
    fDrawn = false;
    fAsync = false;
    fScreen = {};
    fRect = {};
    fHotX = fHotY = fWidth = fHeight = 0;
    fShowCount = 0;
    fColourKey = 0;
    fBitsPerPixel = 0;
}

void tMouseMgr_Ex::mLock()
{
    while (!fLock.mTryLock()) {}
}

void tMouseMgr_Ex::mUnlock()
{
    fLock.mUnlock();
}

bool tMouseMgr_Ex::mReadPosition(tGLRect& rect)
{
    int32_t x = 0, y = 0;
    if (fPosition) {
        if (!fPosition(x, y))
            return false;
    } else if (!GetCursorClientPos(&x, &y, fWindow)) {
        return false;
    }
    rect = {x - fHotX, y - fHotY, x - fHotX + fWidth, y - fHotY + fHeight};
    return true;
}

bool tMouseMgr_Ex::mSaveUnder(tGLSurface* surface, const tGLRect& rect)
{
    fRect = rect;
    const tGLRect part = rect.mIntersect(*surface->mGetBounds());
    if (part.mIsEmpty())
        return true;
    const tGLRect at = Offset(part, -rect.fLeft, -rect.fTop);
    if (!fSaveA->mCopyRect(&at, surface, part.fLeft, part.fTop)) {
        fRect = {};
        return false;
    }
    return true;
}

void tMouseMgr_Ex::mRestore(tGLSurface* surface, const tGLRect& part)
{
    CopyClipped(surface, part, fSaveA, part.fLeft - fRect.fLeft, part.fTop - fRect.fTop);
}

void tMouseMgr_Ex::mDrawImage(tGLSurface* surface)
{
    CopyClipped(surface, fRect, fImage, 0, 0, &fColourKey);
}

void tMouseMgr_Ex::mMove(tGLSurface* surface, const tGLRect& to)
{
    const tGLRect from = fRect;
    if (!from.mIsEmpty() && from.mIntersect(to).mIsEmpty()) {
        mRestore(surface, from);
        fRect = {};
    }
    if (fRect.mIsEmpty()) {
        if (mSaveUnder(surface, to))
            mDrawImage(surface);
        return;
    }
    // Overlapping: restore only the strips of the old rectangle that the new one leaves.
    const tGLRect cut = from.mIntersect(to);
    bool restored = false;
    const auto strip = [&](bool needed, const tGLRect& part) {
        if (needed) {
            mRestore(surface, part);
            restored = true;
        }
    };
    strip(cut.fTop > from.fTop, {from.fLeft, from.fTop, from.fRight, cut.fTop});
    strip(cut.fLeft > from.fLeft, {from.fLeft, cut.fTop, cut.fLeft, cut.fBottom});
    strip(cut.fRight < from.fRight, {cut.fRight, cut.fTop, from.fRight, cut.fBottom});
    strip(cut.fBottom < from.fBottom, {from.fLeft, cut.fBottom, from.fRight, from.fBottom});
    const tGLRect whole{0, 0, kSize, kSize};
    if (restored) {
        // B keeps the old background; the surface still shows the old cursor in the cut.
        std::swap(fSaveA, fSaveB);
        if (!mSaveUnder(surface, to))
            return;
        const tGLRect inNew = Offset(cut, -to.fLeft, -to.fTop);
        fSaveA->mCopyRect(&inNew, fSaveB, cut.fLeft - from.fLeft, cut.fTop - from.fTop);
    }
    fSaveB->mCopyRect(&whole, fSaveA, 0, 0);
    // Composed off screen, shown in one blit.
    const tGLRect image{0, 0, fWidth, fHeight};
    fSaveB->mCopyRectKeyed(&image, fImage, 0, 0, fColourKey);
    CopyClipped(surface, to, fSaveB, 0, 0);
}

bool tMouseMgr_Ex::mShow(bool show)
{
    if (!fAttached)
        return false;
    mLock();
    fShowCount += show ? 1 : -1;
    if (fAsync) {
        nPlatform::tWindow::SetCursorVisible(fShowCount >= 1 && fColourCursor.IsSet());
    } else if (fShowCount == 0) {
        if (fSurface && !fRect.mIsEmpty())
            mRestore(fSurface, fRect);
        fRect = {};
    } else if (show && fShowCount == 1 && fSurface) {
        // Only on the way up: from 2 down to 1 the cursor is already drawn, and saving
        // under it again would keep its image as the background.
        tGLRect to;
        if (mReadPosition(to) && mSaveUnder(fSurface, to))
            mDrawImage(fSurface);
    }
    const bool shown = fShowCount >= 1;
    mUnlock();
    return shown;
}

void tMouseMgr_Ex::mRefresh()
{
    if (!fLock.mTryLock())
        return;
    tGLRect to;
    if (fAttached && !fAsync && fSurface && fShowCount >= 1 && mReadPosition(to))
        mMove(fSurface, to);
    mUnlock();
}

bool tMouseMgr_Ex::mSetImage(const uint8_t* bits, int32_t width, int32_t height, uint32_t rowLength,
                             const uint8_t* palette, uint32_t paletteCount, int32_t hotX, int32_t hotY,
                             const uint8_t* mask, uint32_t maskRowLength)
{
    if (!fAttached || !fImage || !bits || !mask || !palette || width < 0 || height < 0 || width > kSize ||
        height > kSize || rowLength < static_cast<uint32_t>(width) || maskRowLength * 8 < static_cast<uint32_t>(width))
        return false;
    const tImageBits image{bits, rowLength, palette, paletteCount, mask, maskRowLength};
    mLock();
    const bool converted = fImage->mLock();
    if (converted) {
        const uint32_t bytes = PixelBytes(*fImage->mGetPixFmt());
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = fImage->mGetBits() + static_cast<ptrdiff_t>(y) * fImage->mGetPitch();
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* entry = image.mEntry(x, y);
                const uint32_t pixel =
                    entry ? fImage->mMapColor(tGLColor::FromRGB(entry[2], entry[1], entry[0])) : fColourKey;
                WritePixelValue(row + static_cast<size_t>(x) * bytes, bytes, pixel);
            }
        }
        fImage->mUnlock();
    }
    if (converted) {
        // Redrawn where the pointer is, with the new hot spot and size.
        const tGLRect old = fRect;
        fHotX = hotX;
        fHotY = hotY;
        fWidth = width;
        fHeight = height;
        if (fAsync)
            mShowColourCursor(image);
        tGLRect to;
        if (!fAsync && fSurface && fShowCount >= 1 && mReadPosition(to)) {
            if (!old.mIsEmpty())
                mRestore(fSurface, old);
            fRect = {};
            mMove(fSurface, to);
        }
    }
    mUnlock();
    return converted;
}

void tMouseMgr_Ex::mShowColourCursor(const tImageBits& image)
{
    if (fWidth == 0 || fHeight == 0)
        return;
    // Transparent where the key would be: alpha 0.
    std::vector<uint32_t> pixels(static_cast<size_t>(fWidth) * static_cast<size_t>(fHeight), 0);
    for (int32_t y = 0; y < fHeight; ++y) {
        for (int32_t x = 0; x < fWidth; ++x) {
            if (const uint8_t* entry = image.mEntry(x, y))
                pixels[static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)] =
                    0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
        }
    }
    if (fColourCursor.Set(pixels.data(), fWidth, fHeight, fHotX, fHotY))
        nPlatform::tWindow::SetCursorVisible(fShowCount >= 1);
}

bool tMouseMgr_Ex::mDrawToSurface(tGLSurface* surface)
{
    if (!fAttached || fAsync || !surface)
        return false;
    if (fDrawn)
        mSurfaceFlipped(nullptr);
    if (fShowCount < 1)
        return false;
    tGLRect to;
    if (!mReadPosition(to))
        return false;
    mLock();
    if (!mSaveUnder(surface, to)) {
        fRect = {};
        mUnlock();
        return false;
    }
    mDrawImage(surface);
    fDrawn = true;
    return true;
}

void tMouseMgr_Ex::mSurfaceFlipped(tGLSurface* surface)
{
    if (!fAttached)
        return;
    fSurface = surface;
    if (fDrawn) {
        fDrawn = false;
        mUnlock();
    }
}

/*
 * Keeps a 16-bit picture with a coverage byte for each pixel and flags for each row, so that a
 * reader can take just the rows that changed. Fills, copies and blends made without a lock record
 * coverage as they draw. Writes through an outside lock are found later, when mTakeRows scans for
 * pixels that differ from kClearPixel. mClearFrame empties the rows that were drawn, and mTakeRows
 * turns the dirty flags into fRowSend.
 */
#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"

#include <algorithm>
#include <cstring>

tGLOverlaySurf::tGLOverlaySurf(int width, int height) : tGLSurfMgrSurf(tGLPixFmt(kPixFmtRGB565), width, height)
{
    // Without pixels the vectors stay empty, which is why the methods that index them directly
    // test fBits first.
    if (!mOwnedBits())
        return;
    const size_t size = static_cast<size_t>(width) * height;
    fCoverage.assign(size, 0);
    fRowDirty.assign(static_cast<size_t>(height), 0);
    fRowContent.assign(static_cast<size_t>(height), 0);
    fRowSend.assign(static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        std::fill_n(mRow(y), width, kClearPixel);
}

tGLRect tGLOverlaySurf::mClip(const tGLRect* rect) const
{
    return rect ? rect->mIntersect(fBounds) : fBounds;
}

void tGLOverlaySurf::mCover(const tGLRect& area)
{
    if (area.mIsEmpty())
        return;
    // The right edge serves as the row length, which holds only while the bounds start at column
    // 0.
    const int32_t width = fBounds.fRight;
    for (int32_t y = area.fTop; y < area.fBottom; ++y) {
        std::fill_n(&fCoverage[static_cast<size_t>(y) * width + area.fLeft], area.fRight - area.fLeft, uint8_t{255});
        fRowDirty[static_cast<size_t>(y)] = 1;
        fRowContent[static_cast<size_t>(y)] = 1;
    }
}

void tGLOverlaySurf::mCoverWritten(const tGLRect& area)
{
    if (area.mIsEmpty())
        return;
    const int32_t width = fBounds.fRight;
    for (int32_t y = area.fTop; y < area.fBottom; ++y) {
        const uint16_t* row = mRow(y);
        uint8_t* cover = &fCoverage[static_cast<size_t>(y) * width];
        bool changed = false;
        for (int32_t x = area.fLeft; x < area.fRight; ++x) {
            // A pixel equal to kClearPixel counts as not written, so that colour cannot become
            // covered this way.
            if (cover[x] == 0 && row[x] != kClearPixel) {
                cover[x] = 255;
                changed = true;
            }
        }
        if (changed) {
            fRowDirty[static_cast<size_t>(y)] = 1;
            fRowContent[static_cast<size_t>(y)] = 1;
        }
    }
}

bool tGLOverlaySurf::mLock()
{
    if (!tGLSurfMgrSurf::mLock())
        return false;
    // What an outside lock writes is unknown, so the flag asks mTakeRows for a scan of the whole
    // surface.
    if (fInternal == 0)
        fLockWritten = true;
    return true;
}

bool tGLOverlaySurf::mUnlock()
{
    return tGLSurfMgrSurf::mUnlock();
}

bool tGLOverlaySurf::mFillRect(uint32_t pixel, const tGLRect* rect)
{
    if (fLockCount > 0)
        return tGLSurfMgrSurf::mFillRect(pixel, rect);  // the outer lock sees the change
    // While fInternal is above zero, a lock taken by the base call does not count as an outside
    // write; the area is known exactly and mCover records it.
    ++fInternal;
    const bool done = tGLSurfMgrSurf::mFillRect(pixel, rect);
    --fInternal;
    if (done)
        mCover(mClip(rect));
    return done;
}

bool tGLOverlaySurf::mCopyRect(const tGLRect* dst, tGLSurface* src, int srcX, int srcY)
{
    if (fLockCount > 0)
        return tGLSurfMgrSurf::mCopyRect(dst, src, srcX, srcY);
    ++fInternal;
    const bool done = tGLSurfMgrSurf::mCopyRect(dst, src, srcX, srcY);
    --fInternal;
    if (done)
        mCover(mClip(dst));
    return done;
}

bool tGLOverlaySurf::mCopyRectKeyed(const tGLRect* dst, tGLSurface* src, int srcX, int srcY, uint32_t key)
{
    if (fLockCount > 0)
        return tGLSurfMgrSurf::mCopyRectKeyed(dst, src, srcX, srcY, key);
    ++fInternal;
    const bool done = tGLSurfMgrSurf::mCopyRectKeyed(dst, src, srcX, srcY, key);
    --fInternal;
    // A keyed copy can leave pixels untouched, so the area is not covered whole as in mCopyRect
    // but searched for written ones.
    if (done)
        mCoverWritten(mClip(dst));
    return done;
}

void tGLOverlaySurf::mBlendPixel(int x, int y, uint16_t colour, uint8_t weight)
{
    if (!fBits || x < 0 || y < 0 || x >= fBounds.fRight || y >= fBounds.fBottom || weight == 0)
        return;
    uint16_t& pixel = mRow(y)[x];
    uint8_t& cover = fCoverage[static_cast<size_t>(y) * fBounds.fRight + x];
    if (cover == 0) {
        // On an uncovered pixel the colour goes in unmixed and the weight is kept as its coverage.
        pixel = colour;
        cover = weight;
    } else {
        auto mix = [&](uint32_t shift, uint32_t mask) {
            const uint32_t over = (colour >> shift) & mask, under = (pixel >> shift) & mask;
            // Adding 127 rounds to the nearest value: 31 over 0 at weight 128 gives (3968 + 127) /
            // 255 = 16. Weight 255 gives the new colour exactly.
            return ((over * weight + under * (255u - weight) + 127u) / 255u) << shift;
        };
        pixel = static_cast<uint16_t>(mix(11, 31) | mix(5, 63) | mix(0, 31));
    }
    fRowDirty[static_cast<size_t>(y)] = 1;
    fRowContent[static_cast<size_t>(y)] = 1;
}

void tGLOverlaySurf::mClearFrame()
{
    if (!fBits)
        return;
    const int32_t width = fBounds.fRight;
    for (int32_t y = 0; y < fBounds.fBottom; ++y) {
        if (!fRowContent[static_cast<size_t>(y)])
            continue;
        std::fill_n(mRow(y), width, kClearPixel);
        std::fill_n(&fCoverage[static_cast<size_t>(y) * width], width, uint8_t{0});
        fRowContent[static_cast<size_t>(y)] = 0;
        // Dirty without content: unless it is drawn again, mTakeRows drops the mark and does not
        // send the row.
        fRowDirty[static_cast<size_t>(y)] = 1;
    }
}

bool tGLOverlaySurf::mTakeRows()
{
    if (!fBits)
        return false;
    // While a lock is still held the flag stays set, and the scan waits for a later call.
    if (fLockWritten && fLockCount == 0) {
        fLockWritten = false;
        mCoverWritten(fBounds);
    }
    bool shown = false;
    for (size_t y = 0; y < fRowDirty.size(); ++y) {
        // A row is sent when it both changed and holds something; one that was drawn earlier and
        // not touched since gives 0 & 1 = 0, yet still makes the result true.
        fRowSend[y] = fRowDirty[y] & fRowContent[y];
        fRowDirty[y] = 0;
        shown = shown || fRowContent[y];
    }
    return shown;
}

bool tGLOverlaySurf::mHasContent() const
{
    // Pixels written under an outside lock show up here only after mTakeRows has scanned them.
    return std::find(fRowContent.begin(), fRowContent.end(), uint8_t{1}) != fRowContent.end();
}

uint8_t tGLOverlaySurf::mCoverage(int x, int y) const
{
    if (!fBits || x < 0 || y < 0 || x >= fBounds.fRight || y >= fBounds.fBottom)
        return 0;
    return fCoverage[static_cast<size_t>(y) * fBounds.fRight + x];
}

uint16_t tGLOverlaySurf::mPixel(int x, int y) const
{
    if (!fBits || x < 0 || y < 0 || x >= fBounds.fRight || y >= fBounds.fBottom)
        return 0;
    return mRow(y)[x];
}

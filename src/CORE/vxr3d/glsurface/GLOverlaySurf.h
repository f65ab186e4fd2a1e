#pragma once
// The 2D overlay of the GL view: the surface 2D code draws on over the 3D frame. A CPU
// 5-6-5 surface the size of the client area with an 8-bit coverage plane (0
// transparent, 255 opaque). Plain writes cover what they write: fills and copies their
// clipped rectangle, keyed copies and writes through a lock (sprites) the pixels they
// change. mBlendPixel blends with the overlay where it is covered and otherwise stores
// the colour with its weight as coverage.
//
// Writes through a lock are found once per frame, when the rows are taken: an
// uncovered pixel that no longer holds kClearPixel was written.
//
// Each frame starts with mClearFrame (everything transparent again); mTakeRows flags
// the rows the composite shows (those holding pixels) and, of them, the rows to send
// (changed since the last take). Only shown rows are read, so a row that lost its
// pixels is neither sent nor drawn; when it holds pixels again it has changed and is
// sent whole.
//
// Uncovered pixels hold kClearPixel, a green so dark that no 5-5-5 colour converts to
// it: a write through a lock of that exact value onto an uncovered pixel is the one
// write coverage cannot see.
#include "CORE/vxr3d/glsurface/GLSurfMgrSurf.h"

#include <cstdint>
#include <vector>

class tGLOverlaySurf : public tGLSurfMgrSurf {
public:
    static constexpr uint16_t kClearPixel = 0x0020;

    tGLOverlaySurf(int width, int height);

    bool mLock() override;
    bool mUnlock() override;
    bool mFillRect(uint32_t pixel, const tGLRect* rect) override;
    bool mCopyRect(const tGLRect* dst, tGLSurface* src, int srcX, int srcY) override;
    bool mCopyRectKeyed(const tGLRect* dst, tGLSurface* src, int srcX, int srcY, uint32_t key) override;

    // Blends a 5-6-5 colour of weight 0 to 255 into the pixel; outside the surface
    // nothing happens.
    void mBlendPixel(int x, int y, uint16_t colour, uint8_t weight);

    void mClearFrame();
    // Flags the rows to send and to show (mRowsToSend, mRowsShown, one byte a row) and
    // forgets the changes; false when no row holds pixels.
    bool mTakeRows();
    const uint8_t* mRowsToSend() const { return fRowSend.data(); }
    const uint8_t* mRowsShown() const { return fRowContent.data(); }
    // The planes the composite reads: pixels (mPixelPitch bytes a row, rows top to
    // bottom) and coverage (mWidth bytes a row); null without pixels.
    const uint16_t* mPixels() const { return fBits ? mRow(0) : nullptr; }
    int32_t mPixelPitch() const { return fPitch; }
    const uint8_t* mCoverageBits() const { return fBits ? fCoverage.data() : nullptr; }
    // True while some row holds covered pixels.
    bool mHasContent() const;

    uint8_t mCoverage(int x, int y) const;
    uint16_t mPixel(int x, int y) const;
    int32_t mWidth() const { return fBounds.fRight; }
    int32_t mHeight() const { return fBounds.fBottom; }

private:
    uint16_t* mRow(int y) const { return reinterpret_cast<uint16_t*>(fBits + static_cast<ptrdiff_t>(y) * fPitch); }
    void mCover(const tGLRect& area);
    // Covers the uncovered pixels of area that no longer hold kClearPixel.
    void mCoverWritten(const tGLRect& area);
    tGLRect mClip(const tGLRect* rect) const;

    std::vector<uint8_t> fCoverage;
    std::vector<uint8_t> fRowDirty;
    std::vector<uint8_t> fRowContent;
    std::vector<uint8_t> fRowSend;
    int32_t fInternal = 0;      // the overlay's own writes are under way
    bool fLockWritten = false;  // a lock from outside was opened since the last take
};

#pragma once
// A screen sprite: a small image prepared once for fast drawing onto surfaces of one
// pixel format. mCreate converts a source surface's pixels into that format and stores
// them run-length encoded (SpriteRunFormat.h); source values equal to the key, when
// keyed, become transparent runs that cost nothing to draw. The hot spot is subtracted
// from the drawing position (a cursor is drawn with its tip at the mouse).
//
// The virtual operations keep this order: 0 destructor, 1 mCreate, 2 mRelease,
// 3 mGetHotX, 4 mGetHotY, 5 mSetHotSpot, 6 mDrawPart, 7 mDraw, 8 mReset.
//
// The encoded image is the sprite's own; its row table keeps byte offsets, which the
// blitter turns into row addresses as it draws, so the image is exactly the size
// EncodeSpriteRows measured. The source surface is not kept. Failures are false
// results; a failed mCreate leaves the sprite empty.
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/GLRect.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class tGLSprite {
public:
    tGLSprite();
    tGLSprite(const tGLSprite&) = delete;
    tGLSprite& operator=(const tGLSprite&) = delete;
    virtual ~tGLSprite();

    // Encodes source (locked for the time of the call) for format. False for a null
    // format or source, a source that cannot be locked, or a combination the encoder
    // does not support (see EncodeSpriteRows); the old image is released first, and the
    // hot spot goes back to (0, 0).
    virtual bool mCreate(const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key);
    // Frees the image and resets the sprite.
    virtual void mRelease();
    virtual int mGetHotX() { return fHotX; }
    virtual int mGetHotY() { return fHotY; }
    virtual void mSetHotSpot(int x, int y)
    {
        fHotX = x;
        fHotY = y;
    }
    // Draws the part (sourceX, sourceY, sourceWidth, sourceHeight) of the image with its
    // top-left at (x, y) minus the hot spot, clipped to clip (when given) and to the
    // destination. False without image, for a destination of another pixel format (or
    // pixel size), a part outside the image, a destination that cannot be locked and a
    // clip that misses the destination; a part that falls outside the clip draws nothing
    // and is true. The destination is unlocked again in every case.
    virtual bool mDrawPart(tGLSurface* destination, const tGLRect* clip, int x, int y, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight);
    // The whole image.
    virtual bool mDraw(tGLSurface* destination, const tGLRect* clip, int x, int y);
    // The empty format and every field 0. An image the sprite owns is freed, not leaked.
    virtual void mReset();

    const tGLPixFmt& mGetPixFmt() const { return fPixFmt; }
    int mGetWidth() const { return fWidth; }
    int mGetHeight() const { return fHeight; }
    bool mIsKeyed() const { return fKeyed != 0; }
    uint32_t mGetKeyValue() const { return fKeyValue; }
    // The encoded image, or null when empty.
    const uint8_t* mGetData() const { return fData.get(); }

private:
    tGLPixFmt fPixFmt;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fHotX = 0;
    int32_t fHotY = 0;
    uint8_t fKeyed = 0;
    uint32_t fKeyValue = 0;
    uint8_t fOwnsData = 0;
    std::unique_ptr<uint8_t[]> fData;
};

// The size in bytes of source's image encoded for format; with an output, writes
// exactly those bytes. The source must be locked. 0 for a null format or source, a
// source that is not locked, or a combination that is not supported: depth 8 from a
// source that is not 8-bit, a source of other than 8, 16, 24 or 32 bits, an 8-bit
// source without palette for another depth, a format of another depth, or an image too
// large for 4-byte row offsets. 16-bit sources are read as 5-5-5.
size_t EncodeSpriteRows(uint8_t* output, const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key);

// The encoded image of source for format: locks source around EncodeSpriteRows and
// returns null when it cannot be locked, the combination is not supported or the
// allocation fails.
std::unique_ptr<uint8_t[]> EncodeSprite(const tGLPixFmt* format, tGLSurface* source, bool keyed, uint32_t key);

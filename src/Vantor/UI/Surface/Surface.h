#pragma once
// tSurface: a block of 16-bit RGB555 pixels that is also a screen object. Objects draw
// into their stage's surface with its primitives: sprites, filled (and framed)
// rectangles, thick lines. Every primitive clips to the drawable rectangle
// (0, 0, width, height) and answers false, drawing nothing, without pixels or when the
// clipped area is empty. mDrawSprite takes the origin off its coordinates (a surface
// covering part of the screen is drawn into with screen coordinates); the others take
// buffer coordinates.
//
// With the bottom-up flag, row y of the rectangle is buffer row height - 1 - y. With
// the keyed flag, drawing the surface as an object (mDraw) skips pixels of 0xFFFF;
// mDraw copies the surface onto its stage's surface at the object's position.
//
// The allocating constructor owns its buffer (a framework memory block) and throws
// tX5EngineErr "tX5Error_X5SURFACE_Alloc" when it cannot be had; the other forms use
// the caller's buffer. mDraw without pixels throws "tX5Error_X5SURFACE_InvalidBits".
#include "Vantor/UI/Core/ObjBase.h"

#include <cstdint>

class tSurface : public tObjBase {
public:
    tSurface();
    tSurface(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed, uint8_t bottomUp);
    tSurface(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed,
             uint8_t bottomUp);
    ~tSurface() override;

    void mDraw(const tRect16* clip) override;

    // Over a buffer of the caller's; an owned buffer is freed first. 0.
    int32_t mReset(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed,
                   uint8_t bottomUp);
    void mSetOrigin(uint16_t x, uint16_t y) { SetPoint16(fOrigin, static_cast<int16_t>(x), static_cast<int16_t>(y)); }
    bool mIsBottomUp() const { return fBottomUp != 0; }
    bool mIsKeyed() const { return fKeyed != 0; }

    // The sprite's hot spot at (x, y) minus the origin, cut to the clip (also moved by
    // the origin); tint and mode go to the blitter (SpriteBlit.h).
    bool mDrawSprite(const void* sprite, int32_t x, int32_t y, const tRect16* clip, uint32_t tint, uint8_t mode);
    // Fills the area (the rectangle when none); framed: four lines of the thickness on
    // the filled area's edges.
    bool mFillRect(uint16_t colour, const tRect16* area, uint8_t framed, uint32_t thickness, uint16_t frameColour);
    // Fills the clip's part of the area; framed: a frame inside the area, cut to that part.
    bool mFillFramed(uint16_t colour, const tRect16* area, const tRect16* clip, uint8_t framed, uint32_t thickness,
                     uint16_t frameColour);
    // thickness lines side by side: vertical ones shifted right, horizontal ones down,
    // others down when they are flatter than steep, else right.
    bool mDrawLine(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t thickness,
                   const tRect16* clip);

    // Text in a cast font (Text/CastFont.h) in one colour, clipped to the clip and the
    // surface; false without pixels or when that clip is empty. mDrawText wraps at the
    // surface's width; mDrawTextInRect starts at the rectangle's top-left (the
    // surface's rectangle when none) and wraps at its width; mDrawTextInset starts at
    // (left + dx, top + dy) and wraps at width - dx.
    bool mDrawText(int32_t x, int32_t y, uint16_t colour, uint32_t fontWord, const char* text,
                   const tRect16* clip = nullptr);
    bool mDrawTextInRect(const tRect16* rect, uint16_t colour, uint32_t fontWord, const char* text,
                         const tRect16* clip = nullptr);
    bool mDrawTextInset(const tRect16* rect, int32_t dx, int32_t dy, uint16_t colour, uint32_t fontWord,
                        const char* text, const tRect16* clip = nullptr);

    uint16_t* mGetPixels() const { return fPixels; }
    const tRect16& mGetRect() const { return fRect; }
    const tPoint16& mGetOrigin() const { return fOrigin; }
    uint32_t mGetPitch() const { return fPitch; }
    int32_t mGetWidth() const { return fRect.fRight; }
    int32_t mGetHeight() const { return fRect.fBottom; }
    bool mOwnsPixels() const { return fOwnsPixels != 0; }
    // The buffer row of rectangle row y.
    uint16_t* mRow(int32_t y) const;

private:
    void mSetUp(uint16_t* pixels, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t pitch, uint8_t keyed,
                uint8_t bottomUp, uint8_t owns);
    void mFreePixels();

    uint16_t* fPixels = nullptr;
    tRect16 fRect;
    tPoint16 fOrigin;
    uint32_t fPitch = 0;
    uint8_t fBottomUp = 0;
    uint8_t fKeyed = 0;
    uint8_t fOwnsPixels = 0;
};

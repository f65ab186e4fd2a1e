#pragma once
// The UI blitters over 16-bit RGB555 buffers (red bits 10-14, green 5-9, blue 0-4).
//
// Buffer addressing: row r (0 at the top) starts at buffer + r x pitch, or, bottom-up,
// at buffer + (height - r - 1) x pitch. The pitch is in bytes and even.
//
// DrawSprite draws the part of a sprite (UISprite.h) inside the clip; left and top are
// the buffer position of the sprite's top-left corner (the hot spot already taken off).
// The caller intersects the clip with the sprite and the buffer; DrawSprite cuts it to
// both again, which costs nothing per pixel. The sprite must have passed
// ValidateSprite: nothing is checked per pixel. Dispatch, by encoding and depth:
//   raw 8        palette copy; with a tint the tint table (entry 0 where index 0 is
//                transparent: left alone with the transparency flag, else written)
//   raw 16       direct copy (encoding 1 skips values >= 0x8000); the tint is ignored
//   runs 8       palette, or the tint table; transparent runs skipped, or filled with
//                the full tint when a tint is given without the transparency flag
//   runs 16      direct, with the header's opacity
//   runs 32      four-stream blend: destination channel x weight / 256 + stream value
//   other        nothing
// A tint of 0 is no tint. The tint table, index i: each 5-bit channel of the tint times
// (255 - i) x 0.003921569, truncated (entry 0 the tint, 255 black); it is kept for the
// last tint. Run-length sprites use the opacity: 0 draws nothing, 255 writes the exact
// colour, else each channel is dst x (255 - o) / 256 + colour x o / 256.
//
// SpriteHitTest: (x, y) relative to the hot spot; false outside the sprite; encoding 0
// true; encoding 1 the pixel is not transparent (true for 32 bits); run-length: the
// run holding x (for 32 bits, of the weight stream) is not transparent.
//
// FillRect16 fills right - left pixels of bottom - top rows (nothing when either is
// negative); DrawLine16 draws a clipped one-pixel line. Both stay inside the buffer.
// Main thread only (the tint table is shared).
#include "Vantor/UI/Core/Rect16.h"

#include <cstddef>
#include <cstdint>

void DrawSprite(const void* sprite, int32_t left, int32_t top, int32_t clipLeft, int32_t clipTop, int32_t clipRight,
                int32_t clipBottom, void* buffer, int32_t pitch, int32_t bufferHeight, bool bottomUp, uint32_t tint,
                bool transparency);

// The forms for a sprite not yet validated: a sprite ValidateSprite refuses is not
// drawn (false) and is never hit.
bool DrawSpriteChecked(const void* sprite, size_t size, int32_t left, int32_t top, int32_t clipLeft, int32_t clipTop,
                       int32_t clipRight, int32_t clipBottom, void* buffer, int32_t pitch, int32_t bufferHeight,
                       bool bottomUp, uint32_t tint, bool transparency);
bool SpriteHitTestChecked(const void* sprite, size_t size, int32_t x, int32_t y);

bool SpriteHitTest(const void* sprite, int32_t x, int32_t y);

void FillRect16(uint16_t colour, int32_t left, int32_t top, int32_t right, int32_t bottom, void* buffer, int32_t pitch,
                int32_t bufferHeight, bool bottomUp);

void DrawLine16(uint16_t colour, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const tRect16& clip, void* buffer,
                int32_t pitch, int32_t bufferHeight, bool bottomUp);

// The tint table entry i of a 5-5-5 tint colour.
uint16_t TintEntry(uint32_t tint, int32_t index);

#pragma once
// The format conversions behind tGLSurface::mCopyRect, over areas already located and
// locked. Every pair of codes 1 to 10 of 8, 16, 24 or 32 bits per pixel converts:
//   - 5-5-5 to 5-6-5 is p + (p & 0x7FE0) (red and green move up one bit, green's new
//     low bit 0), so that 5-5-5 white 0x7FFF becomes 0xFFDF;
//   - any other pair expands each source channel to 8 bits (the value shifted up by the
//     channel's loss with the freed low bits set; palette sources read their entry)
//     and packs it with PackPixelRGB; a source channel that is missing reads as 0xFF,
//     so a destination alpha comes out full from a source without alpha;
//   - into the palette format each colour goes through the destination's mMapColor.
// 16-bit and 32-bit pixels are host-order values, 24-bit pixels three bytes, bits 0-7
// first (as tGLSurface::mFillRect writes them).
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"

#include <cstddef>
#include <cstdint>

class tGLSurface;

struct tPixelArea {
    const tGLPixFmt* fFormat = nullptr;
    uint8_t* fStart = nullptr;  // first pixel of the area
    ptrdiff_t fPitch = 0;
    const tGLColor* fPalette = nullptr;  // the palette format's 256 entries
};

// Whether ConvertPixelRect can read source and write destination: codes 1 to 10 of a
// whole byte size up to 4, and a palette on each palette-format side.
bool CanConvertPixels(const tGLPixFmt& source, const tGLColor* sourcePalette, const tGLPixFmt& destination,
                      const tGLColor* destinationPalette);

// Converts width × height pixels, rows top to bottom; destinationSurface maps colours
// into a palette destination. Nothing is written unless CanConvertPixels holds.
void ConvertPixelRect(const tPixelArea& source, const tPixelArea& destination, int64_t width, int64_t height,
                      tGLSurface& destinationSurface);

// Bytes per pixel of format: 1 to 4, or 0 for a size that is not a whole byte count
// up to 4.
uint32_t PixelBytes(const tGLPixFmt& format);
// One pixel value of 1 to 4 bytes at at, and its store.
uint32_t ReadPixelValue(const uint8_t* at, uint32_t bytes);
void WritePixelValue(uint8_t* at, uint32_t bytes, uint32_t value);

// The 8-bit colour of a pixel value of format (not the palette format), as the
// conversions read it.
tGLColor ExpandPixel(const tGLPixFmt& format, uint32_t pixel);

#pragma once
// The glyph text renderers over raw pixel memory (1, 2, 3 or 4 bytes per pixel; any other
// size draws nothing), with the glyphs of a tUniFont (FontStore.h: 1-bit rows, most
// significant bit first, each row padded to 32 bits). Every write lands inside the clip,
// which the caller keeps inside the memory.
//
// The prefix rule of the drawing context (MeasureText; tGLDC): a '&' that is not the
// last character of the count is not drawn; "&&" draws one '&', and '&' before another
// character draws that character underlined. A character without glyph takes no room.
//
// The box renderer breaks lines at spaces (BreakGlyphLineW) and aligns them: 0 left,
// 1 centre, 2 right, 3 justify (the spaces of every line but the last share the room
// left). With draw false the renderers lay the text out and report its rectangle
// without writing a pixel.
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>

struct tGlyph;
class tUniFont;

// Draws a glyph whose top-left pixel (x, y) is at dst, cut to clip, in pixel; the
// address one glyph width to the right of dst.
uint8_t* BlitGlyphClipped(const tGLRect& clip, int32_t x, int32_t y, uint32_t pixel, int32_t bitsPerPixel,
                          int32_t pitch, uint8_t* dst, const tGlyph& glyph);
// The underline of a glyph at (x, y) (dst its address): one row, the glyph's width, at
// y + baseline + 1, cut to clip.
void DrawGlyphUnderline(const tGLRect& clip, int32_t x, int32_t y, uint32_t pixel, int32_t bitsPerPixel, int32_t pitch,
                        uint8_t* dst, const tGlyph& glyph);

// Characters up to the terminator of an 8-bit (wide false) or 16-bit text.
int32_t TextLength(const void* text, bool wide);
// The character at index of an 8-bit (wide false) or 16-bit text.
inline char16_t TextCharAt(const void* text, bool wide, int32_t index)
{
    return wide ? static_cast<const char16_t*>(text)[index]
                : static_cast<char16_t>(static_cast<const unsigned char*>(text)[index]);
}
// The width of count characters under the prefix rule (none with noPrefix).
int32_t MeasureText(const tUniFont& font, const void* text, int32_t count, bool wide, bool noPrefix);

// One line with its top-left at (x, y); count -1 is up to the terminator. drawn gets
// the rectangle reached, cut to clip (left alone when the line misses the clip).
void DrawGlyphStringW(int32_t bitsPerPixel, int32_t pitch, uint8_t* bits, const tGLRect& clip, int32_t x, int32_t y,
                      uint32_t pixel, const char16_t* text, const tUniFont& font, tGLRect* drawn, bool draw,
                      int32_t count);

// The first line of count characters of text that fits width: chars on it, its width,
// and where the next starts (null: no further line). A newline ends a line; a line too
// wide ends at the last breakChar (not counted), else before the character that overflows.
void BreakGlyphLineW(const tUniFont& font, const char16_t* text, int32_t count, int32_t width, char16_t breakChar,
                     int32_t& chars, int32_t& lineWidth, const char16_t*& next);

// Text wrapped to width from (x, y); bounds gets the lines' rectangle cut to clip.
void DrawGlyphTextBoxW(int32_t bitsPerPixel, int32_t pitch, uint8_t* bits, const tGLRect& clip, int32_t x, int32_t y,
                       uint32_t pixel, const char16_t* text, const tUniFont& font, int32_t width, int32_t align,
                       tGLRect* bounds, bool draw, int32_t count);

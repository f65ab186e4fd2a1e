#pragma once
// Text helpers of the UI: measure and draw a 16-bit, 0-terminated text in a glyph font
// straight into a tSurface. The text flags carry the font key in bits 0-23 and an
// alignment code in bits 24-31 (1 left, 2 centre, 3 right, 4 justified; any other
// code, bit 31 included, is left). Every function makes its font as face 1, style 1,
// size 12 and then sets the key of the flags.
//
// The draw functions clip to the surface's rectangle, the given clip and (the box
// forms) the box; they answer false, drawing nothing, without pixels or when that is
// empty. The surface's origin is not applied; a bottom-up surface is drawn the right
// way up. They keep no state.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tSurface;

inline uint32_t TextFontKey(uint32_t flags)
{
    return flags & 0xFFFFFF;
}
// The glyph renderer's alignment: 0 left, 1 centre, 2 right, 3 justify.
inline int32_t TextAlignOf(uint32_t flags)
{
    const uint32_t code = flags >> 24;
    return code >= 1 && code <= 4 ? static_cast<int32_t>(code) - 1 : 0;
}

int32_t MeasureTextWidth(const char16_t* text, uint32_t flags);
// The font height covering the text's first character.
int32_t MeasureTextHeight(const char16_t* text, uint32_t flags);
// One line with its top-left at (x, y).
bool DrawTextAt(tSurface* surface, int32_t x, int32_t y, uint16_t pixel, uint32_t flags, const char16_t* text,
                const tRect16* clip);
// Wrapped at spaces to the box's width from its top-left, aligned by the flags.
bool DrawTextInRect(tSurface* surface, const tRect16* box, uint16_t pixel, uint32_t flags, const char16_t* text,
                    const tRect16* clip);
// The same from (box left + dx, box top + dy), dx narrower.
bool DrawTextInRectOffset(tSurface* surface, const tRect16* box, int32_t dx, int32_t dy, uint16_t pixel, uint32_t flags,
                          const char16_t* text, const tRect16* clip);

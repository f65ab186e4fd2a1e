#pragma once
// tTextRecord: how a text is drawn, shared by static texts, buttons and text fields: the
// text (a literal, a UI string tag or the name of a value to watch), the style word (font
// key in bits 0-23: size, face, style bits; alignment code in bits 24-31; a byte of 0
// stands for the default), three colour words (0 normal, 2 disabled; a word of 0 falls
// back to colour 0) and the id of a UI string (0: none).
//
// Colour words: bit 31 set is a direct 15-bit RGB value in the low bits, clear a palette
// index in the low byte. A new record's colour 0 is direct black.
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

class tObjBase;
class tSurface;

struct tTextRecord {
    // Size 12, face 1, style 1, left.
    static constexpr uint32_t kDefaultStyle = 0x0101010C;
    static constexpr uint32_t kDirectBlack = 0x80000000u;

    tString fText;
    uint32_t fStyleWord = 0;
    uint32_t fColors[3] = {kDirectBlack, 0, 0};
    uint16_t fStringId = 0;

    // Each byte of the style word that is 0 takes the same byte of the defaults.
    void mApplyDefaults(uint32_t defaults);
    // Wrapped at spaces to the box's width, aligned by the style word; the clip must be
    // given. Nothing for an empty text, no surface, or a box outside the clip.
    void mDraw(tSurface* surface, const tString& text, tRect16 box, int32_t index, const tRect16* clip) const;
    // In the object's drawing surface, with colour 2 when it is disabled.
    void mDrawForObject(tObjBase* object, const tString& text, tRect16 box, const tRect16* clip) const;
    // The colour word's 16-bit pixel.
    static uint16_t ToPixel16(uint32_t colour);
};

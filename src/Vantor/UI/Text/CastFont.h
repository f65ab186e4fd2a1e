#pragma once
// Cast fonts: up to 11 one-bit fonts in the files "fntA.art" to "fntK.art", loaded
// whole on first use and kept for the run, and the text layout that draws with them
// into 16-bit buffers (tSurface's text operations).
//
// Font word: bits 24-31 alignment (1 left, 2 centred, 3 right, 4 justified), bits 8-15
// the font number 0 to 10 (the file letter 'A' + number); numbers 11 to 255 name no
// font and raise the error of a missing font.
//
// File (little-endian): u32 unused; u32 character count for the widest-character
// query; two u32 unused; u32 bytes per bitmap row; u32 glyph height; u32 ascent; u32
// line spacing; 256 u8 advances; 256 i8 bearings; 257 u16 start columns (glyph c is
// column[c + 1] - column[c] pixels wide); at 1058 the bitmap, glyph-height rows of
// bytes-per-row bytes, most significant bit first. A file shorter than its bitmap is
// refused as a missing one; columns past a row are not drawn.
//
// Lines break at the last character below 33 once the running width would pass the
// wrap width (at the overflowing character when the line has none), and at line
// feeds; a line keeps at least one character.
#include "Vantor/UI/Core/Rect16.h"

#include <cstdint>

struct tCastTextBlock {
    int32_t fX = 0;
    int32_t fY = 0;
    uint32_t fColour = 0;  // the low 16 bits are the pixel
    uint32_t fWrapWidth = 0;
    const tRect16* fClip = nullptr;
    uint32_t fFontWord = 0;
    const char* fText = nullptr;
    uint16_t* fPixels = nullptr;
    uint32_t fPitch = 0;  // bytes
    uint32_t fHeight = 0;
    uint8_t fBottomUp = 0;
};

inline constexpr int32_t kCastFontSlots = 11;
inline constexpr uint32_t kCastFontHeaderSize = 1058;

// The loaded file of the word's font; raises tX5EngineErr "tX5Error_X5FONT_ReadAssets"
// when it cannot be had (the slot stays unloaded, so the next use tries again).
const uint8_t* GetCastFont(uint32_t fontWord);
// Lays the text out and, with draw, sets its glyphs' pixels.
void LayoutCastText(bool draw, tCastTextBlock& block);
// Draws one glyph with its pen at x on the baseline y; its advance.
int32_t DrawCastGlyph(char c, int32_t x, int32_t y, tCastTextBlock& block, const uint8_t* font);
int32_t CastTextWidth(const char* text, uint32_t fontWord);
int32_t CastFontMaxWidth(uint32_t fontWord);
int32_t CastFontLineHeight(uint32_t fontWord);
// 0x100 for every name: the table maps its five names there, and others get the same.
uint32_t CastFontWordFromName(const char* name);

// Tests only: every slot unloaded.
void ResetCastFontsForTesting();

#pragma once
// What the text boxes share: their font, found on first use ("Sans8", else the first
// loaded bitmap font; a failure is final for the box), and laying out and drawing one
// 16-bit line inside the box (wrapped at its width, left and top aligned, clipped to the
// box and the surface).
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>
#include <string>

class tBitmapFont;
class tGLSurface;

class tHudFont {
public:
    tHudFont() = default;
    // Releases the font, deleting it when this was its last reference.
    ~tHudFont();
    tHudFont(const tHudFont&) = delete;
    tHudFont& operator=(const tHudFont&) = delete;

    // The font, found now unless it was; null when none can be had (then never again).
    tBitmapFont* mGet();
    // Its line height; 0 without a font.
    int32_t mLineHeight();

    // The height of the text laid out in the box: its bounding rectangle's, or the line
    // height when that is 0 (a text the font does not lay out).
    int32_t mMeasure(const tGLRect& box, const std::u16string& text);
    // Draws the text at (x, y) in the colour packed for the surface, which is locked.
    void mDraw(tGLSurface& surface, const tGLRect& box, int32_t x, int32_t y, uint32_t packed,
               const std::u16string& text);

private:
    tBitmapFont* fFont = nullptr;
    bool fFailed = false;
};

// Text colours are 0xAARRGGBB; a line given no colour gets this one.
inline constexpr uint32_t kDefaultTextColour = 0xAFAFAFAF;

// The colour (0xAARRGGBB) packed for the surface's pixel format.
uint32_t PackTextColour(tGLSurface& surface, uint32_t colour);

// Bytes widened without sign (0xE9 is U+00E9); empty for null.
std::u16string WidenText(const char* text);
std::u16string CopyText(const char16_t* text);

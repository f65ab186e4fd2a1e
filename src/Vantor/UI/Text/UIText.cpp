/*
 * Measures text and draws it into 16-bit surface pixels through the glyph renderer. Each draw
 * first works out the visible area and gives up when it is empty, then hands the renderer the
 * first row, a signed pitch and a font made from the flags. Both box functions go through DrawBox
 * and differ only in the offset they pass.
 */
#include "Vantor/UI/Text/UIText.h"

#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/GlyphText.h"
#include "Vantor/UI/Text/UniFont.h"

namespace {

tUniFont FontOf(uint32_t flags)
{
    // These constructor values set the fields; the key that lookups use is replaced by mSetKey on
    // the next line.
    tUniFont font(tUniFont::kFaceSans, 1, 12);
    font.mSetKey(TextFontKey(flags));
    return font;
}

tGLRect GLRectOf(const tRect16& r)
{
    return tGLRect{r.fLeft, r.fTop, r.fRight, r.fBottom};
}

// The clip area of a draw: the surface's rectangle cut to the clip and the box.
bool ClipArea(const tSurface* surface, const tRect16* clip, const tRect16* box, tGLRect& area)
{
    if (surface == nullptr || surface->mGetPixels() == nullptr)
        return false;
    area = GLRectOf(surface->mGetRect());
    if (clip != nullptr)
        area = area.mIntersect(GLRectOf(*clip));
    if (box != nullptr)
        area = area.mIntersect(GLRectOf(*box));
    return !area.mIsEmpty();
}

// Row 0 of the rectangle and the step to the next row (upwards when bottom-up).
uint8_t* FirstRow(const tSurface* surface, int32_t& pitch)
{
    // The renderer steps down a row by adding the pitch. In a bottom-up surface the next row lies
    // earlier in memory, so a pitch of 40 has to become -40.
    pitch = static_cast<int32_t>(surface->mGetPitch());
    if (surface->mIsBottomUp())
        pitch = -pitch;
    return reinterpret_cast<uint8_t*>(surface->mRow(0));
}

bool DrawBox(tSurface* surface, const tRect16* box, int32_t dx, int32_t dy, uint16_t pixel, uint32_t flags,
             const char16_t* text, const tRect16* clip)
{
    tGLRect area;
    if (box == nullptr || text == nullptr || !ClipArea(surface, clip, box, area))
        return false;
    int32_t pitch = 0;
    uint8_t* bits = FirstRow(surface, pitch);
    const tUniFont font = FontOf(flags);
    tGLRect bounds;
    // The offset moves the start and narrows the wrap width, but the clip area stays the whole
    // box: a box 15 wide with dx 3 wraps and aligns in 12 pixels.
    DrawGlyphTextBoxW(16, pitch, bits, area, box->fLeft + dx, box->fTop + dy, pixel, text, font, Rect16Width(*box) - dx,
                      TextAlignOf(flags), &bounds, true, -1);
    return true;
}

}  // namespace

int32_t MeasureTextWidth(const char16_t* text, uint32_t flags)
{
    if (text == nullptr)
        return 0;
    return FontOf(flags).mGetTextWidth(text);
}

int32_t MeasureTextHeight(const char16_t* text, uint32_t flags)
{
    if (text == nullptr)
        return 0;
    // For an empty text this asks for the height at the terminator, character 0.
    return FontOf(flags).mGetHeight(text[0]);
}

bool DrawTextAt(tSurface* surface, int32_t x, int32_t y, uint16_t pixel, uint32_t flags, const char16_t* text,
                const tRect16* clip)
{
    tGLRect area;
    if (text == nullptr || !ClipArea(surface, clip, nullptr, area))
        return false;
    int32_t pitch = 0;
    uint8_t* bits = FirstRow(surface, pitch);
    const tUniFont font = FontOf(flags);
    DrawGlyphStringW(16, pitch, bits, area, x, y, pixel, text, font, nullptr, true, -1);
    return true;
}

bool DrawTextInRect(tSurface* surface, const tRect16* box, uint16_t pixel, uint32_t flags, const char16_t* text,
                    const tRect16* clip)
{
    return DrawBox(surface, box, 0, 0, pixel, flags, text, clip);
}

bool DrawTextInRectOffset(tSurface* surface, const tRect16* box, int32_t dx, int32_t dy, uint16_t pixel, uint32_t flags,
                          const char16_t* text, const tRect16* clip)
{
    return DrawBox(surface, box, dx, dy, pixel, flags, text, clip);
}

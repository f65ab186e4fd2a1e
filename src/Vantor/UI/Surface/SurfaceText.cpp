// tSurface's text operations over the cast fonts.
#include "Vantor/UI/Surface/Surface.h"
#include "Vantor/UI/Text/CastFont.h"

// The other two text calls end here. True says only that there were pixels and a non-empty clip,
// not that a glyph was painted.
bool tSurface::mDrawTextInset(const tRect16* rect, int32_t dx, int32_t dy, uint16_t colour, uint32_t fontWord,
                              const char* text, const tRect16* clip)
{
    if (fPixels == nullptr)
        return false;
    tRect16 cut = fRect;
    // Intersecting keeps a clip from reaching past the buffer: x 0 to 50 on a 20-wide surface
    // becomes 0 to 20.
    if (clip != nullptr) {
        cut = MakeRect16(std::max(clip->fLeft, fRect.fLeft), std::max(clip->fTop, fRect.fTop),
                         std::min(clip->fRight, fRect.fRight), std::min(clip->fBottom, fRect.fBottom));
    }
    if (Rect16Empty(cut))
        return false;
    const tRect16& area = rect != nullptr ? *rect : fRect;
    tCastTextBlock block;
    block.fX = area.fLeft + dx;
    block.fY = area.fTop + dy;
    block.fColour = colour;
    // A negative width would turn huge in the unsigned field, so a 30-wide area with dx 40 wraps
    // at 0.
    block.fWrapWidth = static_cast<uint32_t>(std::max(0, Rect16Width(area) - dx));
    block.fClip = &cut;
    block.fFontWord = fontWord;
    block.fText = text;
    block.fPixels = fPixels;
    block.fPitch = fPitch;
    block.fHeight = static_cast<uint32_t>(Rect16Height(fRect));
    block.fBottomUp = fBottomUp;
    LayoutCastText(true, block);
    return true;
}

bool tSurface::mDrawTextInRect(const tRect16* rect, uint16_t colour, uint32_t fontWord, const char* text,
                               const tRect16* clip)
{
    return mDrawTextInset(rect, 0, 0, colour, fontWord, text, clip);
}

bool tSurface::mDrawText(int32_t x, int32_t y, uint16_t colour, uint32_t fontWord, const char* text,
                         const tRect16* clip)
{
    // The surface's size is moved to (x, y), so text begun at x 15 on a 20-wide surface may run to
    // 35 before wrapping; the clip cuts it at 20.
    const tRect16 area = MakeRect16(x, y, x + Rect16Width(fRect), y + Rect16Height(fRect));
    return mDrawTextInset(&area, 0, 0, colour, fontWord, text, clip);
}

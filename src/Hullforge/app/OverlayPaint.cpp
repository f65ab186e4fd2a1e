/*
 * Turns 0xRRGGBB colours into opaque context colours and draws filled boxes, one-pixel frames and
 * text with them; Frame is built from four calls of Fill, and Fill skips empty rectangles.
 */
#include "Hullforge/app/OverlayPaint.h"

#include "Vantor/UI/Text/GLDC.h"

namespace nOverlayPaint {
namespace {

tGLColor ColourOf(uint32_t rgb)
{
    return tGLColor::FromRGB(static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb),
                             255);
}

}  // namespace

void Fill(tGLDC& dc, const tGLRect& rect, uint32_t rgb)
{
    if (rect.mIsEmpty())
        return;
    const tGLColor colour = ColourOf(rgb);
    dc.mFillRect(&rect, &colour);
}

void Frame(tGLDC& dc, const tGLRect& rect, uint32_t rgb)
{
    // Right and bottom are exclusive, so the last row is fBottom - 1; the corners are filled twice
    // with the same colour.
    Fill(dc, {rect.fLeft, rect.fTop, rect.fRight, rect.fTop + 1}, rgb);
    Fill(dc, {rect.fLeft, rect.fBottom - 1, rect.fRight, rect.fBottom}, rgb);
    Fill(dc, {rect.fLeft, rect.fTop, rect.fLeft + 1, rect.fBottom}, rgb);
    Fill(dc, {rect.fRight - 1, rect.fTop, rect.fRight, rect.fBottom}, rgb);
}

void Text(tGLDC& dc, int32_t x, int32_t y, const std::string& text, uint32_t rgb, int32_t flags, bool noPrefix)
{
    const tGLColor colour = ColourOf(rgb);
    tGLColor previous;
    // The colour, transparency and flags stay set in the context after the call; previous is not
    // used to put the old colour back.
    dc.mSetForeColor(&previous, &colour);
    dc.mSetOpaque(false);
    dc.mSetTextFlags(flags);
    dc.mDrawText(x, y, text.c_str(), -1, noPrefix);
}

}  // namespace nOverlayPaint

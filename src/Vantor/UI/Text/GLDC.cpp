/*
 * Keeps the drawing state for one surface at a time (colours, clip, pen, font and text flags) and
 * draws text, fills and copies with it. Colours are held both as given and as pixel values in the
 * surface's format; the pixel values are refreshed when a surface with another format is attached.
 * The text calls that draw end in mDrawTextAt, which measures the run, aligns it, moves the pen if
 * asked, locks the surface and blits glyph by glyph. Without a surface, drawing calls return false
 * or 0.
 */
#include "Vantor/UI/Text/GLDC.h"

#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/GlyphText.h"

#include <cstddef>

tGLDC::tGLDC() : fFont(tUniFont::kFaceMono, 1, 8) {}

// Needs a surface; mSetSurface calls it after its null check.
void tGLDC::mMapColors()
{
    fForePixel = fSurface->mMapColor(fForeColor);
    fBackPixel = fSurface->mMapColor(fBackColor);
}

// Returns the surface attached before. Going from no surface to one resets the clip to the whole
// surface, while swapping one surface for another keeps the requested clip.
tGLSurface* tGLDC::mSetSurface(tGLSurface* surface)
{
    tGLSurface* const previous = fSurface;
    fSurface = surface;
    if (surface == nullptr) {
        fVisibleClip = fClipRect;
        return previous;
    }
    const tGLPixFmt* format = surface->mGetPixFmt();
    // Pixel values depend on the format alone here, so a surface of an equal format keeps the ones
    // already mapped.
    if (format != nullptr && *format != fPixFmt) {
        fPixFmt = *format;
        fColorsStale = true;
    }
    // Also set when a colour was changed while no surface was attached.
    if (fColorsStale) {
        fColorsStale = false;
        mMapColors();
    }
    const tGLRect bounds = *surface->mGetBounds();
    if (previous == nullptr)
        fClipRect = bounds;
    // The requested clip is kept apart from the visible one so that a small surface does not
    // shrink it for good: 0 to 100 shows as 0 to 80 on a surface 80 wide and as 0 to 100 again on
    // one 200 wide.
    fVisibleClip = fClipRect.mIntersect(bounds);
    return previous;
}

tGLSurface* tGLDC::mGetSurface()
{
    return fSurface;
}

int32_t tGLDC::mGetWidth()
{
    return fSurface != nullptr ? static_cast<int32_t>(fSurface->mGetBounds()->mWidth()) : 0;
}

int32_t tGLDC::mGetHeight()
{
    return fSurface != nullptr ? static_cast<int32_t>(fSurface->mGetBounds()->mHeight()) : 0;
}

void tGLDC::mSetClipRect(const tGLRect* rect)
{
    if (rect == nullptr)
        return;
    fClipRect = *rect;
    if (fSurface != nullptr)
        fVisibleClip = fClipRect.mIntersect(*fSurface->mGetBounds());
}

// Gives the clip as cut to the surface, which can be smaller than the one set. The pointer is to a
// member, so later clip or surface changes show through it.
const tGLRect* tGLDC::mGetClipRect()
{
    return &fVisibleClip;
}

tUniFont* tGLDC::mGetFont()
{
    return &fFont;
}

// Stores the old colour in out before reading colour, so the two must not be the same object. A
// null colour makes this a plain query.
tGLColor* tGLDC::mSetForeColor(tGLColor* out, const tGLColor* colour)
{
    if (out != nullptr)
        *out = fForeColor;
    if (colour != nullptr) {
        fForeColor = *colour;
        if (fSurface != nullptr)
            fForePixel = fSurface->mMapColor(fForeColor);
        else
            fColorsStale = true;
    }
    return out;
}

tGLColor* tGLDC::mSetBackColor(tGLColor* out, const tGLColor* colour)
{
    if (out != nullptr)
        *out = fBackColor;
    if (colour != nullptr) {
        fBackColor = *colour;
        if (fSurface != nullptr)
            fBackPixel = fSurface->mMapColor(fBackColor);
        else
            fColorsStale = true;
    }
    return out;
}

tGLColor* tGLDC::mGetForeColor(tGLColor* out)
{
    if (out != nullptr)
        *out = fForeColor;
    return out;
}

tGLColor* tGLDC::mGetBackColor(tGLColor* out)
{
    if (out != nullptr)
        *out = fBackColor;
    return out;
}

bool tGLDC::mSetOpaque(bool opaque)
{
    const bool previous = fOpaque;
    fOpaque = opaque;
    return previous;
}

bool tGLDC::mIsOpaque()
{
    return fOpaque;
}

int32_t tGLDC::mGetTextFlags()
{
    return fTextFlags;
}

// Used by mDrawText and mDrawTextW; mDrawTextInRect builds its alignment from its own format
// argument.
int32_t tGLDC::mSetTextFlags(int32_t flags)
{
    const int32_t previous = fTextFlags;
    fTextFlags = flags;
    return previous;
}

void tGLDC::mMoveTo(int32_t x, int32_t y)
{
    fPenX = x;
    fPenY = y;
}

void tGLDC::mSetPenX(int32_t x)
{
    fPenX = x;
}

void tGLDC::mSetPenY(int32_t y)
{
    fPenY = y;
}

void tGLDC::mGetPen(int32_t* x, int32_t* y)
{
    if (x != nullptr)
        *x = fPenX;
    if (y != nullptr)
        *y = fPenY;
}

bool tGLDC::mDrawTextW(int32_t x, int32_t y, const char16_t* text, int32_t count, bool noPrefix)
{
    return mDrawTextAt(fTextFlags, noPrefix, x, y, text, true, count);
}

bool tGLDC::mDrawText(int32_t x, int32_t y, const char* text, int32_t count, bool noPrefix)
{
    return mDrawTextAt(fTextFlags, noPrefix, x, y, text, false, count);
}

int32_t tGLDC::mDrawTextInRectW(const char16_t*, tGLRect*, int32_t, int32_t)
{
    return 0;
}

// Handles single lines; other formats return 0. With kRectCalculate it moves the rectangle around
// the text and draws nothing, so that mode works without a surface.
int32_t tGLDC::mDrawTextInRect(const char* text, tGLRect* rect, int32_t format, int32_t count)
{
    if (text == nullptr || rect == nullptr)
        return 0;
    if (count == -1)
        count = TextLength(text, false);
    if ((format & kRectSingleLine) == 0)
        return 0;
    const bool noPrefix = (format & kRectNoPrefix) != 0;
    if ((format & kRectCalculate) != 0) {
        const int32_t width = MeasureText(fFont, text, count, false, noPrefix);
        const int32_t height = fFont.mGetHeight(u' ');
        // Right wins over centre when both are set. For a rectangle from 10 to 110 and a width of
        // 31, right gives 79 to 110 and centre gives 10 + 50 - 15 = 45 to 76. With neither flag
        // the horizontal edges stay as they are.
        if ((format & (kRectRight | kRectCentre)) != 0) {
            if ((format & kRectRight) != 0)
                rect->fLeft = rect->fRight - width;
            else
                rect->fLeft = rect->fLeft + (rect->fRight - rect->fLeft) / 2 - width / 2;
            rect->fRight = rect->fLeft + width;
        }
        if ((format & (kRectBottom | kRectMiddle)) != 0) {
            if ((format & kRectBottom) != 0)
                rect->fTop = rect->fBottom - height;
            else
                rect->fTop = rect->fTop + (rect->fBottom - rect->fTop) / 2 - height / 2;
            rect->fBottom = rect->fTop + height;
        }
        return 1;
    }
    // Starts from 0, not fTextFlags, so the pen is neither used nor moved. Only the anchor is
    // chosen here, and mDrawTextAt subtracts the text size: right alignment passes x = 110 and a
    // width of 31 starts at 79.
    int32_t alignment = 0;
    int32_t x = rect->fLeft;
    if ((format & kRectRight) != 0) {
        x = rect->fRight;
        alignment = kAlignRight;
    } else if ((format & kRectCentre) != 0) {
        x = rect->fLeft + (rect->fRight - rect->fLeft) / 2;
        alignment = kAlignCentre;
    }
    int32_t y = rect->fTop;
    if ((format & kRectBottom) != 0) {
        y = rect->fBottom;
        alignment += kAlignBottom;
    } else if ((format & kRectMiddle) != 0) {
        y = rect->fTop + (rect->fBottom - rect->fTop) / 2;
        alignment += kAlignMiddle;
    }
    // Drawing is clipped to the visible clip, not to rect, so text longer than the rectangle runs
    // past it.
    return mDrawTextAt(alignment, noPrefix, x, y, text, false, count) ? 1 : 0;
}

// A null colour means the current foreground. The visible clip is not applied.
bool tGLDC::mFillRect(const tGLRect* rect, const tGLColor* colour)
{
    if (fSurface == nullptr)
        return false;
    const uint32_t pixel = colour != nullptr ? fSurface->mMapColor(*colour) : fForePixel;
    return fSurface->mFillRect(pixel, rect);
}

bool tGLDC::mCopyRect(const tGLRect* dst, tGLDC* source, int32_t srcX, int32_t srcY)
{
    if (fSurface == nullptr || source == nullptr || source->fSurface == nullptr)
        return false;
    return fSurface->mCopyRect(dst, source->fSurface, srcX, srcY);
}

// Returns false also when the text lies wholly outside the clip, so false need not mean a failure.
// The pen has moved by then, which keeps a series of pen draws in step even when some are out of
// sight.
bool tGLDC::mDrawTextAt(int32_t alignment, bool noPrefix, int32_t x, int32_t y, const void* text, bool wide,
                        int32_t count)
{
    if (fSurface == nullptr || text == nullptr)
        return false;
    if (count == -1)
        count = TextLength(text, wide);
    const int32_t width = MeasureText(fFont, text, count, wide, noPrefix);
    const int32_t height = fFont.mGetHeight(u' ');
    const bool pen = (alignment & kAlignPen) != 0;
    if (pen) {
        x = fPenX;
        y = fPenY;
    }
    // Centre is compared as a whole mask and tested first, so a value matching both counts as
    // centred. With the pen at x 100 and a width of 30, centred text starts at 85 and the pen
    // drops one line, right-aligned text starts at 70 and the pen goes there, and other text
    // starts at 100 and leaves the pen at 130.
    if ((alignment & kAlignCentre) == kAlignCentre) {
        x -= width / 2;
        if (pen)
            fPenY += height;
    } else if ((alignment & kAlignRight) != 0) {
        x -= width;
        if (pen)
            fPenX -= width;
    } else if (pen) {
        fPenX += width;
    }
    if ((alignment & kAlignMiddle) == kAlignMiddle) {
        y -= height / 2;
    } else if ((alignment & kAlignBaseline) == kAlignBaseline) {
        const tGlyph* space = fFont.mGetGlyph(u' ');
        // Without a readable space glyph the baseline is estimated at five sixths of the height:
        // 12 rows give 12 - 2 = 10.
        y -= space != nullptr ? space->fBaseline : height - height / 6;
    } else if ((alignment & kAlignBottom) != 0) {
        y -= height;
    }
    const tGLRect clip = fVisibleClip;
    const tGLRect box{x, y, x + width, y + height};
    // The lock comes last in the condition, so it is taken only for text that meets the clip and
    // this return has nothing to unlock.
    if (x >= clip.fRight || int64_t{x} + width <= clip.fLeft || y >= clip.fBottom || int64_t{y} + height <= clip.fTop ||
        !fSurface->mLock())
        return false;
    // The background must go down before the glyphs, since it covers the whole text box within the
    // clip.
    if (fOpaque) {
        const tGLRect fill = box.mIntersect(clip);
        fSurface->mFillRect(fBackPixel, &fill);
    }
    const int32_t bitsPerPixel = static_cast<int32_t>(fSurface->mGetPixFmt()->mGetBitsPerPixel());
    const int32_t bytes = bitsPerPixel / 8;
    const int32_t pitch = fSurface->mGetPitch();
    uint8_t* const row = fSurface->mGetBits() + static_cast<ptrdiff_t>(pitch) * y;
    // Set at the first glyph that reaches into the clip; from then on the left-edge test is not
    // needed, as x does not go back.
    bool started = false;
    for (int32_t i = 0; i < count; ++i) {
        char16_t c = TextCharAt(text, wide, i);
        if (c == 0)
            break;
        bool underline = false;
        // "&F" draws an underlined F and "&&" a plain "&". An "&" that is the last counted
        // character has nothing to mark and is drawn itself.
        if (!noPrefix && c == u'&' && i + 1 < count) {
            ++i;
            c = TextCharAt(text, wide, i);
            if (c == 0)
                break;
            underline = c != u'&';
        }
        const tGlyph* glyph = fFont.mGetGlyph(c);
        // A character without a glyph takes up no room.
        if (glyph == nullptr)
            continue;
        // Skips glyphs wholly left of the clip: with the clip starting at 20, a glyph at 10 of
        // width 10 is passed over, while one of width 11 still shows a column.
        if (!started && int64_t{x} + glyph->fWidth <= clip.fLeft) {
            x += glyph->fWidth;
            continue;
        }
        started = true;
        // Later glyphs lie further right still. The loop is left by break, not return, so that the
        // unlock below is reached.
        if (x >= clip.fRight)
            break;
        uint8_t* const dst = row + static_cast<ptrdiff_t>(x) * bytes;
        if (underline)
            DrawGlyphUnderline(clip, x, y, fForePixel, bitsPerPixel, pitch, dst, *glyph);
        BlitGlyphClipped(clip, x, y, fForePixel, bitsPerPixel, pitch, dst, *glyph);
        x += glyph->fWidth;
    }
    fSurface->mUnlock();
    return true;
}

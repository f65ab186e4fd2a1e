/*
 * Lays out and draws 1-bit glyphs straight into pixel memory. The line and box renderers walk the
 * text with a pen x, ask the font for each character's glyph, turn the pen position into an
 * address with PixelAddress, and leave the cutting to BlitGlyphClipped, which writes the set bits
 * through PutPixel. Where a line breaks is decided by BreakTextLine. Nothing is kept between
 * calls, so the caller supplies the memory, its pitch and the clip each time. Of the functions
 * here only MeasureText applies the prefix rule; the renderers draw an '&' like any other
 * character.
 */
#include "Vantor/UI/Text/GlyphText.h"

#include "Vantor/UI/Text/FontStore.h"
#include "Vantor/UI/Text/LineBreak.h"
#include "Vantor/UI/Text/UniFont.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// 0 marks a depth that cannot be drawn, 15 included; the blitter and the underline test for it
// before they write.
int32_t BytesPerPixel(int32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

void PutPixel(uint8_t* at, int32_t bytes, uint32_t pixel)
{
    switch (bytes) {
    case 1:
        *at = static_cast<uint8_t>(pixel);
        break;
    case 2: {
        const auto value = static_cast<uint16_t>(pixel);
        // memcpy needs no alignment of at and keeps the machine's byte order; the 3-byte case
        // writes the low byte first itself.
        std::memcpy(at, &value, 2);
        break;
    }
    case 3:
        at[0] = static_cast<uint8_t>(pixel);
        at[1] = static_cast<uint8_t>(pixel >> 8);
        at[2] = static_cast<uint8_t>(pixel >> 16);
        break;
    case 4:
        std::memcpy(at, &pixel, 4);
        break;
    default:
        break;
    }
}

uint8_t* PixelAddress(uint8_t* bits, int32_t pitch, int32_t bytes, int32_t x, int32_t y)
{
    // Both products are widened first, so a large pitch times y does not overflow 32 bits.
    return bits + static_cast<ptrdiff_t>(pitch) * y + static_cast<ptrdiff_t>(x) * bytes;
}

// The rows a line of the text takes: the height of the font of its first character that
// has one (a text may begin with line feeds, which no font covers).
int32_t LineHeight(const tUniFont& font, const char16_t* text, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        if (const int32_t height = font.mGetHeight(text[i]); height > 0)
            return height;
    return 0;
}

}  // namespace

// dst belongs to the glyph's uncut corner even when that corner is outside the clip; the skipped
// rows and columns are added to it here. The return value is the same whether or not anything was
// drawn.
uint8_t* BlitGlyphClipped(const tGLRect& clip, int32_t x, int32_t y, uint32_t pixel, int32_t bitsPerPixel,
                          int32_t pitch, uint8_t* dst, const tGlyph& glyph)
{
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    uint8_t* const after = dst + static_cast<ptrdiff_t>(glyph.fWidth) * (bitsPerPixel / 8);
    if (bytes == 0 || glyph.fBitmap == nullptr || dst == nullptr)
        return after;
    // Columns are cut at the left through skip and at the right through visible: a glyph 5 wide at
    // x 7, with a clip from 10 to 60, skips 3 and shows 2. Rows work the same way. The 64-bit sums
    // keep x plus width from overflowing.
    const int64_t skip = std::max<int64_t>(0, int64_t{clip.fLeft} - x);
    int64_t visible = glyph.fWidth - skip;
    const int64_t right = int64_t{x} + glyph.fWidth;
    if (right > clip.fRight)
        visible -= right - clip.fRight;
    const int64_t skipRows = std::max<int64_t>(0, int64_t{clip.fTop} - y);
    int64_t rows = glyph.fHeight - skipRows;
    const int64_t bottom = int64_t{y} + glyph.fHeight;
    if (bottom > clip.fBottom)
        rows -= bottom - clip.fBottom;
    // A glyph wholly outside on any side brings one of the counts to zero or below, so this one
    // test covers all four.
    if (visible < 1 || rows < 1)
        return after;
    const uint32_t stride = tGlyph::Stride(glyph.fWidth);
    for (int64_t row = skipRows; row < skipRows + rows; ++row) {
        const uint8_t* source = glyph.fBitmap + static_cast<size_t>(row) * stride;
        uint8_t* out = dst + static_cast<ptrdiff_t>(row) * pitch + static_cast<ptrdiff_t>(skip) * bytes;
        for (int64_t column = skip; column < skip + visible; ++column, out += bytes) {
            // Column 10, for example, is mask 0x20 in byte 1 of the row. A clear bit writes
            // nothing, so the background shows through.
            if ((source[column >> 3] & (0x80u >> (column & 7))) != 0)
                PutPixel(out, bytes, pixel);
        }
    }
    return after;
}

void DrawGlyphUnderline(const tGLRect& clip, int32_t x, int32_t y, uint32_t pixel, int32_t bitsPerPixel, int32_t pitch,
                        uint8_t* dst, const tGlyph& glyph)
{
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    const int64_t row = int64_t{y} + glyph.fBaseline + 1;
    if (bytes == 0 || dst == nullptr || row < clip.fTop || row >= clip.fBottom || x >= clip.fRight)
        return;
    const int64_t start = std::max<int64_t>(x, clip.fLeft);
    const int64_t end = std::min<int64_t>(int64_t{x} + glyph.fWidth, clip.fRight);
    if (end - start < 1)
        return;
    // The offset is taken from the uncut corner: for x 7, width 5 and a clip from 10, the line
    // covers columns 10 and 11 and starts 3 pixels in.
    uint8_t* out =
        dst + static_cast<ptrdiff_t>(glyph.fBaseline + 1) * pitch + static_cast<ptrdiff_t>(start - x) * bytes;
    for (int64_t column = start; column < end; ++column, out += bytes)
        PutPixel(out, bytes, pixel);
}

int32_t TextLength(const void* text, bool wide)
{
    if (text == nullptr)
        return 0;
    int32_t length = 0;
    // The bound stops length before it can overflow.
    while (length < INT32_MAX && TextCharAt(text, wide, length) != 0)
        ++length;
    return length;
}

// A negative count gives 0 here, not the length up to the terminator, so callers resolve it first.
// "A&&B&C" with count 6 is four widths, or six with noPrefix.
int32_t MeasureText(const tUniFont& font, const void* text, int32_t count, bool wide, bool noPrefix)
{
    if (text == nullptr)
        return 0;
    int32_t width = 0;
    for (int32_t i = 0; i < count; ++i) {
        char16_t c = TextCharAt(text, wide, i);
        if (c == 0)
            break;
        // Stepping to the next character serves both "&&" and a marked character. An '&' that is
        // last in count fails this test and is measured itself.
        if (!noPrefix && c == '&' && i + 1 < count) {
            ++i;
            c = TextCharAt(text, wide, i);
            if (c == 0)
                break;
        }
        width += font.mGetCharWidth(c);
    }
    return width;
}

void DrawGlyphStringW(int32_t bitsPerPixel, int32_t pitch, uint8_t* bits, const tGLRect& clip, int32_t x, int32_t y,
                      uint32_t pixel, const char16_t* text, const tUniFont& font, tGLRect* drawn, bool draw,
                      int32_t count)
{
    if (text == nullptr)
        return;
    // text[0] sets the height of the whole line and is read whatever count is.
    const int32_t height = font.mGetHeight(text[0]);
    if (x >= clip.fRight || y >= clip.fBottom || int64_t{y} + height <= clip.fTop)
        return;
    if (count < 0)
        count = TextLength(text, true);
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    int32_t i = 0;
    for (; i < count; ++i) {
        const tGlyph* glyph = font.mGetGlyph(text[i]);
        if (glyph == nullptr)
            continue;
        // A glyph that ends exactly on the clip's left edge is still passed over.
        if (int64_t{x} + glyph->fWidth > clip.fLeft)
            break;
        x += glyph->fWidth;
    }
    // With ABCD from -4, glyphs 5 wide and a clip from 6, A and B are passed and left is 6.
    const int32_t left = x;
    for (; i < count; ++i) {
        const tGlyph* glyph = font.mGetGlyph(text[i]);
        if (glyph == nullptr)
            continue;
        // Right of the clip nothing is drawn, but x still advances, so the rectangle spans the
        // rest of the text before it is cut.
        if (draw && bits != nullptr && x < clip.fRight)
            BlitGlyphClipped(clip, x, y, pixel, bitsPerPixel, pitch, PixelAddress(bits, pitch, bytes, x, y), *glyph);
        x += glyph->fWidth;
    }
    if (drawn != nullptr)
        *drawn = tGLRect{left, y, x, y + height}.mIntersect(clip);
}

void BreakGlyphLineW(const tUniFont& font, const char16_t* text, int32_t count, int32_t width, char16_t breakChar,
                     int32_t& chars, int32_t& lineWidth, const char16_t*& next)
{
    // A glyph of width 0, or none, takes no part in the line.
    const auto advanceOf = [&font](char16_t c) {
        const int32_t advance = font.mGetCharWidth(c);
        return advance == 0 ? -1 : advance;
    };
    BreakTextLine(text, count, width, breakChar, advanceOf, chars, lineWidth, next);
}

// Each pass breaks off one line, places it by align, draws it and adds it to box; left counts the
// characters still to lay out.
void DrawGlyphTextBoxW(int32_t bitsPerPixel, int32_t pitch, uint8_t* bits, const tGLRect& clip, int32_t x, int32_t y,
                       uint32_t pixel, const char16_t* text, const tUniFont& font, int32_t width, int32_t align,
                       tGLRect* bounds, bool draw, int32_t count)
{
    if (text == nullptr)
        return;
    if (count < 0)
        count = TextLength(text, true);
    const int32_t height = LineHeight(font, text, count);
    const int32_t bytes = BytesPerPixel(bitsPerPixel);
    // Starts inverted so that the first line's edges replace all four values; with an empty text
    // it stays that way until the cut.
    tGLRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const char16_t* line = text;
    int32_t left = count;
    int32_t lineY = y;
    while (line != nullptr && left > 0) {
        int32_t chars = 0;
        int32_t lineWidth = 0;
        const char16_t* next = nullptr;
        BreakGlyphLineW(font, line, left, width, u' ', chars, lineWidth, next);
        if (next == line) {
            // A first character wider than the box goes on a line of its own, so that
            // every line moves on.
            chars = 1;
            lineWidth = font.mGetCharWidth(line[0]);
            next = left > 1 ? line + 1 : nullptr;
        }
        int32_t lineX = x;
        // A line wider than the box gets a negative offset: width 2 and line width 5 give x - 1
        // when centred and x - 3 at the right.
        if (align == 1)
            lineX = x + (width - lineWidth) / 2;
        else if (align == 2)
            lineX = x + width - lineWidth;
        int32_t spaces = 0;
        int32_t extra = 0;
        // Only the presence of a further line counts, so a line ended by a newline is spread too.
        if (align == 3 && next != nullptr) {
            spaces = static_cast<int32_t>(std::count(line, line + chars, u' '));
            extra = std::max(0, width - lineWidth);
        }
        int32_t penX = lineX;
        for (int32_t i = 0; i < chars; ++i) {
            const char16_t c = line[i];
            const tGlyph* glyph = font.mGetGlyph(c);
            if (glyph != nullptr) {
                if (draw && bits != nullptr)
                    BlitGlyphClipped(clip, penX, lineY, pixel, bitsPerPixel, pitch,
                                     PixelAddress(bits, pitch, bytes, penX, lineY), *glyph);
                penX += glyph->fWidth;
            }
            if (c == u' ' && spaces > 0) {
                // Dividing the room left by the spaces left also hands out the remainder: 10 over
                // three spaces gives 3, 3 and 4.
                const int32_t add = extra / spaces;
                penX += add;
                extra -= add;
                --spaces;
            }
        }
        box.fLeft = std::min(box.fLeft, lineX);
        box.fTop = std::min(box.fTop, lineY);
        // lineWidth is the width before justification, so spread spaces do not widen the box.
        box.fRight = std::max(box.fRight, lineX + lineWidth);
        box.fBottom = std::max(box.fBottom, lineY + height);
        lineY += height;
        if (next == nullptr)
            break;
        // next - line includes the space or newline dropped at the break, which chars leaves out;
        // subtracting chars would let later lines run past the end of the text.
        left -= static_cast<int32_t>(next - line);
        line = next;
        // Lines below the clip are not laid out, so they are missing from bounds even when only
        // measuring. Lines above it are, because their breaks decide where later lines start.
        if (lineY >= clip.fBottom)
            break;
    }
    if (bounds != nullptr)
        *bounds = box.mIntersect(clip);
}

// tBitmapFont::DrawText, its line breaker and the glyph blenders.
//
// DrawText: a text starting with '\' loses the backslash and the character after it;
// when that is 'v' or 'V' the character after it goes too and sets the vertical
// alignment ('B'/'b' bottom 5, 'C'/'c' centre 1, anything else top 4); further prefixes
// at the new start are handled alike. Prefix handling never passes the terminator or the
// count. With draw, only 5-5-5 and 5-6-5 surfaces are drawn on, within the given clip cut
// to the surface (the surface when none is given); without draw the surface is not
// touched and a clip must be given. vAlign 1 centres the first line in the clip's height,
// 5 puts it at the bottom, else it starts at y. Lines break at spaces within wrapWidth
// (flag 0x80: all on one line); flags & 0x7F align them: 1 centre, 2 right, 3 justify
// (the spaces of every line but the last share the room left). The layout stops when a
// line starts at or below the clip's bottom or the text is used up. bounds gets the lines'
// rectangle cut to the clip.
#include "CORE/vxr3d/glsurface/GLSurface.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "Vantor/UI/Text/LineBreak.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

namespace {

// c × a ÷ 255 rounded, for 5-bit and 6-bit channels.
struct tBlendTables {
    uint8_t f5[32][256];
    uint8_t f6[64][256];

    tBlendTables()
    {
        for (int c = 0; c < 64; ++c) {
            for (int a = 0; a < 256; ++a) {
                const auto value =
                    static_cast<uint8_t>(static_cast<float>(c) * static_cast<float>(a) * (1.0f / 255.0f) + 0.5f);
                if (c < 32)
                    f5[c][a] = value;
                f6[c][a] = value;
            }
        }
    }
};

const tBlendTables& Tables()
{
    static const tBlendTables tables;
    return tables;
}

template <bool k565>
void BlendGlyph(const tGLRect& clip, uint16_t colour, int32_t x, int32_t y, int32_t pitch, uint8_t* dst, int32_t width,
                int32_t height, const uint8_t* coverage)
{
    if (coverage == nullptr || dst == nullptr || width <= 0 || height <= 0)
        return;
    if (x > clip.fRight || int64_t{x} + width <= clip.fLeft || y > clip.fBottom || int64_t{y} + height <= clip.fTop)
        return;
    const int32_t skipColumns = std::max(0, clip.fLeft - x);
    const int32_t skipRows = std::max(0, clip.fTop - y);
    const int64_t columns = std::min<int64_t>(int64_t{x} + width, clip.fRight) - x - skipColumns;
    const int64_t rows = std::min<int64_t>(int64_t{y} + height, clip.fBottom) - y - skipRows;
    if (columns <= 0 || rows <= 0)
        return;
    const tBlendTables& tables = Tables();
    constexpr int kRedShift = k565 ? 11 : 10;
    constexpr unsigned kGreenMask = k565 ? 63 : 31;
    const unsigned red = (colour >> kRedShift) & 31u;
    const unsigned green = (colour >> 5) & kGreenMask;
    const unsigned blue = colour & 31u;
    const auto& greenTable = k565 ? tables.f6 : tables.f5;
    uint8_t* rowStart = dst + static_cast<ptrdiff_t>(skipRows) * pitch + static_cast<ptrdiff_t>(skipColumns) * 2;
    const uint8_t* source = coverage + static_cast<size_t>(skipRows) * static_cast<size_t>(width) + skipColumns;
    for (int64_t row = 0; row < rows; ++row, rowStart += pitch, source += width) {
        uint8_t* out = rowStart;
        for (int64_t column = 0; column < columns; ++column, out += 2) {
            const unsigned a = source[column];
            if (a == 0)
                continue;
            uint16_t pixel = colour;
            if (a != 255) {
                uint16_t old;
                std::memcpy(&old, out, 2);
                const unsigned r = tables.f5[red][a] + tables.f5[(old >> kRedShift) & 31u][255 - a];
                const unsigned g = greenTable[green][a] + greenTable[(old >> 5) & kGreenMask][255 - a];
                const unsigned b = tables.f5[blue][a] + tables.f5[old & 31u][255 - a];
                pixel = static_cast<uint16_t>(r << kRedShift | g << 5 | b);
            }
            std::memcpy(out, &pixel, 2);
        }
    }
}

const tBitmapGlyph* GlyphOf(tBitmapFont& font, char16_t c)
{
    return font.mGetGlyph(LookupCharacter(c));
}

}  // namespace

void BlendGlyph555(const tGLRect& clip, uint16_t colour, int32_t x, int32_t y, int32_t pitch, uint8_t* dst,
                   int32_t width, int32_t height, const uint8_t* coverage)
{
    BlendGlyph<false>(clip, colour, x, y, pitch, dst, width, height, coverage);
}

void BlendGlyph565(const tGLRect& clip, uint16_t colour, int32_t x, int32_t y, int32_t pitch, uint8_t* dst,
                   int32_t width, int32_t height, const uint8_t* coverage)
{
    BlendGlyph<true>(clip, colour, x, y, pitch, dst, width, height, coverage);
}

void BreakBitmapLine(tBitmapFont& font, const char16_t* text, int32_t count, int32_t width, char16_t breakChar,
                     int32_t& chars, int32_t& lineWidth, const char16_t*& next)
{
    // A character without glyph is counted but adds nothing; a glyph's advance counts
    // even when it is 0 (a negative advance counts as 0 for the fit).
    const auto advanceOf = [&font](char16_t c) {
        const tBitmapGlyph* glyph = GlyphOf(font, c);
        return glyph == nullptr ? -1 : std::max(0, glyph->fAdvance);
    };
    BreakTextLine(text, count, width, breakChar, advanceOf, chars, lineWidth, next);
}

void tBitmapFont::DrawText(tGLSurface* surface, tBitmapFont* font, int32_t wrapWidth, int32_t x0, int32_t y0,
                           uint16_t colour, int32_t flags, int32_t vAlign, const char16_t* text, int32_t count,
                           const tGLRect* clip, tGLRect* bounds, bool draw)
{
    if (font == nullptr || text == nullptr)
        return;
    const auto present = [&](int32_t i) { return (count < 0 || i < count) && text[i] != 0; };
    while (present(0) && text[0] == u'\\') {
        if (!present(1)) {
            ++text;
            if (count > 0)
                --count;
            break;
        }
        const char16_t kind = text[1];
        text += 2;
        if (count > 0)
            count -= 2;
        if ((kind == u'v' || kind == u'V') && present(0)) {
            const char16_t where = text[0];
            ++text;
            if (count > 0)
                --count;
            vAlign = where == u'B' || where == u'b' ? 5 : where == u'C' || where == u'c' ? 1 : 4;
        }
    }
    tGLRect area;
    int32_t bytesPitch = 0;
    uint8_t* bits = nullptr;
    bool is565 = false;
    if (draw) {
        if (surface == nullptr || !surface->mLock())
            return;
        const int32_t code = surface->mGetPixFmt()->mGetCode();
        if (code != kPixFmtRGB555 && code != kPixFmtRGB565) {
            surface->mUnlock();
            return;
        }
        is565 = code == kPixFmtRGB565;
        const tGLRect& surfaceRect = *surface->mGetBounds();
        area = clip != nullptr ? clip->mIntersect(surfaceRect) : surfaceRect;
        bytesPitch = surface->mGetPitch();
        bits = surface->mGetBits();
    } else {
        if (clip == nullptr)
            return;
        area = *clip;
    }
    const int32_t lineHeight = font->mGetLineHeight();
    const auto clipHeight = static_cast<int32_t>(std::min<int64_t>(area.mHeight(), INT32_MAX));
    int32_t y = y0;
    if (vAlign == 1)
        y = y0 + (clipHeight - lineHeight) / 2;
    else if (vAlign == 5)
        y = y0 + clipHeight - lineHeight;
    if (count < 0) {
        count = 0;
        while (text[count] != 0 && count < INT32_MAX)
            ++count;
    }
    tGLRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const char16_t* line = text;
    int32_t left = count;
    while (line != nullptr && left > 0) {
        int32_t chars = 0;
        int32_t lineWidth = 0;
        const char16_t* next = nullptr;
        if ((flags & 0x80) != 0) {
            chars = left;
            lineWidth = font->mGetTextWidth(line, left);
        } else {
            BreakBitmapLine(*font, line, left, wrapWidth, u' ', chars, lineWidth, next);
            if (next == line) {
                // A first character wider than the line still takes a line, so that
                // the layout always moves on.
                chars = 1;
                const tBitmapGlyph* glyph = GlyphOf(*font, line[0]);
                lineWidth = glyph != nullptr ? glyph->fAdvance : 0;
                next = left > 1 ? line + 1 : nullptr;
            }
        }
        int32_t x = x0;
        int32_t spaces = 0;
        int32_t extra = 0;
        switch (flags & 0x7F) {
        case 1:
            x = x0 + (wrapWidth - lineWidth) / 2;
            break;
        case 2:
            x = x0 + wrapWidth - lineWidth;
            break;
        case 3:
            if (next != nullptr) {
                spaces = static_cast<int32_t>(std::count(line, line + chars, u' '));
                extra = std::max(0, wrapWidth - lineWidth);
            }
            break;
        default:
            break;
        }
        const int32_t lineX = x;
        for (int32_t i = 0; i < chars; ++i) {
            const char16_t c = line[i];
            if (const tBitmapGlyph* glyph = GlyphOf(*font, c)) {
                x += glyph->fOffsetX;
                if (draw) {
                    const int32_t gy = y + glyph->fOffsetY;
                    uint8_t* dst = bits + static_cast<ptrdiff_t>(bytesPitch) * gy + static_cast<ptrdiff_t>(x) * 2;
                    if (is565)
                        BlendGlyph565(area, colour, x, gy, bytesPitch, dst, glyph->fWidth, glyph->fHeight,
                                      glyph->fPixels.get());
                    else
                        BlendGlyph555(area, colour, x, gy, bytesPitch, dst, glyph->fWidth, glyph->fHeight,
                                      glyph->fPixels.get());
                }
                x += glyph->fAdvance - glyph->fOffsetX;
            }
            if (spaces > 0 && c == u' ') {
                const int32_t add = extra / spaces;
                x += add;
                extra -= add;
                --spaces;
            }
        }
        box.fLeft = std::min(box.fLeft, lineX);
        box.fTop = std::min(box.fTop, y);
        box.fRight = std::max(box.fRight, lineX + lineWidth);
        box.fBottom = std::max(box.fBottom, y + lineHeight);
        y += lineHeight;
        left -= next != nullptr ? static_cast<int32_t>(next - line) : left;
        line = next;
        if (y >= area.fBottom)
            break;
    }
    if (bounds != nullptr)
        *bounds = box.mIntersect(area);
    if (draw)
        surface->mUnlock();
}

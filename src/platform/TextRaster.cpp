/*
 * Turns a line of UTF-8 text into a map of coverage bytes with FreeType. Open loads a face and
 * sets its size; Measure and Render need that face and fail without one. Render first calls
 * Measure to size the map, then walks the same code points again and draws each glyph at a pen
 * position that moves on by the glyph's advance. A failure stores its text in a variable of the
 * calling thread, which a later success does not clear.
 */
#include "platform/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace nPlatform {

namespace {

thread_local std::string tlTextRasterError;

bool TextRasterFail(std::string text)
{
    tlTextRasterError = std::move(text);
    return false;
}

// Code points of a UTF-8 text; false when it is not valid UTF-8.
bool Decode(std::string_view text, std::u32string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many bytes follow; -1 marks a byte that cannot start a
        // character. For C3 A4 extra is 1, the lead gives C3 & 1F = 3, and (3 << 6) | 24 hex makes
        // E4 hex.
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // A sequence cut off by the end of the text is refused here, before the loop below reads
        // its following bytes.
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0))
            return false;
        char32_t value = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (next & 0x3F);
        }
        out.push_back(value);
        i += extra + 1;
    }
    return true;
}

}  // namespace

struct tTextRaster::tImpl {
    FT_Library fLibrary = nullptr;
    FT_Face fFace = nullptr;

    ~tImpl()
    {
        // The face belongs to the library, so it is released first.
        if (fFace)
            FT_Done_Face(fFace);
        if (fLibrary)
            FT_Done_FreeType(fLibrary);
    }
};

tTextRaster::tTextRaster() : fImpl(new tImpl) {}
tTextRaster::~tTextRaster()
{
    delete fImpl;
}

bool tTextRaster::Open(const std::string& fontFile, int32_t pixelSize)
{
    // The old face goes before anything is checked, so a failed Open leaves no face, even when
    // only the size was wrong. The library stays for the next Open.
    if (fImpl->fFace) {
        FT_Done_Face(fImpl->fFace);
        fImpl->fFace = nullptr;
    }
    if (pixelSize < 1 || pixelSize > 1000)
        return TextRasterFail("font size out of range");
    if (!fImpl->fLibrary && FT_Init_FreeType(&fImpl->fLibrary) != 0)
        return TextRasterFail("FreeType cannot start");
    if (FT_New_Face(fImpl->fLibrary, fontFile.c_str(), 0, &fImpl->fFace) != 0) {
        fImpl->fFace = nullptr;
        return TextRasterFail("cannot read the font file '" + fontFile + "'");
    }
    if (FT_Set_Pixel_Sizes(fImpl->fFace, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(fImpl->fFace);
        fImpl->fFace = nullptr;
        return TextRasterFail("the font '" + fontFile + "' has no such size");
    }
    return true;
}

bool tTextRaster::IsOpen() const
{
    return fImpl->fFace != nullptr;
}

bool tTextRaster::Measure(std::string_view text, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (!fImpl->fFace)
        return TextRasterFail("no font");
    std::u32string points;
    if (!Decode(text, points))
        return TextRasterFail("text is not UTF-8");
    FT_Face face = fImpl->fFace;
    int64_t advance = 0;
    for (char32_t c : points) {
        // A character that cannot be loaded is skipped without an advance; Render does the same,
        // so both agree on the width.
        if (FT_Load_Char(face, c, FT_LOAD_DEFAULT) != 0)
            continue;
        advance += face->glyph->advance.x;
    }
    // FreeType counts in 64ths of a pixel here, and adding 63 rounds up: 640 gives 10 pixels, 641
    // gives 11.
    width = static_cast<int32_t>((advance + 63) >> 6);
    height = static_cast<int32_t>((face->size->metrics.ascender - face->size->metrics.descender + 63) >> 6);
    return true;
}

bool tTextRaster::Render(std::string_view text, tCoverage& out)
{
    out = {};
    if (!Measure(text, out.fWidth, out.fHeight))
        return false;
    std::u32string points;
    // Measure has already decoded this text successfully, so the result needs no check.
    Decode(text, points);
    FT_Face face = fImpl->fFace;
    out.fAscent = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    out.fPixels.assign(static_cast<size_t>(out.fWidth) * out.fHeight, 0);
    int64_t penX = 0;
    for (char32_t c : points) {
        if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        int32_t left = static_cast<int32_t>(penX >> 6) + glyph->bitmap_left;
        // bitmap_top counts upward from the baseline while rows count downward: with an ascent of
        // 19 and a bitmap_top of 18 the glyph starts in row 1.
        int32_t top = out.fAscent - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            int32_t y = top + static_cast<int32_t>(row);
            // Parts of a glyph outside the measured box are cut off, which keeps the index into
            // fPixels in range.
            if (y < 0 || y >= out.fHeight)
                continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int32_t x = left + static_cast<int32_t>(column);
                if (x < 0 || x >= out.fWidth)
                    continue;
                uint8_t value = bitmap.buffer[static_cast<ptrdiff_t>(row) * bitmap.pitch + column];
                uint8_t& cell = out.fPixels[static_cast<size_t>(y) * out.fWidth + x];
                // Where neighbouring glyphs overlap the stronger coverage stays; plain assignment
                // would let an empty corner of one glyph erase the other.
                cell = std::max(cell, value);
            }
        }
        penX += glyph->advance.x;
    }
    return true;
}

std::string TextRasterErrorText()
{
    return tlTextRasterError;
}

}  // namespace nPlatform

/*
 * Turns characters into blocks of one byte per pixel through FreeType. A rasterizer holds one
 * library and at most one face: mOpen must succeed first, then mSetSize, and only then do mRender
 * and mGetMetrics give results, since opening another file drops the size. A render loads the
 * outline, applies the synthetic styles, rasterizes it and copies the pixels out of FreeType's own
 * buffer. Failure texts are kept per thread and success does not clear them.
 */
#include "platform/FontRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

namespace nPlatform {
namespace {

thread_local std::string tlFontRasterError;

void FontRasterFail(const std::string& text, FT_Error error)
{
    tlFontRasterError = text + " (font library error " + std::to_string(error) + ")";
}

// 26.6 fixed point to whole pixels, rounding up (ascent) or down.
int32_t CeilPixels(FT_Pos value)
{
    // One pixel is 64 units, so 64 gives 1 and 65 gives 2.
    return static_cast<int32_t>((value + 63) >> 6);
}

}  // namespace

struct tFontRasterizer::tImpl {
    FT_Library fLibrary = nullptr;
    FT_Face fFace = nullptr;
    bool fEmbolden = false;
    bool fSlant = false;
    bool fSized = false;

    // The face goes first, because closing the library also frees the faces made from it.
    ~tImpl()
    {
        if (fFace)
            FT_Done_Face(fFace);
        if (fLibrary)
            FT_Done_FreeType(fLibrary);
    }
};

tFontRasterizer::tFontRasterizer() : fImpl(std::make_unique<tImpl>()) {}

// Defined here, where tImpl is complete, as unique_ptr needs in order to delete it.
tFontRasterizer::~tFontRasterizer() = default;

bool tFontRasterizer::mOpen(const std::string& path)
{
    // The library stays open across files and only the face is replaced. A failed open leaves no
    // face at all, not the former one.
    if (fImpl->fFace) {
        FT_Done_Face(fImpl->fFace);
        fImpl->fFace = nullptr;
    }
    fImpl->fSized = false;
    if (!fImpl->fLibrary) {
        if (const FT_Error error = FT_Init_FreeType(&fImpl->fLibrary)) {
            fImpl->fLibrary = nullptr;
            FontRasterFail("The font library could not be started", error);
            return false;
        }
    }
    if (const FT_Error error = FT_New_Face(fImpl->fLibrary, path.c_str(), 0, &fImpl->fFace)) {
        fImpl->fFace = nullptr;
        FontRasterFail("Could not read the font file " + path, error);
        return false;
    }
    return true;
}

bool tFontRasterizer::mIsOpen() const
{
    return fImpl->fFace != nullptr;
}

bool tFontRasterizer::mSetSize(int32_t points, int32_t dpi)
{
    // Cleared before the checks, so a refused size leaves the rasterizer without a size and not at
    // the old one.
    fImpl->fSized = false;
    if (!fImpl->fFace) {
        tlFontRasterError = "No font file is open";
        return false;
    }
    if (points < 1 || points > 1000 || dpi < 1 || dpi > 10000) {
        tlFontRasterError =
            "The size " + std::to_string(points) + " at " + std::to_string(dpi) + " dpi is out of range";
        return false;
    }
    // The size goes in as 64ths of a point, and width 0 means the same as the height. 12 points at
    // 96 dpi come to 12 * 96 / 72 = 16 pixels per em.
    if (const FT_Error error =
            FT_Set_Char_Size(fImpl->fFace, 0, points * 64, static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi))) {
        FontRasterFail("The face refuses the size " + std::to_string(points), error);
        return false;
    }
    fImpl->fSized = true;
    return true;
}

void tFontRasterizer::mSetSynthetic(bool embolden, bool slant)
{
    fImpl->fEmbolden = embolden;
    fImpl->fSlant = slant;
}

tFontMetrics tFontRasterizer::mGetMetrics() const
{
    tFontMetrics metrics;
    if (!fImpl->fFace || !fImpl->fSized)
        return metrics;
    const FT_Size_Metrics& size = fImpl->fFace->size->metrics;
    metrics.fAscent = CeilPixels(size.ascender);
    // FreeType gives the descender as a negative value below the baseline. Turning the sign first
    // makes the rounding take in the whole of it: -193 gives 4 rows.
    metrics.fDescent = CeilPixels(-size.descender);
    metrics.fLineHeight = CeilPixels(size.height);
    return metrics;
}

bool tFontRasterizer::mHasGlyph(char32_t character) const
{
    return fImpl->fFace && FT_Get_Char_Index(fImpl->fFace, character) != 0;
}

std::optional<tRenderedGlyph> tFontRasterizer::mRender(char32_t character, tGlyphMode mode)
{
    if (!fImpl->fFace || !fImpl->fSized) {
        tlFontRasterError = "No font file is open at a size";
        return std::nullopt;
    }
    // Index 0 is the face's missing-glyph shape, so an unmapped character is rendered, not
    // refused.
    const FT_UInt index = FT_Get_Char_Index(fImpl->fFace, character);
    const FT_Int32 target = mode == tGlyphMode::kOneBit ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    // Embedded bitmaps are left out because the slant below works only on outlines.
    if (const FT_Error error = FT_Load_Glyph(fImpl->fFace, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | target)) {
        FontRasterFail("Could not load the glyph of character " + std::to_string(static_cast<uint32_t>(character)),
                       error);
        return std::nullopt;
    }
    FT_GlyphSlot slot = fImpl->fFace->glyph;
    // Loading refills the slot, so these changes act on this glyph once and do not add up over
    // calls.
    if (fImpl->fEmbolden)
        FT_GlyphSlot_Embolden(slot);
    if (fImpl->fSlant)
        FT_GlyphSlot_Oblique(slot);
    const FT_Render_Mode renderMode = mode == tGlyphMode::kOneBit ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
    if (const FT_Error error = FT_Render_Glyph(slot, renderMode)) {
        FontRasterFail("Could not render the glyph of character " + std::to_string(static_cast<uint32_t>(character)),
                       error);
        return std::nullopt;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pitch < 0) {
        tlFontRasterError = "The font library gave rows bottom first";
        return std::nullopt;
    }
    tRenderedGlyph glyph;
    // Rounded to the nearest pixel: 605 units (9.45 pixels) give 9, 610 units (9.53) give 10.
    glyph.fAdvance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    glyph.fLeft = slot->bitmap_left;
    glyph.fTop = slot->bitmap_top;
    glyph.fWidth = static_cast<int32_t>(bitmap.width);
    glyph.fRows = static_cast<int32_t>(bitmap.rows);
    glyph.fCoverage.assign(static_cast<size_t>(glyph.fWidth) * static_cast<size_t>(glyph.fRows), 0);
    for (int32_t row = 0; row < glyph.fRows; ++row) {
        // Source rows are pitch bytes apart and may be padded; in the result they are fWidth
        // apart.
        const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target = glyph.fCoverage.data() + static_cast<size_t>(row) * static_cast<size_t>(glyph.fWidth);
        for (int32_t x = 0; x < glyph.fWidth; ++x) {
            // Eight pixels share a byte, the leftmost in the highest bit: x = 10 reads byte 1 with
            // mask 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                target[x] = (source[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
            else if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
                target[x] = source[x];
            else {
                tlFontRasterError = "The font library gave an unexpected pixel mode";
                return std::nullopt;
            }
        }
    }
    return glyph;
}

std::string FontRasterErrorText()
{
    return tlFontRasterError;
}

}  // namespace nPlatform

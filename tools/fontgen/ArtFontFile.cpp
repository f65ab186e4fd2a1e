/*
 * Serialises a cast font in two passes over the 256 glyphs. The first pass checks each glyph
 * against the ranges the file can hold and sums the widths into start columns. The second writes
 * the header, the tables and a zeroed bitmap, then sets the ink bits at those columns. No byte is
 * built before the checks are done.
 */
#include "tools/fontgen/ArtFontFile.h"

#include "tools/common/ByteWriter.h"
#include "tools/common/ToolSupport.h"

namespace nFontGen {

std::vector<uint8_t> WriteArtFont(const tArtFontFile& font)
{
    uint32_t columns = 0;
    // One entry more than there are glyphs, so that glyph c spans starts[c] to starts[c + 1] even
    // for the last one. Widths 3, 0 and 5 give starts 0, 3, 3, 8.
    std::array<uint16_t, 257> starts{};
    for (size_t c = 0; c < font.fGlyphs.size(); ++c) {
        const tArtGlyph& g = font.fGlyphs[c];
        if (g.fAdvance < 0 || g.fAdvance > 255)
            nTools::Fail("character " + std::to_string(c) + ": an advance of 0 to 255");
        if (g.fBearing < -128 || g.fBearing > 127)
            nTools::Fail("character " + std::to_string(c) + ": a bearing of -128 to 127");
        if (g.fWidth < 0 || g.fInk.size() != static_cast<size_t>(g.fWidth) * font.fHeight)
            nTools::Fail("character " + std::to_string(c) + ": the ink is not width × height");
        starts[c] = static_cast<uint16_t>(columns);
        columns += static_cast<uint32_t>(g.fWidth);
        // Checked after every glyph, so the next start still fits its 16 bits when it is cast.
        if (columns > 0xFFFF)
            nTools::Fail("the glyphs are wider than 65535 columns together");
    }
    starts[256] = static_cast<uint16_t>(columns);
    const uint32_t bytesPerRow = (columns + 7) / 8;

    std::vector<uint8_t> out;
    for (uint32_t value : {0u, font.fWidestCount, 0u, 0u, bytesPerRow, font.fHeight, font.fAscent, font.fLineSpacing})
        nTools::Append<uint32_t>(out, value);
    for (const tArtGlyph& g : font.fGlyphs)
        nTools::Append<uint8_t>(out, static_cast<uint8_t>(g.fAdvance));
    for (const tArtGlyph& g : font.fGlyphs)
        nTools::Append<int8_t>(out, static_cast<int8_t>(g.fBearing));
    for (uint16_t start : starts)
        nTools::Append<uint16_t>(out, start);
    // The bitmap starts at byte 1058: 32 of header, 256 advances, 256 bearings and 514 of start
    // columns.
    const size_t bitmap = out.size();
    out.resize(bitmap + static_cast<size_t>(bytesPerRow) * font.fHeight, 0);
    for (size_t c = 0; c < font.fGlyphs.size(); ++c) {
        const tArtGlyph& g = font.fGlyphs[c];
        for (uint32_t y = 0; y < font.fHeight; ++y) {
            for (int32_t x = 0; x < g.fWidth; ++x) {
                if (g.fInk[static_cast<size_t>(y) * g.fWidth + x] == 0)
                    continue;
                const uint32_t column = starts[c] + static_cast<uint32_t>(x);
                // OR is needed because neighbouring glyphs can share a byte. Column 10 is bit 0x20
                // of byte 1 in its row.
                out[bitmap + static_cast<size_t>(y) * bytesPerRow + column / 8] |=
                    static_cast<uint8_t>(0x80 >> (column % 8));
            }
        }
    }
    return out;
}

bool IsArtFontName(const std::string& name)
{
    // The length is tested first, which makes name[3] a valid index and leaves it as the one free
    // character.
    return name.size() == 8 && name.starts_with("fnt") && name[3] >= 'A' && name[3] <= 'K' && name.ends_with(".art");
}

}  // namespace nFontGen

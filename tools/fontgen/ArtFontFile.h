#pragma once
// The cast font ("fntA.art" to "fntK.art") that fontgen writes, built field by field
// (little-endian): u32 0; u32 character count for the widest-character query (256);
// two u32 0; u32 bytes per bitmap row; u32 glyph height; u32 ascent; u32 line spacing;
// 256 u8 advances; 256 i8 bearings; 257 u16 start columns; then the bitmap: glyph-height
// rows of bytes-per-row bytes, the glyphs side by side in code order, most significant
// bit first, 1 = ink. The framework's cast-font reader is its reader.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nFontGen {

struct tArtGlyph {
    int32_t fAdvance = 0;       // 0 to 255
    int32_t fBearing = 0;       // -128 to 127: added to the pen where the glyph is drawn
    int32_t fWidth = 0;         // columns of the glyph in the bitmap
    std::vector<uint8_t> fInk;  // height × width, rows top first, non-zero = ink
};

struct tArtFontFile {
    uint32_t fWidestCount = 256;
    uint32_t fHeight = 0;
    uint32_t fAscent = 0;
    uint32_t fLineSpacing = 0;
    std::array<tArtGlyph, 256> fGlyphs;
};

// Fails (nTools::Fail) on a value the format cannot hold.
std::vector<uint8_t> WriteArtFont(const tArtFontFile& font);

// Whether a file name is one the framework loads: "fnt" + 'A' to 'K' + ".art".
bool IsArtFontName(const std::string& name);

}  // namespace nFontGen

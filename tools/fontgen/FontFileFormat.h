#pragma once
// The two font files fontgen writes, built and read back field by field (little-endian):
//
// Glyph font ("FONT"): a 32-byte header (magic, name offset, type, key, first and last
// character as 16-bit numbers, height, baseline, 4 unused bytes), one 32-bit file offset
// per character, then per character a record: 16-bit tag (the character code here),
// 32-bit width (also the advance), 32-bit bitmap size, 4 unused bytes, and height rows
// of ((width + 31) / 32) × 4 bytes, most significant bit first, 1 = ink. Types 2 and 3
// carry a name at the name offset: 32 bytes of up to 16 16-bit characters, or a 32-bit
// count and that many 16-bit characters.
//
// Bitmap font (.bft): line height, extra metric (here the baseline) and glyph count,
// then per code from 0 x offset, y offset from the line's top, advance, width, height
// (all signed 32-bit) and width × height coverage bytes.
//
// The readers check every count and offset against the bytes there are; they serve
// the tools' dumps and tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nFontGen {

struct tGlyphBits {
    uint16_t fTag = 0;
    int32_t fWidth = 0;
    std::vector<uint8_t> fBitmap;  // height × stride bytes
};

struct tGlyphFontFile {
    uint32_t fType = 1;
    uint32_t fKey = 0;
    uint16_t fFirst = 0;
    uint16_t fLast = 0;
    uint32_t fHeight = 0;
    uint32_t fBaseline = 0;
    std::u16string fName;
    std::vector<tGlyphBits> fGlyphs;  // first to last

    // Bytes per row of a glyph of that width.
    static uint32_t Stride(int32_t width) { return static_cast<uint32_t>((width + 31) / 32) * 4; }
    // Whether the pixel of a glyph is ink.
    bool mInk(const tGlyphBits& glyph, int32_t x, int32_t y) const;
};

struct tBitmapGlyphRecord {
    int32_t fOffsetX = 0;
    int32_t fOffsetY = 0;
    int32_t fAdvance = 0;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    std::vector<uint8_t> fCoverage;
};

struct tBitmapFontFile {
    int32_t fLineHeight = 0;
    int32_t fExtraMetric = 0;
    std::vector<tBitmapGlyphRecord> fGlyphs;  // by code from 0
};

std::vector<uint8_t> WriteGlyphFont(const tGlyphFontFile& font);
std::vector<uint8_t> WriteBitmapFont(const tBitmapFontFile& font);

// Null with why in error when the bytes are no such file.
std::optional<tGlyphFontFile> ReadGlyphFont(const std::vector<uint8_t>& bytes, std::string& error);
std::optional<tBitmapFontFile> ReadBitmapFont(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace nFontGen

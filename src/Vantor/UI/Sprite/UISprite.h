#pragma once
// The UI sprite: a 20-byte little-endian header and pixel data in one of six layouts.
//
//   offset  type  field
//   0       i16   width          2   i16  height (also the row-table entries)
//   4       i16   hot spot x     6   i16  hot spot y
//   8       i16   (not read)     10  i16  bits per pixel: 8, 16 or 32
//   12      i16   opacity 0..255 of run-length sprites
//   14      i16   encoding: 0 raw, 1 raw with transparency, 2 run-length
//   16      u32   bytes after the header
//
// Layouts after the header:
//   8 raw      512-byte palette of RGB555 u16, then width x height index bytes; with
//              encoding 1 index 0 is transparent
//   16 raw     width x height RGB555 u16; with encoding 1 values >= 0x8000 are transparent
//   8 runs     the palette; a row table of height u32 byte offsets counted from the end
//              of the table; the run bytes
//   16 runs    a row table of height u32 offsets in 16-bit words counted from the end of
//              the table; the run words
//   32 runs    a row table of height x 4 u32 byte offsets (red, green, blue, weight
//              streams of each row) counted from the end of the table; the stream bytes
//   32 raw     not drawn
//
// 8-bit runs: a control byte, count in bits 0-5 (1..63), 0x40 repeat (one value byte
// for the run), 0x80 transparent (always with 0x40, no value byte); otherwise count
// value bytes. 16-bit runs: the same in words, count in bits 0-13, 0x4000 repeat,
// 0x8000 transparent. 32-bit streams: 8-bit runs of byte values; only the weight
// stream has transparent runs; colour streams advance only for drawn pixels.
//
// Sprites come from cast files. ValidateSprite checks one once, before its first use:
// the header, the byte count against the layout and the item's size, every row table
// entry, and every run and stream that drawing or hit testing can read (each row is
// walked as the drawer walks it, until the sprite's width is covered or, for a row
// that covers less, the data ends between two runs; the drawer stops there too). A
// sprite it accepts can be drawn and hit-tested without per-pixel checks.
#include "platform/LittleEndian.h"

#include <cstddef>
#include <cstdint>

namespace nUISprite {
inline constexpr size_t kHeaderSize = 20;
inline constexpr size_t kPaletteSize = 512;
inline constexpr int16_t kRaw = 0;
inline constexpr int16_t kRawTransparent = 1;
inline constexpr int16_t kRunLength = 2;
}  // namespace nUISprite

struct tUISpriteHeader {
    int16_t fWidth = 0;
    int16_t fHeight = 0;
    int16_t fHotX = 0;
    int16_t fHotY = 0;
    int16_t fUnused = 0;
    int16_t fBitsPerPixel = 0;
    int16_t fOpacity = 0;
    int16_t fEncoding = 0;
    uint32_t fDataBytes = 0;

    static tUISpriteHeader Read(const uint8_t* sprite)
    {
        using nPlatform::GetLittleEndian;
        tUISpriteHeader h;
        h.fWidth = GetLittleEndian<int16_t>(sprite + 0);
        h.fHeight = GetLittleEndian<int16_t>(sprite + 2);
        h.fHotX = GetLittleEndian<int16_t>(sprite + 4);
        h.fHotY = GetLittleEndian<int16_t>(sprite + 6);
        h.fUnused = GetLittleEndian<int16_t>(sprite + 8);
        h.fBitsPerPixel = GetLittleEndian<int16_t>(sprite + 10);
        h.fOpacity = GetLittleEndian<int16_t>(sprite + 12);
        h.fEncoding = GetLittleEndian<int16_t>(sprite + 14);
        h.fDataBytes = GetLittleEndian<uint32_t>(sprite + 16);
        return h;
    }
};

enum class tSpriteCheck : uint8_t {
    kGood,
    kTooShort,          // the item is shorter than the header or the byte count says
    kBadHeader,         // negative size, unknown depth, encoding or opacity
    kBytesBelowLayout,  // the byte count cannot hold the layout's fixed parts
    kRowOutside,        // a row or stream offset lies past the data
    kRunOutside,        // a run or its values lie past the data
    kBadRun,            // a run of count 0, or flags the layout does not know
};

const char* SpriteCheckText(tSpriteCheck check);

// Checks the sprite of size bytes as the header says.
tSpriteCheck CheckSprite(const void* sprite, size_t size);
inline bool ValidateSprite(const void* sprite, size_t size)
{
    return CheckSprite(sprite, size) == tSpriteCheck::kGood;
}

/*
 * Decides whether a block of bytes can be read as a sprite before it is drawn. CheckSprite judges
 * the header first, then the byte count against the fixed parts of the layout, and only then the
 * row offsets and the runs behind them, so each step relies on bounds the earlier ones set. One
 * walker serves the three run formats, steered by a small table of masks. The first failure ends
 * the check and is returned; no state is kept between calls.
 */
#include "Vantor/UI/Sprite/UISprite.h"

#include <algorithm>

namespace {

using nPlatform::GetLittleEndian;

struct tRunLayout {
    uint32_t fUnit;  // bytes of a control or value
    uint32_t fCountMask;
    uint32_t fRepeat;
    uint32_t fTransparent;  // 0: the stream has no transparent runs
};

// A control byte of 0x42 has the repeat flag and count 2, and 0xC1 has both flags and skips one
// pixel.
constexpr tRunLayout kByteRuns{1, 0x3F, 0x40, 0x80};
constexpr tRunLayout kWordRuns{2, 0x3FFF, 0x4000, 0x8000};
// The 0 does two things in WalkRuns: bit 0x80 becomes an unknown flag, and data that ends early is
// refused instead of ending the row.
constexpr tRunLayout kColourStream{1, 0x3F, 0x40, 0};

uint32_t ReadUnit(const uint8_t* p, uint32_t unit)
{
    return unit == 1 ? *p : GetLittleEndian<uint16_t>(p);
}

// Walks runs from data + at (bytes) until pixels are covered, every byte inside
// [data, data + size); runs with transparent runs (rows, weight streams) may also end
// with the data. drawn counts the pixels of runs that are not transparent, of the
// first `pixels` only.
tSpriteCheck WalkRuns(const uint8_t* data, size_t size, size_t at, const tRunLayout& layout, int64_t pixels,
                      int64_t* drawn)
{
    // The caller must pass at <= size, otherwise size - at below would wrap around; CheckSprite
    // compares each offset before it walks.
    int64_t x = 0;
    while (x < pixels) {
        // A row may cover less than the width: the data may end between two runs.
        if (at == size && layout.fTransparent != 0)
            return tSpriteCheck::kGood;
        // A 16-bit stream with a single odd byte left ends here, because half a control word
        // cannot be read.
        if (at + layout.fUnit > size)
            return tSpriteCheck::kRunOutside;
        const uint32_t control = ReadUnit(data + at, layout.fUnit);
        at += layout.fUnit;
        const int64_t count = control & layout.fCountMask;
        const bool repeat = (control & layout.fRepeat) != 0;
        const uint32_t knownBits = layout.fCountMask | layout.fRepeat | layout.fTransparent;
        // A run of count 0 would use up data without covering a pixel.
        if (count == 0 || (control & ~knownBits) != 0)
            return tSpriteCheck::kBadRun;
        if (layout.fTransparent != 0 && (control & layout.fTransparent) != 0) {
            if (!repeat)  // a transparent run is written with both flags
                return tSpriteCheck::kBadRun;
            x += count;
            continue;
        }
        // A repeat stores one value whatever its count, a literal one per pixel: in words, a
        // literal of 3 takes 6 bytes and a repeat of 3 takes 2.
        const size_t valueBytes = (repeat ? 1 : static_cast<size_t>(count)) * layout.fUnit;
        if (valueBytes > size - at)
            return tSpriteCheck::kRunOutside;
        at += valueBytes;
        // The last run may reach past the width. With 4 pixels, a transparent run of 1 and a
        // literal of 5, only 3 are added.
        if (drawn != nullptr)
            *drawn += std::min(count, pixels - x);
        x += count;
    }
    return tSpriteCheck::kGood;
}

}  // namespace

const char* SpriteCheckText(tSpriteCheck check)
{
    switch (check) {
    case tSpriteCheck::kGood:
        return "good";
    case tSpriteCheck::kTooShort:
        return "the item is shorter than the sprite's header or byte count";
    case tSpriteCheck::kBadHeader:
        return "the sprite header has an unknown size, depth, encoding or opacity";
    case tSpriteCheck::kBytesBelowLayout:
        return "the sprite's byte count is below its layout";
    case tSpriteCheck::kRowOutside:
        return "a sprite row offset lies past the sprite's data";
    case tSpriteCheck::kRunOutside:
        return "a sprite run lies past the sprite's data";
    case tSpriteCheck::kBadRun:
        return "a sprite run has count 0 or unknown flags";
    }
    // Reached only by a value that is none of the enumerators.
    return "unknown";
}

tSpriteCheck CheckSprite(const void* sprite, size_t size)
{
    if (sprite == nullptr || size < nUISprite::kHeaderSize)
        return tSpriteCheck::kTooShort;
    const auto* bytes = static_cast<const uint8_t*>(sprite);
    const tUISpriteHeader h = tUISpriteHeader::Read(bytes);
    // Must come before the casts to unsigned below, where -1 would turn into a huge count.
    if (h.fWidth < 0 || h.fHeight < 0)
        return tSpriteCheck::kBadHeader;
    if (h.fBitsPerPixel != 8 && h.fBitsPerPixel != 16 && h.fBitsPerPixel != 32)
        return tSpriteCheck::kBadHeader;
    if (h.fEncoding != nUISprite::kRaw && h.fEncoding != nUISprite::kRawTransparent &&
        h.fEncoding != nUISprite::kRunLength)
        return tSpriteCheck::kBadHeader;
    if (h.fEncoding == nUISprite::kRunLength && (h.fOpacity < 0 || h.fOpacity > 255))
        return tSpriteCheck::kBadHeader;
    // The subtraction cannot wrap, since size was compared with the header size above. Bytes
    // beyond the stated count are accepted, but all later limits use the count.
    if (h.fDataBytes > size - nUISprite::kHeaderSize)
        return tSpriteCheck::kTooShort;

    const uint8_t* data = bytes + nUISprite::kHeaderSize;
    const size_t dataBytes = h.fDataBytes;
    const uint64_t pixels = static_cast<uint64_t>(h.fWidth) * static_cast<uint64_t>(h.fHeight);
    const uint64_t rows = static_cast<uint64_t>(h.fHeight);

    if (h.fEncoding != nUISprite::kRunLength) {
        uint64_t need = 0;  // 32-bit raw sprites are never read
        if (h.fBitsPerPixel == 8)
            need = nUISprite::kPaletteSize + pixels;
        else if (h.fBitsPerPixel == 16)
            need = 2 * pixels;
        return need > dataBytes ? tSpriteCheck::kBytesBelowLayout : tSpriteCheck::kGood;
    }

    if (h.fBitsPerPixel == 32) {
        const uint64_t table = 16 * rows;
        if (table > dataBytes)
            return tSpriteCheck::kBytesBelowLayout;
        const uint8_t* streams = data + table;
        const size_t streamBytes = dataBytes - table;
        for (uint64_t row = 0; row < rows; ++row) {
            uint32_t offsets[4];
            for (int s = 0; s < 4; ++s) {
                offsets[s] = GetLittleEndian<uint32_t>(data + 16 * row + 4 * s);
                // An offset equal to streamBytes passes: an empty weight stream is a row that
                // draws nothing, and its colour streams are then walked for 0 pixels.
                if (offsets[s] > streamBytes)
                    return tSpriteCheck::kRowOutside;
            }
            int64_t drawn = 0;
            // The weight stream goes first because its drawn count sets how far the three colour
            // streams are walked.
            const tSpriteCheck weight = WalkRuns(streams, streamBytes, offsets[3], kByteRuns, h.fWidth, &drawn);
            if (weight != tSpriteCheck::kGood)
                return weight;
            for (int s = 0; s < 3; ++s) {
                const tSpriteCheck colour = WalkRuns(streams, streamBytes, offsets[s], kColourStream, drawn, nullptr);
                if (colour != tSpriteCheck::kGood)
                    return colour;
            }
        }
        return tSpriteCheck::kGood;
    }

    const bool bytesPerPixel8 = h.fBitsPerPixel == 8;
    const uint64_t fixed = (bytesPerPixel8 ? nUISprite::kPaletteSize : 0) + 4 * rows;
    if (fixed > dataBytes)
        return tSpriteCheck::kBytesBelowLayout;
    const uint8_t* table = data + (bytesPerPixel8 ? nUISprite::kPaletteSize : 0);
    const uint8_t* runs = data + fixed;
    const size_t runBytes = dataBytes - fixed;
    const tRunLayout& layout = bytesPerPixel8 ? kByteRuns : kWordRuns;
    for (uint64_t row = 0; row < rows; ++row) {
        // Widened before the multiplication: a word offset of 0x80000000 doubled in 32 bits would
        // become 0 and pass.
        const uint64_t offset = uint64_t{GetLittleEndian<uint32_t>(table + 4 * row)} * layout.fUnit;
        if (offset > runBytes)
            return tSpriteCheck::kRowOutside;
        const tSpriteCheck walk = WalkRuns(runs, runBytes, offset, layout, h.fWidth, nullptr);
        if (walk != tSpriteCheck::kGood)
            return walk;
    }
    return tSpriteCheck::kGood;
}

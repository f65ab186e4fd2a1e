#pragma once
// The run-length layout of an encoded screen sprite.
//
// An image is built for one destination depth (8, 16, 24 or 32 bits per pixel). It
// starts with a row table, one 4-byte little-endian entry per row holding the byte
// offset of that row's runs from the start of the image; the rows follow, each a
// sequence of runs that covers the sprite's width exactly, left to right. The table
// keeps offsets (not addresses) so the image is position-free and its size is the
// one the encoder measured.
//
// A run is a little-endian code word, the count in its low bits and two flags above:
//   transparent (both flags): no pixels follow; the run leaves the destination alone;
//   repeat (repeat flag only): one pixel follows, drawn count times;
//   literal (no flag): count pixels follow.
//
//   depth  code word  count        repeat      transparent  pixel
//   8      1 byte     1..63        0x40        0x80         1 byte (palette index)
//   16     2 bytes    1..16383     0x4000      0x8000       2 bytes
//   24     1 byte     1..63        0x40        0x80         3 bytes, low byte first
//   32     4 bytes    1..2^30-1    0x40000000  0x80000000   4 bytes
//
// Pixels are stored as the destination surface stores them (PixelConvert.h), so drawing
// copies bytes.
#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "platform/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

enum class tSpriteRunKind : uint8_t { kTransparent, kRepeat, kLiteral };

struct tSpriteRunFormat {
    uint32_t fCodeBytes;
    uint32_t fPixelBytes;
    uint32_t fMaxCount;  // also the count's bit mask
    uint32_t fRepeatFlag;
    uint32_t fTransparentFlag;

    // The bytes a run takes.
    constexpr uint64_t mRunSize(tSpriteRunKind kind, uint64_t count) const
    {
        switch (kind) {
        case tSpriteRunKind::kTransparent:
            return fCodeBytes;
        case tSpriteRunKind::kRepeat:
            return fCodeBytes + fPixelBytes;
        case tSpriteRunKind::kLiteral:
            break;
        }
        return fCodeBytes + count * fPixelBytes;
    }
    constexpr uint32_t mCode(tSpriteRunKind kind, uint32_t count) const
    {
        switch (kind) {
        case tSpriteRunKind::kTransparent:
            return count | fRepeatFlag | fTransparentFlag;
        case tSpriteRunKind::kRepeat:
            return count | fRepeatFlag;
        case tSpriteRunKind::kLiteral:
            break;
        }
        return count;
    }
    constexpr tSpriteRunKind mKind(uint32_t code) const
    {
        if ((code & fTransparentFlag) != 0)
            return tSpriteRunKind::kTransparent;
        return (code & fRepeatFlag) != 0 ? tSpriteRunKind::kRepeat : tSpriteRunKind::kLiteral;
    }
    constexpr uint32_t mGetCode(const uint8_t* at) const
    {
        switch (fCodeBytes) {
        case 1:
            return at[0];
        case 2:
            return nPlatform::GetLittleEndian<uint16_t>(at);
        default:
            return nPlatform::GetLittleEndian<uint32_t>(at);
        }
    }
    void mPutCode(uint8_t* at, uint32_t code) const
    {
        switch (fCodeBytes) {
        case 1:
            at[0] = static_cast<uint8_t>(code);
            break;
        case 2:
            nPlatform::PutLittleEndian(at, static_cast<uint16_t>(code));
            break;
        default:
            nPlatform::PutLittleEndian(at, code);
            break;
        }
    }
    uint32_t mGetPixel(const uint8_t* at) const { return ReadPixelValue(at, fPixelBytes); }
    void mPutPixel(uint8_t* at, uint32_t pixel) const { WritePixelValue(at, fPixelBytes, pixel); }
};

inline constexpr tSpriteRunFormat kSpriteRuns8{1, 1, 0x3F, 0x40, 0x80};
inline constexpr tSpriteRunFormat kSpriteRuns16{2, 2, 0x3FFF, 0x4000, 0x8000};
inline constexpr tSpriteRunFormat kSpriteRuns24{1, 3, 0x3F, 0x40, 0x80};
inline constexpr tSpriteRunFormat kSpriteRuns32{4, 4, 0x3FFFFFFF, 0x40000000, 0x80000000};

// The layout for a destination depth; none for a depth other than 8, 16, 24 and 32.
std::optional<tSpriteRunFormat> SpriteRunFormatForDepth(uint32_t bitsPerPixel);

// One run as read back from an image.
struct tSpriteRun {
    tSpriteRunKind fKind;
    uint32_t fCount;
    std::vector<uint32_t> fPixels;  // one for a repeat, count for a literal, none when transparent

    static tSpriteRun Transparent(uint32_t count) { return {tSpriteRunKind::kTransparent, count, {}}; }
    static tSpriteRun Repeat(uint32_t count, uint32_t pixel) { return {tSpriteRunKind::kRepeat, count, {pixel}}; }
    static tSpriteRun Literal(std::vector<uint32_t> pixels)
    {
        const auto count = static_cast<uint32_t>(pixels.size());
        return {tSpriteRunKind::kLiteral, count, std::move(pixels)};
    }

    bool operator==(const tSpriteRun&) const = default;
};

// The runs of one row of an image of size bytes with rows of width pixels, checked
// against the bounds of the image: none when the row's entry or a run lies outside
// it, a count is 0, or the runs do not cover exactly width pixels.
std::optional<std::vector<tSpriteRun>> ReadSpriteRow(const uint8_t* image, size_t size, const tSpriteRunFormat& format,
                                                     uint32_t row, uint32_t width);

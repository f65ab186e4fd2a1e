#pragma once
// Test and fuzz support: BMP and PCX files built byte by byte, with the offsets of their
// header fields so that tests can damage them. Not used by the engine itself.
#include "Vantor/Base/File/ErrInfo.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace nImageFixtures {

using tBytes = std::vector<uint8_t>;
// One colour as a file stores it in a BMP (blue, green, red) or a PCX palette (red,
// green, blue) is built from this.
struct tRGB {
    uint8_t fRed = 0;
    uint8_t fGreen = 0;
    uint8_t fBlue = 0;
};

// BMP field offsets (Windows header; the OS/2 core header has 16-bit sizes from 18).
namespace nBmp {
inline constexpr uint32_t kFileSize = 2;
inline constexpr uint32_t kOffBits = 10;
inline constexpr uint32_t kHeaderSize = 14;
inline constexpr uint32_t kWidth = 18;
inline constexpr uint32_t kHeight = 22;
inline constexpr uint32_t kPlanes = 26;
inline constexpr uint32_t kBitsPerPixel = 28;
inline constexpr uint32_t kCompression = 30;
inline constexpr uint32_t kColoursUsed = 46;
inline constexpr uint32_t kInfoEnd = 54;
inline constexpr uint32_t kCoreEnd = 26;
}  // namespace nBmp

namespace nPcx {
inline constexpr uint32_t kManufacturer = 0;
inline constexpr uint32_t kVersion = 1;
inline constexpr uint32_t kEncoding = 2;
inline constexpr uint32_t kBitsPerPixel = 3;
inline constexpr uint32_t kXMin = 4;
inline constexpr uint32_t kYMin = 6;
inline constexpr uint32_t kXMax = 8;
inline constexpr uint32_t kYMax = 10;
inline constexpr uint32_t kEgaPalette = 16;
inline constexpr uint32_t kReserved = 64;
inline constexpr uint32_t kPlanes = 65;
inline constexpr uint32_t kBytesPerLine = 66;
inline constexpr uint32_t kFiller = 70;
inline constexpr uint32_t kHeaderEnd = 128;
}  // namespace nPcx

inline void Put16(tBytes& bytes, uint32_t at, uint16_t value)
{
    nPlatform::PutLittleEndian<uint16_t>(&bytes[at], value);
}
inline void Put32(tBytes& bytes, uint32_t at, uint32_t value)
{
    nPlatform::PutLittleEndian<uint32_t>(&bytes[at], value);
}

// Bytes per stored BMP row: padded to 4 bytes.
inline uint32_t StoredPitch(int32_t width, uint32_t bitsPerPixel)
{
    return static_cast<uint32_t>((int64_t{width} * bitsPerPixel + 31) / 32 * 4);
}

struct tBmpSpec {
    int32_t fWidth = 3;
    int32_t fHeight = 2;  // negative: top row first
    uint16_t fBitsPerPixel = 8;
    uint32_t fCompression = 0;
    uint32_t fColoursUsed = 0;
    bool fCoreHeader = false;    // the OS/2 12-byte header (width and height 16-bit)
    uint32_t fHeaderSize = 40;   // of a Windows header; later forms are longer
    bool fZeroOffBits = false;   // leave bfOffBits 0 (the data follows the palette)
    std::vector<tRGB> fPalette;  // when empty up to 8 bits: Ramp of the colours the header gives
    tBytes fPixels;              // as stored; when empty, a pattern of StoredPitch × |height| bytes
};

// The pattern a spec without pixels gets: byte i is i * 7 + 1.
inline tBytes PatternPixels(const tBmpSpec& spec)
{
    const int64_t rows = spec.fHeight < 0 ? -int64_t{spec.fHeight} : spec.fHeight;
    tBytes pixels(static_cast<size_t>(StoredPitch(spec.fWidth, spec.fBitsPerPixel) * rows));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint8_t>(i * 7 + 1);
    return pixels;
}

inline std::vector<tRGB> Ramp(uint32_t count);

inline tBytes BuildBmp(const tBmpSpec& given)
{
    tBmpSpec spec = given;
    if (spec.fPalette.empty() && spec.fBitsPerPixel <= 8)
        spec.fPalette = Ramp(spec.fColoursUsed ? spec.fColoursUsed : 1u << spec.fBitsPerPixel);
    const uint32_t headerSize = spec.fCoreHeader ? 12 : spec.fHeaderSize;
    const uint32_t entrySize = spec.fCoreHeader ? 3 : 4;
    const uint32_t paletteAt = nBmp::kHeaderSize + headerSize;
    const uint32_t dataAt = paletteAt + static_cast<uint32_t>(spec.fPalette.size()) * entrySize;
    const tBytes pixels = spec.fPixels.empty() ? PatternPixels(spec) : spec.fPixels;
    tBytes bytes(dataAt, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, nBmp::kOffBits, spec.fZeroOffBits ? 0 : dataAt);
    Put32(bytes, nBmp::kHeaderSize, headerSize);
    if (spec.fCoreHeader) {
        Put16(bytes, 18, static_cast<uint16_t>(spec.fWidth));
        Put16(bytes, 20, static_cast<uint16_t>(spec.fHeight));
        Put16(bytes, 22, 1);
        Put16(bytes, 24, spec.fBitsPerPixel);
    } else {
        Put32(bytes, nBmp::kWidth, static_cast<uint32_t>(spec.fWidth));
        Put32(bytes, nBmp::kHeight, static_cast<uint32_t>(spec.fHeight));
        Put16(bytes, nBmp::kPlanes, 1);
        Put16(bytes, nBmp::kBitsPerPixel, spec.fBitsPerPixel);
        Put32(bytes, nBmp::kCompression, spec.fCompression);
        Put32(bytes, nBmp::kColoursUsed, spec.fColoursUsed);
    }
    uint32_t at = paletteAt;
    for (const tRGB& colour : spec.fPalette) {
        bytes[at] = colour.fBlue;
        bytes[at + 1] = colour.fGreen;
        bytes[at + 2] = colour.fRed;
        if (!spec.fCoreHeader)
            bytes[at + 3] = 0xEE;  // the reserved byte, which the reader clears
        at += entrySize;
    }
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    Put32(bytes, nBmp::kFileSize, static_cast<uint32_t>(bytes.size()));
    return bytes;
}

// A palette of count distinct colours: entry i is (i, 255 - i, i * 3).
inline std::vector<tRGB> Ramp(uint32_t count)
{
    std::vector<tRGB> palette(count);
    for (uint32_t i = 0; i < count; ++i)
        palette[i] = tRGB{static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 3)};
    return palette;
}

// Run-length encoding of values: equal neighbours become runs of at most 63, a lone
// value below 0xC0 stands for itself.
inline tBytes EncodePcx(const tBytes& values)
{
    tBytes out;
    for (size_t i = 0; i < values.size();) {
        size_t run = 1;
        while (i + run < values.size() && values[i + run] == values[i] && run < 63)
            ++run;
        if (run == 1 && values[i] < 0xC0) {
            out.push_back(values[i]);
        } else {
            out.push_back(static_cast<uint8_t>(0xC0 | run));
            out.push_back(values[i]);
        }
        i += run;
    }
    return out;
}

struct tPcxSpec {
    int32_t fWidth = 4;
    int32_t fHeight = 2;
    uint8_t fPlanes = 1;
    tBytes fData;              // the encoded rows
    bool fWithPalette = true;  // a marker and 768 palette bytes end the file
    uint8_t fPaletteMarker = 12;
    std::vector<tRGB> fPalette;  // up to 256; the rest black
};

inline tBytes BuildPcx(const tPcxSpec& spec)
{
    tBytes bytes(nPcx::kHeaderEnd, 0);
    bytes[nPcx::kManufacturer] = 10;
    bytes[nPcx::kVersion] = 5;
    bytes[nPcx::kEncoding] = 1;
    bytes[nPcx::kBitsPerPixel] = 8;
    Put16(bytes, nPcx::kXMin, 10);
    Put16(bytes, nPcx::kYMin, 20);
    Put16(bytes, nPcx::kXMax, static_cast<uint16_t>(10 + spec.fWidth - 1));
    Put16(bytes, nPcx::kYMax, static_cast<uint16_t>(20 + spec.fHeight - 1));
    bytes[nPcx::kPlanes] = spec.fPlanes;
    Put16(bytes, nPcx::kBytesPerLine, static_cast<uint16_t>(spec.fWidth + (spec.fWidth & 1)));
    bytes.insert(bytes.end(), spec.fData.begin(), spec.fData.end());
    if (spec.fWithPalette) {
        bytes.push_back(spec.fPaletteMarker);
        for (uint32_t i = 0; i < 256; ++i) {
            const tRGB colour = i < spec.fPalette.size() ? spec.fPalette[i] : tRGB{};
            bytes.push_back(colour.fRed);
            bytes.push_back(colour.fGreen);
            bytes.push_back(colour.fBlue);
        }
    }
    return bytes;
}

// The location text of a loader error at line.
inline std::string LocationOf(int32_t line)
{
    char text[64];
    std::snprintf(text, sizeof text, "Line: %5d, Module: common\\texBmp\n", static_cast<int>(line));
    return text;
}

// The tErrInfo that call throws, or none.
template <class tCall>
std::optional<tErrInfo> Caught(tCall&& call)
{
    try {
        call();
    } catch (const tErrInfo& info) {
        return info;
    }
    return std::nullopt;
}

}  // namespace nImageFixtures

/*
 * Turns a description of a cursor into the bytes of a .cur file and puts them where the engine
 * looks for files. BuildCursor lays out the 6-byte file header, one 16-byte directory entry, the
 * 40-byte bitmap header, the palette, the colour rows and the mask rows. Header fields are written
 * as the spec gives them, even where they contradict the data that follows.
 */
#pragma once
// Test support for the cursor manager: Windows cursor files built field by field (so a
// test can damage any of them), and a temporary folder as the engine's file root.
#include "Vantor/Base/File/BasicFileCRT.h"
#include "Vantor/Base/File/FileTestSupport.h"
#include "platform/testing/FolderTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nCursorTest {

struct tCurSpec {
    // Far from a usable size, so a test can still write zero or an ordinary negative size as
    // damage.
    static constexpr int32_t kDefault = INT32_MIN;

    uint16_t fType = 2;
    uint16_t fCount = 1;
    int32_t fWidth = 4;
    int32_t fHeight = 4;
    uint16_t fHotX = 1;
    uint16_t fHotY = 2;
    int32_t fInfoWidth = kDefault;   // kDefault: the width
    int32_t fInfoHeight = kDefault;  // kDefault: twice the height
    uint16_t fBitCount = 8;
    uint32_t fCompression = 0;
    uint32_t fColoursUsed = 4;
    // 6 + 16: the bitmap header follows directly on the single directory entry.
    uint32_t fOffset = 22;
    // 0xRRGGBB entries written (as many as the test wants, whatever fColoursUsed says).
    std::vector<uint32_t> fPalette{0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    // Indices and transparency, rows top first; empty: index (x + y) % 4, nothing
    // transparent.
    std::vector<uint8_t> fPixels;
    std::vector<uint8_t> fMask;
};

// Rows of 8-bit pixels are padded to 4 bytes: width 4 gives 4, width 5 gives 8.
inline uint32_t ImageRow(int32_t width)
{
    return (static_cast<uint32_t>(width) * 8 + 31) / 32 * 4;
}
// One bit a pixel, padded likewise: width 32 gives 4 bytes, width 33 gives 8.
inline uint32_t MaskRow(int32_t width)
{
    return (static_cast<uint32_t>(width) + 31) / 32 * 4;
}

// Low byte first: 0x1234 in 2 bytes goes out as 0x34, 0x12. Bits that do not fit are dropped.
inline void Put(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline uint8_t PixelOf(const tCurSpec& spec, int32_t x, int32_t y)
{
    return spec.fPixels.empty() ? static_cast<uint8_t>((x + y) % 4)
                                : spec.fPixels[static_cast<size_t>(y) * static_cast<size_t>(spec.fWidth) + x];
}
inline bool MaskedOf(const tCurSpec& spec, int32_t x, int32_t y)
{
    return !spec.fMask.empty() && spec.fMask[static_cast<size_t>(y) * static_cast<size_t>(spec.fWidth) + x] != 0;
}

inline std::vector<uint8_t> BuildCursor(const tCurSpec& spec)
{
    std::vector<uint8_t> out;
    Put(out, 0, 2);
    Put(out, spec.fType, 2);
    Put(out, spec.fCount, 2);
    Put(out, static_cast<uint8_t>(spec.fWidth), 1);
    Put(out, static_cast<uint8_t>(spec.fHeight), 1);
    Put(out, 0, 1);
    Put(out, 0, 1);
    Put(out, spec.fHotX, 2);
    Put(out, spec.fHotY, 2);
    const uint32_t rows = static_cast<uint32_t>(spec.fHeight);
    // With the defaults this is 40 + 4 * 4 + (4 + 4) * 4 = 88 bytes.
    const uint32_t image =
        40 + 4 * static_cast<uint32_t>(spec.fPalette.size()) + (ImageRow(spec.fWidth) + MaskRow(spec.fWidth)) * rows;
    Put(out, image, 4);
    Put(out, spec.fOffset, 4);
    // A larger offset is reached by zero padding. One below 22, or from 4096 up, is only a false
    // field, so a huge value does not make a huge file.
    while (out.size() < spec.fOffset && spec.fOffset < 4096)
        out.push_back(0);
    Put(out, 40, 4);
    Put(out, static_cast<uint32_t>(spec.fInfoWidth == tCurSpec::kDefault ? spec.fWidth : spec.fInfoWidth), 4);
    // The bitmap header counts colour rows and mask rows together, hence twice the height.
    Put(out, static_cast<uint32_t>(spec.fInfoHeight == tCurSpec::kDefault ? 2 * spec.fHeight : spec.fInfoHeight), 4);
    Put(out, 1, 2);
    Put(out, spec.fBitCount, 2);
    Put(out, spec.fCompression, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, 0, 4);
    Put(out, spec.fColoursUsed, 4);
    Put(out, 0, 4);
    // Palette entries are stored blue, green, red and a zero byte.
    for (const uint32_t colour : spec.fPalette) {
        Put(out, colour & 0xFF, 1);
        Put(out, (colour >> 8) & 0xFF, 1);
        Put(out, (colour >> 16) & 0xFF, 1);
        Put(out, 0, 1);
    }
    // Bottom row first, as bitmaps with a positive height are stored.
    for (int32_t y = spec.fHeight - 1; y >= 0; --y) {
        for (uint32_t x = 0; x < ImageRow(spec.fWidth); ++x)
            out.push_back(static_cast<int32_t>(x) < spec.fWidth ? PixelOf(spec, static_cast<int32_t>(x), y) : 0);
    }
    for (int32_t y = spec.fHeight - 1; y >= 0; --y) {
        std::vector<uint8_t> row(MaskRow(spec.fWidth), 0);
        for (int32_t x = 0; x < spec.fWidth; ++x) {
            // The leftmost pixel is the highest bit: x = 9 sets 0x40 in byte 1.
            if (MaskedOf(spec, x, y))
                row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// A temporary folder that is the engine's file root while the object lives.
class tCursorFolder {
public:
    tCursorFolder() { SetCRTFileRootForTesting(fTemp.Path()); }
    void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const
    {
        nTestFiles::WriteBytes(fTemp / relative, bytes);
    }
    void WriteText(const std::string& relative, const std::string& text) const
    {
        nTestFiles::WriteText(fTemp / relative, text);
    }
    std::string operator/(const std::string& relative) const { return fTemp / relative; }

private:
    nPlatform::tTestFolder fTemp;
};

}  // namespace nCursorTest

// The PCX readers of tTexBmp: the 128-byte header (version 5, run-length encoded, 8 bits
// in one or three planes), the rows and the 256-colour palette at the file's end.
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/common/TexBmpRead.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/MemAlloc.h"
#include "platform/LittleEndian.h"

#include <cstdint>

using nPlatform::GetLittleEndian;
using nTexBmpError::Throw;
using nTexBmpRead::ReadByte;
using nTexBmpRead::ReadExact;
using nTexBmpRead::SeekTo;
using nTexBmpRead::WidenTriples;

namespace {

constexpr uint32_t kEgaPaletteSize = 48;
constexpr uint32_t kFillerSize = 58;
// The palette's marker byte and its 256 triples end the file.
constexpr uint32_t kVgaPaletteBytes = 768;
// 769 bytes, counted back from the end of the file to find the marker.
constexpr uint32_t kPaletteTail = kVgaPaletteBytes + 1;
constexpr uint8_t kPaletteMarker = 12;
constexpr uint32_t kVgaColours = 256;

uint16_t Read16(tBasicFile& file)
{
    uint8_t bytes[2];
    ReadExact(file, bytes, 2, nTexBmpError::kPcxByteShort);
    return GetLittleEndian<uint16_t>(bytes);
}

}  // namespace

// Consumes all 128 bytes in file order before judging any, so a truncated header is reported as a
// short read even when its first fields are wrong too. The fields are set only after the format
// checks, and mSetSizes may still throw after that.
void tTexBmp::mReadPcxHeader(tBasicFile& file)
{
    const nTexBmpError::tSite& byteShort = nTexBmpError::kPcxByteShort;
    const uint8_t manufacturer = ReadByte(file, byteShort);
    const uint8_t version = ReadByte(file, byteShort);
    const uint8_t encoding = ReadByte(file, byteShort);
    const uint8_t bitsPerPixel = ReadByte(file, byteShort);
    const uint16_t xMin = Read16(file);
    const uint16_t yMin = Read16(file);
    const uint16_t xMax = Read16(file);
    const uint16_t yMax = Read16(file);
    Read16(file);  // horizontal resolution
    Read16(file);  // vertical resolution
    uint8_t egaPalette[kEgaPaletteSize];
    ReadExact(file, egaPalette, kEgaPaletteSize, nTexBmpError::kPcxPaletteShort);
    ReadByte(file, byteShort);  // reserved
    const uint8_t planes = ReadByte(file, byteShort);
    const uint16_t bytesPerLine = Read16(file);
    Read16(file);  // palette type
    uint8_t filler[kFillerSize];
    ReadExact(file, filler, kFillerSize, nTexBmpError::kPcxFillerShort);

    if (manufacturer != 10)
        Throw(nTexBmpError::kPcxManufacturer);
    if (version != 5)
        Throw(nTexBmpError::kPcxVersion);
    if (encoding != 1)
        Throw(nTexBmpError::kPcxEncoding);
    if (bitsPerPixel != 8)
        Throw(nTexBmpError::kPcxBitsPerPixel);
    if (planes != 1 && planes != 3)
        Throw(nTexBmpError::kPcxPlanes);
    // Both bounds belong to the image: 0 to 7 is 8 pixels. Widening to signed 32 bits first lets a
    // maximum below the minimum come out below 1 instead of wrapping.
    const int32_t width = int32_t{xMax} - int32_t{xMin} + 1;
    if (width < 1)
        Throw(nTexBmpError::kPcxWidth);
    const int32_t height = int32_t{yMax} - int32_t{yMin} + 1;
    if (height < 1)
        Throw(nTexBmpError::kPcxHeight);

    fKind = kKindPcx;
    // The depth of the decoded pixels, 8 or 24, not of one plane; mSetSizes below derives the
    // pitch from it.
    fBitsPerPixel = 8 * planes;
    fPlanes = planes;
    fBytesPerLine = bytesPerLine;
    fWidth = width;
    fHeight = height;
    mSetSizes(nTexBmpError::kPcxSize);
    fBottomUp = 0;
    // Must be taken before the palette search below moves the file position away from the first
    // row.
    fDataOffset = file.mTell();
    fPaletteOffset = 0;
    fPaletteCount = 0;

    if (fBitsPerPixel == 8) {
        const uint32_t size = file.mSize();
        // The size test comes first because the unsigned subtraction would wrap for a file shorter
        // than the tail.
        if (size < kPaletteTail || !file.mSeek(static_cast<int32_t>(size - kPaletteTail)))
            Throw(nTexBmpError::kPcxPaletteMarker);
        // Another byte here is no error: the image is described with no palette, and fPaletteCount
        // stays 0.
        if (ReadByte(file, nTexBmpError::kPcxPaletteMarker) == kPaletteMarker) {
            fPaletteOffset = file.mTell();
            fPaletteCount = kVgaColours;
        }
    }
}

// Decodes row by row into rows of fPitch bytes, turning the file's separate planes into
// interleaved pixels. A throw leaves the buffers to mLock, which frees them.
void tTexBmp::mReadPcxBits(tBasicFile& file)
{
    if (fPlanes != 1 && fPlanes != 3)
        Throw(nTexBmpError::kPcxBadPlanes);
    SeekTo(file, fDataOffset, nTexBmpError::kPcxBitsSeek);
    const nTexBmpError::tSite& shortRead = nTexBmpError::kPcxBitsShort;
    const int32_t width = fWidth;
    uint8_t* row = fPixels;
    for (int32_t y = 0; y < fHeight; ++y, row += fPitch) {
        int32_t x = 0;
        int32_t plane = 0;
        // x is the column within the current plane. It returns to 0 for the second and third
        // planes, so it reaches width for good only when the row is complete.
        while (x < width) {
            const uint8_t code = ReadByte(file, shortRead);
            int32_t count = 1;
            uint8_t value = code;
            // Two set top bits mark a run, with its length in the low six: 0xC5 then 7 gives five
            // 7s. Any other byte is a single value.
            if ((code & 0xC0) == 0xC0) {
                count = code & 0x3F;
                value = ReadByte(file, shortRead);
            }
            // Values of a run past the row's last plane are dropped; within a row of three
            // planes a run goes on into the next plane.
            for (; count > 0; --count) {
                if (x < width) {
                    if (fPlanes == 1)
                        row[x] = value;
                    else
                        row[3 * x + 2 - plane] = value;
                }
                ++x;
                // At width 8 a run of 20 fills planes 0 and 1 and four columns of plane 2. After
                // the last plane x is not reset, so it passes width and the rest of the run is
                // skipped.
                if (fPlanes == 3 && x == width && ++plane < 3)
                    x = 0;
            }
        }
    }

    if (fPaletteCount != 0) {
        SeekTo(file, fPaletteOffset, nTexBmpError::kPcxPaletteSeek);
        fPaletteBuf = static_cast<tGLColor*>(tMemAlloc(kVgaColours * 4));
        if (!fPaletteBuf)
            Throw(nTexBmpError::kPcxPaletteNoMemory);
        uint8_t* entries = reinterpret_cast<uint8_t*>(fPaletteBuf);
        // 768 bytes go into a 1024-byte buffer, leaving room for WidenTriples to spread them to
        // four bytes each.
        ReadExact(file, entries, kVgaPaletteBytes, nTexBmpError::kPcxTriplesShort);
        // PCX triples are red first, unlike those of a BMP, hence the other flag value.
        WidenTriples(entries, kVgaColours, true);
    }
}

// The BMP readers of tTexBmp: the file and info headers (Windows or OS/2 core form) and
// the uncompressed palette and pixels.
#include "CORE/vxr3d/common/TexBmp.h"
#include "CORE/vxr3d/common/TexBmpRead.h"
#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/Base/File/MemAlloc.h"
#include "platform/LittleEndian.h"

#include <cstdint>
#include <cstring>

using nPlatform::GetLittleEndian;
using nTexBmpError::Throw;
using nTexBmpRead::ReadExact;
using nTexBmpRead::SeekTo;
using nTexBmpRead::WidenTriples;

namespace {

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr int64_t kMaxPaletteColours = 256;

}  // namespace

// Reads both headers into locals, then checks them and fills the fields that mReadBmpBits relies
// on. Fields may already be set when a check throws; mInit clears them.
void tTexBmp::mReadBmpHeader(tBasicFile& file)
{
    uint8_t head[kFileHeaderSize];
    ReadExact(file, head, kFileHeaderSize, nTexBmpError::kFileHeaderShort);
    if (head[0] != 'B' || head[1] != 'M')
        Throw(nTexBmpError::kNoSignature);
    const uint32_t offBits = GetLittleEndian<uint32_t>(head + 10);

    uint8_t info[kInfoHeaderSize];
    // All 40 bytes are read before the form is known, so a core file must also hold 54 bytes to be
    // described.
    ReadExact(file, info, kInfoHeaderSize, nTexBmpError::kInfoHeaderShort);
    const uint32_t headerSize = GetLittleEndian<uint32_t>(info);
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    if (headerSize == kCoreHeaderSize) {
        fKind = kKindBmpOS2;
        // Core sizes are unsigned 16-bit values, so such an image cannot have a negative height
        // and counts as bottom-up.
        width = GetLittleEndian<uint16_t>(info + 4);
        height = GetLittleEndian<uint16_t>(info + 6);
        bitsPerPixel = GetLittleEndian<uint16_t>(info + 10);
        // Back to the end of the 12-byte header.
        if (!file.mSeekRelative(static_cast<int32_t>(kCoreHeaderSize) - static_cast<int32_t>(kInfoHeaderSize)))
            Throw(nTexBmpError::kInfoHeaderSeek);
    } else {
        fKind = kKindBmp;
        width = GetLittleEndian<int32_t>(info + 4);
        height = GetLittleEndian<int32_t>(info + 8);
        bitsPerPixel = GetLittleEndian<uint16_t>(info + 14);
        compression = GetLittleEndian<uint32_t>(info + 16);
        coloursUsed = GetLittleEndian<uint32_t>(info + 32);
        // A longer (later) header: its colour table follows the whole header.
        if (headerSize > kInfoHeaderSize) {
            // Bounding the header by the file also bounds the seek below. A 108-byte header passes
            // over 68 more bytes, to position 122.
            if (int64_t{kFileHeaderSize} + headerSize > file.mSize())
                Throw(nTexBmpError::kInfoHeaderShort);
            if (!file.mSeekRelative(static_cast<int32_t>(headerSize - kInfoHeaderSize)))
                Throw(nTexBmpError::kInfoHeaderSeek);
        }
    }
    // Only uncompressed pixels read correctly.
    if (compression != 0)
        Throw(nTexBmpError::kCompressed);

    const bool indexed = bitsPerPixel <= 8;
    int64_t colours = coloursUsed;
    // A count of zero stands for the full table of the depth: 16 colours at 4 bits, 256 at 8.
    if (colours == 0 && indexed)
        colours = int64_t{1} << bitsPerPixel;
    if (indexed && colours > kMaxPaletteColours)
        Throw(nTexBmpError::kBadColourCount);

    // The one height whose negation does not fit in 32 bits, so it must go before the sign is
    // dropped.
    if (height == INT32_MIN)
        Throw(nTexBmpError::kBadBmpSize);
    fWidth = width;
    // A negative height marks rows stored top first; its sign survives only in fBottomUp.
    fHeight = height < 0 ? -height : height;
    fBitsPerPixel = bitsPerPixel;
    mSetSizes(nTexBmpError::kBadBmpSize);
    fBottomUp = height >= 0 ? 1 : 0;

    const uint32_t position = file.mTell();
    // Deeper images may carry a colour table too. It is not loaded, but its colours still count in
    // the data offset below.
    if (colours != 0 && indexed) {
        fPaletteOffset = position;
        fPaletteCount = static_cast<uint32_t>(colours);
    }
    int64_t dataOffset = offBits;
    // With no offset given, pixels are taken to follow the table: 54 + 256 * 4 = 1078, or 26 + 256
    // * 3 = 794 in the core form.
    if (offBits == 0)
        dataOffset = position + colours * (fKind == kKindBmp ? 4 : 3);
    // Seeks take a signed 32-bit position, so a larger offset could not be reached.
    if (dataOffset > INT32_MAX)
        Throw(nTexBmpError::kBadBmpSize);
    fDataOffset = static_cast<uint32_t>(dataOffset);
}

void tTexBmp::mReadBmpBits(tBasicFile& file)
{
    if (fPaletteCount != 0) {
        SeekTo(file, fPaletteOffset, nTexBmpError::kBmpPaletteSeek);
        const uint32_t count = fPaletteCount;
        // Room for four bytes an entry even when the file has three: the triples are read into the
        // front of the buffer and widened in place.
        fPaletteBuf = static_cast<tGLColor*>(tMemAlloc(size_t{count} * 4));
        if (!fPaletteBuf)
            Throw(nTexBmpError::kBmpPaletteNoMemory);
        uint8_t* entries = reinterpret_cast<uint8_t*>(fPaletteBuf);
        if (fKind == kKindBmpOS2) {
            ReadExact(file, entries, count * 3, nTexBmpError::kBmpTriplesShort);
            WidenTriples(entries, count, false);
        } else {
            ReadExact(file, entries, count * 4, nTexBmpError::kBmpQuadsShort);
            for (uint32_t i = 0; i < count; ++i)
                entries[4 * i + 3] = 0;
        }
    }
    SeekTo(file, fDataOffset, nTexBmpError::kBmpBitsSeek);
    // The file pads its rows to 4 bytes just as fPitch does, so one read brings in the whole
    // image.
    ReadExact(file, fPixels, static_cast<uint32_t>(fImageSize), nTexBmpError::kBmpBitsShort);
}

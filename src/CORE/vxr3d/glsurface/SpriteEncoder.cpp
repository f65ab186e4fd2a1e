/*
 * Turns raw source rows into a table of 4-byte row offsets followed by each row's runs.
 * EncodeSpriteRows refuses unsupported combinations, then hands one row at a time to EncodeRow,
 * which chooses where runs begin and end by comparing source values; tRunWriter turns these values
 * into destination pixels and keeps the running size. Measuring and writing take the same path,
 * and a null output merely skips the stores. Callers therefore measure first, provide that many
 * bytes and call again with the same arguments.
 */
#include "CORE/vxr3d/glsurface/SpriteEncoder.h"

#include "CORE/vxr3d/glsurface/PixelConvert.h"
#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

#include <limits>
#include <optional>

namespace {

// One source row's values and their transparency, read where they lie.
class tSourceRow {
public:
    tSourceRow(const uint8_t* row, uint32_t bitsPerPixel, bool keyed, uint32_t key)
        : fRow(row),
          fBitsPerPixel(bitsPerPixel),
          fPixelBytes(bitsPerPixel / 8),
          fKeyed(keyed),
          fKey(key)
    {
    }
    uint32_t mValue(size_t x) const { return SpriteSourceValue(fRow + x * fPixelBytes, fBitsPerPixel); }
    // The key is compared with the source value, before any palette lookup or packing.
    bool mIsTransparent(uint32_t value) const { return fKeyed && value == fKey; }

private:
    const uint8_t* fRow;
    uint32_t fBitsPerPixel;
    uint32_t fPixelBytes;
    bool fKeyed;
    uint32_t fKey;
};

// Writes (or, without output, only counts) the runs of an image.
class tRunWriter {
public:
    tRunWriter(uint8_t* output, const tSpriteRunFormat& format, const tSpriteSourceRows& source,
               const tSpritePixelMap& map, uint64_t start)
        : fOutput(output),
          fFormat(format),
          fSource(source),
          fMap(map),
          fSize(start)
    {
    }

    uint64_t mSize() const { return fSize; }

    // count must lie between 1 and the format's fMaxCount: BlitRows takes a count of 0 as the end
    // of a row.
    void mRepeat(uint32_t count, uint32_t value, bool transparent)
    {
        if (transparent)
            return mTransparent(count);
        mCode(tSpriteRunKind::kRepeat, count);
        mPixel(value);
    }
    // count values of row from column start.
    void mLiteral(const tSourceRow& row, size_t start, uint32_t count, bool transparent)
    {
        if (transparent)
            return mTransparent(count);
        mCode(tSpriteRunKind::kLiteral, count);
        for (uint32_t i = 0; i < count; ++i)
            mPixel(row.mValue(start + i));
    }

private:
    void mTransparent(uint32_t count) { mCode(tSpriteRunKind::kTransparent, count); }
    void mCode(tSpriteRunKind kind, uint32_t count)
    {
        if (fOutput)
            fFormat.mPutCode(fOutput + fSize, fFormat.mCode(kind, count));
        fSize += fFormat.fCodeBytes;
    }
    void mPixel(uint32_t value)
    {
        if (fOutput)
            fFormat.mPutPixel(fOutput + fSize, mDestination(value));
        fSize += fFormat.fPixelBytes;
    }
    uint32_t mDestination(uint32_t value) const
    {
        if (fMap.fBitsPerPixel == 8)
            return value;
        if (fSource.fBitsPerPixel == 8)
            return fMap.fPack(fSource.fPalette[value]);
        return fMap.fPack(0xFF000000u | value);
    }

    uint8_t* fOutput;
    const tSpriteRunFormat& fFormat;
    const tSpriteSourceRows& fSource;
    const tSpritePixelMap& fMap;
    // Both the bytes counted so far and the offset of the next write. It has 64 bits so that
    // passing the 4-byte offset limit can be detected instead of wrapping.
    uint64_t fSize;
};

// The runs of one row of source values. Equal values gather into repeats; a repeat of
// fewer than three that meets a different value becomes the start of a literal, and a
// literal gives its last value to a new repeat when the next value repeats it too.
// Transparency splits runs; a transparent run of either mode is written without pixels.
void EncodeRow(const tSourceRow& row, size_t width, uint32_t maxCount, tRunWriter& writer)
{
    bool repeat = true;
    uint32_t count = 0;
    // Reading column 0 needs a width of at least 1, which IsSupported has checked. The first loop
    // step then finds v equal to prev and raises count to 1.
    uint32_t prev = row.mValue(0);
    bool prevT = row.mIsTransparent(prev);
    size_t start = 0;
    for (size_t x = 0; x < width; ++x) {
        const uint32_t v = row.mValue(x);
        const bool vT = row.mIsTransparent(v);
        if (v == prev) {
            if (repeat) {
                if (count == maxCount) {
                    writer.mRepeat(count, prev, prevT);
                    count = 0;
                }
            } else if (x + 1 == width || count == maxCount || prevT != vT || row.mValue(x + 1) == prev) {
                // The literal's last value moves into the new repeat: 1, 2, 2, 2 becomes a literal
                // of 1 and a repeat of three 2s, while 1, 2, 2, 3 stays one literal. A literal
                // holding just that value has nothing left to write, and an empty run would end
                // the row.
                if (count - 1 != 0)
                    writer.mLiteral(row, start, count - 1, prevT);
                count = 1;
                prevT = vT;
                repeat = true;
            }
        } else {
            if (!repeat) {
                if (count == maxCount || prevT != vT) {
                    writer.mLiteral(row, start, count, prevT);
                    count = 0;
                    start = x;
                    prevT = vT;
                }
            } else if (count < 3 && prevT == vT) {
                // The short repeat's values are still unwritten, so the literal starts back at the
                // first of them: for 9, 9, 13 at x = 2, start becomes 0.
                start = x - count;
            } else {
                writer.mRepeat(count, prev, prevT);
                count = 0;
                start = x;
                prevT = vT;
            }
            repeat = false;
        }
        ++count;
        prev = v;
    }
    // The last run is still pending after the loop. count is at least 1 here, and the counts of a
    // row add up to width.
    if (repeat)
        writer.mRepeat(count, prev, prevT);
    else
        writer.mLiteral(row, start, count, prevT);
}

bool IsSupported(const tSpriteSourceRows& source, const tSpritePixelMap& map)
{
    const uint32_t s = source.fBitsPerPixel;
    const uint32_t d = map.fBitsPerPixel;
    if (s != 8 && s != 16 && s != 24 && s != 32)
        return false;
    if (d == 8 && s != 8)
        return false;
    if (s == 8 && d != 8 && !source.fPalette)
        return false;
    if (d != 8 && !map.fPack)
        return false;
    return source.fBits && source.fWidth > 0 && source.fHeight > 0;
}

}  // namespace

uint32_t SpriteSourceValue(const uint8_t* at, uint32_t bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 8:
        return at[0];
    case 16: {
        const uint32_t p = ReadPixelValue(at, 2);
        // 0x7FFF becomes 0xF8F8F8: bit 15 is dropped and the low three bits of each byte stay 0,
        // so a key with one of them set matches nothing.
        return (p & 0x001F) << 3 | (p & 0x03E0) << 6 | (p & 0x7C00) << 9;
    }
    default:
        return ReadPixelValue(at, 3);
    }
}

size_t EncodeSpriteRows(uint8_t* output, const tSpriteSourceRows& source, const tSpritePixelMap& map, bool keyed,
                        uint32_t key)
{
    const std::optional<tSpriteRunFormat> format = SpriteRunFormatForDepth(map.fBitsPerPixel);
    if (!format || !IsSupported(source, map))
        return 0;
    const auto width = static_cast<size_t>(source.fWidth);
    tRunWriter writer(output, *format, source, map, 4ull * static_cast<uint64_t>(source.fHeight));
    for (int32_t y = 0; y < source.fHeight; ++y) {
        // Each entry must be a 4-byte offset; the measuring pass refuses what would not fit.
        if (writer.mSize() > std::numeric_limits<uint32_t>::max())
            return 0;
        if (output)
            nPlatform::PutLittleEndian(output + 4ull * static_cast<uint64_t>(y), static_cast<uint32_t>(writer.mSize()));
        const tSourceRow row(source.fBits + static_cast<ptrdiff_t>(y) * source.fPitch, source.fBitsPerPixel, keyed,
                             key);
        EncodeRow(row, width, format->fMaxCount, writer);
    }
    // The check in the loop runs before each row, so the last row's growth is tested here.
    if (writer.mSize() > std::numeric_limits<uint32_t>::max())
        return 0;
    return static_cast<size_t>(writer.mSize());
}

/*
 * Writes the two font formats field by field and reads them back. The writers append to a byte
 * vector and patch in offsets once they are known; they trust the struct they are given. The
 * readers walk the bytes through tCursor, which never reads past the end and keeps a flag once a
 * read falls short. Counts and sizes from a file are compared with the remaining bytes before
 * memory is taken for them.
 */
#include "tools/fontgen/FontFileFormat.h"

#include "platform/LittleEndian.h"

namespace nFontGen {
namespace {

constexpr uint32_t kHeaderSize = 32;
// Bytes of a glyph record before its bitmap: a 2-byte tag, then width, size and an unused word of
// 4 bytes each.
constexpr uint32_t kRecordHead = 14;

// Callers name T explicitly, because it fixes how many bytes the field takes; a bare 0 would go
// out as an int.
template <class T>
void Put(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[sizeof(T)];
    nPlatform::PutLittleEndian(bytes, value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

// Overwrites bytes that must already be in the vector; used for offsets that are known only after
// later data is appended.
template <class T>
void PutAt(std::vector<uint8_t>& out, size_t at, T value)
{
    nPlatform::PutLittleEndian(out.data() + at, value);
}

// Reads fields in order and remembers whether any fell outside the bytes.
class tCursor {
public:
    explicit tCursor(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}
    template <class T>
    T mGet()
    {
        // A short read moves to the end and returns zero, so a caller can read several fields in a
        // row and test fShort once afterwards.
        if (!mHas(sizeof(T))) {
            fShort = true;
            fAt = fBytes.size();
            return T{};
        }
        const T value = nPlatform::GetLittleEndian<T>(fBytes.data() + fAt);
        fAt += sizeof(T);
        return value;
    }
    // fAt never exceeds the size, so the subtraction cannot wrap, and a huge count is compared
    // without being added to anything.
    bool mHas(uint64_t count) const { return count <= fBytes.size() - fAt; }
    // The position just past the last byte is allowed; a read from there then falls short. A
    // refused seek leaves both the position and fShort as they were, so the caller must look at
    // the result.
    bool mSeek(uint64_t at)
    {
        if (at > fBytes.size())
            return false;
        fAt = static_cast<size_t>(at);
        return true;
    }
    std::vector<uint8_t> mTake(uint64_t count)
    {
        // Tested before the copy, so a false count from a file allocates nothing. Unlike mGet, a
        // failed take does not move the position.
        if (!mHas(count)) {
            fShort = true;
            return {};
        }
        std::vector<uint8_t> run(fBytes.begin() + static_cast<ptrdiff_t>(fAt),
                                 fBytes.begin() + static_cast<ptrdiff_t>(fAt + count));
        fAt += static_cast<size_t>(count);
        return run;
    }
    bool fShort = false;

private:
    // A reference, so the bytes must outlive the cursor.
    const std::vector<uint8_t>& fBytes;
    size_t fAt = 0;
};

}  // namespace

bool tGlyphFontFile::mInk(const tGlyphBits& glyph, int32_t x, int32_t y) const
{
    const uint32_t stride = Stride(glyph.fWidth);
    // Expects x and y of zero or more. With width 3 the stride is 4, so pixel (1, 1) is bit 0x40
    // of byte 4. A position past the bitmap counts as no ink, which also covers an empty one.
    const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(x / 8);
    return at < glyph.fBitmap.size() && (glyph.fBitmap[at] & (0x80 >> (x % 8))) != 0;
}

std::vector<uint8_t> WriteGlyphFont(const tGlyphFontFile& font)
{
    std::vector<uint8_t> out;
    out.insert(out.end(), {'F', 'O', 'N', 'T'});
    Put<uint32_t>(out, 0);  // name offset, filled in below
    Put<uint32_t>(out, font.fType);
    Put<uint32_t>(out, font.fKey);
    Put<uint16_t>(out, font.fFirst);
    Put<uint16_t>(out, font.fLast);
    Put<uint32_t>(out, font.fHeight);
    Put<uint32_t>(out, font.fBaseline);
    Put<uint32_t>(out, 0);
    const size_t table = out.size();
    // Room for one offset per glyph, filled in as the records are placed. A reader takes the
    // number of entries from fFirst and fLast, so fGlyphs must hold exactly fLast - fFirst + 1
    // glyphs.
    out.resize(out.size() + 4 * font.fGlyphs.size());
    for (size_t i = 0; i < font.fGlyphs.size(); ++i) {
        const tGlyphBits& glyph = font.fGlyphs[i];
        // Must come before the record's own fields, while the size of the output is still the
        // record's start. With two glyphs the first record is at 32 + 8 = 40; if its bitmap has 8
        // bytes, the second is at 40 + 14 + 8 = 62.
        PutAt<uint32_t>(out, table + 4 * i, static_cast<uint32_t>(out.size()));
        Put<uint16_t>(out, glyph.fTag);
        Put<uint32_t>(out, static_cast<uint32_t>(glyph.fWidth));
        Put<uint32_t>(out, static_cast<uint32_t>(glyph.fBitmap.size()));
        Put<uint32_t>(out, 0);
        out.insert(out.end(), glyph.fBitmap.begin(), glyph.fBitmap.end());
    }
    // Type 1 has no name and keeps the 0 written in the header as its name offset.
    if (font.fType == 2 || font.fType == 3) {
        PutAt<uint32_t>(out, 4, static_cast<uint32_t>(out.size()));
        if (font.fType == 3)
            Put<uint32_t>(out, static_cast<uint32_t>(font.fName.size()));
        for (char16_t c : font.fName)
            Put<uint16_t>(out, c);
        // Zeros fill the fixed field of 16 characters: a name of 7 is followed by 9 of them.
        if (font.fType == 2) {
            for (size_t i = font.fName.size(); i < 16; ++i)
                Put<uint16_t>(out, 0);
        }
    }
    return out;
}

std::vector<uint8_t> WriteBitmapFont(const tBitmapFontFile& font)
{
    std::vector<uint8_t> out;
    Put<int32_t>(out, font.fLineHeight);
    Put<int32_t>(out, font.fExtraMetric);
    Put<int32_t>(out, static_cast<int32_t>(font.fGlyphs.size()));
    // The records have no offset table, so the next one is found by width × height. fCoverage must
    // hold exactly that many bytes or everything after it is misread.
    for (const tBitmapGlyphRecord& glyph : font.fGlyphs) {
        Put<int32_t>(out, glyph.fOffsetX);
        Put<int32_t>(out, glyph.fOffsetY);
        Put<int32_t>(out, glyph.fAdvance);
        Put<int32_t>(out, glyph.fWidth);
        Put<int32_t>(out, glyph.fHeight);
        out.insert(out.end(), glyph.fCoverage.begin(), glyph.fCoverage.end());
    }
    return out;
}

std::optional<tGlyphFontFile> ReadGlyphFont(const std::vector<uint8_t>& bytes, std::string& error)
{
    tCursor in(bytes);
    // The size test comes first: it covers the four magic bytes and all header fields read below,
    // which is why fShort is not tested for them.
    if (bytes.size() < kHeaderSize || bytes[0] != 'F' || bytes[1] != 'O' || bytes[2] != 'N' || bytes[3] != 'T') {
        error = "no FONT header";
        return std::nullopt;
    }
    in.mSeek(4);
    tGlyphFontFile font;
    const uint32_t nameOffset = in.mGet<uint32_t>();
    font.fType = in.mGet<uint32_t>();
    font.fKey = in.mGet<uint32_t>();
    font.fFirst = in.mGet<uint16_t>();
    font.fLast = in.mGet<uint16_t>();
    font.fHeight = in.mGet<uint32_t>();
    font.fBaseline = in.mGet<uint32_t>();
    // Steps over the unused word, which leaves the cursor at the offset table.
    in.mGet<uint32_t>();
    if (font.fType < 1 || font.fType > 3 || font.fLast < font.fFirst) {
        error = "type or character range out of bounds";
        return std::nullopt;
    }
    // Kept in 32 bits, because the range 0 to 65535 has 65536 characters. The check above makes
    // the count at least 1.
    const uint32_t count = static_cast<uint32_t>(font.fLast - font.fFirst) + 1;
    if (!in.mHas(uint64_t{4} * count)) {
        error = "offset table cut";
        return std::nullopt;
    }
    std::vector<uint32_t> offsets(count);
    for (uint32_t& offset : offsets)
        offset = in.mGet<uint32_t>();
    for (uint32_t i = 0; i < count; ++i) {
        tGlyphBits glyph;
        // Each record is found by its offset alone, so records may lie in any order. The 14 bytes
        // confirmed here cover the four reads that follow.
        if (!in.mSeek(offsets[i]) || !in.mHas(kRecordHead)) {
            error = "glyph " + std::to_string(font.fFirst + i) + " lies outside the file";
            return std::nullopt;
        }
        glyph.fTag = in.mGet<uint16_t>();
        glyph.fWidth = static_cast<int32_t>(in.mGet<uint32_t>());
        const uint32_t size = in.mGet<uint32_t>();
        in.mGet<uint32_t>();
        // A width with its top bit set has become negative and is refused before Stride sees it.
        // The stored size must also agree with the width and height: width 3 and height 2 need 4 ×
        // 2 = 8 bytes.
        if (glyph.fWidth < 0 || !in.mHas(size) ||
            size != uint64_t{tGlyphFontFile::Stride(glyph.fWidth)} * font.fHeight) {
            error = "glyph " + std::to_string(font.fFirst + i) + " has a bad size";
            return std::nullopt;
        }
        glyph.fBitmap = in.mTake(size);
        font.fGlyphs.push_back(std::move(glyph));
    }
    if (font.fType != 1) {
        if (!in.mSeek(nameOffset)) {
            error = "name outside the file";
            return std::nullopt;
        }
        const uint32_t length = font.fType == 3 ? in.mGet<uint32_t>() : 16;
        // fShort matters when the count of a type 3 name is itself cut off: mGet then returns 0,
        // and a name of length 0 would pass the second test.
        if (in.fShort || !in.mHas(uint64_t{2} * length)) {
            error = "name outside the file";
            return std::nullopt;
        }
        for (uint32_t i = 0; i < length; ++i) {
            const auto c = in.mGet<uint16_t>();
            // In the fixed field a zero ends the name and the rest is padding. A counted name
            // keeps any zeros it holds.
            if (font.fType == 2 && c == 0)
                break;
            font.fName.push_back(static_cast<char16_t>(c));
        }
    }
    return font;
}

std::optional<tBitmapFontFile> ReadBitmapFont(const std::vector<uint8_t>& bytes, std::string& error)
{
    tCursor in(bytes);
    tBitmapFontFile font;
    font.fLineHeight = in.mGet<int32_t>();
    font.fExtraMetric = in.mGet<int32_t>();
    const int32_t count = in.mGet<int32_t>();
    // Each glyph record takes at least 20 bytes.
    if (in.fShort || count < 0 || !in.mHas(uint64_t{20} * static_cast<uint32_t>(count))) {
        error = "bad header or glyph count";
        return std::nullopt;
    }
    for (int32_t i = 0; i < count; ++i) {
        tBitmapGlyphRecord glyph;
        glyph.fOffsetX = in.mGet<int32_t>();
        glyph.fOffsetY = in.mGet<int32_t>();
        glyph.fAdvance = in.mGet<int32_t>();
        glyph.fWidth = in.mGet<int32_t>();
        glyph.fHeight = in.mGet<int32_t>();
        if (in.fShort || glyph.fWidth < 0 || glyph.fHeight < 0) {
            error = "glyph " + std::to_string(i) + " cut or of negative size";
            return std::nullopt;
        }
        // Multiplied in 64 bits, so that 65536 × 65536 does not wrap to 0 and pass as an empty
        // glyph.
        const uint64_t size = uint64_t{static_cast<uint32_t>(glyph.fWidth)} * static_cast<uint32_t>(glyph.fHeight);
        glyph.fCoverage = in.mTake(size);
        if (in.fShort) {
            error = "glyph " + std::to_string(i) + " cut";
            return std::nullopt;
        }
        font.fGlyphs.push_back(std::move(glyph));
    }
    return font;
}

}  // namespace nFontGen

/*
 * Keeps the fonts named in the font list and finds glyphs in them by key and character. Loading
 * reads only each font's header, offset table and name; a bitmap is read when its glyph is first
 * asked for and then stays in the font's page. Named fonts receive a face id while loading, which
 * replaces the face byte of their key. These ids live in a process-wide table that clearing the
 * store does not touch, so a name keeps its face across a reload.
 */
#include "Vantor/UI/Text/FontStore.h"

#include "Vantor/Base/Debug/Say.h"
#include "Vantor/Base/Part/Part.h"
#include "Vantor/UI/Core/UITrace.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "platform/LittleEndian.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kNamedFace = 201;
constexpr uint32_t kLastFace = 255;
// Ids 201 to 255 are 55 values, so the ids run out before the table does.
constexpr int kNameTableSize = 56;
constexpr int kListLineSize = 512;
constexpr uint32_t kType2NameBytes = 32;

struct tFontNameEntry {
    uint32_t fId = 0;
    tString fName;
};

// Names in the order they were first met, each with its id. fToldFull limits the note about
// exhausted ids to one.
struct tFontNames {
    tFontNameEntry fEntries[kNameTableSize];
    int fCount = 0;
    uint32_t fNextId = kNamedFace;
    bool fToldFull = false;
};

tFontNames& Names()
{
    static tFontNames names;
    return names;
}

// Exact comparison, case included; two empty names are equal without their data being looked at.
bool SameText(const tString& a, const tString& b)
{
    if (a.mLength() != b.mLength())
        return false;
    return a.mLength() == 0 ||
           std::memcmp(a.mGetData(), b.mGetData(), sizeof(char16_t) * static_cast<size_t>(a.mLength())) == 0;
}

tFontStore gFontStore;

}  // namespace

// Gives a known name its old id and a new one the next free id: the first gets 201, the second
// 202. Once 255 is given, new names get 0, which callers take as failure.
uint32_t AssignFontFace(const tString& name)
{
    tFontNames& names = Names();
    for (int i = 0; i < names.fCount; ++i) {
        if (SameText(names.fEntries[i].fName, name))
            return names.fEntries[i].fId;
    }
    if (names.fNextId <= kLastFace && names.fCount < kNameTableSize) {
        tFontNameEntry& entry = names.fEntries[names.fCount++];
        entry.fId = names.fNextId++;
        entry.fName = name;
        return entry.fId;
    }
    if (!names.fToldFull) {
        names.fToldFull = true;
        // The trace needs the debug part; without one the note is dropped.
        try {
            UITrace().mPrintf("Font names: all ids from 201 to 255 are given; further named fonts get face 0");
        } catch (const tPart::tPartBindingException&) {
        }
    }
    return 0;
}

void ResetFontNamesForTesting()
{
    Names() = tFontNames{};
}

tFontStore& GetFontStore()
{
    return gFontStore;
}

tGlyphFont::tGlyphFont() = default;

void tGlyphFont::mClear()
{
    fKey = kNoKey;
    fFirst = 0;
    fLast = 0;
    fHeight = 0;
    fBaseline = 0;
    fOffsets.clear();
    fFileName.clear();
    // Frees the loaded glyphs, so pointers handed out by mGetGlyph are dead after this.
    for (auto& page : fPages)
        page.reset();
}

// Reads the header, then the offset table directly behind it, then the name. False means the file
// is not to be listed, and the font is left empty.
bool tGlyphFont::mLoad(const char* fileName, tFontFileIO& reader)
{
    mClear();
    if (fileName == nullptr)
        return false;
    fFileName = fileName;
    uint8_t header[kHeaderSize];
    if (!reader.mOpen(fileName) || !reader.mReadAll(header, kHeaderSize) || std::memcmp(header, "FONT", 4) != 0) {
        mClear();
        return false;
    }
    const uint32_t fileSize = reader.mSize();
    const auto nameOffset = nPlatform::GetLittleEndian<uint32_t>(header + 4);
    const auto type = nPlatform::GetLittleEndian<uint32_t>(header + 8);
    const auto key = nPlatform::GetLittleEndian<uint32_t>(header + 12);
    const auto first = nPlatform::GetLittleEndian<uint16_t>(header + 16);
    const auto last = nPlatform::GetLittleEndian<uint16_t>(header + 18);
    const auto height = nPlatform::GetLittleEndian<uint32_t>(header + 20);
    const auto baseline = nPlatform::GetLittleEndian<uint32_t>(header + 24);
    // Widened to 32 bits first, because a full range of 0 to 0xFFFF has 65536 characters.
    const uint32_t count = uint32_t{last} - first + 1;
    // Checked before the table is allocated, so a damaged range cannot ask for more memory than
    // the file has bytes. The subtraction cannot wrap because a whole header has just been read.
    if (type < 1 || type > 3 || last < first || height > uint32_t{kMaxGlyphSize} ||
        baseline > uint32_t{kMaxGlyphSize} || uint64_t{count} * 4 > uint64_t{fileSize} - kHeaderSize) {
        mClear();
        return false;
    }
    std::vector<uint8_t> table(size_t{count} * 4);
    if (!reader.mReadAll(table.data(), static_cast<uint32_t>(table.size()))) {
        mClear();
        return false;
    }
    fOffsets.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        fOffsets[i] = nPlatform::GetLittleEndian<uint32_t>(table.data() + 4 * size_t{i});
    // The key must be in place before mReadName, which tests its face byte and rewrites it.
    fKey = key;
    fFirst = first;
    fLast = last;
    fHeight = static_cast<int32_t>(height);
    fBaseline = static_cast<int32_t>(baseline);
    // A named font that cannot be named stays listed but matches no key.
    if (type != 1 && !mReadName(reader, type, nameOffset, fileSize)) {
        // mClear empties the file name too, so it is copied and put back. The cleared key is
        // kNoKey, which the store refuses to look up.
        const std::string name = fFileName;
        mClear();
        fFileName = name;
    }
    return true;
}

// Type 2 stores the name in a fixed 32 bytes, up to 16 characters ended early by a zero; type 3
// stores a character count and then that many characters.
bool tGlyphFont::mReadName(tFontFileIO& reader, uint32_t type, uint32_t nameOffset, uint32_t fileSize)
{
    if (nameOffset > fileSize || !reader.mSeek(nameOffset))
        return false;
    const uint32_t left = fileSize - nameOffset;
    std::vector<uint8_t> bytes;
    if (type == 2) {
        if (left < kType2NameBytes)
            return false;
        bytes.resize(kType2NameBytes);
    } else {
        uint8_t countBytes[4];
        if (left < 4 || !reader.mReadAll(countBytes, 4))
            return false;
        const auto count = nPlatform::GetLittleEndian<uint32_t>(countBytes);
        // Computed in 64 bits: a count of 0xFFFFFFFF doubled in 32 bits would wrap. The preceding
        // check makes left - 4 valid.
        if (uint64_t{count} * 2 > left - 4 || count >= static_cast<uint32_t>(tString::kLengthLimit))
            return false;
        bytes.resize(size_t{count} * 2);
    }
    if (!reader.mReadAll(bytes.data(), static_cast<uint32_t>(bytes.size())))
        return false;
    std::u16string characters;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto c = nPlatform::GetLittleEndian<uint16_t>(bytes.data() + i);
        if (type == 2 && c == 0)
            break;
        characters.push_back(static_cast<char16_t>(c));
    }
    return mAssignFace(tString(characters.data(), static_cast<int32_t>(characters.size())));
}

bool tGlyphFont::mAssignFace(const tString& name)
{
    if (((fKey >> 8) & 0xFFu) != kNamedFace)
        return false;
    const uint32_t face = AssignFontFace(name);
    if (face == 0)
        return false;
    // Only the face byte changes: key 0x1C908 with face 202 becomes 0x1CA08.
    fKey = (fKey & ~0xFF00u) | face << 8;
    return true;
}

// Pages hold 256 characters by high byte and are made on first use, so a font pays only for the
// ranges that are asked for.
tGlyphPage& tGlyphFont::mPage(char16_t character)
{
    std::unique_ptr<tGlyphPage>& page = fPages[character >> 8];
    if (page == nullptr)
        page = std::make_unique<tGlyphPage>();
    return *page;
}

std::unique_ptr<tGlyph> tGlyphFont::mLoadGlyph(char16_t character, tFontFileIO& reader) const
{
    if (!mCovers(character))
        return nullptr;
    // The reader is shared by all fonts, so the open file may belong to another one.
    if ((!reader.mIsOpen() || reader.mGetOpenName() != fFileName) && !reader.mOpen(fFileName.c_str()))
        return nullptr;
    const uint32_t fileSize = reader.mSize();
    const uint32_t offset = fOffsets[character - fFirst];
    uint8_t head[kRecordSize];
    // The offset is compared first, since fileSize - offset would wrap for an offset past the end.
    if (offset > fileSize || fileSize - offset < kRecordSize || !reader.mSeek(offset) ||
        !reader.mReadAll(head, kRecordSize)) {
        // Closing makes the next glyph request open the file afresh.
        reader.mClose();
        return nullptr;
    }
    const auto width = nPlatform::GetLittleEndian<uint32_t>(head + 2);
    const auto bitmapSize = nPlatform::GetLittleEndian<uint32_t>(head + 6);
    // The size must fit the rest of the file before it is allocated, and must cover every row of
    // the glyph, so drawing by stride and height stays within the bitmap.
    if (width > uint32_t{kMaxGlyphSize} || bitmapSize > fileSize - offset - kRecordSize ||
        uint64_t{tGlyph::Stride(static_cast<int32_t>(width))} * static_cast<uint32_t>(fHeight) > bitmapSize) {
        reader.mClose();
        return nullptr;
    }
    auto glyph = std::make_unique<tGlyph>();
    glyph->fBits.resize(bitmapSize);
    if (!reader.mReadAll(glyph->fBits.data(), bitmapSize)) {
        reader.mClose();
        return nullptr;
    }
    glyph->fTag = nPlatform::GetLittleEndian<uint16_t>(head);
    glyph->fWidth = static_cast<int32_t>(width);
    glyph->fHeight = fHeight;
    glyph->fBaseline = fBaseline;
    glyph->fBitmapSize = bitmapSize;
    // Points into the glyph's own fBits, which must not be resized from here on.
    glyph->fBitmap = glyph->fBits.data();
    return glyph;
}

// Runs once: a loaded or failed store returns its state at once, and only mClear allows another
// try. A font that does not load is left out without failing the rest.
int32_t tFontStore::mLoad()
{
    if (fState != kNotLoaded)
        return fState;
    try {
        tTextFontFileIO list;
        if (!list.mOpen(FontListPath())) {
            fState = kFailed;
            return fState;
        }
        tFontFileIO reader;
        char line[kListLineSize];
        while (list.mGetLine(line, kListLineSize) != nullptr) {
            if (line[0] == 0 || line[0] == ';')
                continue;
            auto font = std::make_unique<tGlyphFont>();
            if (font->mLoad(line, reader))
                fFonts.push_back(std::move(font));
        }
        fReader = std::make_unique<tFontFileIO>();
        fState = kLoaded;
    } catch (const std::bad_alloc&) {
        mClear();
        // Has to follow mClear, which sets the state back to kNotLoaded.
        fState = kFailed;
    }
    return fState;
}

void tFontStore::mClear()
{
    fFonts.clear();
    fState = kNotLoaded;
    fCacheKey = tGlyphFont::kNoKey;
    // Points into fFonts, so it must go with them.
    fCacheFont = nullptr;
    fReader.reset();
}

bool tFontStore::mReady()
{
    if (fState == kNotLoaded)
        mLoad();
    return fState == kLoaded;
}

tGlyphFont* tFontStore::mFindFont(uint32_t key, char16_t character)
{
    if (fCacheFont != nullptr && fCacheKey == key && fCacheFont->mCovers(character))
        return fCacheFont;
    // The list is kept in file order; the later listed font serves first. Only the
    // latest font of a key is cached: an earlier one answers for its characters only
    // when no later font of the key covers them, which the cache cannot tell.
    bool laterOfKey = false;
    for (auto it = fFonts.rbegin(); it != fFonts.rend(); ++it) {
        tGlyphFont* font = it->get();
        if (font->mGetKey() != key)
            continue;
        if (font->mCovers(character)) {
            // Say an early font covers A to Z and a later one of the same key A to C. 'D' comes
            // from the early font; were that cached, the next 'A' would wrongly come from it too.
            if (!laterOfKey) {
                fCacheKey = key;
                fCacheFont = font;
            }
            return font;
        }
        laterOfKey = true;
    }
    return nullptr;
}

// Returns the cached glyph, reading it on first request. The store keeps ownership, so the pointer
// lasts until the fonts are cleared.
tGlyph* tFontStore::mGetGlyph(char16_t character, uint32_t key)
{
    if (!mReady() || key == tGlyphFont::kNoKey)
        return nullptr;
    tGlyphFont* font = mFindFont(key, character);
    if (font == nullptr)
        return nullptr;
    try {
        std::unique_ptr<tGlyph>& entry = font->mPage(character).fGlyphs[character & 0xFF];
        // A failed read leaves the entry null, so the next request tries the file again.
        if (entry == nullptr)
            entry = font->mLoadGlyph(character, *fReader);
        if (entry == nullptr)
            return nullptr;
        ++entry->fUses;
        return entry.get();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Takes the height from the font that would serve the character, without reading the glyph; 0 when
// no font covers it.
int32_t tFontStore::mGetHeight(uint32_t key, char16_t character)
{
    if (!mReady() || key == tGlyphFont::kNoKey)
        return 0;
    const tGlyphFont* font = mFindFont(key, character);
    return font != nullptr ? font->mGetHeight() : 0;
}

// Only looks names up and gives no new ids; an unknown name yields 0.
int32_t tFontStore::mFaceFromName(const tString& name)
{
    // Loading comes first because that is when named fonts enter the name table.
    if (!mReady())
        return 0;
    static const char* const kFixed[] = {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"};
    for (int i = 0; i < 3; ++i) {
        if (name == kFixed[i])
            return i + 1;
    }
    tFontNames& names = Names();
    for (int i = 0; i < names.fCount; ++i) {
        if (SameText(names.fEntries[i].fName, name))
            return static_cast<int32_t>(names.fEntries[i].fId);
    }
    return 0;
}

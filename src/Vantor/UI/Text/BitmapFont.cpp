/*
 * Loads, saves and shares fonts whose glyphs are coverage masks. A request by name searches a
 * process-wide linked list first; on a miss the file is read whole into memory, parsed with bounds
 * checks, and the new font linked at the head. Parsed glyphs are gathered aside and installed only
 * once the last one has passed. Callers hold counted references, and the font must leave the list
 * before it is destroyed, since destruction does not unlink it.
 */
#include "Vantor/UI/Text/BitmapFont.h"

#include "Vantor/Base/File/BasicFile.h"
#include "Vantor/UI/Text/FontFiles.h"
#include "platform/LittleEndian.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Five 4-byte fields: the two offsets, advance, width and height, without the coverage bytes.
constexpr uint32_t kGlyphRecordSize = 20;

tBitmapFontEx* gFirstFont = nullptr;
// Counts linked fonts, while gLiveCount counts constructed ones, so a font made in memory and
// never linked shows only in the latter.
int32_t gListCount = 0;
int32_t gLiveCount = 0;

// The file's base name: the path without folders ('/' or '\') and extension.
std::string BaseName(const char* path)
{
    std::string name(path);
    const size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    // The folders are already gone, so a dot in a folder name is not taken for the extension's:
    // "a.b\font" gives "font", not "a".
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

// Reads the fields of a file's bytes in order; any field past the end sets fShort.
class tFieldReader {
public:
    explicit tFieldReader(const std::vector<uint8_t>& bytes) : fBytes(bytes) {}
    int32_t mInt()
    {
        if (mLeft() < 4) {
            fShort = true;
            return 0;
        }
        const auto value = nPlatform::GetLittleEndian<int32_t>(fBytes.data() + fAt);
        fAt += 4;
        return value;
    }
    // Cannot wrap below zero, because fAt moves only after a check that the bytes are there.
    size_t mLeft() const { return fBytes.size() - fAt; }
    const uint8_t* mTake(size_t count)
    {
        if (mLeft() < count) {
            fShort = true;
            return nullptr;
        }
        const uint8_t* at = fBytes.data() + fAt;
        fAt += count;
        return at;
    }
    // Stays set once a read has failed, so a caller can read several fields and test it once.
    bool fShort = false;

private:
    const std::vector<uint8_t>& fBytes;
    size_t fAt = 0;
};

bool InRange(int32_t value, int32_t low)
{
    return value >= low && value <= tBitmapFont::kMaxMetric;
}

template <class T>
void PutInt(std::vector<uint8_t>& out, T value)
{
    uint8_t bytes[4];
    nPlatform::PutLittleEndian(bytes, static_cast<int32_t>(value));
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

tBitmapGlyph& tBitmapGlyph::operator=(const tBitmapGlyph& other)
{
    // Without this, mFreePixels would throw away the very pixels about to be copied.
    if (this == &other)
        return *this;
    mFreePixels();
    fAdvance = other.fAdvance;
    fWidth = other.fWidth;
    fHeight = other.fHeight;
    fOffsetX = other.fOffsetX;
    fOffsetY = other.fOffsetY;
    // A negative side counts as 0; cast directly to size_t it would become a huge size.
    const size_t size = static_cast<size_t>(std::max(0, fWidth)) * static_cast<size_t>(std::max(0, fHeight));
    if (size != 0 && other.fPixels != nullptr) {
        fPixels = std::make_unique<uint8_t[]>(size);
        std::memcpy(fPixels.get(), other.fPixels.get(), size);
    }
    return *this;
}

bool tBitmapGlyph::mResize(int32_t width, int32_t height, bool keep)
{
    if (width < 0 || height < 0)
        return false;
    const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
    // make_unique zeroes the array, so pixels not copied from the old glyph have coverage 0.
    std::unique_ptr<uint8_t[]> pixels = size != 0 ? std::make_unique<uint8_t[]>(size) : nullptr;
    if (keep && pixels != nullptr && fPixels != nullptr) {
        const int32_t rows = std::min(fHeight, height);
        const int32_t columns = std::min(fWidth, width);
        // Rows are copied one by one because their stride changes: going from 4 to 6 wide, row 1
        // moves from offset 4 to offset 6. fWidth must hold the old width until this is done.
        for (int32_t row = 0; row < rows; ++row)
            std::memcpy(pixels.get() + static_cast<size_t>(row) * width,
                        fPixels.get() + static_cast<size_t>(row) * fWidth, static_cast<size_t>(columns));
    }
    fPixels = std::move(pixels);
    fWidth = width;
    fHeight = height;
    return true;
}

tBitmapFontEx::tBitmapFontEx()
{
    ++gLiveCount;
}

tBitmapFontEx::~tBitmapFontEx()
{
    --gLiveCount;
}

int32_t tBitmapFontEx::LiveCount()
{
    return gLiveCount;
}

int32_t tBitmapFontEx::ListCount()
{
    return gListCount;
}

const tBitmapGlyph* tBitmapFontEx::mGetGlyph(char16_t code)
{
    return code < fGlyphs.size() ? &fGlyphs[code] : nullptr;
}

int32_t tBitmapFontEx::mGetGlyphCount()
{
    return static_cast<int32_t>(fGlyphs.size());
}

int32_t tBitmapFontEx::mGetTextWidth(const char16_t* text, int32_t count)
{
    if (text == nullptr)
        return 0;
    int32_t width = 0;
    // With a count given, a zero character does not end the text. Codes without a glyph add
    // nothing.
    for (int32_t i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        if (const tBitmapGlyph* glyph = mGetGlyph(text[i]))
            width += glyph->fAdvance;
    }
    return width;
}

void tBitmapFontEx::mGetName(char* buffer, uint32_t size)
{
    // A font without a name leaves the buffer as it was, so the caller should set it beforehand.
    if (buffer == nullptr || size == 0 || fName.empty())
        return;
    std::strncpy(buffer, fName.c_str(), size);
}

int32_t tBitmapFontEx::mGetLineHeight()
{
    return fLineHeight;
}

int32_t tBitmapFontEx::mGetExtraMetric()
{
    return fExtraMetric;
}

void tBitmapFontEx::mSetGlyphs(std::vector<tBitmapGlyph> glyphs, int32_t lineHeight, int32_t extraMetric)
{
    fGlyphs = std::move(glyphs);
    fLineHeight = lineHeight;
    fExtraMetric = extraMetric;
}

bool tBitmapFontEx::mLoad(const char* path)
{
    if (path == nullptr)
        return false;
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (file == nullptr || !file->mOpenRead(path))
        return false;
    // From here on the old contents are gone: a later failure leaves the font with the new name
    // and no glyphs, whereas a file that cannot be opened changes nothing.
    fName = BaseName(path);
    fGlyphs.clear();
    fLineHeight = 0;
    fExtraMetric = 0;
    std::vector<uint8_t> bytes(file->mSize());
    const bool whole = file->mRead(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
    file->mClose();
    if (!whole)
        return false;
    tFieldReader in(bytes);
    const int32_t lineHeight = in.mInt();
    const int32_t extraMetric = in.mInt();
    const int32_t count = in.mInt();
    // Every glyph takes at least its five fields: a count the bytes cannot hold is refused
    // before the glyphs are made.
    if (in.fShort || !InRange(lineHeight, 0) || count < 0 ||
        static_cast<uint64_t>(count) * kGlyphRecordSize > in.mLeft())
        return false;
    std::vector<tBitmapGlyph> glyphs(static_cast<size_t>(count));
    for (tBitmapGlyph& glyph : glyphs) {
        const int32_t offsetX = in.mInt();
        const int32_t offsetY = in.mInt();
        const int32_t advance = in.mInt();
        const int32_t width = in.mInt();
        const int32_t height = in.mInt();
        // fShort has to be tested too, since a missing field reads as 0 and would pass the ranges.
        // The limits also keep the product below at 4096 * 4096 bytes or less.
        if (in.fShort || !InRange(offsetX, -kMaxMetric) || !InRange(offsetY, -kMaxMetric) ||
            !InRange(advance, -kMaxMetric) || !InRange(width, 0) || !InRange(height, 0))
            return false;
        const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height);
        // An empty glyph, such as a space with only an advance, takes 0 bytes and does not count
        // as short.
        const uint8_t* pixels = in.mTake(size);
        if (in.fShort)
            return false;
        glyph.fOffsetX = offsetX;
        glyph.fOffsetY = offsetY;
        glyph.fAdvance = advance;
        glyph.mResize(width, height, false);
        if (size != 0)
            std::memcpy(glyph.fPixels.get(), pixels, size);
    }
    mSetGlyphs(std::move(glyphs), lineHeight, extraMetric);
    return true;
}

bool tBitmapFontEx::mSave(const char* path)
{
    if (path == nullptr)
        return false;
    std::vector<uint8_t> out;
    PutInt(out, fLineHeight);
    PutInt(out, fExtraMetric);
    PutInt(out, fGlyphs.size());
    for (const tBitmapGlyph& glyph : fGlyphs) {
        PutInt(out, glyph.fOffsetX);
        PutInt(out, glyph.fOffsetY);
        PutInt(out, glyph.fAdvance);
        PutInt(out, glyph.fWidth);
        PutInt(out, glyph.fHeight);
        const size_t size = static_cast<size_t>(glyph.fWidth) * static_cast<size_t>(glyph.fHeight);
        // A glyph with a size but no pixels is written as zeros, because mLoad expects width *
        // height bytes after each record.
        if (size != 0 && glyph.fPixels != nullptr)
            out.insert(out.end(), glyph.fPixels.get(), glyph.fPixels.get() + size);
        else if (size != 0)
            out.insert(out.end(), size, 0);
    }
    std::unique_ptr<tBasicFile> file(GetCrtFileSystem());
    if (file == nullptr || !file->mOpenWrite(path))
        return false;
    const bool written = file->mWrite(out.data(), static_cast<uint32_t>(out.size())) == out.size();
    // mClose comes first so that a short write cannot skip it.
    return file->mClose() && written;
}

tBitmapFont* tBitmapFontEx::mGetNext()
{
    return fNext;
}

void tBitmapFontEx::mAddRef()
{
    ++fRefCount;
}

bool tBitmapFontEx::mRelease()
{
    // Refused before the decrement, which would wrap the unsigned count around.
    if (fRefCount == 0)
        return false;
    if (--fRefCount != 0)
        return false;
    mUnlink();
    return true;
}

bool tBitmapFontEx::mRemoveRef()
{
    return mRelease();
}

// The font must not be in the list already: linking the head again would make it its own successor
// and loop every walk. The reference count is left alone.
void tBitmapFontEx::Link(tBitmapFontEx* font)
{
    font->fPrev = nullptr;
    font->fNext = gFirstFont;
    if (gFirstFont != nullptr)
        gFirstFont->fPrev = font;
    gFirstFont = font;
    ++gListCount;
}

void tBitmapFontEx::mUnlink()
{
    if (gFirstFont == this)
        gFirstFont = fNext;
    if (fPrev != nullptr)
        fPrev->fNext = fNext;
    if (fNext != nullptr)
        fNext->fPrev = fPrev;
    fPrev = nullptr;
    fNext = nullptr;
    // Unlinking a font that was never linked while the count is 0 then ends at 0, not -1.
    if (gListCount == 0)
        gListCount = 1;
    --gListCount;
}

void tBitmapFontEx::ResetForTesting()
{
    while (gFirstFont != nullptr) {
        tBitmapFontEx* font = gFirstFont;
        // Unlinking moves gFirstFont on, which ends the loop and has to happen before the delete.
        // Reference counts are ignored, so pointers still held by callers become invalid.
        font->mUnlink();
        delete font;
    }
    gListCount = 0;
}

tBitmapFont* tBitmapFont::GetFirstFont()
{
    return gFirstFont;
}

tBitmapFont* tBitmapFont::Find(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The newest font comes first, so it wins over an older one of the same name.
    for (tBitmapFontEx* font = gFirstFont; font != nullptr; font = static_cast<tBitmapFontEx*>(font->mGetNext())) {
        if (nPlatform::EqualNoCase(font->mGetNameText(), name))
            return font;
    }
    return nullptr;
}

tBitmapFont* tBitmapFont::Load(const char* name)
{
    if (name == nullptr)
        return nullptr;
    tBitmapFont* font = Find(name);
    if (font == nullptr) {
        // Until the load succeeds the font is owned here and not listed, so a failed load destroys
        // it and Find never meets it.
        auto loaded = std::unique_ptr<tBitmapFontEx>(new (std::nothrow) tBitmapFontEx);
        if (loaded == nullptr || !loaded->mLoad((std::string("assets\\aafonts\\") + name + ".bft").c_str()))
            return nullptr;
        font = loaded.get();
        tBitmapFontEx::Link(loaded.release());
    }
    // A new font goes from 0 to 1 and a second Load of the name makes it 2, so each Load needs its
    // own release.
    font->mAddRef();
    return font;
}

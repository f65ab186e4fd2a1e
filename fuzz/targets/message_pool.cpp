// Chat texts wrapped into a message pool. The input's first two bytes give the box's
// width (signed 16-bit little-endian) and the third the glyphs' advances (signed, the
// font's newline included, so a negative advance is tried too); the rest, split at zero
// bytes, are the texts, one byte a character. Each text goes into a fresh pool and into
// one shared pool: its lines must hold every character in order (the newest 500 of
// them when more were made), none empty unless the text was.
#include "FuzzSupport.h"
#include "Vantor/Base/String/String.h"
#include "Vantor/UI/Text/BitmapFont.h"
#include "ui/MessagePool.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

tBitmapFontEx& FuzzFont(int32_t advance)
{
    static tBitmapFontEx font;
    std::vector<tBitmapGlyph> glyphs(256);
    for (std::size_t code = 0; code < glyphs.size(); ++code)
        glyphs[code].mSetAdvance(static_cast<int32_t>((code * static_cast<std::size_t>(advance + 128)) % 23) - 3);
    glyphs[static_cast<std::size_t>('\n')].mSetAdvance(advance);
    font.mSetGlyphs(std::move(glyphs), 10, 0);
    return font;
}

std::u16string Units(const tString& text)
{
    return std::u16string(text.mGetData(), static_cast<std::size_t>(text.mLength()));
}

void CheckText(const std::u16string& text, const tMessagePool::tMeasure& box)
{
    static tMessagePool pool;
    pool.Reset();
    tString line;
    line.mSet(text.data(), static_cast<int32_t>(text.size()));
    if (line.mLength() != static_cast<int32_t>(text.size()))
        return;
    pool.AddLine(line, 5, box);
    std::u16string joined;
    for (int32_t i = 0; i < pool.GetCount(); ++i) {
        const std::u16string units = Units(pool.GetLine(i).fText);
        if (units.empty() && !text.empty())
            std::abort();
        if (pool.GetLine(i).fColour != 5)
            std::abort();
        joined += units;
    }
    const bool full = pool.GetCount() == tMessagePool::kMaxLines;
    if (full ? text.size() < joined.size() || text.compare(text.size() - joined.size(), joined.size(), joined) != 0
             : joined != text)
        std::abort();
    nFuzz::Observe(static_cast<uint64_t>(pool.GetCount()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const auto width = static_cast<int16_t>(data[0] | (data[1] << 8));
    const auto advance = static_cast<int8_t>(data[2]);
    tMessagePool::tMeasure box{width, &FuzzFont(advance)};
    static tMessagePool shared;
    std::u16string text;
    for (size_t i = 3; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            CheckText(text, box);
            tString line;
            line.mSet(text.data(), static_cast<int32_t>(text.size()));
            shared.AddLine(line, 1, box);
            text.clear();
        } else {
            text.push_back(static_cast<char16_t>(data[i]));
        }
    }
    nFuzz::Observe(static_cast<uint64_t>(shared.GetCount()));
    return 0;
}

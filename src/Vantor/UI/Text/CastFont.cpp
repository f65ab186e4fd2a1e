/*
 * Loads font files on demand and answers questions about their metrics straight from the raw
 * bytes. The queries go through GetCastFont, which picks a slot from the font word, and on first
 * use reads and checks the whole file before keeping it. Later calls return the same buffer, so
 * the pointers stay valid until the slots are reset.
 */
#include "Vantor/UI/Text/CastFont.h"

#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/UI/Stage/X5EngineErr.h"
#include "platform/LittleEndian.h"
#include "platform/TextCase.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

namespace {

struct tSlot {
    bool fLoaded = false;
    std::unique_ptr<uint8_t[]> fData;
};

tSlot gSlots[kCastFontSlots];

[[noreturn]] void RaiseReadAssets()
{
    throw tX5EngineErr::FromKey("tX5Error_X5FONT_ReadAssets");
}

uint32_t Field(const uint8_t* font, uint32_t offset)
{
    return nPlatform::GetLittleEndian<uint32_t>(font + offset);
}

}  // namespace

const uint8_t* GetCastFont(uint32_t fontWord)
{
    const uint32_t number = (fontWord >> 8) & 0xFF;
    if (number >= kCastFontSlots)
        RaiseReadAssets();
    tSlot& slot = gSlots[number];
    if (slot.fLoaded)
        return slot.fData.get();
    char name[16];
    std::snprintf(name, sizeof name, "fnt%c.art", static_cast<char>('A' + number));
    tFile file;
    if (!file.mOpen(name, false))
        RaiseReadAssets();
    const int32_t size = file.mGetSize();
    // This must come before any Field call, which checks nothing itself. The cast keeps the
    // comparison signed, so a negative size is refused as well.
    if (size < static_cast<int32_t>(kCastFontHeaderSize))
        RaiseReadAssets();
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[static_cast<size_t>(size)]);
    if (!data || file.mRead(data.get(), size) != size)
        RaiseReadAssets();
    // The bitmap must lie inside the file, so that drawing never reads past it.
    const uint64_t bitmap = uint64_t{Field(data.get(), 16)} * Field(data.get(), 20);
    // The 64-bit product of row bytes and glyph height cannot wrap, and the size check above keeps
    // the subtraction from going below 0. With 4 bytes by 12 rows the file needs 1058 + 48 = 1106
    // bytes.
    if (bitmap > static_cast<uint64_t>(size) - kCastFontHeaderSize)
        RaiseReadAssets();
    // The slot is filled only after every check has passed, so a failed load leaves it as it was.
    slot.fData = std::move(data);
    slot.fLoaded = true;
    return slot.fData.get();
}

int32_t CastTextWidth(const char* text, uint32_t fontWord)
{
    const uint8_t* font = GetCastFont(fontWord);
    int32_t width = 0;
    // Where char is signed, byte 0xE9 would be -23 and index before the advances; the cast makes
    // it 233.
    for (const char* c = text; *c != 0; ++c)
        width += font[32 + static_cast<uint8_t>(*c)];
    return width;
}

int32_t CastFontMaxWidth(uint32_t fontWord)
{
    const uint8_t* font = GetCastFont(fontWord);
    // The advance table has 256 entries, so a larger count in the file would run on into the
    // bearings.
    const uint32_t count = std::min<uint32_t>(Field(font, 4), 256);
    int32_t widest = 0;
    for (uint32_t c = 0; c < count; ++c)
        widest = std::max<int32_t>(widest, font[32 + c]);
    return widest;
}

int32_t CastFontLineHeight(uint32_t fontWord)
{
    return static_cast<int32_t>(Field(GetCastFont(fontWord), 28));
}

uint32_t CastFontWordFromName(const char* name)
{
    static constexpr const char* kNames[] = {"Palantino", "Zapf", "Monaco", "Helvetica", "Hebrew"};
    for (const char* known : kNames)
        if (name != nullptr && nPlatform::EqualNoCase(name, known))
            return 0x100;
    return 256;
}

void ResetCastFontsForTesting()
{
    // This frees the buffers, so pointers obtained from GetCastFont earlier must not be used
    // afterwards.
    for (tSlot& slot : gSlots)
        slot = tSlot{};
}

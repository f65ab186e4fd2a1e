/*
 * Exchanges text with the clipboard, converting between the UTF-8 of the clipboard source and the
 * Windows-1252 strings of the callers. Both public text functions go through CurrentSource, which
 * picks a source set by SetClipboardSource or else the SDL one. That choice is a plain shared
 * pointer without a lock.
 */
#include "platform/ClipboardText.h"

#include "platform/SdlVideo.h"

#include <SDL2/SDL.h>
#include <cstdint>

namespace nPlatform {
namespace {

class tSdlClipboard : public tClipboardSource {
public:
    bool GetText(std::string& utf8) override
    {
        // SDL's clipboard functions need its video subsystem, so that is started first.
        if (!StartSdlVideo() || !SDL_HasClipboardText())
            return false;
        char* text = SDL_GetClipboardText();
        if (text == nullptr)
            return false;
        // SDL hands over a buffer the caller must release with SDL_free, so the text is copied out
        // first.
        utf8 = text;
        SDL_free(text);
        return true;
    }
    bool SetText(const std::string& utf8) override
    {
        return StartSdlVideo() && SDL_SetClipboardText(utf8.c_str()) == 0;
    }
};

// Returns a reference so that SetClipboardSource can assign through it. Null means the SDL
// clipboard.
tClipboardSource*& Source()
{
    static tClipboardSource* source = nullptr;
    return source;
}

// Code points of the Windows-1252 bytes 0x80 to 0x9F; 0 where the byte has none.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Windows-1252 byte of a code point, '?' when it has none.
char ToCp1252(uint32_t code)
{
    // These ranges have the same values in both encodings; only 0x80 to 0x9F need the table.
    if (code < 0x80 || (code >= 0xA0 && code < 0x100))
        return static_cast<char>(code);
    for (uint32_t i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == code)
            return static_cast<char>(0x80 + i);
    return '?';
}

// Malformed sequences give one '?' per byte.
std::string Utf8ToCp1252(const std::string& utf8)
{
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<uint8_t>(utf8[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a byte that can't start
        // one, such as a stray continuation byte.
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        uint32_t code = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length != 0 && i + length <= utf8.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<uint8_t>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC, which
            // ToCp1252 turns into 0x80.
            code = code << 6 | (next & 0x3F);
        }
        out += valid ? ToCp1252(code) : '?';
        // After a malformed sequence only one byte is skipped, so C3 41 gives "?A" and the valid A
        // isn't lost.
        i += valid ? length : 1;
    }
    return out;
}

// The bytes without a character become '?'.
std::string Cp1252ToUtf8(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<uint8_t>(c);
        const uint32_t code = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
        // A zero from the table means an unassigned byte such as 0x81, while a real zero byte is
        // kept.
        if (code == 0 && byte != 0)
            out += '?';
        else if (code < 0x80)
            out += static_cast<char>(code);
        else if (code < 0x800) {
            out += static_cast<char>(0xC0 | code >> 6);
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Three bytes are enough, because the table holds 16-bit values.
            out += static_cast<char>(0xE0 | code >> 12);
            out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

tClipboardSource& CurrentSource()
{
    static tSdlClipboard system;
    return Source() != nullptr ? *Source() : system;
}

}  // namespace

// The source isn't owned: it must outlive its use here. Passing null goes back to the SDL
// clipboard.
void SetClipboardSource(tClipboardSource* source)
{
    Source() = source;
}

bool GetClipboardText(size_t maxLength, std::string& out)
{
    std::string utf8;
    if (!CurrentSource().GetText(utf8))
        return false;
    std::string text = Utf8ToCp1252(utf8);
    // The limit applies to the converted text: three euro signs are 9 bytes of UTF-8 but count as
    // 3. Text that is too long is refused whole, not cut, and out stays unchanged.
    if (text.size() > maxLength)
        return false;
    out = std::move(text);
    return true;
}

bool SetClipboardText(const std::string& text)
{
    return CurrentSource().SetText(Cp1252ToUtf8(text));
}

}  // namespace nPlatform

/*
 * Converts between Windows-1252 bytes and 16-bit characters, through a table for 0x80 to 0x9F and
 * by equal value for the other bytes. The text functions apply the single-character ones position
 * by position, one byte to one character.
 */
#include "Vantor/Base/String/Cp1252.h"

namespace {

// Characters of the bytes 0x80 to 0x9F; undefined bytes keep their own value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char16_t WidenCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

unsigned char NarrowCp1252(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    // The search also finds the undefined bytes, which the table maps to themselves: character
    // 0x81 matches at index 1 and returns 0x81.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    }
    return '?';
}

tString StringFromCp1252(std::string_view text)
{
    std::u16string characters(text.size(), u'\0');
    for (size_t i = 0; i < text.size(); ++i)
        characters[i] = WidenCp1252(static_cast<unsigned char>(text[i]));
    return tString(characters.data(), static_cast<int32_t>(characters.size()));
}

std::string StringToCp1252(const tString& text)
{
    std::string bytes(static_cast<size_t>(text.mLength()), '\0');
    for (int32_t i = 0; i < text.mLength(); ++i)
        bytes[static_cast<size_t>(i)] = static_cast<char>(NarrowCp1252(text[i]));
    return bytes;
}

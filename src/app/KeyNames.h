#pragma once
// The names of the game's key codes, in English and in German (the German table differs
// in four names, in the game's 8-bit character set, and names no ';'). A printable key is
// its character code; the others have codes from 256 up. The table in use follows the
// [UI] ASCIICharacterSet switch (GetASCIICharacterSet): off English, on German.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct tKeyNameRow {
    std::string_view fName;
    uint32_t fCode;
};

std::span<const tKeyNameRow> EnglishKeyNames();
std::span<const tKeyNameRow> GermanKeyNames();
// The table of the current language.
std::span<const tKeyNameRow> CurrentKeyNames();

// The code of the first row whose name equals the text without regard to case (ASCII
// letters and the 8-bit set's accented ones); a name not in the table gives the code of
// its first character (0 for an empty name).
uint32_t KeyCodeFromName(std::span<const tKeyNameRow> table, std::string_view name);
// The first row's name for the code; a code without a name gives the one character of
// its low byte.
std::string KeyNameOf(std::span<const tKeyNameRow> table, uint32_t code);

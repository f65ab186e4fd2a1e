/*
 * Maps key names to codes and back through two fixed tables, the German one built from the English
 * at compile time. Both look-ups scan the table they are given from the top, so the first matching
 * row wins, and both fall back on a plain character when no row fits. CurrentKeyNames picks the
 * table by the character set switch at each call.
 */
#include "app/KeyNames.h"

#include "Vantor/UI/Text/FontFiles.h"

#include <algorithm>
#include <array>

namespace {

// The order counts: MakeGerman renames rows by index and drops the last one, and CNTRL stands
// before CTRL so that code 284 reads as CNTRL.
constexpr std::array<tKeyNameRow, 51> kEnglish = {{
    {"BACKSPACE", 256}, {"TAB", 257},    {"RETURN", 258}, {"ESCAPE", 259},  {"SPACE", 260},   {"PGUP", 261},
    {"PGDOWN", 262},    {"END", 263},    {"HOME", 264},   {"LEFT", 265},    {"UP", 266},      {"RIGHT", 267},
    {"DOWN", 268},      {"INS", 269},    {"DEL", 270},    {"F1", 271},      {"F2", 272},      {"F3", 273},
    {"F4", 274},        {"F5", 275},     {"F6", 276},     {"F7", 277},      {"F8", 278},      {"F9", 279},
    {"F10", 280},       {"F11", 281},    {"F12", 282},    {"SHIFT", 283},   {"CNTRL", 284},   {"CTRL", 284},
    {"ALT", 285},       {"CAPS", 286},   {"SCROLL", 287}, {"PAUSE", 288},   {"NUM0", 289},    {"NUM1", 290},
    {"NUM2", 291},      {"NUM3", 292},   {"NUM4", 293},   {"NUM5", 294},    {"NUM6", 295},    {"NUM7", 296},
    {"NUM8", 297},      {"NUM9", 298},   {"NUM", 299},    {"NUMMULT", 300}, {"NUMPLUS", 301}, {"NUMSUB", 302},
    {"NUMDEC", 303},    {"NUMDIV", 304}, {"SEMI", 59},
}};

// The English rows without ';', four names in German ("ZURÜCK" with the 8-bit set's Ü,
// 0xDC).
constexpr std::array<tKeyNameRow, 50> MakeGerman()
{
    std::array<tKeyNameRow, 50> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = kEnglish[i];
    // Split so that the C after \xDC is not taken as another hex digit.
    rows[0].fName = "ZUR\xDC"
                    "CK";
    rows[2].fName = "EINGABE";
    rows[3].fName = "ESC";
    rows[4].fName = "LEERTASTE";
    return rows;
}
constexpr std::array<tKeyNameRow, 50> kGerman = MakeGerman();
// MakeGerman leaves out whichever row stands last, so another row there would bring ';' into the
// German table.
static_assert(kEnglish.back().fCode == 59, "';' is the English table's last row");

// Lower case of ASCII letters and of the 8-bit set's accented capitals (0xC0 to 0xDE
// but the multiplication sign 0xD7).
unsigned char FoldCase(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned char>(c + 32);
    // For example 0xDC becomes 0xFC. Without the exception, 0xD7 would fold to 0xF7, the division
    // sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return static_cast<unsigned char>(c + 32);
    return c;
}

bool SameName(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(static_cast<unsigned char>(x)) == FoldCase(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::span<const tKeyNameRow> EnglishKeyNames()
{
    return kEnglish;
}
std::span<const tKeyNameRow> GermanKeyNames()
{
    return kGerman;
}
std::span<const tKeyNameRow> CurrentKeyNames()
{
    return GetASCIICharacterSet() != 0 ? GermanKeyNames() : EnglishKeyNames();
}

uint32_t KeyCodeFromName(std::span<const tKeyNameRow> table, std::string_view name)
{
    for (const tKeyNameRow& row : table)
        if (SameName(row.fName, name))
            return row.fCode;
    // The cast keeps characters above 127 positive: 0xDC gives 220, not a huge number.
    return name.empty() ? 0 : static_cast<unsigned char>(name.front());
}

std::string KeyNameOf(std::span<const tKeyNameRow> table, uint32_t code)
{
    for (const tKeyNameRow& row : table)
        if (row.fCode == code)
            return std::string(row.fName);
    // Code 305, one past the last row, gives its low byte 49, which is "1".
    return std::string(1, static_cast<char>(code & 0xFF));
}

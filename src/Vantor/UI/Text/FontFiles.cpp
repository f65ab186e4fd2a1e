/*
 * Supplies the font list's path, files over the fonts archive, and the character mapping with its
 * switch. The archive and its opened flag are shared by the whole process; each file handed out
 * refers to that one archive.
 */
#include "Vantor/UI/Text/FontFiles.h"

#include <array>
#include <memory>
#include <new>

#include "Vantor/Base/File/BasicFileZip.h"
#include "Vantor/Base/File/ZipArchive.h"

namespace {

uint8_t gASCIICharacterSet = 0;

// The archive is built on first use and opened on the first file asked for.
bool& ArchiveTried()
{
    static bool tried = false;
    return tried;
}

tZipArchive& Archive()
{
    static tZipArchive archive;
    return archive;
}

// The upper codes that show as another glyph, by code from 0x80.
constexpr std::array<uint8_t, 128> kUpperMap = [] {
    std::array<uint8_t, 128> table{};
    const uint8_t pairs[][2] = {
        {0x80, 0xC5}, {0x81, 0xF8}, {0x82, 0xE6}, {0x83, 0xDF}, {0x84, 0xE1}, {0x85, 0xDD}, {0x86, 0xE2},
        {0x87, 0xE4}, {0x88, 0xE7}, {0x89, 0xE8}, {0x8A, 0xE5}, {0x8B, 0xEC}, {0x8C, 0xEB}, {0x8D, 0xE9},
        {0x8E, 0xC2}, {0x8F, 0xC3}, {0x90, 0xC7}, {0x93, 0xF1}, {0x94, 0xF3}, {0x95, 0xEF}, {0x96, 0xF9},
        {0x97, 0xF6}, {0x99, 0xD4}, {0x9A, 0xD9}, {0x9B, 0xA0}, {0x9C, 0xA1}, {0xA0, 0xDE}, {0xA1, 0xEA},
        {0xA2, 0xF0}, {0xA3, 0xF7}, {0xA4, 0xEE}, {0xA5, 0xCF}, {0xA6, 0xA8}, {0xA7, 0xAE}, {0xA8, 0xBD},
        {0xAB, 0xBB}, {0xAC, 0xBA}, {0xAD, 0x9F}, {0xAE, 0xA9}, {0xAF, 0xB9}, {0xC4, 0xC2}, {0xCB, 0xC9},
        {0xD6, 0xD4}, {0xDC, 0xD9}, {0xDF, 0xDC}, {0xE4, 0xE1}, {0xEB, 0xE8}, {0xF6, 0xF3}, {0xF7, 0xF3},
        {0xFC, 0xF8},
    };
    // Codes without a pair keep 0, which means no glyph stands in for them.
    for (const auto& pair : pairs)
        table[pair[0] - 0x80] = pair[1];
    return table;
}();

}  // namespace

const char* GetFontListPath()
{
    return "assets/fonts/fonts.txt";
}

tBasicFile* GetFontsArchiveFile()
{
    tZipArchive& archive = Archive();
    if (!ArchiveTried()) {
        // Set before opening, so a failed open is not repeated until the reset below.
        ArchiveTried() = true;
        archive.mOpen("assets/fonts.zip");
    }
    // Gives null when memory runs out; otherwise the caller owns the file.
    return new (std::nothrow) tBasicFileZipNamespace::tBasicFileZip(&archive);
}

void ResetFontsArchiveForTesting()
{
    Archive().mClose();
    ArchiveTried() = false;
}

uint8_t GetASCIICharacterSet()
{
    return gASCIICharacterSet;
}

void SetASCIICharacterSet(uint8_t value)
{
    gASCIICharacterSet = value;
}

void ResetASCIICharacterSet()
{
    gASCIICharacterSet = 0;
}

char16_t MapASCIICharacter(char16_t character)
{
    // The high byte is dropped: 0x0141 is treated as 0x41 and gives 'A'. Control codes and 127
    // fall through to 0.
    const unsigned low = character & 0xFFu;
    if (low >= 32 && low <= 126)
        return static_cast<char16_t>(low);
    if (low >= 0x80)
        return kUpperMap[low - 0x80];
    return 0;
}

#pragma once
// What the text code takes from the application: the name of the glyph font list, the
// fonts archive, and the ASCII character set switch with its character table.
//
// The font list and the archive belong to the application (the game's shell services,
// GetFontListPath and GetFontsArchiveFile), which sets them as the font source while it
// starts. Without a source there is no list and no archive file, so no glyph font loads.
//
// The switch is one process-wide byte that the application sets once while it starts
// (from its "[UI] ASCIICharacterSet" setting) and the font code only reads: when it is
// not 0, characters are mapped through MapASCIICharacter before their glyph is looked up.
#include "Vantor/Base/File/BasicFile.h"

#include <cstdint>

struct tFontSource {
    // The name of the font list.
    const char* (*fListPath)() = nullptr;
    // A new file over the fonts archive, owned by the caller; a name is read from disk
    // when a file of that name exists and from the archive's entry otherwise.
    tBasicFile* (*fNewArchiveFile)() = nullptr;
    // Closes the archive, so that the next file opens it again.
    void (*fCloseArchive)() = nullptr;
};

// Kept for the rest of the process.
void SetFontSource(const tFontSource& source);

// The source's list name, or null.
const char* FontListPath();
// A new file over the source's archive, or null.
tBasicFile* NewFontArchiveFile();
// Test support: closes the source's archive (after the file root has changed). Files
// still open over it must be gone first.
void ResetFontsArchiveForTesting();

uint8_t GetASCIICharacterSet();
void SetASCIICharacterSet(uint8_t value);
// Test support: the switch back to 0.
void ResetASCIICharacterSet();

// The character set's stand-in for a character's low 8 bits: printable ASCII stays,
// some upper codes move to the glyph that shows them, anything else becomes 0.
char16_t MapASCIICharacter(char16_t character);
// The character the glyph routines look up: mapped when the switch is on.
inline char16_t LookupCharacter(char16_t character)
{
    return GetASCIICharacterSet() != 0 ? MapASCIICharacter(character) : character;
}

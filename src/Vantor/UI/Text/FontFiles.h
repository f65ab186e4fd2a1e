#pragma once
// What the text code takes from the application: the name of the glyph font list, the
// fonts archive, and the ASCII character set switch with its character table.
//
// The fonts archive "assets/fonts.zip" (relative to the C runtime file root, the program
// folder) is opened once per process, on the first GetFontsArchiveFile; every call hands
// out a new file over it, which reads a name from disk when a file of that name exists
// and from the archive's stored entry of that name otherwise. The caller owns the file.
//
// The switch is one process-wide byte that the application sets once while it starts
// (from its "[UI] ASCIICharacterSet" setting) and the font code only reads: when it is
// not 0, characters are mapped through MapASCIICharacter before their glyph is looked up.
#include <cstdint>

#include "Vantor/Base/File/BasicFile.h"

// "assets/fonts/fonts.txt".
const char* GetFontListPath();

// A new file over the fonts archive, or null when none can be made.
tBasicFile* GetFontsArchiveFile();
// Test support: closes the archive, so that the next file opens it again (after the
// file root has changed). Files still open over it must be gone first.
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

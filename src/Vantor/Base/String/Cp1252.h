#pragma once
// Windows-1252, the code page of the 8-bit texts at the engine's edges (file names given
// as C strings, display). tString itself widens and narrows byte by byte; these are the
// explicit conversions for the places where the code page matters.
// Bytes without a defined character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// character of the same value, so every byte survives a round trip.

#include "Vantor/Base/String/String.h"

#include <string>
#include <string_view>

// The character a byte stands for.
char16_t WidenCp1252(unsigned char byte);

// The byte of a character; characters the code page cannot show become '?'.
unsigned char NarrowCp1252(char16_t character);

// A Windows-1252 text as engine characters, and back (characters it cannot show become
// '?'). Texts longer than a tString holds give an empty one.
tString StringFromCp1252(std::string_view text);
std::string StringToCp1252(const tString& text);

#pragma once
// Windows-1252, the code page of every 8-bit text the engine reads or writes.
// Bytes without a defined character (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control
// character of the same value, so every byte survives a round trip.

// The character a byte stands for.
char16_t WidenCp1252(unsigned char byte);

// The byte of a character; characters the code page cannot show become '?'.
unsigned char NarrowCp1252(char16_t character);

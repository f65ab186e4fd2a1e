#pragma once
// The description of a save game: a little-endian u32 length L, L bytes of text, then
// the u32 save-game version (1 or 2).
#include <cstdint>

constexpr const char* kIncompatibleSaveGame = "Incompatible save game";

// Reads the description into buffer (cut to size - 1 characters and ended with 0), or
// "Incompatible save game" for another version. Nothing happens without a buffer; the
// buffer is emptied first, and nothing more happens without a file name. A file that
// cannot be opened, is empty, or is shorter than its length word says throws
// nException::tBaseException, with nothing read beyond the file's end.
void ReadSaveGameTitle(const char* fileName, char* buffer, uint32_t size);

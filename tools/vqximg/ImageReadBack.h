#pragma once
// An image file read back through the engine's own BMP and PCX loader (tTexBmp), or a
// cursor through the game's cursor reader, as pixel values in the recipe's terms:
// palette indices for depths up to 8, 0xRRGGBB for 24 bits, rows top first. The image
// tool's dump and its round-trip tests use it.
#include <cstdint>
#include <string>
#include <vector>

namespace nVqxImg {

struct tReadBack {
    int32_t fKind = 0;  // the loader's kind: 1 BMP, 2 OS/2 BMP, 3 PCX; 4 cursor
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fDepth = 0;
    std::vector<uint32_t> fPalette;  // 0xRRGGBB
    std::vector<uint32_t> fPixels;
    // Cursors only: 1 = transparent, rows top first; the hot spot.
    std::vector<uint8_t> fMask;
    int32_t fHotX = 0;
    int32_t fHotY = 0;
};

// Throws tToolError with the loader's report when it refuses the file.
tReadBack ReadThroughEngine(const std::string& path);

// Throws tToolError with the reader's report when it refuses the cursor.
tReadBack ReadCursorThroughEngine(const std::string& path);

// "BMP 3x2 depth 8 colours 256 pixels crc XXXXXXXX" and the like; a cursor adds
// " mask crc XXXXXXXX hot spot x,y".
std::string DumpReadBack(const tReadBack& image);

}  // namespace nVqxImg

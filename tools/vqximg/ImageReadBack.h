#pragma once
// An image file read back through the engine's own BMP and PCX loader (tTexBmp), as
// pixel values in the recipe's terms: palette indices for depths up to 8, 0xRRGGBB for
// 24 bits, rows top first. The image tool's dump and its round-trip tests use it.
#include <cstdint>
#include <string>
#include <vector>

namespace nVqxImg {

struct tReadBack {
    int32_t fKind = 0;  // the loader's kind: 1 BMP, 2 OS/2 BMP, 3 PCX
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fDepth = 0;
    std::vector<uint32_t> fPalette;  // 0xRRGGBB
    std::vector<uint32_t> fPixels;
};

// Throws tToolError with the loader's report when it refuses the file.
tReadBack ReadThroughEngine(const std::string& path);

// "BMP 3x2 depth 8 colours 256 pixels crc XXXXXXXX" and the like.
std::string DumpReadBack(const tReadBack& image);

}  // namespace nVqxImg

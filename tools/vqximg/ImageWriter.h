#pragma once
// The image files vqximg writes from a drawn image (ImageRecipe.h), field by field in
// little-endian order:
//   - BMP: the 14-byte file header, the 40-byte info header, 2^depth palette entries of
//     blue, green, red, 0 for depths up to 8, rows bottom first padded to 4 bytes;
//   - OS/2 BMP: the file header, the 12-byte core header, palette entries of blue, green,
//     red, the same rows; a file shorter than 54 bytes is padded with zeros to 54, since
//     the engine's reader takes 40 header bytes before it knows the header's size;
//   - PCX version 5: the 128-byte header, rows top first, each plane (one for 8 bits;
//     red, green, blue for 24) run-length coded on its own with exactly width values
//     (the bytes-per-line field is the width), then for 8 bits the byte 12 and 256
//     red, green, blue entries;
//   - cursor: the 6-byte directory (0, type 2, one image), one 16-byte entry (width and
//     height bytes, 0 for 256; colour count for depths below 8, else 0; 0; hot spot x
//     and y; the image's size; its offset 22), then the image: a 40-byte info header of
//     twice the height, the palette as for BMP, the colour rows and the one-bit mask
//     rows (1 = transparent), both bottom first padded to 4 bytes. Transparent pixels
//     are written as 0 in the colour rows.
#include "tools/vqximg/ImageRecipe.h"

#include <cstdint>
#include <string>
#include <vector>

namespace nVqxImg {

std::vector<uint8_t> WriteImage(const tImage& image);

// Whether the bytes start as a cursor file.
bool IsCursor(const std::vector<uint8_t>& bytes);

// The header of an image file (BMP, PCX or cursor), as one line.
std::string DumpImage(const std::vector<uint8_t>& bytes);

int Run(const std::vector<std::string>& args, std::ostream& out);

}  // namespace nVqxImg

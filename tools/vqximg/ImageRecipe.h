#pragma once
// The recipe vqximg reads: an image drawn by a few commands, one per line.
//
//   format bmp|os2|pcx|cur    Windows BMP (v3 header), OS/2 BMP (12-byte header), PCX
//                             version 5 (run-length coded), or a Windows cursor
//   size <width> <height>     1 to 4096 (a cursor at most 256)
//   depth 1|4|8|24            bits per pixel (PCX: 8 or 24)
//   palette gray              the 2^depth entries as greys from black to white
//   palette <index> #rrggbb   one entry; entries not set are black
//   fill <x> <y> <w> <h> <value>
//   gradient <x> <y> <w> <h> h|v <from> <to>    left to right or top to bottom
//   noise <seed> <x> <y> <w> <h> <from> <to>    each pixel a random mix of the two
//   grid <columns> <rows> <line value> <number value>
//                             lines at the cells' left and top edges and each cell's
//                             number (1 at the top left, row by row) in its corner
//   cells <x> <y> <w> <h> <columns> <count> <first value>
//                             count cells of w × h from (x, y), columns to a row, row by
//                             row downwards; cell n filled with value first + n
//   label <x> <y> <value> "<text>" [<scale>]    digits, A to Z and blanks, 3 × 5 pixels
//                             (each pixel scale × scale, 1 to 16; default 1)
//   hotspot <x> <y>           cursor only
//   mask <x> <y> <w> <h>      cursor only: a transparent area
//
// format, size and depth come first, once each. A value is a palette index below 2^depth
// for depths up to 8 and #rrggbb for 24. Areas are cut to the image. The noise comes
// from the C runtime's generator (state × 214013 + 2531011), so the same seed always
// gives the same pixels. Blank lines and '#' lines are comments.
#include <cstdint>
#include <string>
#include <vector>

namespace nVqxImg {

enum class tImageFormat { kBmp, kOs2, kPcx, kCursor };

struct tImage {
    tImageFormat fFormat = tImageFormat::kBmp;
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    int32_t fDepth = 0;
    std::vector<uint32_t> fPalette;  // 0xRRGGBB, 2^depth entries for depths up to 8
    std::vector<uint32_t> fPixels;   // index or 0xRRGGBB, rows top first
    std::vector<uint8_t> fMask;      // 1 = transparent (cursor)
    int32_t fHotX = 0;
    int32_t fHotY = 0;

    uint32_t& mAt(int32_t x, int32_t y)
    {
        return fPixels[static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)];
    }
    uint32_t mAt(int32_t x, int32_t y) const
    {
        return fPixels[static_cast<size_t>(y) * static_cast<size_t>(fWidth) + static_cast<size_t>(x)];
    }
};

tImage DrawRecipe(const std::string& text, const std::string& file);

}  // namespace nVqxImg

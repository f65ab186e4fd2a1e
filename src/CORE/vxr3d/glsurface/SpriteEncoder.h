#pragma once
// The screen sprite's encoder over raw pixel rows: it turns a source image into the
// run-length image of SpriteRunFormat.h for one destination depth.
//
// Source values: an 8-bit source gives its palette index; a 16-bit source is read as
// 5-5-5 and each channel moved to the top of its byte (0x00RRGGBB); 24- and 32-bit
// sources give their low three bytes as 0x00RRGGBB. With keyed set, a value equal to
// key is transparent and costs no pixels. Runs are made by comparing source values.
//
// Destination pixels: for depth 8 the index itself; otherwise the colour 0xAARRGGBB
// (the palette entry of an 8-bit source, or the source value with alpha 0xFF) packed
// by the map's pack function.
//
// Not supported (size 0): depth 8 from a source that is not 8-bit, a source depth
// other than 8, 16, 24 and 32, an 8-bit source for another depth without a palette, a
// destination depth without a run layout, an empty image, and an image larger than
// the 4-byte row offsets can address.
#include <cstddef>
#include <cstdint>
#include <functional>

struct tSpriteSourceRows {
    const uint8_t* fBits = nullptr;  // the pixel at (0, 0)
    int32_t fPitch = 0;              // signed bytes from one row to the next
    int32_t fWidth = 0;
    int32_t fHeight = 0;
    uint32_t fBitsPerPixel = 0;
    const uint32_t* fPalette = nullptr;  // 256 colours 0xAARRGGBB of an 8-bit source, or null
};

struct tSpritePixelMap {
    uint32_t fBitsPerPixel = 0;                      // of the destination
    std::function<uint32_t(uint32_t colour)> fPack;  // 0xAARRGGBB to a destination pixel
};

// With a null output only measures; with an output writes exactly the measured bytes.
// Returns the image's size in bytes, 0 for an unsupported combination.
size_t EncodeSpriteRows(uint8_t* output, const tSpriteSourceRows& source, const tSpritePixelMap& map, bool keyed,
                        uint32_t key);

// The source value of the pixel at at for a source of bitsPerPixel (8, 16, 24 or 32).
uint32_t SpriteSourceValue(const uint8_t* at, uint32_t bitsPerPixel);

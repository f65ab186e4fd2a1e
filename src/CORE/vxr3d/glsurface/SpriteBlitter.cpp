#include "CORE/vxr3d/glsurface/SpriteBlitter.h"

#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

#include <bit>
#include <cstddef>
#include <cstring>

namespace {

// The words below are byte patterns stored with memcpy.
static_assert(std::endian::native == std::endian::little);

// The 24 bytes that start a repeat of one pixel, as three words built in registers
// (8 bytes hold whole 2- and 4-byte pixels, 24 whole 3-byte ones).
template <uint32_t kPixelBytes>
void RepeatWords(const uint8_t* pixel, uint64_t (&words)[3])
{
    uint64_t v = pixel[0];
    if constexpr (kPixelBytes == 2) {
        v |= uint64_t{pixel[1]} << 8;
        words[0] = words[1] = words[2] = v * 0x0001000100010001ull;
    } else if constexpr (kPixelBytes == 4) {
        v |= uint64_t{pixel[1]} << 8 | uint64_t{pixel[2]} << 16 | uint64_t{pixel[3]} << 24;
        words[0] = words[1] = words[2] = v * 0x0000000100000001ull;
    } else {
        v |= uint64_t{pixel[1]} << 8 | uint64_t{pixel[2]} << 16;
        words[0] = v | v << 24 | v << 48;
        words[1] = v >> 16 | v << 8 | v << 32 | v << 56;
        words[2] = v >> 8 | v << 16 | v << 40;
    }
}

// Writes count copies of pixel: 48 bytes at a time while they fit, then 8, then the
// last 4, 2 and 1. Every copy has a fixed size and the pattern lives in
// registers, so a short repeat costs little to set up and a long one runs at 16-byte
// stores.
template <uint32_t kPixelBytes>
void FillPixels(uint8_t* at, const uint8_t* pixel, int64_t count)
{
    if constexpr (kPixelBytes == 1) {
        std::memset(at, pixel[0], static_cast<size_t>(count));
    } else {
        uint64_t w[3];
        RepeatWords<kPixelBytes>(pixel, w);
        int64_t bytes = count * kPixelBytes;
        const uint64_t first[2] = {w[0], w[1]};
        const uint64_t second[2] = {w[2], w[0]};
        const uint64_t third[2] = {w[1], w[2]};
        for (; bytes >= 48; bytes -= 48, at += 48) {
            std::memcpy(at, first, 16);
            std::memcpy(at + 16, second, 16);
            std::memcpy(at + 32, third, 16);
        }
        // 48 bytes are a whole number of patterns: the words start again at w[0]. The
        // last bytes are the start of the next word, which need not begin on a pixel.
        int i = 0;
        for (; bytes >= 8; bytes -= 8, at += 8, i = i == 2 ? 0 : i + 1)
            std::memcpy(at, &w[i], 8);
        uint64_t rest = w[i];
        if ((bytes & 4) != 0) {
            const auto part = static_cast<uint32_t>(rest);
            std::memcpy(at, &part, 4);
            at += 4;
            rest >>= 32;
        }
        if ((bytes & 2) != 0) {
            const auto part = static_cast<uint16_t>(rest);
            std::memcpy(at, &part, 2);
            at += 2;
            rest >>= 16;
        }
        if ((bytes & 1) != 0)
            *at = static_cast<uint8_t>(rest);
    }
}

// One body per layout; the layout's sizes are constants here so that reading the code
// words and moving the pixels compile to plain loads and copies.
template <tSpriteRunFormat kFormat>
void BlitRows(const uint8_t* image, uint8_t* bits, int32_t pitch, int64_t originX, int64_t originY, int32_t left,
              int32_t top, int32_t right, int32_t bottom)
{
    constexpr int64_t kPixel = kFormat.fPixelBytes;
    for (int32_t row = top; row < bottom; ++row) {
        const uint8_t* run = image + nPlatform::GetLittleEndian<uint32_t>(image + 4 * static_cast<size_t>(row));
        // Offsets stay integers until they name a pixel that is written: the row's
        // start column may lie outside the destination.
        const ptrdiff_t rowStart = static_cast<ptrdiff_t>((originY + row) * pitch + originX * kPixel);
        int64_t px = 0;
        while (px < right) {
            const uint32_t code = kFormat.mGetCode(run);
            run += kFormat.fCodeBytes;
            const int64_t count = code & kFormat.fMaxCount;
            if (count == 0)
                break;
            const tSpriteRunKind kind = kFormat.mKind(code);
            if (kind != tSpriteRunKind::kTransparent && px + count > left) {
                const int64_t skip = left > px ? left - px : 0;
                const int64_t end = px + count > right ? right - px : count;
                uint8_t* at = bits + (rowStart + (px + skip) * kPixel);
                if (kind == tSpriteRunKind::kRepeat)
                    FillPixels<kFormat.fPixelBytes>(at, run, end - skip);
                else
                    std::memcpy(at, run + skip * kPixel, static_cast<size_t>((end - skip) * kPixel));
            }
            if (kind == tSpriteRunKind::kRepeat)
                run += kPixel;
            else if (kind == tSpriteRunKind::kLiteral)
                run += count * kPixel;
            px += count;
        }
    }
}

}  // namespace

bool BlitSpriteRows(const uint8_t* image, uint32_t bitsPerPixel, uint8_t* bits, int32_t pitch, int64_t originX,
                    int64_t originY, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    switch (bitsPerPixel) {
    case 8:
        BlitRows<kSpriteRuns8>(image, bits, pitch, originX, originY, left, top, right, bottom);
        return true;
    case 16:
        BlitRows<kSpriteRuns16>(image, bits, pitch, originX, originY, left, top, right, bottom);
        return true;
    case 24:
        BlitRows<kSpriteRuns24>(image, bits, pitch, originX, originY, left, top, right, bottom);
        return true;
    case 32:
        BlitRows<kSpriteRuns32>(image, bits, pitch, originX, originY, left, top, right, bottom);
        return true;
    default:
        return false;
    }
}

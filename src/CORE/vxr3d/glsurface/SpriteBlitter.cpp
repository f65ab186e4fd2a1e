#include "CORE/vxr3d/glsurface/SpriteBlitter.h"

#include <cstddef>
#include <cstring>

#include "CORE/vxr3d/glsurface/SpriteRunFormat.h"

namespace {

template <uint32_t kPixelBytes>
void FillPixels(uint8_t* at, const uint8_t* pixel, int64_t count)
{
    if constexpr (kPixelBytes == 1) {
        std::memset(at, pixel[0], static_cast<size_t>(count));
    } else {
        uint8_t value[kPixelBytes];
        std::memcpy(value, pixel, kPixelBytes);
        for (int64_t i = 0; i < count; ++i, at += kPixelBytes)
            std::memcpy(at, value, kPixelBytes);
    }
}

// One body per layout; the layout's sizes are constants here so that reading the code
// words and moving the pixels compile to plain loads and copies.
template <tSpriteRunFormat kFormat>
void BlitRows(const uint8_t* image, uint8_t* bits, int32_t pitch, int64_t originX, int64_t originY,
              int32_t left, int32_t top, int32_t right, int32_t bottom)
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

bool BlitSpriteRows(const uint8_t* image, uint32_t bitsPerPixel, uint8_t* bits, int32_t pitch,
                    int64_t originX, int64_t originY, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    switch (bitsPerPixel) {
    case 8: BlitRows<kSpriteRuns8>(image, bits, pitch, originX, originY, left, top, right, bottom); return true;
    case 16: BlitRows<kSpriteRuns16>(image, bits, pitch, originX, originY, left, top, right, bottom); return true;
    case 24: BlitRows<kSpriteRuns24>(image, bits, pitch, originX, originY, left, top, right, bottom); return true;
    case 32: BlitRows<kSpriteRuns32>(image, bits, pitch, originX, originY, left, top, right, bottom); return true;
    default: return false;
    }
}

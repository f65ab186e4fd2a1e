#include "CORE/vxr3d/glsurface/GLSurface.h"

#include "CORE/vxr3d/glsurface/PixelConvert.h"

#include <algorithm>
#include <cstring>

uint32_t tGLSurface::mMapColor(const tGLColor& colour)
{
    const tGLPixFmt& format = *mGetPixFmt();
    if (format.mIsRGB())
        return format.PackPixelRGB(colour);
    if (!format.mIsPalettized())
        return 0;
    const tGLColor* palette = mGetPalette();
    if (palette == nullptr)
        return 0;
    uint32_t best = 0;
    int32_t bestDistance = 0x30001;
    for (uint32_t index = 0; index < kGLPaletteSize; ++index) {
        const int32_t blue = int32_t{palette[index].fBlue} - colour.fBlue;
        const int32_t green = int32_t{palette[index].fGreen} - colour.fGreen;
        const int32_t red = int32_t{palette[index].fRed} - colour.fRed;
        const int32_t distance = blue * blue + green * green + red * red;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

namespace {

// Writes rows of one repeated pixel. A pixel of equal bytes is a memset; any other is
// copied from a pattern of whole pixels no longer than a row, so that the library's
// block copy does the stores and small fills build a small pattern.
void FillRows(uint8_t* start, ptrdiff_t pitch, int64_t width, int64_t height, uint32_t bytesPerPixel, uint32_t pixel)
{
    uint64_t rowBytes = static_cast<uint64_t>(width) * bytesPerPixel;
    if (pitch >= 0 && static_cast<uint64_t>(pitch) == rowBytes) {
        rowBytes *= static_cast<uint64_t>(height);  // one run over contiguous rows
        height = 1;
    }
    const uint32_t mask = bytesPerPixel == 4 ? 0xFFFFFFFFu : (1u << (8 * bytesPerPixel)) - 1;
    if ((pixel & mask) == (pixel & 0xFF) * (0x01010101u & mask)) {
        for (int64_t y = 0; y < height; ++y)
            std::memset(start + y * pitch, static_cast<int>(pixel & 0xFF), rowBytes);
        return;
    }
    constexpr uint64_t kBlock = 3840;  // whole pixels of 2, 3 and 4 bytes
    uint8_t pattern[kBlock];
    const uint64_t patternBytes = std::min(kBlock, (rowBytes + 11) / 12 * 12);
    for (uint32_t byte = 0; byte < bytesPerPixel; ++byte)
        pattern[byte] = static_cast<uint8_t>(pixel >> (8 * byte));
    for (uint64_t filled = bytesPerPixel; filled < patternBytes; filled *= 2)
        std::memcpy(pattern + filled, pattern, std::min(filled, patternBytes - filled));
    for (int64_t y = 0; y < height; ++y) {
        uint8_t* row = start + y * pitch;
        for (uint64_t left = rowBytes; left > 0;) {
            const uint64_t chunk = std::min(left, patternBytes);
            std::memcpy(row, pattern, chunk);
            row += chunk;
            left -= chunk;
        }
    }
}

// The area of rect (all of the surface when null) inside the surface.
tGLRect ClipToSurface(tGLSurface& surface, const tGLRect* rect)
{
    const tGLRect& bounds = *surface.mGetBounds();
    return rect == nullptr ? bounds : rect->mIntersect(bounds);
}

// The destination area of a copy, or an empty one when the source cannot supply it.
tGLRect CopyArea(tGLSurface& destination, const tGLRect* dst, tGLSurface* source, int srcX, int srcY)
{
    if (source == nullptr)
        return {};
    const tGLRect area = ClipToSurface(destination, dst);
    if (area.mIsEmpty())
        return {};
    const tGLRect& from = *source->mGetBounds();
    if (srcX < 0 || srcY < 0 || srcX + area.mWidth() > from.mWidth() || srcY + area.mHeight() > from.mHeight())
        return {};
    return area;
}

uint8_t* PixelAt(uint8_t* bits, int pitch, int64_t x, int64_t y, uint32_t bytesPerPixel)
{
    return bits + y * pitch + x * bytesPerPixel;
}

// Locks the source, then the destination; on failure nothing stays locked.
bool LockBoth(tGLSurface& destination, tGLSurface& source)
{
    if (!source.mLock())
        return false;
    if (!destination.mLock()) {
        source.mUnlock();
        return false;
    }
    return true;
}

void UnlockBoth(tGLSurface& destination, tGLSurface& source)
{
    destination.mUnlock();
    source.mUnlock();
}

}  // namespace

bool tGLSurface::mFillRect(uint32_t pixel, const tGLRect* rect)
{
    const tGLRect area = ClipToSurface(*this, rect);
    if (area.mIsEmpty())
        return false;
    const uint32_t bits = mGetPixFmt()->mGetBitsPerPixel();
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    if (!mLock())
        return false;
    const int pitch = mGetPitch();
    FillRows(PixelAt(mGetBits(), pitch, area.fLeft, area.fTop, bits / 8), pitch, area.mWidth(), area.mHeight(),
             bits / 8, pixel);
    mUnlock();
    return true;
}

bool tGLSurface::mCopyRect(const tGLRect* dst, tGLSurface* src, int srcX, int srcY)
{
    const tGLRect area = CopyArea(*this, dst, src, srcX, srcY);
    if (area.mIsEmpty())
        return false;
    const tGLPixFmt& from = *src->mGetPixFmt();
    const tGLPixFmt& to = *mGetPixFmt();
    // Equal formats of different sizes (custom masks) convert rather than copy bytes,
    // which would read and write rows of the wrong length.
    const bool sameFormat = from == to && from.mGetBitsPerPixel() == to.mGetBitsPerPixel();
    const tGLColor* fromPalette = src->mGetPalette();
    const tGLColor* toPalette = mGetPalette();
    if (!sameFormat && !CanConvertPixels(from, fromPalette, to, toPalette))
        return false;
    if (!LockBoth(*this, *src))
        return false;
    const int srcPitch = src->mGetPitch();
    const int dstPitch = mGetPitch();
    if (sameFormat) {
        const uint32_t bytes = from.mGetBitsPerPixel() / 8;
        const uint8_t* in = PixelAt(src->mGetBits(), srcPitch, srcX, srcY, bytes);
        uint8_t* out = PixelAt(mGetBits(), dstPitch, area.fLeft, area.fTop, bytes);
        const auto rowBytes = static_cast<size_t>(area.mWidth()) * bytes;
        // Overlap-safe: a copy within one surface may move rows onto themselves.
        for (int64_t y = 0; y < area.mHeight(); ++y)
            std::memmove(out + y * dstPitch, in + y * srcPitch, rowBytes);
    } else {
        const tPixelArea in{&from, PixelAt(src->mGetBits(), srcPitch, srcX, srcY, from.mGetBitsPerPixel() / 8),
                            srcPitch, fromPalette};
        const tPixelArea out{&to, PixelAt(mGetBits(), dstPitch, area.fLeft, area.fTop, to.mGetBitsPerPixel() / 8),
                             dstPitch, toPalette};
        ConvertPixelRect(in, out, area.mWidth(), area.mHeight(), *this);
    }
    UnlockBoth(*this, *src);
    return true;
}

bool tGLSurface::mCopyRectKeyed(const tGLRect* dst, tGLSurface* src, int srcX, int srcY, uint32_t key)
{
    const tGLRect area = CopyArea(*this, dst, src, srcX, srcY);
    if (area.mIsEmpty())
        return false;
    const uint32_t bits = src->mGetPixFmt()->mGetBitsPerPixel();
    if (bits != mGetPixFmt()->mGetBitsPerPixel())
        return false;
    if (!LockBoth(*this, *src))
        return false;
    const int srcPitch = src->mGetPitch();
    const int dstPitch = mGetPitch();
    const uint32_t bytes = bits / 8;
    const bool copies = (bits == 8 || bits == 16 || bits == 24 || bits == 32) && src->mGetBits() != mGetBits();
    if (copies) {
        const uint8_t* in = PixelAt(src->mGetBits(), srcPitch, srcX, srcY, bytes);
        uint8_t* out = PixelAt(mGetBits(), dstPitch, area.fLeft, area.fTop, bytes);
        // A 24-bit pixel matches on the key's low three bytes; the narrower sizes read
        // unsigned against the whole key, so a key above their range skips nothing.
        const uint32_t match = bytes == 3 ? key & 0xFFFFFF : key;
        for (int64_t y = 0; y < area.mHeight(); ++y) {
            const uint8_t* from = in + y * srcPitch;
            uint8_t* to = out + y * dstPitch;
            for (int64_t x = 0; x < area.mWidth(); ++x, from += bytes, to += bytes) {
                const uint32_t pixel = ReadPixelValue(from, bytes);
                if (pixel != match)
                    std::memcpy(to, from, bytes);
            }
        }
    }
    UnlockBoth(*this, *src);
    return true;
}

/*
 * Converts a rectangle of pixels between two formats, one row at a time. ConvertPixelRect checks
 * the pair, then picks a loop by format code: a lookup table for palette sources, plain arithmetic
 * for 5-5-5 to 5-6-5, and an expand-and-pack step per pixel for the rest. Colours bound for a
 * palette go back to the destination surface's mMapColor through a small cache. Nothing here locks
 * a surface, so the pixel addresses must stay valid for the whole call.
 */
#include "CORE/vxr3d/glsurface/PixelConvert.h"

#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <cstring>

namespace {

// The alpha stored in a palette entry is discarded, so an entry with alpha 0x80 still arrives
// opaque in a destination that has an alpha channel.
tGLColor FullAlpha(tGLColor colour)
{
    colour.fAlpha = 0xFF;
    return colour;
}

// Maps colours into a palette destination, remembering the last one: images repeat
// colours, and each mapping searches all 256 entries.
class tColourMapper {
public:
    explicit tColourMapper(tGLSurface& surface) : fSurface(surface) {}
    uint32_t mMap(const tGLColor& colour)
    {
        // The flag is needed because the first colour may equal the initial fLast, which would
        // return pixel 0 without any search.
        if (!fHaveLast || !(colour == fLast)) {
            fLast = colour;
            fLastPixel = fSurface.mMapColor(colour);
            fHaveLast = true;
        }
        return fLastPixel;
    }

private:
    // Held by reference and never rechecked: the surface must outlive the mapper, and its palette
    // must not change meanwhile, or the remembered pixel goes stale.
    tGLSurface& fSurface;
    tGLColor fLast;
    uint32_t fLastPixel = 0;
    bool fHaveLast = false;
};

// Palette sources: one destination value per index, then a lookup per pixel.
void ConvertFromPalette(const tPixelArea& source, const tPixelArea& destination, int64_t width, int64_t height,
                        tGLSurface& destinationSurface)
{
    // Filling the table first limits the work to one mapping or packing per index, however large
    // the image. A source pixel is one byte, which CanConvertPixels guarantees, so it cannot index
    // past the 256 entries.
    uint32_t table[kGLPaletteSize];
    const tGLPixFmt& format = *destination.fFormat;
    tColourMapper mapper(destinationSurface);
    for (int index = 0; index < kGLPaletteSize; ++index) {
        const tGLColor colour = FullAlpha(source.fPalette[index]);
        table[index] = format.mIsPalettized() ? mapper.mMap(colour) : format.PackPixelRGB(colour);
    }
    const uint32_t bytes = PixelBytes(format);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* from = source.fStart + y * source.fPitch;
        uint8_t* to = destination.fStart + y * destination.fPitch;
        if (bytes == 2) {
            for (int64_t x = 0; x < width; ++x) {
                // Stores the same value as WritePixelValue would, but without a switch for each
                // pixel.
                const auto value = static_cast<uint16_t>(table[from[x]]);
                std::memcpy(to + 2 * x, &value, sizeof value);
            }
        } else {
            for (int64_t x = 0; x < width; ++x)
                WritePixelValue(to + bytes * x, bytes, table[from[x]]);
        }
    }
}

// Adding the red and green bits to themselves doubles them, which is a shift by one, while blue
// stays: 0x03E0 becomes 0x07C0. The general loop would fill green's new low bit and turn white
// into 0xFFFF instead of 0xFFDF, so the two are not interchangeable.
void ConvertRGB555ToRGB565(const tPixelArea& source, const tPixelArea& destination, int64_t width, int64_t height)
{
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* from = source.fStart + y * source.fPitch;
        uint8_t* to = destination.fStart + y * destination.fPitch;
        for (int64_t x = 0; x < width; ++x) {
            uint16_t pixel;
            // Copied through memcpy because a row may start at an address that is not aligned for
            // uint16_t.
            std::memcpy(&pixel, from + 2 * x, sizeof pixel);
            pixel = static_cast<uint16_t>(pixel + (pixel & 0x7FE0));
            std::memcpy(to + 2 * x, &pixel, sizeof pixel);
        }
    }
}

// Palette sources must not come here, as ExpandPixel reads channel masks and knows no palette.
void ConvertThroughRGB888(const tPixelArea& source, const tPixelArea& destination, int64_t width, int64_t height,
                          tGLSurface& destinationSurface)
{
    const tGLPixFmt& from = *source.fFormat;
    const tGLPixFmt& to = *destination.fFormat;
    const uint32_t fromBytes = PixelBytes(from);
    const uint32_t toBytes = PixelBytes(to);
    // One mapper serves the whole rectangle, so a colour that runs on from the end of a row into
    // the next is not searched again.
    tColourMapper mapper(destinationSurface);
    for (int64_t y = 0; y < height; ++y) {
        const uint8_t* in = source.fStart + y * source.fPitch;
        uint8_t* out = destination.fStart + y * destination.fPitch;
        for (int64_t x = 0; x < width; ++x) {
            // For 5-6-5, 0xF820 expands to red 0xFF, green 0x07 (1 shifted up by 2, low bits set)
            // and blue 0x07.
            const tGLColor colour = ExpandPixel(from, ReadPixelValue(in + fromBytes * x, fromBytes));
            WritePixelValue(out + toBytes * x, toBytes,
                            to.mIsPalettized() ? mapper.mMap(colour) : to.PackPixelRGB(colour));
        }
    }
}

}  // namespace

uint32_t PixelBytes(const tGLPixFmt& format)
{
    const uint32_t bits = format.mGetBitsPerPixel();
    // The lower bound matters because 0 is a multiple of 8 too; 12 and 40 bits give 0, 24 gives 3.
    return bits % 8 == 0 && bits >= 8 && bits <= 32 ? bits / 8 : 0;
}

uint32_t ReadPixelValue(const uint8_t* at, uint32_t bytes)
{
    // A count other than 1, 2 or 3 reads four bytes, including the 0 that PixelBytes returns for
    // an unusable size, so callers must rule that out first.
    switch (bytes) {
    case 1:
        return *at;
    case 2: {
        uint16_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    case 3:
        return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16;
    default: {
        uint32_t value;
        std::memcpy(&value, at, sizeof value);
        return value;
    }
    }
}

void WritePixelValue(uint8_t* at, uint32_t bytes, uint32_t value)
{
    switch (bytes) {
    case 1:
        *at = static_cast<uint8_t>(value);
        break;
    case 2: {
        const auto narrow = static_cast<uint16_t>(value);
        std::memcpy(at, &narrow, sizeof narrow);
        break;
    }
    // Three single stores, since a four-byte store would overwrite the first byte of the next
    // pixel.
    case 3:
        at[0] = static_cast<uint8_t>(value);
        at[1] = static_cast<uint8_t>(value >> 8);
        at[2] = static_cast<uint8_t>(value >> 16);
        break;
    default:
        std::memcpy(at, &value, sizeof value);
        break;
    }
}

tGLColor ExpandPixel(const tGLPixFmt& format, uint32_t pixel)
{
    // The arguments follow tGLColor's member order: blue, green, red, alpha.
    return tGLColor{format.mBlue().mExpand(pixel), format.mGreen().mExpand(pixel), format.mRed().mExpand(pixel),
                    format.mAlpha().mExpand(pixel)};
}

bool CanConvertPixels(const tGLPixFmt& source, const tGLColor* sourcePalette, const tGLPixFmt& destination,
                      const tGLColor* destinationPalette)
{
    const auto usable = [](const tGLPixFmt& format, const tGLColor* palette) {
        const int32_t code = format.mGetCode();
        if (code < kPixFmtPal8 || code > kPixFmtCustom || PixelBytes(format) == 0)
            return false;
        // A palette destination needs its entries as well: without them mMapColor answers 0 and
        // the whole area would turn into index 0.
        return !format.mIsPalettized() || (palette != nullptr && PixelBytes(format) == 1);
    };
    return usable(source, sourcePalette) && usable(destination, destinationPalette);
}

void ConvertPixelRect(const tPixelArea& source, const tPixelArea& destination, int64_t width, int64_t height,
                      tGLSurface& destinationSurface)
{
    // mCopyRect has already asked this before locking so that it can report failure; here a
    // refusal is silent, and the check protects direct callers.
    if (!CanConvertPixels(*source.fFormat, source.fPalette, *destination.fFormat, destination.fPalette))
        return;
    const int32_t from = source.fFormat->mGetCode();
    const int32_t to = destination.fFormat->mGetCode();
    // Tested first because a palette source needs its entries looked up whatever the destination
    // is.
    if (from == kPixFmtPal8)
        ConvertFromPalette(source, destination, width, height, destinationSurface);
    else if (from == kPixFmtRGB555 && to == kPixFmtRGB565)
        ConvertRGB555ToRGB565(source, destination, width, height);
    else
        ConvertThroughRGB888(source, destination, width, height, destinationSurface);
}

/*
 * Turns channel masks into shifts and losses, and sorts a set of masks into a format code. The
 * constructors go through mSetFormat or mSetPalettized8, which set the code, the pixel size and
 * all four channels together so that they agree. Packing and comparing then work from these stored
 * values alone.
 */
#include "CORE/vxr3d/glsurface/GLPixFmt.h"

#include <bit>

void tGLPixChannel::mSetMask(uint32_t mask)
{
    fMask = mask;
    // Mask 0 has to leave early: countr_zero would give 32, and shifting a 32-bit value by 32 is
    // undefined.
    if (mask == 0) {
        fLoss = 8;
        fShift = 0;
        return;
    }
    fShift = static_cast<uint32_t>(std::countr_zero(mask));
    const auto width = static_cast<uint32_t>(std::countr_one(mask >> fShift));
    // The test for 8 keeps the unsigned subtraction from wrapping on wider runs.
    fLoss = width >= 8 ? 0 : 8 - width;
}

uint8_t tGLPixChannel::mExpand(uint32_t pixel) const
{
    if (fMask == 0)
        return 0xFF;
    // For mask 0x07E0 (loss 2), pixel 0x0020 gives value 1 and the result 1 << 2 | 3 = 7.
    const uint32_t value = (pixel & fMask) >> fShift;
    return static_cast<uint8_t>(value << fLoss | ((1u << fLoss) - 1));
}

// No two rows share both size and masks: 555 and 1555 differ in alpha, the two 888 layouts without
// alpha in size. A search by masks therefore has at most one match.
const tGLPixFmt::tFixedFormat tGLPixFmt::kFixedFormats[8] = {
    {kPixFmtRGB555, 16, 0x7C00, 0x03E0, 0x001F, 0},
    {kPixFmtRGB565, 16, 0xF800, 0x07E0, 0x001F, 0},
    {kPixFmtARGB8332, 16, 0x00E0, 0x001C, 0x0003, 0xFF00},
    {kPixFmtARGB4444, 16, 0x0F00, 0x00F0, 0x000F, 0xF000},
    {kPixFmtARGB1555, 16, 0x7C00, 0x03E0, 0x001F, 0x8000},
    {kPixFmtRGB888, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {kPixFmtXRGB8888, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0},
    {kPixFmtARGB8888, 32, 0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000},
};

tGLPixFmt::tGLPixFmt(int32_t code)
{
    if (code == kPixFmtPal8) {
        mSetPalettized8();
        return;
    }
    for (const tFixedFormat& row : kFixedFormats) {
        if (row.fCode == code) {
            mSetFormat(row.fBitsPerPixel, row.fRed, row.fGreen, row.fBlue, row.fAlpha);
            return;
        }
    }
    // An unknown code, 10 included, has no row and ends as the empty format.
    mSetFormat(0, 0, 0, 0, 0);
}

tGLPixFmt::tGLPixFmt(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    mSetFormat(bitsPerPixel, red, green, blue, alpha);
}

bool tGLPixFmt::mSetFormat(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    fCode = mCodeFromMasks(bitsPerPixel, red, green, blue, alpha);
    if (fCode == kPixFmtNone) {
        fBitsPerPixel = 0;
        red = green = blue = alpha = 0;
    } else {
        fBitsPerPixel = bitsPerPixel;
    }
    fRed.mSetMask(red);
    fGreen.mSetMask(green);
    fBlue.mSetMask(blue);
    fAlpha.mSetMask(alpha);
    return fCode != kPixFmtNone;
}

void tGLPixFmt::mSetPalettized8()
{
    fCode = kPixFmtPal8;
    fBitsPerPixel = 8;
    fRed.mSetMask(0);
    fGreen.mSetMask(0);
    fBlue.mSetMask(0);
    fAlpha.mSetMask(0);
}

int32_t tGLPixFmt::mCodeFromMasks(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    // Alpha plays no part in this test: a format without alpha is still usable.
    if (bitsPerPixel == 0 || red == 0 || green == 0 || blue == 0)
        return bitsPerPixel == 8 ? kPixFmtPal8 : kPixFmtNone;
    for (const tFixedFormat& row : kFixedFormats) {
        if (row.fBitsPerPixel == bitsPerPixel && row.fRed == red && row.fGreen == green && row.fBlue == blue &&
            row.fAlpha == alpha)
            return row.fCode;
    }
    return kPixFmtCustom;
}

uint32_t tGLPixFmt::PackPixelRGB(const tGLColor& colour) const
{
    // A channel without mask has loss 8, which shifts the whole component out and leaves 0.
    const auto pack = [](const tGLPixChannel& channel, uint8_t component) {
        return (uint32_t{component} >> channel.fLoss) << channel.fShift;
    };
    return pack(fRed, colour.fRed) | pack(fGreen, colour.fGreen) | pack(fBlue, colour.fBlue) |
           pack(fAlpha, colour.fAlpha);
}

bool tGLPixFmt::operator==(const tGLPixFmt& other) const
{
    if (fCode != other.fCode)
        return false;
    // Codes 2 to 9 each stand for one fixed row of masks, so equal codes are enough; custom
    // formats share one code and need their channels compared.
    if (fCode != kPixFmtCustom)
        return true;
    return fRed == other.fRed && fGreen == other.fGreen && fBlue == other.fBlue && fAlpha == other.fAlpha;
}

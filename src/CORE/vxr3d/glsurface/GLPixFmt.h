#pragma once
// How a colour is packed into a pixel value: four channel masks, the bits per pixel and
// a small mode code.
//
// Codes: 0 empty (unusable), 1 8-bit palette indices (all masks 0), 2 to 9 the fixed
// formats of kFixedFormats (searched in that order), 10 any other usable masks. A format
// is valid when its code and its bits per pixel are both non-zero, palettized at code 1,
// a packed colour format at codes 2 to 10.
//
// Packing a colour shifts each 8-bit component right by the channel's loss (8 minus the
// mask's width) and left by its shift (the mask's lowest bit). Equality compares codes,
// and for code 10 also the four channel records; bits per pixel are not compared.
#include "CORE/vxr3d/glsurface/GLColor.h"

#include <cstdint>

enum : int32_t {
    kPixFmtNone = 0,
    kPixFmtPal8 = 1,
    kPixFmtRGB555 = 2,
    kPixFmtRGB565 = 3,
    kPixFmtARGB8332 = 4,
    kPixFmtARGB4444 = 5,
    kPixFmtARGB1555 = 6,
    kPixFmtRGB888 = 7,
    kPixFmtXRGB8888 = 8,
    kPixFmtARGB8888 = 9,
    kPixFmtCustom = 10,
};

struct tGLPixChannel {
    uint32_t fMask = 0;
    uint32_t fLoss = 0;   // low bits of an 8-bit component the channel drops
    uint32_t fShift = 0;  // position of the mask's lowest bit

    // Mask 0 gives loss 8 and shift 0, so the channel adds nothing when packing. The
    // mask is one run of bits from its lowest set bit; a run wider than 8 bits keeps
    // loss 0 (all eight bits of the component, at the run's low end).
    void mSetMask(uint32_t mask);

    // The channel's bits of pixel as an 8-bit component: the value shifted up by the
    // loss with the freed low bits set; a channel without mask reads as 0xFF (full).
    uint8_t mExpand(uint32_t pixel) const;

    friend bool operator==(const tGLPixChannel&, const tGLPixChannel&) = default;
};

class tGLPixFmt {
public:
    struct tFixedFormat {
        int32_t fCode;
        uint32_t fBitsPerPixel;
        uint32_t fRed, fGreen, fBlue, fAlpha;
    };
    static const tFixedFormat kFixedFormats[8];

    // A code of kFixedFormats takes its row, code 1 the palette format, any other the
    // empty format.
    explicit tGLPixFmt(int32_t code = kPixFmtNone);
    tGLPixFmt(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    tGLPixFmt(const tGLPixFmt&) = default;
    tGLPixFmt& operator=(const tGLPixFmt&) = default;
    virtual ~tGLPixFmt() = default;

    // False (and the empty format) when the masks give code 0.
    bool mSetFormat(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
    void mSetPalettized8();

    // 1 for 8 bits per pixel without a full set of colour masks, 0 for any other size
    // without them; else the first matching row of kFixedFormats, or 10.
    static int32_t mCodeFromMasks(uint32_t bitsPerPixel, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);

    uint32_t PackPixelRGB(const tGLColor& colour) const;

    int32_t mGetCode() const { return fCode; }
    uint32_t mGetBitsPerPixel() const { return fBitsPerPixel; }
    bool mIsValid() const { return fCode != 0 && fBitsPerPixel != 0; }
    bool mIsPalettized() const { return fCode == kPixFmtPal8; }
    bool mIsRGB() const { return fCode >= kPixFmtRGB555 && fCode <= kPixFmtCustom; }

    const tGLPixChannel& mRed() const { return fRed; }
    const tGLPixChannel& mGreen() const { return fGreen; }
    const tGLPixChannel& mBlue() const { return fBlue; }
    const tGLPixChannel& mAlpha() const { return fAlpha; }

    bool operator==(const tGLPixFmt& other) const;
    bool operator!=(const tGLPixFmt& other) const { return !(*this == other); }

private:
    tGLPixChannel fRed;
    tGLPixChannel fGreen;
    tGLPixChannel fBlue;
    tGLPixChannel fAlpha;
    int32_t fCode = kPixFmtNone;
    uint32_t fBitsPerPixel = 0;
};

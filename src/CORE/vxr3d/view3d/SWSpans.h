#pragma once
// The rasteriser's span bodies (internal to SWRaster.cpp): one instance per source
// (textured with light per pixel or per span, keyed likewise, Gouraud, flat), depth mode
// and blend, so that the per-pixel loop carries no mode tests. Per pixel, in order: depth
// test, key, depth write, colour, store (replace or saturating add), then every
// attribute steps, also for pixels that wrote nothing.
#include "CORE/vxr3d/view3d/SWFixed.h"

#include <algorithm>
#include <cstdint>

namespace nSWSpans {

// Attributes in 13.19: rhw, then u, v, light (textured) or red, green, blue.
enum : int { kRHW, kQ1, kQ2, kQ3, kAttrCount };

enum tSource : int { kTexLit, kTex, kKeyLit, kKey, kGouraud, kFlat, kSourceCount };
enum tDepthMode : int { kNoDepth, kDepthTest, kDepthWrite, kDepthModeCount };

struct tSpanTexture {
    const uint8_t* fTexels = nullptr;
    const uint16_t* fPixels = nullptr;  // shade table rows of 256
    int32_t fUMask = 0;
    int32_t fVMask = 0;
    int32_t fVShift = 0;
    uint8_t fKey = 0;
};

// The raster format's packing and carry, copied per triangle so that spans need no
// process-wide look-ups.
struct tSpanFormat {
    int32_t fCode = 0;  // 5-5-5 (2) and 5-6-5 (3) pack here, others by PackGeneric
    uint32_t fCarryMask = 0;
    uint32_t fCarryFive = 0;  // carries above 5-bit channels
    uint32_t fCarrySix = 0;   // carries above 6-bit channels
};

// What a span needs beside its start values and count.
struct tSpanContext {
    const int32_t* fGradX = nullptr;  // kAttrCount x gradients
    tSpanTexture fTexture;
    tSpanFormat fFormat;
    uint16_t fFlatColor = 0;
};

// Any other raster format (a channel pack with alpha 255).
uint16_t PackGeneric(uint32_t red, uint32_t green, uint32_t blue);

// r, g, b limited to 0 ... 255 as a pixel of the format.
inline uint16_t PackColor(const tSpanFormat& f, int32_t red, int32_t green, int32_t blue)
{
    const uint32_t r = static_cast<uint32_t>(std::clamp(red, 0, 255));
    const uint32_t g = static_cast<uint32_t>(std::clamp(green, 0, 255));
    const uint32_t b = static_cast<uint32_t>(std::clamp(blue, 0, 255));
    if (f.fCode == 2)
        return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
    if (f.fCode == 3)
        return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
    return PackGeneric(r, g, b);
}

// colour + pixel, each channel saturating: a carry out of a channel fills it instead.
inline uint16_t AddColor(const tSpanFormat& f, uint32_t colour, uint32_t pixel)
{
    uint32_t s = colour + pixel;
    const uint32_t carry = (colour ^ pixel ^ s) & f.fCarryMask;
    if (carry != 0)
        s = (s - carry) | (carry - ((carry & f.fCarryFive) >> 5) - ((carry & f.fCarrySix) >> 6));
    return static_cast<uint16_t>(s);
}

// A level of light in 13.19 as the offset of its shade-table row. A light a rounding
// step below 0 stays at the darkest row instead of wrapping to the brightest.
inline int32_t LightRow(int32_t light)
{
    return (std::max(light >> nSWFixed::kFracBits, 0) & 255) << 8;
}

template <int kSource, int kDepth, bool kAdditive>
void Span(uint16_t* pixels, uint16_t* depth, int32_t count, const int32_t* start, const tSpanContext& c)
{
    using nSWFixed::kFracBits;
    int32_t q[kAttrCount] = {start[kRHW], start[kQ1], start[kQ2], start[kQ3]};
    const int32_t* g = c.fGradX;
    const tSpanTexture& t = c.fTexture;
    constexpr bool kTextured = kSource <= kKey;
    constexpr bool kKeyed = kSource == kKeyLit || kSource == kKey;
    constexpr bool kLitPerPixel = kSource == kTexLit || kSource == kKeyLit;
    const int32_t spanRow = kTextured && !kLitPerPixel ? LightRow(q[kQ3]) : 0;
    for (int32_t i = 0; i < count; ++i) {
        do {
            uint32_t d = 0;
            if constexpr (kDepth != kNoDepth) {
                d = static_cast<uint32_t>(q[kRHW] >> 3);
                if (!(d > depth[i]))
                    break;
            }
            uint32_t colour;
            if constexpr (kTextured) {
                const uint8_t texel =
                    t.fTexels[((q[kQ1] >> kFracBits) & t.fUMask) | ((q[kQ2] >> t.fVShift) & t.fVMask)];
                if constexpr (kKeyed) {
                    if (texel == t.fKey)
                        break;
                }
                const int32_t row = kLitPerPixel ? LightRow(q[kQ3]) : spanRow;
                colour = t.fPixels[(row + texel) & 0x1FFF];
            } else if constexpr (kSource == kGouraud) {
                colour = PackColor(c.fFormat, q[kQ1] >> kFracBits, q[kQ2] >> kFracBits, q[kQ3] >> kFracBits);
            } else {
                colour = c.fFlatColor;
            }
            if constexpr (kDepth == kDepthWrite)
                depth[i] = static_cast<uint16_t>(d);
            if constexpr (kAdditive)
                pixels[i] = AddColor(c.fFormat, colour, pixels[i]);
            else
                pixels[i] = static_cast<uint16_t>(colour);
        } while (false);
        q[kRHW] = nSWFixed::Add(q[kRHW], g[kRHW]);
        if constexpr (kSource != kFlat) {
            q[kQ1] = nSWFixed::Add(q[kQ1], g[kQ1]);
            q[kQ2] = nSWFixed::Add(q[kQ2], g[kQ2]);
            q[kQ3] = nSWFixed::Add(q[kQ3], g[kQ3]);
        }
    }
}

using tSpanFn = void (*)(uint16_t*, uint16_t*, int32_t, const int32_t*, const tSpanContext&);

// The span of a source, depth mode and blend.
tSpanFn ChooseSpan(int source, int depthMode, bool additive);

}  // namespace nSWSpans

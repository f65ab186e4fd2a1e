// Segments and points of the software rasteriser: integer screen positions from the
// float bias of 1.5 × 2^23, one packed colour cached in the record, no blending.
#include "CORE/vxr3d/view3d/SWFixed.h"
#include "CORE/vxr3d/view3d/SWRaster.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

using namespace nSWFixed;

namespace {

uint8_t Channel(float value)
{
    // Rounds to nearest with ties to even, then clamps: 0.5 gives 127.5 and so 128, while 1.2
    // gives 306 and so 255.
    return static_cast<uint8_t>(std::clamp(LowWord(value * 255.0 + kIntBias), 0, 255));
}

// The record's colour in format, computed once (flag bit 3).
uint16_t PackedColor(tViewVertex& v, const tGLPixFmt& format)
{
    // The cache does not remember the format, so a record whose flag is set must not be drawn in
    // another one. Channels lose their low bits without rounding: 255, 128, 0 packs to 0x7E00 in
    // 5-5-5 and 0xFC00 in 5-6-5.
    if (!(v.fFlags & tViewVertex::kPacked)) {
        v.fFlags |= tViewVertex::kPacked;
        const uint32_t r = Channel(v.fRed), g = Channel(v.fGreen), b = Channel(v.fBlue);
        switch (format.mGetCode()) {
        case kPixFmtRGB555:
            v.fPacked = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
            break;
        case kPixFmtRGB565:
            v.fPacked = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
            break;
        default:
            v.fPacked = format.PackPixelRGB(
                tGLColor::FromRGB(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), 255));
        }
    }
    return static_cast<uint16_t>(v.fPacked);
}

uint16_t* PixelAt(const tRasterTarget& t, int32_t x, int32_t y)
{
    return reinterpret_cast<uint16_t*>(t.fBits + static_cast<ptrdiff_t>(y) * t.fPitch) + x;
}

uint16_t* DepthAt(const tRasterTarget& t, int32_t x, int32_t y)
{
    // The depth pitch counts bytes, so the row is found through a byte pointer and only x counts
    // 16-bit cells. Widening y first keeps the product from overflowing 32 bits where pointers are
    // 64-bit.
    return reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(t.fDepth) +
                                       static_cast<ptrdiff_t>(y) * t.fDepthPitch) +
           x;
}

bool Inside(const tRasterTarget& t, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < t.fClampRight && y < t.fClampBottom;
}

}  // namespace

// Steps one pixel at a time along the longer axis, in the start record's colour throughout. The
// start pixel is included and the end pixel left out. False means that both ends fell on one pixel
// and nothing was drawn; true does not promise that any pixel passed the depth test.
bool DrawSegment(const tRasterTarget& target, const tGLPixFmt& format, tViewVertex& start, tViewVertex& end)
{
    ProjectRecord(start, kFloatIntBias);
    ProjectRecord(end, kFloatIntBias);
    const uint16_t colour = PackedColor(start, format);
    // The integer sits in the low 16 bits of the biased float, so positions must lie within -32768
    // to 32767.
    int32_t x0 = BiasedFloatToInt(start.fSX), y0 = BiasedFloatToInt(start.fSY);
    int32_t x1 = BiasedFloatToInt(end.fSX), y1 = BiasedFloatToInt(end.fSY);
    // An end that rounds onto the exclusive right or bottom limit is pulled back inside: with a
    // limit of 64, 64 becomes 63. Negative positions are left to Inside.
    x0 = std::min(x0, target.fClampRight - 1);
    x1 = std::min(x1, target.fClampRight - 1);
    y0 = std::min(y0, target.fClampBottom - 1);
    y1 = std::min(y1, target.fClampBottom - 1);
    const int32_t dx = x1 - x0, dy = y1 - y0;
    // Also guards the division by major below, which is at least 1 from here on.
    if (dx == 0 && dy == 0)
        return false;
    const int32_t adx = std::abs(dx), ady = std::abs(dy);
    const bool xMajor = adx >= ady;
    const int32_t major = xMajor ? adx : ady;
    const int32_t minor = xMajor ? ady : adx;
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const int32_t rhw0 = ToFix(start.fRHW), rhw1 = ToFix(end.fRHW);
    // The difference of two 32-bit values may not fit in 32 bits, hence the wider subtraction.
    const int32_t depthStep = static_cast<int32_t>((static_cast<int64_t>(rhw1) - rhw0) / major);
    int32_t rhw = rhw0;
    // The sign of e decides when the shorter axis steps. From (0,0) to (4,2) it runs 0, -4, 0, -4,
    // and the pixels are (0,0), (1,1), (2,1) and (3,2).
    int32_t e = 2 * minor - major;
    int32_t x = x0, y = y0;
    for (int32_t i = 0; i < major; ++i) {
        // The front end clips to the viewport; a rounding step outside it is not drawn.
        if (Inside(target, x, y)) {
            if (target.fDepth != nullptr) {
                // Drops 3 of the 19 fraction bits to reach the 16-bit depth scale: 0.5 is 262144
                // and becomes 32768. A larger value wins, and an equal one leaves the stored pixel
                // alone.
                const uint32_t d = static_cast<uint32_t>(rhw >> 3);
                uint16_t* stored = DepthAt(target, x, y);
                if (d > *stored) {
                    if (target.fDepthWrite)
                        *stored = static_cast<uint16_t>(d);
                    *PixelAt(target, x, y) = colour;
                }
            } else {
                *PixelAt(target, x, y) = colour;
            }
        }
        // Advances for undrawn pixels as well, so that depth stays in step with position.
        rhw = Add(rhw, depthStep);
        if (e >= 0) {
            (xMajor ? y : x) += xMajor ? sy : sx;
            e += 2 * minor - 2 * major;
        } else {
            e += 2 * minor;
        }
        (xMajor ? x : y) += xMajor ? sx : sy;
    }
    return true;
}

void DrawPoint(const tRasterTarget& target, const tGLPixFmt& format, const float* clip, tViewVertex& point)
{
    const float x = point.fX, y = point.fY, z = point.fZ, w = point.fW;
    // Compares against limits multiplied by w, so no division is needed before the point is
    // accepted: with w = 2 and a right limit of 1, x = 3 is rejected. A negative w cannot pass
    // both z tests.
    if (-w > z || z > w || w * clip[0] > x || x > w * clip[2] || w * clip[1] > y || y > w * clip[3])
        return;
    ProjectRecord(point, kFloatIntBias);
    const int32_t px = BiasedFloatToInt(point.fSX), py = BiasedFloatToInt(point.fSY);
    // A point that rounds onto the right or bottom limit is dropped, where a segment's end would
    // be pulled back inside.
    if (!Inside(target, px, py))
        return;
    const uint16_t colour = PackedColor(point, format);
    if (target.fDepth == nullptr) {
        *PixelAt(target, px, py) = colour;
        return;
    }
    const uint32_t d = static_cast<uint32_t>(ToFix(point.fRHW) >> 3);
    uint16_t* stored = DepthAt(target, px, py);
    // Unlike a segment, a point also wins at equal depth, so it shows on top of a surface or line
    // drawn at the same depth.
    if (d >= *stored) {
        if (target.fDepthWrite)
            *stored = static_cast<uint16_t>(d);
        *PixelAt(target, px, py) = colour;
    }
}

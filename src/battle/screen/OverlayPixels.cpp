/*
 * Draws the battle overlay's strokes, bars and haze straight into the memory of a 16-bit surface.
 * Each drawing call takes its own tPixels16 through Pixels; a null fBits there means that nothing
 * can be drawn. All but the haze send their strokes through Run, which clips them and replaces the
 * overlay's clear pixel. The tPixels16 holds a raw pointer into the surface, so it must not be
 * kept beyond the call or the surface's lock.
 */
#include "battle/screen/OverlayPixels.h"

#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/glsurface/GLSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace tState_Namespace_Tactical {
namespace nOverlayPixels {

// The memory of a 16-bit surface, or null.
struct tPixels16 {
    uint8_t* fBits = nullptr;
    int64_t fPitch = 0;
    tGLRect fBounds;
    // The GL view's overlay, on which its clear pixel written through a lock is not seen.
    bool fOverlay = false;
};

// The pixel as written: on the GL view's overlay its clear pixel moves one green step,
// so that what is drawn in that colour shows.
uint16_t Written(const tPixels16& p, uint16_t pixel)
{
    return p.fOverlay && pixel == tGLOverlaySurf::kClearPixel ? static_cast<uint16_t>(pixel + 0x0020) : pixel;
}

tPixels16 Pixels(tGLSurface& surface)
{
    tPixels16 pixels;
    const tGLPixFmt* format = surface.mGetPixFmt();
    const tGLRect* bounds = surface.mGetBounds();
    if (format == nullptr || format->mGetBitsPerPixel() != 16 || bounds == nullptr)
        return pixels;
    pixels.fBits = surface.mGetBits();
    pixels.fPitch = surface.mGetPitch();
    pixels.fBounds = *bounds;
    pixels.fOverlay = dynamic_cast<const tGLOverlaySurf*>(&surface) != nullptr;
    // Run steps down the rows by a positive pitch, so any other pitch makes the surface count as
    // unreachable.
    if (pixels.fPitch <= 0)
        pixels.fBits = nullptr;
    return pixels;
}

// Writes one run of a row, clipped to the surface.
void Run(const tPixels16& p, int64_t x0, int64_t x1, int64_t y, uint32_t pixel)
{
    if (p.fBits == nullptr || y < p.fBounds.fTop || y >= p.fBounds.fBottom)
        return;
    x0 = std::max<int64_t>(x0, p.fBounds.fLeft);
    x1 = std::min<int64_t>(x1, p.fBounds.fRight);
    const uint16_t value = Written(p, static_cast<uint16_t>(pixel));
    // x1 is exclusive, and the memory starts at the bounds' top left corner, not at (0, 0). With
    // bounds starting at (10, 5), pixel (12, 6) lies one pitch plus 4 bytes into the memory.
    uint8_t* row = p.fBits + (y - p.fBounds.fTop) * p.fPitch;
    for (int64_t x = x0; x < x1; ++x)
        std::memcpy(row + (x - p.fBounds.fLeft) * 2, &value, 2);
}

void Dot(const tPixels16& p, int64_t x, int64_t y, uint32_t pixel)
{
    Run(p, x, x + 1, y, pixel);
}

}  // namespace nOverlayPixels

using namespace nOverlayPixels;

void InflateRect32(tGLRect& r, int32_t dx, int32_t dy)
{
    r.fLeft -= dx;
    r.fRight += dx;
    r.fTop -= dy;
    r.fBottom += dy;
}

void DeflateRect32(tGLRect& r, int32_t dx, int32_t dy)
{
    r.fLeft += dx;
    r.fRight -= dx;
    r.fTop += dy;
    r.fBottom -= dy;
}

void OffsetRect32(tGLRect& r, int32_t dx, int32_t dy)
{
    r.fLeft += dx;
    r.fRight += dx;
    r.fTop += dy;
    r.fBottom += dy;
}

void UnionRect32(tGLRect& r, const tGLRect& other)
{
    r.fLeft = std::min(r.fLeft, other.fLeft);
    r.fTop = std::min(r.fTop, other.fTop);
    r.fRight = std::max(r.fRight, other.fRight);
    r.fBottom = std::max(r.fBottom, other.fBottom);
}

void IntersectRect(const tGLRect& r, const tGLRect& other, tGLRect& out)
{
    out = r.mIntersect(other);
}

int32_t AbsInt(int32_t value)
{
    // INT32_MIN has no positive counterpart and std::abs of it is undefined, so the largest value
    // is returned instead.
    return value == INT32_MIN ? INT32_MAX : std::abs(value);
}

uint32_t PackColor(const tGLPixFmt& format, const tGLColor& colour)
{
    return format.PackPixelRGB(colour);
}

void KeepRectInViewport(const tGLRect& viewport, tGLRect& r)
{
    // With a viewport from 0 to 100, a rectangle from 90 to 120 moves to 70 to 100. One from -10
    // to 140 moves first to 0 to 150, then to -50 to 100, because the later shift wins.
    if (r.fLeft < viewport.fLeft)
        OffsetRect32(r, viewport.fLeft - r.fLeft, 0);
    if (r.fTop < viewport.fTop)
        OffsetRect32(r, 0, viewport.fTop - r.fTop);
    if (r.fRight > viewport.fRight)
        OffsetRect32(r, viewport.fRight - r.fRight, 0);
    if (r.fBottom > viewport.fBottom)
        OffsetRect32(r, 0, viewport.fBottom - r.fBottom);
}

void PutPixel16(tGLSurface& surface, int32_t x, int32_t y, uint32_t pixel)
{
    Dot(Pixels(surface), x, y, pixel);
}

void FillRect16(tGLSurface& surface, uint32_t pixel, const tGLRect& r)
{
    const tPixels16 p = Pixels(surface);
    if (p.fBits == nullptr || r.mIsEmpty())
        return;
    // Run would drop rows off the surface anyway; limiting them here keeps a very tall rectangle
    // from looping over rows that cannot be seen.
    const int64_t top = std::max<int64_t>(r.fTop, p.fBounds.fTop);
    const int64_t bottom = std::min<int64_t>(r.fBottom, p.fBounds.fBottom);
    for (int64_t y = top; y < bottom; ++y)
        Run(p, r.fLeft, r.fRight, y, pixel);
}

void FrameRect16(tGLSurface& surface, uint32_t pixel, const tGLRect& r)
{
    const tPixels16 p = Pixels(surface);
    if (p.fBits == nullptr || r.mIsEmpty())
        return;
    Run(p, r.fLeft, r.fRight, r.fTop, pixel);
    // Right and bottom edges are exclusive: for a rectangle from 10 to 20 the last row is 19. The
    // edge is widened to 64 bits before the subtraction.
    Run(p, r.fLeft, r.fRight, int64_t{r.fBottom} - 1, pixel);
    const int64_t top = std::max<int64_t>(r.fTop, p.fBounds.fTop);
    const int64_t bottom = std::min<int64_t>(r.fBottom, p.fBounds.fBottom);
    for (int64_t y = top; y < bottom; ++y) {
        Dot(p, r.fLeft, y, pixel);
        Dot(p, int64_t{r.fRight} - 1, y, pixel);
    }
}

namespace nOverlayPixels {

// The inset rectangle of a bracket and its stroke lengths.
struct tBracket {
    int64_t fLeft, fTop, fWidth, fHeight, fQuarterWidth, fQuarterHeight;
};

tBracket Bracket(const tGLRect& r)
{
    // The casts drop the fraction, so a side shorter than 10 pixels is not inset. A rectangle of
    // 100 by 50 at (0, 0) gives left 10, top 5, width 80, height 40 and strokes of 20 and 10
    // pixels.
    tGLRect inset = r;
    DeflateRect32(inset, static_cast<int32_t>(static_cast<double>(r.mWidth()) * 0.1),
                  static_cast<int32_t>(static_cast<double>(r.mHeight()) * 0.1));
    const int64_t w = inset.mWidth(), h = inset.mHeight();
    return {inset.fLeft, inset.fTop, w, h, w / 4, h / 4};
}

}  // namespace nOverlayPixels

void DrawBracket(tGLSurface& surface, uint32_t pixel, const tGLRect& r)
{
    const tPixels16 p = Pixels(surface);
    if (p.fBits == nullptr)
        return;
    const tBracket b = Bracket(r);
    // Both are the last pixels inside the bracket. For an inset rectangle at (10, 5) of 80 by 40,
    // right is 89 and bottom 44; the horizontal strokes then cover columns 10 to 29 and 70 to 89.
    const int64_t right = b.fLeft + b.fWidth - 1, bottom = b.fTop + b.fHeight - 1;
    for (const int64_t row : {b.fTop, bottom}) {
        Run(p, b.fLeft, b.fLeft + b.fQuarterWidth, row, pixel);
        Run(p, right - b.fQuarterWidth + 1, right + 1, row, pixel);
    }
    const auto columns = [&](int64_t from, int64_t to) {
        for (int64_t y = std::max<int64_t>(from, p.fBounds.fTop);
             y <= std::min<int64_t>(to, int64_t{p.fBounds.fBottom} - 1); ++y) {
            Dot(p, b.fLeft, y, pixel);
            Dot(p, right, y, pixel);
        }
    };
    // Here both ends are inclusive. The upper strokes begin one row below the top, whose corner
    // pixels the horizontal runs have drawn; the lower ones end on the bottom row.
    columns(b.fTop + 1, b.fTop + b.fQuarterHeight - 1);
    columns(bottom - b.fQuarterHeight + 1, bottom);
}

void DrawNoisyBracket(tGLSurface& surface, uint32_t pixel, const tGLRect& r, int32_t level,
                      const std::function<int32_t(int32_t)>& impulse)
{
    const tPixels16 p = Pixels(surface);
    if (p.fBits == nullptr || !impulse)
        return;
    // The limit keeps twice the level within int32_t for the impulse call, and a negative level
    // counts as 0.
    const int64_t l = std::clamp(level, 0, 1 << 20);
    const auto n = static_cast<int32_t>(2 * l);
    const auto jitter = [&] { return n > 0 ? static_cast<int64_t>(impulse(n)) : int64_t{0}; };
    const tBracket b = Bracket(r);
    const int64_t right = b.fLeft + b.fWidth - 1, bottom = b.fTop + b.fHeight - 1;
    // Only the columns and rows that can land on the surface are visited (a stroke moves
    // across its own direction only).
    const tGLRect& s = p.fBounds;
    const auto columns = [&](int64_t from, int64_t to, int64_t row) {
        // Each column draws a fresh impulse, so the stroke breaks up into separate dots. At level
        // 4 the impulse is 0 to 7, which puts a dot from 4 rows above its row to 3 below.
        for (int64_t x = std::max<int64_t>(from, s.fLeft); x < std::min<int64_t>(to, s.fRight); ++x)
            Dot(p, x, row + jitter() - l, pixel);
    };
    for (const int64_t row : {b.fTop, bottom}) {
        columns(b.fLeft, b.fLeft + b.fQuarterWidth, row);
        columns(right - b.fQuarterWidth + 1, right + 1, row);
    }
    // The upper corners share one running offset, the lower ones another.
    const auto rows = [&](int64_t from, int64_t to) {
        int64_t offset = jitter() - l;
        for (int64_t y = std::max<int64_t>(from, s.fTop); y <= std::min<int64_t>(to, int64_t{s.fBottom} - 1); ++y) {
            // The offset walks one pixel per row and is pulled back to the middle: the farther it
            // is to one side, the likelier a step to the other. At level 4 and offset 2 the sum is
            // 6, so impulses 0 to 5 of the eight step back. At the ends, sums 0 and 8, only the
            // inward step is possible, so the sum does not turn negative before the unsigned cast.
            if (static_cast<uint64_t>(jitter()) < static_cast<uint64_t>(offset + l))
                --offset;
            else
                ++offset;
            Dot(p, b.fLeft + offset, y, pixel);
            Dot(p, right + offset, y, pixel);
        }
    };
    rows(b.fTop + 1, b.fTop + b.fQuarterHeight - 1);
    rows(bottom - b.fQuarterHeight + 1, bottom);
}

void DrawHealthBar(tGLSurface& surface, const tGLRect& r, const tGLColor& colour, float fraction)
{
    const tGLPixFmt* format = surface.mGetPixFmt();
    if (format == nullptr)
        return;
    const uint32_t full = PackColor(*format, colour);
    const tGLColor halfColour{static_cast<uint8_t>(colour.fBlue / 2), static_cast<uint8_t>(colour.fGreen / 2),
                              static_cast<uint8_t>(colour.fRed / 2), colour.fAlpha};
    FrameRect16(surface, PackColor(*format, halfColour), r);
    const double v = fraction >= 0.0f ? std::min(1.0f, fraction) : 0.0;  // not a number: 0
    tGLRect inner{r.fLeft + 1, r.fTop + 1, 0, r.fBottom - 1};
    // The frame takes one column on each side. A bar 52 wide at fraction 0.5 has 50 inner columns
    // and fills 25 of them. A bar of two columns or fewer leaves nothing to fill.
    const double filled = std::round(static_cast<double>(r.mWidth() - 2) * v);
    inner.fRight = static_cast<int32_t>(std::clamp<double>(inner.fLeft + filled, INT32_MIN, INT32_MAX));
    // Frames shrinking by one on every side until none is left cover the whole inside.
    FillRect16(surface, full, inner);
}

void tNebulaHaze::Draw(tGLSurface& surface, int32_t horizonY)
{
    const tPixels16 p = Pixels(surface);
    if (p.fBits == nullptr)
        return;
    // Pixels has already refused a surface without a format, so the pointer is used unchecked.
    // Entry 255 of the table is white and entry 0 pure blue, with red and green rising together
    // between them.
    if (const int32_t code = surface.mGetPixFmt()->mGetCode(); code != fTableFormat) {
        for (int32_t i = 0; i < 256; ++i) {
            const auto v = static_cast<uint8_t>(i);
            fTable[i] = surface.mMapColor(tGLColor{255, v, v, 255});
        }
        fTableFormat = code;
    }
    // The rows and columns are the surface's own: written without further clipping.
    const tGLRect& r = p.fBounds;
    const int64_t width = r.mWidth();
    // At most as many rows as the surface is wide.
    const int64_t rows = std::min<int64_t>(r.mHeight(), width);
    for (int64_t y = 0; y < rows; ++y) {
        // With the horizon at row 100, row 100 takes entry 255 and row 40 entry 195; rows 255 or
        // more away take entry 0.
        const int64_t k = std::min<int64_t>(255, std::llabs(int64_t{horizonY} - (r.fTop + y)));
        // The haze writes its rows without Run, so the clear pixel has to be replaced here.
        const uint16_t c = Written(p, static_cast<uint16_t>(fTable[255 - k]));
        uint8_t* row = p.fBits + y * p.fPitch;
        if (fPhase) {
            for (int64_t x = 0; x < width; x += 3)
                std::memcpy(row + 2 * x, &c, 2);
        } else {
            // The bound keeps x + 2 inside the row: at width 8 the pairs are columns 1, 2 and 4,
            // 5, and column 7 is left alone.
            for (int64_t x = 0; x < width - 2; x += 3) {
                std::memcpy(row + 2 * (x + 1), &c, 2);
                std::memcpy(row + 2 * (x + 2), &c, 2);
            }
        }
        // The phase flips once per row and is not reset between calls, so an odd number of rows
        // swaps the pattern on the next call and an even number repeats it.
        fPhase = !fPhase;
    }
}

}  // namespace tState_Namespace_Tactical

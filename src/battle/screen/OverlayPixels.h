#pragma once
// The small pixel and rectangle helpers of the battle overlay. The rectangle helpers
// work on the 3D side's rectangles as they are (no normalising); the drawing helpers
// write 16-bit pixels of a locked surface only, clipped to the surface: any other pixel
// size, or a surface whose memory cannot be reached, gets nothing. Main thread only.
#include "CORE/vxr3d/glsurface/GLColor.h"
#include "CORE/vxr3d/glsurface/GLRect.h"

#include <cstdint>
#include <functional>

class tGLSurface;
class tGLPixFmt;

namespace tState_Namespace_Tactical {

void InflateRect32(tGLRect& r, int32_t dx, int32_t dy);
void DeflateRect32(tGLRect& r, int32_t dx, int32_t dy);
void OffsetRect32(tGLRect& r, int32_t dx, int32_t dy);
// Widens r to the other's coordinates; an empty rectangle widens it too.
void UnionRect32(tGLRect& r, const tGLRect& other);
// The larger lefts and tops, the smaller rights and bottoms: empty when they are apart.
void IntersectRect(const tGLRect& r, const tGLRect& other, tGLRect& out);
int32_t AbsInt(int32_t value);
// The colour packed for the format (blue, green, red, alpha bytes).
uint32_t PackColor(const tGLPixFmt& format, const tGLColor& colour);

// Shifts r right and down into the viewport, then left and up: a rectangle larger than
// the viewport ends on its right and bottom edges.
void KeepRectInViewport(const tGLRect& viewport, tGLRect& r);

// One pixel; nothing outside the surface.
void PutPixel16(tGLSurface& surface, int32_t x, int32_t y, uint32_t pixel);
void FillRect16(tGLSurface& surface, uint32_t pixel, const tGLRect& r);
// The top and bottom rows and the left and right columns of r.
void FrameRect16(tGLSurface& surface, uint32_t pixel, const tGLRect& r);

// Corner brackets inside r (inset by a tenth of its size).
void DrawBracket(tGLSurface& surface, uint32_t pixel, const tGLRect& r);
// The same corners shaken by up to level pixels: impulse(n) answers 0 to n - 1 over a
// game turn (the entity manager's ImpulseOfTurn).
void DrawNoisyBracket(tGLSurface& surface, uint32_t pixel, const tGLRect& r, int32_t level,
                      const std::function<int32_t(int32_t)>& impulse);

// The health bar: the frame in half the colour, the inside filled from the left in
// proportion to the fraction (clamped to 0..1; not a number gives an outline only).
void DrawHealthBar(tGLSurface& surface, const tGLRect& r, const tGLColor& colour, float fraction);

// The nebula haze: white at the horizon row, fading to blue over 255 rows; alternate
// rows fill one or two pixels of every three, the phase carrying to the next call. The
// colour table is made again when the pixel format changes.
class tNebulaHaze {
public:
    void Draw(tGLSurface& surface, int32_t horizonY);
    bool GetPhase() const { return fPhase; }
    void Reset() { *this = tNebulaHaze{}; }

private:
    uint32_t fTable[256] = {};
    int32_t fTableFormat = -1;
    bool fPhase = false;
};

}  // namespace tState_Namespace_Tactical

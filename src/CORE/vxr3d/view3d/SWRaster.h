#pragma once
// The software view's rasteriser: fills projected, clipped and lit triangles scanline by
// scanline in 13.19 fixed point, and draws Bresenham segments and points, into a locked
// 16-bit surface with an optional 16-bit depth buffer (depth is rhw in 16.16, larger is
// nearer, 0 the farthest). Textures are 8-bit palettised and mapped affinely; their light
// goes through the texture's shade table (32 levels), untextured triangles are Gouraud or
// flat. The additive blend saturates each channel through a carry mask.
//
// Only triangles counter-clockwise on the surface (y down) are filled. Pixel centres are
// at integer coordinates: rows ceil(top) to ceil(bottom) - 1 and, on each row, columns
// ceil(left) to ceil(right) - 1, so triangles sharing an edge cover its pixels once.
// The caller clips top and left; the rasteriser clamps x below 0, a top above row 0
// draws nothing, and nothing is written at or beyond the target's clamp right and
// bottom (which the view keeps inside the surface and the depth buffer).
//
// The raster format (the shade tables' format) and the carry mask are process-wide and
// main thread only, as are the views that use them.
#include "CORE/vxr3d/glsurface/GLPixFmt.h"
#include "CORE/vxr3d/view3d/View3DTypes.h"

#include <cstdint>

class tTexInfo;

struct tRasterTarget {
    uint8_t* fBits = nullptr;    // pixel (0, 0) of the locked surface
    int32_t fPitch = 0;          // bytes per row
    int32_t fClampRight = 0;     // first column not drawn
    int32_t fClampBottom = 0;    // first row not drawn
    uint16_t* fDepth = nullptr;  // null: no depth test (no buffer, or testing off)
    int32_t fDepthPitch = 0;     // bytes per depth row
    bool fDepthWrite = false;
    bool fAdditive = false;
    bool fAlphaTest = false;  // keyed textures drop their key texels
};

// Makes format the raster format (the shade tables are rebuilt when it changes) and sets
// the carry mask for 5-5-5 and 5-6-5; other formats keep the previous mask.
void SetRasterFormat(const tGLPixFmt& format);
uint32_t GetRasterCarryMask();
// Back to 5-5-5 with no carry mask, as at start-up.
void ResetRasterFormat();

// r, g, b (each limited to 0 ... 255) as a pixel of the raster format.
uint16_t PackRasterColor(int32_t red, int32_t green, int32_t blue);
// The additive blend of colour onto pixel: each channel saturates at its maximum.
uint16_t AddSaturated(uint32_t colour, uint32_t pixel);

// Projects a record once (flag bit 1; bit 4 for its rhw = 1 / w): fSX, fSY = x, y × rhw
// + bias. Segments and points take the bias 1.5 × 2^23, whose float keeps the rounded
// integer in its low bits.
void ProjectRecord(tViewVertex& v, float bias);

// Projects the records that are not yet (flag bits), then fills the triangle with the
// texture (null: untextured). Records are written: fRHW, fSX, fSY and their flags.
void DrawTriangle(const tRasterTarget& target, const tTexInfo* texture, tViewVertex& a, tViewVertex& b, tViewVertex& c);
// The segment from start to end in the start's colour packed in format; the end pixel is
// not drawn. False when it has no length.
bool DrawSegment(const tRasterTarget& target, const tGLPixFmt& format, tViewVertex& start, tViewVertex& end);
// One point in its own colour, when inside the clip volume of clip (left, top, right,
// bottom); an equal depth passes.
void DrawPoint(const tRasterTarget& target, const tGLPixFmt& format, const float* clip, tViewVertex& point);

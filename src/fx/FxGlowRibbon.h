#pragma once
// The glow ribbon: a polyline drawn as a flat strip facing the camera, bright along its
// centre line and a tenth as bright at its edges, with additive blending, its half-width,
// intensity and colour running evenly from the first point to the last. The lightning of
// the electric arcs is drawn with it. Main thread only.
#include "CORE/vxr3d/math/Vector3.h"

#include <cstdint>

class tMatrix4;
class tView3D;

// Scales (v[0], v[1]) to unit length; a length of at most 1e-8 gives (1, 0).
void Normalize2D(float* v);

// Draws the n points (in the model's frame; a null model is the identity) in camera space
// by tFxSystem::fCameraMatrix: per point a left edge, the centre and a right edge offset
// across the line as the camera sees it (x and y only), the half-width from width0 to
// width1, the centre colour the colour (color0 to color1) times the intensity
// (intensity0 to intensity1); one primitive of two quads per segment, untextured. Culling
// off, shade mode 5 and additive blending while it draws, put back afterwards; the camera
// matrix is left at tFxSystem::fCameraMatrix and the object matrix at the identity. Fewer
// than two points, or a null view, point list or colour, change nothing. Up to 64 points
// need no allocation; longer lines use a buffer that only grows.
void DrawGlowRibbon(tView3D* view, const tMatrix4* model, const tVector3* points, int32_t n, float width0, float width1,
                    float intensity0, float intensity1, const tVector3* color0, const tVector3* color1);

#pragma once
// What the beam and bolt effects share: the frame of a beam and engine angles of a
// fraction of turns.
#include "CORE/vxr3d/math/Matrix4.h"
#include "CORE/vxr3d/math/Vector3.h"
#include "fx/FxSprite.h"

#include <cstdint>

class tView3D;

namespace nFxBeam {

// The matrix of columns x, y and z and translation t; affine.
tMatrix4 Frame(const tVector3& x, const tVector3& y, const tVector3& z, const tVector3& t);

// The matrix whose first axis is the direction, second up × direction, third up
// (0, 0, 1) (not made orthogonal to the direction) and translation the origin; affine.
// A direction along up gives a zero second axis, and a zero direction zero first and
// second axes: the drawing collapses, nothing divides.
tMatrix4 BeamMatrix(const tVector3& origin, const tVector3& direction);

// The matrix of a bolt: columns side = up × direction and side × direction, each
// normalised (a zero vector stays zero), then the direction; translation the origin.
tMatrix4 BoltMatrix(const tVector3& origin, const tVector3& direction);

// The frame of a beam from start to end: the camera matrix tFxSystem::fCameraMatrix and
// the object matrix the identity, then, when the points differ, the bolt matrix at start
// along the beam, so that the beam runs along z from 0 to its length. False (the object
// matrix left at the identity) for equal points.
bool EnterBeamFrame(tView3D& view, const tVector3& start, const tVector3& end, float& length);

// The 16-bit engine angle of units (8192 a turn): rounded to the nearest whole number and
// masked to 16 bits.
int16_t EngineAngle(float units);

// What a bolt looks like: its strip cell (u0, v0, u1, v1: the rectangle's start and end
// corners, the texture running from u0 at the back to u1 at the front), its half width
// and half length, and its glow's cell, distance ahead of the centre and half size.
struct tBoltLook {
    nFxSprite::tCell fStrip;
    float fHalfWidth, fHalfLength;
    nFxSprite::tCell fGlow;
    float fGlowAhead, fGlowHalfSize;
};

// A bolt at head along the unit (or zero) direction: with the camera matrix
// tFxSystem::fCameraMatrix and the object matrix given, two strips crossed on its z axis
// (four quads, each strip the cell's outer halves towards its edges, the cell's middle
// line on the axis), then in camera space the glow's quad ahead of the head, (u0, v0) at
// its bottom left. Colour white; the view and object matrices are left at the identity.
void DrawBolt(tView3D& view, const tMatrix4& object, const tVector3& head, const tVector3& direction,
              const tBoltLook& look);

}  // namespace nFxBeam

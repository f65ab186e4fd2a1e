/*
 * Builds object matrices for beams and bolts and draws the shape that bolts share. EnterBeamFrame
 * and BoltMatrix lay the z axis along the flight, while BeamMatrix lays x along it. DrawBolt draws
 * its strips under the caller's matrix, then switches to camera space for the glow.
 */
#include "fx/FxBeam.h"

#include "CORE/vxr3d/view3d/View3D.h"
#include "fx/present/FxState.h"

#include <cmath>

namespace nFxBeam {

namespace {

const tVector3 kUp(0, 0, 1);

}  // namespace

tMatrix4 Frame(const tVector3& x, const tVector3& y, const tVector3& z, const tVector3& t)
{
    // clang-format off
    const float elements[16] = {x.fX, y.fX, z.fX, t.fX,
                                x.fY, y.fY, z.fY, t.fY,
                                x.fZ, y.fZ, z.fZ, t.fZ,
                                0,    0,    0,    1};
    // clang-format on
    tMatrix4 m(elements);
    m.mSet3x4(1);
    return m;
}

tMatrix4 BeamMatrix(const tVector3& origin, const tVector3& direction)
{
    return Frame(direction, kUp.mCross(direction), kUp, origin);
}

tMatrix4 BoltMatrix(const tVector3& origin, const tVector3& direction)
{
    // For direction (1, 0, 0) side is (0, 1, 0) and up is (0, 0, -1). The normalising matters for
    // slanted directions, where the cross product is shorter than one.
    tVector3 side = kUp.mCross(direction);
    tVector3 up = side.mCross(direction);
    side.mNormalize();
    up.mNormalize();
    return Frame(side, up, direction, origin);
}

bool EnterBeamFrame(tView3D& view, const tVector3& start, const tVector3& end, float& length)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&nFxSprite::Identity());
    tVector3 d = end - start;
    length = d.mLength();
    // The camera and identity are already set here, so a caller that gets false still has known
    // matrices.
    if (length == 0.0f)
        return false;
    d.mNormalize();
    const tMatrix4 object = BoltMatrix(start, d);
    view.mSetObjectMatrix(&object);
    return true;
}

int16_t EngineAngle(float units)
{
    // Rounding into 64 bits first lets large angles wrap instead of overflowing: 259522.56 becomes
    // 259523, its low 16 bits are 62915, and as a signed value that is -2621.
    const int64_t whole = std::llround(static_cast<double>(units));
    return static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
}

void DrawBolt(tView3D& view, const tMatrix4& object, const tVector3& head, const tVector3& direction,
              const tBoltLook& look)
{
    view.mSetCameraMatrix(&tFxSystem::fCameraMatrix);
    view.mSetObjectMatrix(&object);
    view.mColor(1.0f, 1.0f, 1.0f);
    if (view.mBegin(7)) {
        const nFxSprite::tCell& s = look.fStrip;
        const float vm = (s.fV0 + s.fV1) / 2.0f;
        const float w = look.fHalfWidth, l = look.fHalfLength;
        // The first pass spreads the strip along x and the second along y, which gives the cross.
        for (const bool alongY : {false, true}) {
            const auto corner = [&](float u, float v, float offset, float z) {
                nFxSprite::Corner(view, u, v, alongY ? 0.0f : offset, alongY ? offset : 0.0f, z);
            };
            corner(s.fU0, s.fV1, -w, -l);
            corner(s.fU0, vm, 0, -l);
            corner(s.fU1, vm, 0, l);
            corner(s.fU1, s.fV1, -w, l);
            corner(s.fU0, vm, 0, -l);
            corner(s.fU0, s.fV0, w, -l);
            corner(s.fU1, s.fV0, w, l);
            corner(s.fU1, vm, 0, l);
        }
        view.mEnd();
    }
    // Outside the mBegin check, so the glow is still attempted when the strips could not be
    // started.
    const tVector3 glow = nFxSprite::EnterCameraSpace(view, head + direction * look.fGlowAhead);
    const nFxSprite::tCell& g = look.fGlow;
    // The v values are swapped to put v0 at the bottom.
    nFxSprite::UprightQuad(view, {g.fU0, g.fV1, g.fU1, g.fV0}, glow, look.fGlowHalfSize);
}

}  // namespace nFxBeam

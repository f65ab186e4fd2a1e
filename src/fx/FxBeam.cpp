#include "fx/FxBeam.h"

#include <cmath>

namespace nFxBeam {

namespace {

const tVector3 kUp(0, 0, 1);

// The matrix of columns x, y and z and translation t; affine.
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

}  // namespace

tMatrix4 BeamMatrix(const tVector3& origin, const tVector3& direction)
{
    return Frame(direction, kUp.mCross(direction), kUp, origin);
}

tMatrix4 BoltMatrix(const tVector3& origin, const tVector3& direction)
{
    tVector3 side = kUp.mCross(direction);
    tVector3 up = side.mCross(direction);
    side.mNormalize();
    up.mNormalize();
    return Frame(side, up, direction, origin);
}

int16_t EngineAngle(float units)
{
    const int64_t whole = std::llround(static_cast<double>(units));
    return static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
}

}  // namespace nFxBeam

#include "fx/FxBeam.h"

#include <cmath>

namespace nFxBeam {

tMatrix4 BeamMatrix(const tVector3& origin, const tVector3& direction)
{
    const tVector3 up(0, 0, 1);
    const tVector3 side = up.mCross(direction);
    const float elements[16] = {direction.fX,
                                side.fX,
                                up.fX,
                                origin.fX,
                                direction.fY,
                                side.fY,
                                up.fY,
                                origin.fY,
                                direction.fZ,
                                side.fZ,
                                up.fZ,
                                origin.fZ,
                                0,
                                0,
                                0,
                                1};
    tMatrix4 m(elements);
    m.mSet3x4(1);
    return m;
}

int16_t EngineAngle(float units)
{
    const int64_t whole = std::llround(static_cast<double>(units));
    return static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
}

}  // namespace nFxBeam

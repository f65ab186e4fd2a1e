/*
 * Turns a formation index into an offset in two independent steps: FormationOffset picks a
 * whole-number slot from the shape, and RotateOffset swings that slot to a heading. Index 0 gets a
 * zero offset in every shape, so the other slots are measured from it.
 */
#include "ai/fleet/FleetFormation.h"

#include "CORE/vxr3d/math/AngleTables.h"

namespace nAI {

namespace {

// Multiplied by Alt this fans the indices out to both sides: 0, 1, 2, 3, 4 give 0, 1, -1, 2, -2.
int32_t Half(int32_t i)
{
    return (i + 1) / 2;
}

int32_t Alt(int32_t i)
{
    return i % 2 != 0 ? 1 : -1;
}

// The across-offset of the wedge kinds: rising to the middle index, then falling.
int32_t Wedge(int32_t i, int32_t m)
{
    // With 5 members m is 2, and indices 0 to 4 give 0, 1, 2, 1, 0.
    return i <= m ? i : 2 * m - i;
}

int16_t Angle(int32_t value)
{
    return static_cast<int16_t>(value & kAngleMask);
}

}  // namespace

tFormationOffset FormationOffset(uint32_t kind, uint32_t variant, int32_t i, int32_t n, int32_t s1, int32_t s2)
{
    const int32_t m = n / 2;
    const tFormationOffset line{s1 * i, 0};
    switch (kind) {
    case 1:
        switch (variant) {
        case 0:
            return {0, -s2 * i};
        case 1:
            return {0, s2 * Half(i) * Alt(i)};
        case 2:
            return {0, s2 * i};
        default:
            return line;
        }
    case 2:
    case 3: {
        // Kind 3 mirrors kind 2 across the heading. At spacings of 100, variant 0 of kind 2 puts
        // indices 3 and 4 at (200, -200) and (-200, -200).
        const int32_t side = kind == 2 ? 1 : -1;
        switch (variant) {
        case 0:
            return {s1 * Half(i) * Alt(i), -side * s2 * Half(i)};
        case 1:
            return {s1 * i, side * s2 * Wedge(i, m)};
        case 2:
            return {-s1 * i, side * s2 * Wedge(i, m)};
        default:
            return line;
        }
    }
    case 4:
    case 5: {
        const int32_t side = kind == 4 ? -1 : 1;
        switch (variant) {
        case 0:
            return {side * s1 * i, -s2 * i};
        case 1:
            return {side * s1 * Half(i) * Alt(i), -s2 * Half(i) * Alt(i)};
        case 2:
            return {-side * s1 * i, s2 * i};
        default:
            return line;
        }
    }
    default:
        switch (variant) {
        case 0:
            return line;
        case 1:
            return {s1 * Half(i) * Alt(i), 0};
        case 2:
            return {-s1 * i, 0};
        default:
            return line;
        }
    }
}

tVector3 RotateOffset(const tFormationOffset& offset, int32_t heading)
{
    const auto ox = static_cast<float>(offset.fAlong);
    const auto oy = static_cast<float>(offset.fAcross);
    // A quarter turn is 2048, so x is sin h * along + cos h * across, and y is sin h * across -
    // cos h * along. At heading 0, 100 along gives (0, -100).
    return {CosTable(Angle(heading + 6144)) * ox + SinTable(Angle(heading + 2048)) * oy,
            SinTable(Angle(heading + 6144)) * ox + CosTable(Angle(heading + 6144)) * oy, 0.0f};
}

}  // namespace nAI

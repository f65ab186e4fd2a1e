#pragma once
// The firing arcs of every arc code, and the damage-priority offsets of the weapon
// types: constant data that a weapon's set-up reads. Angles are 16-bit bearings of 8192
// units to the full turn, measured clockwise from the ship's heading; an arc runs from
// its start clockwise to its end and wraps at 8192.
#include <array>
#include <cstdint>

namespace nWeapons {

inline constexpr int32_t kAnglesPerTurn = 8192;
inline constexpr int32_t kMaxArcs = 6;

// Degrees to angle units, truncated (computed in double as the ship tables expect).
constexpr int16_t DegreesToUnits(double degrees)
{
    return static_cast<int16_t>(degrees * kAnglesPerTurn / 360.0);
}
inline constexpr double kDegreesPerUnit = 0.0439453125;  // 360 / 8192

struct tArc {
    int16_t fStart = 0;
    int16_t fEnd = 0;
};

// One row of the arc table: at most two arcs, the bearing the arcs are centred on,
// the damage priority a weapon with these arcs starts from, and the factor of its
// point value.
struct tArcRow {
    int32_t fCount = 0;
    std::array<tArc, 2> fArcs{};
    uint16_t fCentre = 0;
    int32_t fPriority = 0;
    float fValueFactor = 1.0f;
};

inline constexpr int32_t kArcRowCount = 46;  // codes 0 to 45

// The row of an arc code. Codes 4 to 7 and every code outside 0 to 45 (a ship table's
// -1 for an arc text it does not know) give the default row: one arc 175 to 185
// degrees, centre 180, priority 12. Codes 35 to 45 and codes outside 0 to 45 have the
// value factor 1.0, so that such a weapon keeps its point value.
const tArcRow& ArcRowOfCode(int32_t code);

// The default row.
const tArcRow& DefaultArcRow();

// What a weapon of this weapon type adds to its damage priority once its arcs are set:
// 20 to 320 by type, 500 for a type the table does not list.
int32_t KindOffsetOfWeaponType(int32_t weaponType);

}  // namespace nWeapons

#pragma once
// The look-up tables the 3D application builds at start-up: the table square root
// (a 32768-entry table of square-root mantissas indexed by the low exponent bit and the
// top 14 mantissa bits) and four direction-to-angle tables of 10001 engine angles, one
// per quadrant, indexed by the first component of a unit direction times 10000. The
// fast square root of the program is always the generic one (lockstep: every machine
// must compute the same bits). Built once on the main thread, read-only afterwards.
#include <cstdint>

constexpr int32_t kSqrtTableSize = 32768;
constexpr int32_t kAngleTableSize = 10001;

// Builds the square-root table and selects the square-root routine.
void BuildSqrtTable();
// Whether the table has been built.
bool IsSqrtTableBuilt();
// The table square root of x (0 for 0; meant for x >= 0).
float TableSqrt(float x);

// Builds the four angle tables: quadrant 0 (x, y), 1 (-x, y), 2 (-x, -y), 3 (x, -y)
// with y = sqrt(1 - x²), entries first filled with 65525.
void BuildAngleTables();
// Entry i (0 to 10000) of a quadrant's table.
uint16_t DirectionAngle(int32_t quadrant, int32_t index);

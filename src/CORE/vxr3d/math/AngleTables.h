#pragma once
// Engine angles and their tables. An engine angle is a signed 16-bit value of which only
// the low 13 bits count: 8192 units per turn, 2048 = 90 degrees, -1 and 8191 the same
// angle; angle 0 points along +x and angles grow toward +y.
//
// The sine table holds one and a quarter turns (entry i = sin(i * 2pi / 8192), i = 0 to
// 10240), so the cosine of a is entry a + 2048 without a second reduction. The tangent
// table holds a turn and one (i = 0 to 8192); its poles (2048, 6144) hold a large finite
// value, tangent[2047] * 1024, and entry 8192 is 0. Both are built from the first
// quadrant by mirroring, so entries 4096 and 8192 of the sine table are -0.0.
//
// The tables are filled once before main (ahead of ordinary static initialisers) and are
// read-only afterwards; everything here is for the main thread.
#include <cstdint>

constexpr int32_t kAngleTurn = 8192;
constexpr int32_t kAngleMask = kAngleTurn - 1;
constexpr int32_t kSineTableSize = kAngleTurn + kAngleTurn / 4 + 1;
constexpr int32_t kTangentTableSize = kAngleTurn + 1;

extern float gSineTable[kSineTableSize];
extern float gTangentTable[kTangentTableSize];

inline float SinTable(int16_t angle)
{
    return gSineTable[angle & kAngleMask];
}

inline float CosTable(int16_t angle)
{
    return gSineTable[kAngleTurn / 4 + (angle & kAngleMask)];
}

inline float TanTable(int16_t angle)
{
    return gTangentTable[angle & kAngleMask];
}

// The engine angle (0 to 8191) of the direction (x, y): the largest angle of the
// quadrant whose tangent is not above y / x, found by bisection of the tangent table.
// The axes give 0, 2048, 4096 and 6144 exactly; a direction just above +x gives 1; (0, 0)
// and NaN ratios give the lower end of their interval.
int16_t Angle16FromXY(float x, float y);

// Fills both tables, then calls SelectMathRoutines. Runs once before main; calling it
// again writes the same values.
void BuildTrigTables();

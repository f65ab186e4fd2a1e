#pragma once
// The four routine slots that the vector and matrix operations go through for their
// hot work, and their selection. The slots are process-wide; SelectMathRoutines fills
// them before main (from the angle tables' start-up) and always installs the generic
// routines: battles run in lockstep, so every machine must compute the same bits, and
// the processor-specific approximations are not built. The slots start out holding the
// generic selection too, so code run by other static initialisers sees it.
//
// The routines work on elements only (16 floats row by row); the hint flags of a
// matrix are the operation's business, not the routine's.
#include "CORE/vxr3d/math/Vector3.h"

// out = a x b over all 16 elements (out is neither a nor b).
using tMatMulRoutine = void (*)(const float* a, const float* b, float* out);
// out = m x (in, 1) over all four rows.
using tTransformPoint4Routine = void (*)(const float* m, const tVector3* in, float* out);
// out = R^T x in, R the upper-left 3x3 of m.
using tInverseRotateRoutine = void (*)(const float* m, const tVector3* in, tVector3* out);

// The square-root slot (gSqrtRoutine) and GenericSqrt are declared with tVector3.
// Null in these three means the operations' generic code runs.
extern tMatMulRoutine gMatMulRoutine;
extern tTransformPoint4Routine gTransformPoint4Routine;
extern tInverseRotateRoutine gInverseRotateRoutine;

// Reads the processor's features (for the record) and installs the generic routines:
// GenericSqrt and three null slots. Calling it again puts the slots back as they start.
void SelectMathRoutines();

/*
 * Holds the slots as globals initialised with constants, so they are valid before other start-up
 * code runs; SelectMathRoutines writes the same values again.
 */
#include "CORE/vxr3d/math/MathRoutines.h"

#include "CORE/vxr3d/math/CpuFeatures.h"

#include <cmath>

tSqrtRoutine gSqrtRoutine = &GenericSqrt;
tMatMulRoutine gMatMulRoutine = nullptr;
tTransformPoint4Routine gTransformPoint4Routine = nullptr;
tInverseRotateRoutine gInverseRotateRoutine = nullptr;

// Rounding the double root once to float gives the correctly rounded float root; a negative x
// gives NaN.
void GenericSqrt(float x, float* out)
{
    *out = static_cast<float>(std::sqrt(static_cast<double>(x)));
}

void SelectMathRoutines()
{
    char vendor[kCpuVendorSize];
    int32_t family = 0;
    int32_t model = 0;
    int32_t stepping = 0;
    int32_t reserved = 0;
    GetCPUFeatures(vendor, &family, &model, &stepping, &reserved);
    // Whatever the features, the generic routines: the same bits on every machine.
    gSqrtRoutine = &GenericSqrt;
    gMatMulRoutine = nullptr;
    gTransformPoint4Routine = nullptr;
    gInverseRotateRoutine = nullptr;
}

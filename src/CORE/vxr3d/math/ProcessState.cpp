/*
 * Restores the random sequence and the routine slots only when ResetBelowFirst returns true;
 * otherwise this call leaves both untouched.
 */
#include "CORE/vxr3d/math/ProcessState.h"

#include "CORE/vxr3d/math/MathRoutines.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"
#include "Vantor/Base/ProcessState.h"
#include "platform/ResetRound.h"

namespace nVxr3dMath {

void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nVantor::ResetProcessState}))
        return;
    ResetRandomUnitFloat();
    SelectMathRoutines();
}

}  // namespace nVxr3dMath

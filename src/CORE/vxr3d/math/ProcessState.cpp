#include "CORE/vxr3d/math/ProcessState.h"

#include "CORE/vxr3d/math/MathRoutines.h"
#include "CORE/vxr3d/math/RandomUnitFloat.h"

namespace nVxr3dMath {

void ResetProcessState()
{
    ResetRandomUnitFloat();
    SelectMathRoutines();
}

}  // namespace nVxr3dMath

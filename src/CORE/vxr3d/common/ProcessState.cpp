/*
 * Resets the libraries below first, then the shade tables' settings, and leaves the latter alone
 * when ResetBelowFirst returns false.
 */
#include "CORE/vxr3d/common/ProcessState.h"

#include "CORE/vxr3d/common/ShadeTable.h"
#include "CORE/vxr3d/math/ProcessState.h"
#include "platform/ResetRound.h"

namespace nVxr3d {
void ResetProcessState()
{
    if (!nPlatform::ResetBelowFirst(&ResetProcessState, {&nVxr3dMath::ResetProcessState}))
        return;
    ResetShadeTableSettings();
}
}  // namespace nVxr3d

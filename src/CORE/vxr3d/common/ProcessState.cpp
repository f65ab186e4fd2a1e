#include "CORE/vxr3d/common/ProcessState.h"

#include "CORE/vxr3d/common/ShadeTable.h"

namespace nVxr3d
{
void ResetProcessState()
{
    ResetShadeTableSettings();
}
}

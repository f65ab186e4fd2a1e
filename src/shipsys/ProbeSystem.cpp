#include "shipsys/ProbeSystem.h"

#include "shipsys/SystemSetUp.h"

tProbeSystem::tProbeSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindProbes, 20, 0, 3}, descriptors);
    fProbeMode = 0;
    // The stock follows the maximum, not the health the system starts with.
    fProbesLeft.SetAndNotify(kProbesPerBox * GetMaxBoxes());
    fProbeCharge.mSetMax(1.0f);
    fProbeCharge.mSetValue(0.0f);
}

int32_t tProbeSystem::GetPowerCategory() const
{
    return 2;
}

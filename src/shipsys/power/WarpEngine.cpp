/*
 * Builds a warp engine whose kind comes from the first descriptor. Parent and owner are set before
 * the shared set-up is applied with that kind, and the BPV is looked up last.
 */
#include "shipsys/power/WarpEngine.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/set/SystemSetUp.h"

namespace {

// A descriptor of another kind makes a left warp engine.
int32_t WarpKindOf(const tSystemDescriptor* descriptor)
{
    const int32_t kind = nSystemSetUp::KindOf(descriptor);
    // The fallback means the set-up is handed a warp kind whatever the descriptor holds.
    return kind == kKindRightWarp || kind == kKindCenterWarp ? kind : kKindLeftWarp;
}

}  // namespace

tWarpEngine::tWarpEngine(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                         int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {WarpKindOf(descriptors), 50, 2, 10}, descriptors);
    SetBPV(LookUpBPV("WarpPower", 40000));
}

int32_t tWarpEngine::GetPowerCategory() const
{
    return 1;
}

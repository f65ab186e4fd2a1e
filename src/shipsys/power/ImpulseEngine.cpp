/*
 * Builds an impulse engine with a fixed kind, setting parent and owner before the shared set-up is
 * applied and looking up the BPV last.
 */
#include "shipsys/power/ImpulseEngine.h"

#include "shipsys/damage/BPVTable.h"
#include "shipsys/set/SystemSetUp.h"

tImpulseEngine::tImpulseEngine(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                               int32_t)
{
    fParent = parent;
    SetOwner(owner);
    nSystemSetUp::Apply(*this, {kKindImpulse, 50, 1, 5}, descriptors);
    SetBPV(LookUpBPV("ImpulsePower", 30000));
}

int32_t tImpulseEngine::GetPowerCategory() const
{
    return 1;
}

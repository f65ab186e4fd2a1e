/*
 * Only the kind passed to the officer base sets this constructor apart from the other officers'.
 */
#include "shipsys/SecurityOfficerSystem.h"

tSecurityOfficerSystem::tSecurityOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                               const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindSecurityOfficer)
{
}

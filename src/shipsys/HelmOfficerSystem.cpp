/*
 * Construction only forwards to the officer base; the helm's switches start from their in-class
 * defaults.
 */
#include "shipsys/HelmOfficerSystem.h"

tHelmOfficerSystem::tHelmOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor*,
                                       int32_t)
    : tOfficerSystem(owner, parent, kKindHelmOfficer)
{
}

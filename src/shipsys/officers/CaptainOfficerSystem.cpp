/*
 * Adds nothing to the officer base but the kind it is built with.
 */
#include "shipsys/officers/CaptainOfficerSystem.h"

tCaptainOfficerSystem::tCaptainOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindCaptainOfficer)
{
}

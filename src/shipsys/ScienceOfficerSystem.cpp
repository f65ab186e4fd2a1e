/*
 * The science officer adds no set-up of its own: its kind is all it gives the base.
 */
#include "shipsys/ScienceOfficerSystem.h"

tScienceOfficerSystem::tScienceOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindScienceOfficer)
{
}

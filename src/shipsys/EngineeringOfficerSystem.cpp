/*
 * Construction hands owner, parent and the engineering officer kind to the officer base unchanged.
 */
#include "shipsys/EngineeringOfficerSystem.h"

tEngineeringOfficerSystem::tEngineeringOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                                     const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindEngineeringOfficer)
{
}

/*
 * Builds the officer by passing owner, parent and its fixed kind to tOfficerSystem.
 */
#include "shipsys/WeaponsOfficerSystem.h"

tWeaponsOfficerSystem::tWeaponsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent,
                                             const tSystemDescriptor*, int32_t)
    : tOfficerSystem(owner, parent, kKindWeaponsOfficer)
{
}

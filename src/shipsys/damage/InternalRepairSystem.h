#pragma once
// Internal repair: a plain repairable member of the damage control group that takes
// damage and is repaired like any other system.
#include "shipsys/set/RepairableShipSystem.h"

class tShipSystems;
struct tSystemDescriptor;

class tInternalRepairSystem : public tRepairableShipSystem {
public:
    tInternalRepairSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptor);
    ~tInternalRepairSystem() override = default;
};

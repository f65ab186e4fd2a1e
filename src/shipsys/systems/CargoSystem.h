#pragma once
// The cargo hold: boxes that take damage, are repaired and count in the ship's boxes
// and point value; no behaviour of its own.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

struct tSystemDescriptor;

class tCargoSystem : public tRepairableShipSystem {
public:
    // The first descriptor gives health and maximum; count is not used.
    tCargoSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                 int32_t count);
    ~tCargoSystem() override = default;
};

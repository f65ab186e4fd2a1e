#pragma once
// One section of the hull (forward, centre or aft): boxes that take damage, are
// repaired and count in the ship's boxes and point value; no behaviour of its own.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

struct tSystemDescriptor;

class tHullSystem : public tRepairableShipSystem {
public:
    // Kind (54, 55 or 56), health and maximum from the entry.
    tHullSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor& entry);
    ~tHullSystem() override = default;
};

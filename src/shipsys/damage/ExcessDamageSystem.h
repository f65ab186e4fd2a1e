#pragma once
// The last entry of every damage chart row: the ship is destroyed once it has no
// health left.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tExcessDamageSystem final : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tExcessDamageSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                        int32_t count);
    ~tExcessDamageSystem() override = default;
};

#pragma once
// The auxiliary power reactor: every box yields one unit of power.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tAPRSystem : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tAPRSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors, int32_t count);
    ~tAPRSystem() override = default;
    // The engine power class.
    int32_t GetPowerCategory() const override;
};

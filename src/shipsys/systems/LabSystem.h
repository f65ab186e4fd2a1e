#pragma once
// The science lab: boxes of health, served with the electronic-warfare power class.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tLabSystem final : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tLabSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors, int32_t count);
    ~tLabSystem() override = default;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;
};

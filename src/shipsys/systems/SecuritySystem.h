#pragma once
// The security station: boxes of health, served with the electronic-warfare power
// class. No ship built from its class row has one; it sits at whatever index it is
// created at.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tSecuritySystem : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tSecuritySystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                    int32_t count);
    ~tSecuritySystem() override = default;
    // The electronic-warfare power class.
    int32_t GetPowerCategory() const override;
};

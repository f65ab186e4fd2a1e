#pragma once
// The impulse engine: every box yields one unit of power.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tImpulseEngine : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tImpulseEngine(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                   int32_t count);
    ~tImpulseEngine() override = default;
    // The engine power class.
    int32_t GetPowerCategory() const override;
};

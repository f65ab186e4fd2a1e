#pragma once
// A warp engine, left, right or centre by the kind of its descriptor: every box yields
// one unit of power, two under warp overload.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tWarpEngine : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tWarpEngine(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                int32_t count);
    ~tWarpEngine() override = default;
    // The engine power class.
    int32_t GetPowerCategory() const override;
};

#pragma once
// The crew quarters of the boarding parties: boxes of health and nothing more.
#include "shipsys/set/RepairableShipSystem.h"

#include <cstdint>

class tShipSystems;
struct tSystemDescriptor;

class tBarracksSystem : public tRepairableShipSystem {
public:
    // Reads the first descriptor only (none: no health); the count is ignored.
    tBarracksSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                    int32_t count);
    ~tBarracksSystem() override = default;
};

#pragma once
// The weapons officer: the rank scales the ship's fire.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tWeaponsOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tWeaponsOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                          int32_t count);
    ~tWeaponsOfficerSystem() override = default;
};

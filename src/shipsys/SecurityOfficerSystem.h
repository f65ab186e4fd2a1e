#pragma once
// The security officer: the ship's boarding parties and its defence against raids.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tSecurityOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tSecurityOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                           int32_t count);
    ~tSecurityOfficerSystem() override = default;
};

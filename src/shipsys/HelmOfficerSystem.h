#pragma once
// The helm officer: the ship's manoeuvres.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tHelmOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tHelmOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                       int32_t count);
    ~tHelmOfficerSystem() override = default;
};

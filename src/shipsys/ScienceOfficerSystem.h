#pragma once
// The science officer: sensors and scans.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tScienceOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tScienceOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                          int32_t count);
    ~tScienceOfficerSystem() override = default;
};

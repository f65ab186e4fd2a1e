#pragma once
// The captain: an officer of one box with a name and a rank, and no work of its own.
#include "shipsys/officers/OfficerSystem.h"

#include <cstdint>

struct tSystemDescriptor;

class tCaptainOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tCaptainOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                          int32_t count);
    ~tCaptainOfficerSystem() override = default;
};

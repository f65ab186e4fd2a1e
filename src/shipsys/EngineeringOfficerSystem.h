#pragma once
// The engineering officer: damage control and the warp overload orders.
#include <cstdint>

#include "shipsys/OfficerSystem.h"

struct tSystemDescriptor;

class tEngineeringOfficerSystem : public tOfficerSystem {
public:
    // The descriptors and the count are ignored: an officer is one box of its own kind.
    tEngineeringOfficerSystem(tShipSystems* owner, tIndividualShipSystem* parent, const tSystemDescriptor* descriptors,
                              int32_t count);
    ~tEngineeringOfficerSystem() override = default;
};

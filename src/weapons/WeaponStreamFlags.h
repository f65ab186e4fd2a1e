#pragma once
// Whether a weapon's stream carries the family's own fields: under the complete flag,
// or the state flag without the health flag.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

namespace nWeapons {

inline bool StreamsOwnFields(uint32_t flags)
{
    return (flags & tIndividualShipSystem::kStreamComplete) != 0 ||
           ((flags & tIndividualShipSystem::kStreamState) != 0 && (flags & tIndividualShipSystem::kStreamHealth) == 0);
}

}  // namespace nWeapons

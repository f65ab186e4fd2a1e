#pragma once
// Which of a system's streams a flags word asks for: the first of the complete (8),
// health (32), state (128) and change (64) bits that is set decides.
#include "shipsys/set/IndividualShipSystem.h"

#include <cstdint>

enum class tStreamCase { kNone, kComplete, kHealth, kState, kChanges };

constexpr tStreamCase StreamCaseOf(uint32_t flags)
{
    if ((flags & tIndividualShipSystem::kStreamComplete) != 0)
        return tStreamCase::kComplete;
    if ((flags & tIndividualShipSystem::kStreamHealth) != 0)
        return tStreamCase::kHealth;
    if ((flags & tIndividualShipSystem::kStreamState) != 0)
        return tStreamCase::kState;
    if ((flags & tIndividualShipSystem::kStreamChanges) != 0)
        return tStreamCase::kChanges;
    return tStreamCase::kNone;
}

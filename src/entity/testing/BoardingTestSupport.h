#pragma once
// Test support for transports between ships: the bridge group with its boarding
// parties, the engineering officer, the shuttle bay and a system of health for a raid to
// aim at, each added to a test set, which owns it and answers it from its getter. Not
// used by the programs.
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/set/SystemDescriptor.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/PlaceholderSystem.h"
#include "shipsys/testing/TestShipSystems.h"

#include <cstdint>

namespace nShipTest {

inline tBridgeGroupSystem* AddBridgeGroup(tTestShipSystems& set, int16_t parties)
{
    auto* group = set.Add(new tBridgeGroupSystem(&set, nullptr, nullptr, 0));
    group->SetBoardingParties(parties, true);
    set.fBridgeGroup = group;
    return group;
}

inline tEngineeringOfficerSystem* AddEngineer(tTestShipSystems& set, int32_t repairs)
{
    auto* engineer = set.Add(new tEngineeringOfficerSystem(&set, nullptr, nullptr, 0));
    engineer->SetEmergencyRepairs(repairs);
    set.fEngineeringOfficer = engineer;
    return engineer;
}

inline tShuttleBaySystem* AddShuttleBay(tTestShipSystems& set)
{
    const tSystemDescriptor whole{128, 128, kKindShuttleBay, 1};
    auto* bay = set.Add(new tShuttleBaySystem(&set, nullptr, &whole, 1));
    set.fShuttleBay = bay;
    return bay;
}

// A stand-in system of health at a table index (a weapon mount is 49 + mount).
inline tIndividualShipSystem* AddSystemAt(tTestShipSystems& set, int32_t index, int32_t health)
{
    const tSystemDescriptor box{health, 128, kKindTransporters, 1};
    return set.Add(new tPlaceholderSystem(*tPlaceholderSystem::RowOf(kKindTransporters), &set, nullptr, &box, 1),
                   index);
}

}  // namespace nShipTest

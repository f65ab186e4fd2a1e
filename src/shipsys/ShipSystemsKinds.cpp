/*
 * Maps a system's kind number to the function that builds it. A constant table pairs each kind
 * with a creator stamped out from a template, and CreateSystemOfKind walks that table and calls
 * the creator of the first matching entry. The creators share one signature, so a single field of
 * the entry can hold any of them. A system made here starts with a null parent and comes back as a
 * raw pointer from new.
 */
#include "shipsys/ShipSystemsKinds.h"

#include "shipsys/ArmorSystem.h"
#include "shipsys/BarracksSystem.h"
#include "shipsys/BatterySystem.h"
#include "shipsys/BridgeGroupSystem.h"
#include "shipsys/CargoSystem.h"
#include "shipsys/CloakSystem.h"
#include "shipsys/DamageControlGroupSystem.h"
#include "shipsys/EngineGroupSystem.h"
#include "shipsys/ExcessDamageSystem.h"
#include "shipsys/HullGroupSystem.h"
#include "shipsys/LabSystem.h"
#include "shipsys/OfficerGroupSystem.h"
#include "shipsys/PlaceholderSystem.h"
#include "shipsys/ProbeSystem.h"
#include "shipsys/SecuritySystem.h"
#include "shipsys/SensorGroupSystem.h"
#include "shipsys/ShieldGroup.h"
#include "shipsys/ShuttleBaySystem.h"
#include "shipsys/SystemKind.h"
#include "shipsys/TractorSystem.h"
#include "shipsys/TransporterSystem.h"

namespace nShipSystemsKinds {
namespace {

template <class T>
tIndividualShipSystem* Make(tShipSystems* owner, const tSystemDescriptor* descriptors, int32_t count)
{
    return new T(owner, nullptr, descriptors, count);
}

// The kind is a template argument because the shared creator signature does not carry it. A kind
// without a row gives null instead of a system.
template <int32_t kKind>
tIndividualShipSystem* MakePlaceholder(tShipSystems* owner, const tSystemDescriptor* descriptors, int32_t count)
{
    const tPlaceholderSystem::tRow* row = tPlaceholderSystem::RowOf(kKind);
    return row != nullptr ? new tPlaceholderSystem(*row, owner, nullptr, descriptors, count) : nullptr;
}

template <int32_t kKind>
constexpr tEntry Placeholder()
{
    return tEntry{kKind, &MakePlaceholder<kKind>, true};
}

template <int32_t kKind, class T>
constexpr tEntry Own()
{
    return tEntry{kKind, &Make<T>, false};
}

// More entries than kKindCount do not compile, but fewer do: the array would then end in entries
// that nobody filled in.
constexpr std::array<tEntry, kKindCount> kEntries = {
    Own<kKindShieldGenerator, tShieldGroup>(),
    Own<kKindCloak, tCloakSystem>(),
    Own<kKindProbes, tProbeSystem>(),
    Own<kKindShuttleBay, tShuttleBaySystem>(),
    Own<kKindArmor, tArmorSystem>(),
    Own<kKindHullGroup, tHullGroupSystem>(),
    Own<kKindCargo, tCargoSystem>(),
    Own<kKindBarracks, tBarracksSystem>(),
    Own<kKindEngineGroup, tEngineGroupSystem>(),
    Own<kKindBattery, tBatterySystem>(),
    Own<kKindBridgeGroup, tBridgeGroupSystem>(),
    Own<kKindSecurity, tSecuritySystem>(),
    Own<kKindLab, tLabSystem>(),
    Own<kKindTransporters, tTransporterSystem>(),
    Own<kKindTractorGroup, tTractorSystem>(),
    Own<kKindSensorGroup, tSensorGroupSystem>(),
    Own<kKindDamageControlGroup, tDamageControlGroupSystem>(),
    Own<kKindExcessDamage, tExcessDamageSystem>(),
    Own<kKindOfficerGroup, tOfficerGroupSystem>(),
};

}  // namespace

const std::array<tEntry, kKindCount>& Entries()
{
    return kEntries;
}

tIndividualShipSystem* CreateSystemOfKind(int32_t kind, tShipSystems* owner, const tSystemDescriptor* descriptors,
                                          int32_t count)
{
    // Entries are matched by their stored kind, so their order in the table does not matter to the
    // lookup.
    for (const tEntry& entry : kEntries) {
        if (entry.fKind == kind)
            return entry.fCreate(owner, descriptors, count);
    }
    // A kind that is not in the table gives null, which the caller has to expect.
    return nullptr;
}

}  // namespace nShipSystemsKinds

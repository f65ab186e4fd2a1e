/*
 * Makes a ship system from its kind number. A constant table pairs kinds with maker functions, and
 * CreateSystemOfKind looks the kind up there and calls the maker with the owner and the
 * descriptors. Entries hands out the same table to read, so both work from one list. A kind that
 * isn't in the table yields null, which callers must expect.
 */
#include "shipsys/set/ShipSystemsKinds.h"

#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/damage/DamageControlGroupSystem.h"
#include "shipsys/damage/ExcessDamageSystem.h"
#include "shipsys/officers/OfficerGroupSystem.h"
#include "shipsys/power/BatterySystem.h"
#include "shipsys/power/EngineGroupSystem.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/systems/ArmorSystem.h"
#include "shipsys/systems/BarracksSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "shipsys/systems/CargoSystem.h"
#include "shipsys/systems/CloakSystem.h"
#include "shipsys/systems/HullGroupSystem.h"
#include "shipsys/systems/LabSystem.h"
#include "shipsys/systems/PlaceholderSystem.h"
#include "shipsys/systems/ProbeSystem.h"
#include "shipsys/systems/SecuritySystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"

namespace nShipSystemsKinds {
namespace {

// A constructor has no address to store, so this wraps it in a plain function. All the makers
// share one signature, which lets a single table hold them. The caller receives a bare new object
// and has to file or free it.
template <class T>
tIndividualShipSystem* Make(tShipSystems* owner, const tSystemDescriptor* descriptors, int32_t count)
{
    return new T(owner, nullptr, descriptors, count);
}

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

// The only place where a kind and its class are joined. A wrong pair still compiles, as the makers
// look alike from outside.
template <int32_t kKind, class T>
constexpr tEntry Own()
{
    return tEntry{kKind, &Make<T>, false};
}

// A list longer than kKindCount doesn't compile, but a shorter one does and leaves blank entries
// at its end, so the count must change with the list.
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
    // The first match wins, so a second entry for the same kind would never be reached.
    for (const tEntry& entry : kEntries) {
        if (entry.fKind == kind)
            return entry.fCreate(owner, descriptors, count);
    }
    return nullptr;
}

}  // namespace nShipSystemsKinds

// Arbitrary bytes as the bodies of a ship snapshot's three records (SnapshotInput.h),
// each read by its record's reader; what reads whole and is valid goes into a snapshot
// of the cruiser through SetParts, which is applied to a new cruiser and captured from
// it again, with the stock operations on the way. Nothing reads past a body, a table or
// a hold; every system keeps its health within its maximum, every drone rack at most
// one drone a rack loaded.
#include "FuzzSupport.h"
#include "ShipWorld.h"
#include "SnapshotInput.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Input.h"
#include "common/Debug/Exception.h"
#include "common/ProcessSwitches.h"
#include "entity/persist/ShipSystemMask.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystems.h"
#include "weapons/DroneRack.h"
#include "weapons/FactoryWeaponMaker.h"

#include <cstdint>
#include <memory>

namespace {

// Reads the body; false when it ends early or holds what the reader refuses.
bool ReadBody(nDataStore::tStreamable& record, const nFuzz::tSnapshotBytes& bytes)
{
    nDataStore::tBuffer buffer;
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
    nDataStore::tInput input(&buffer);
    try {
        record.ReadBody(input);
    } catch (const nException::tBaseException&) {
        return false;
    }
    return true;
}

void Check(tEntityShip& ship)
{
    tShipSystems& set = *ship.GetSystems();
    for (int32_t index = 0; index < tShipSystems::kSystemTableSize; ++index) {
        const tIndividualShipSystem* system = set.GetSystem(index);
        if (system != nullptr && (system->GetHealth() < 0 || system->GetHealth() > system->GetMaxHealth()))
            __builtin_trap();
        if (const auto* rack = dynamic_cast<const tDroneRack*>(system)) {
            if (rack->GetNumberLoaded() < 0 || rack->GetNumberLoaded() > rack->GetNumberOfRacks() ||
                rack->GetReloads() < 0)
                __builtin_trap();
        }
    }
}

void Stock(tShipSystemMask& mask, uint8_t knob)
{
    for (int32_t category = 0; category <= 5; ++category)
        nFuzz::Observe(mask.HasStores(category));
    for (int32_t kind = 0; kind < 4; ++kind) {
        nFuzz::Observe(uint64_t(mask.GetKindStock(kind, knob % 4)));
        nFuzz::Observe(uint64_t(mask.GetShuttleStock(kind)));
        nFuzz::Observe(uint64_t(mask.GetShuttleStockMaximum(kind)));
        nFuzz::Observe(uint64_t(mask.GetBoardingPartyLevel(kind)));
        nFuzz::Observe(uint64_t(mask.GetTransporterBombLevel(kind)));
        nFuzz::Observe(uint64_t(mask.GetShuttleLevel(kind)));
        nFuzz::Observe(mask.GetStockFighterType(kind));
    }
    mask.SetKindStock(knob % 3, knob % 7);
    mask.SetShuttleStock(knob % 4, int32_t(knob) - 128);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kAnchored = (AnchorFactoryWeaponMaker(), true);
    (void)kAnchored;
    const nFuzz::tSnapshotInput input = nFuzz::SplitSnapshotInput(data, size);
    nCommon::ProcessSwitches().fRulesMode = (input.fHead & 1) != 0;

    tDamageState damage;
    tStoresState stores;
    tOfficerList officers;
    const bool damageRead = ReadBody(damage, input.fDamage);
    const bool storesRead = ReadBody(stores, input.fStores);
    const bool officersRead = ReadBody(officers, input.fOfficers);

    tEntityMgr manager;
    nFuzz::SetUpShipWorld(manager);
    std::unique_ptr<tEntityShip> source(nFuzz::MakeSnapshotShip(manager));
    if (source == nullptr)
        return 0;
    tShipSystemMask mask;
    mask.CaptureShip(source.get());
    mask.SetParts(damageRead ? &damage : nullptr, storesRead ? &stores : nullptr, officersRead ? &officers : nullptr);
    Stock(mask, input.fHead);

    std::unique_ptr<tEntityShip> target(nFuzz::MakeSnapshotShip(manager));
    mask.ApplyToShip(target.get());
    Check(*target);
    tShipSystemMask after;
    after.CaptureShip(target.get());
    nFuzz::Observe(after.GetDamageState().IsValid());
    nFuzz::Observe(uint64_t(after.GetStoresState().fTransporterHold.size()));
    nCommon::ProcessSwitches().fRulesMode = false;
    return 0;
}

// Capturing a cruiser's snapshot (every system, weapon, rack and officer of the full set
// built from its row) and writing its three records into a buffer, against taking the
// same values from records already filled (array copies) and writing them with the same
// output calls; the goal is a ratio of 3 at most.
#include "Ratio.h"
#include "common/DataStore/Buffer.h"
#include "common/DataStore/Output.h"
#include "entity/core/EntityMgr.h"
#include "entity/persist/ShipSystemMask.h"
#include "entity/ship/EntityShip.h"
#include "entity/ship/ShipFromSpec.h"
#include "shipsys/testing/ShipRows.h"
#include "weapons/FactoryWeaponMaker.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {

void WriteRecords(nDataStore::tBuffer& buffer, const tDamageState& damage, const tStoresState& stores,
                  const tOfficerList& officers)
{
    buffer.Clear();
    nDataStore::tOutput output(&buffer);
    nDataStore::WriteStreamable(output, damage);
    nDataStore::WriteStreamable(output, stores);
    nDataStore::WriteStreamable(output, officers);
}

void BM_SnapshotCapture(benchmark::State& state)
{
    AnchorFactoryWeaponMaker();
    tEntityMgr manager;
    tShipSpecs spec = nShipRows::Cruiser();
    spec.SetClassName("CA-B");
    const std::unique_ptr<tEntityShip> ship(CreateShipFromSpec(manager, spec, 5, false, "Bench", 0));
    tShipSystemMask mask;
    mask.CaptureShip(ship.get());
    const tShipSystemMask held = mask;
    tDamageState damage;
    tStoresState stores;
    tOfficerList officers;
    nDataStore::tBuffer ours;
    nDataStore::tBuffer baseline;
    nBench::Ratio(
        state,
        [&] {
            mask.CaptureShip(ship.get());
            WriteRecords(ours, mask.GetDamageState(), mask.GetStoresState(), mask.GetOfficerList());
            benchmark::DoNotOptimize(ours.Data());
        },
        [&] {
            damage = held.GetDamageState();
            stores = held.GetStoresState();
            officers = held.GetOfficerList();
            WriteRecords(baseline, damage, stores, officers);
            benchmark::DoNotOptimize(baseline.Data());
        },
        "capture_over_arrays");
}
BENCHMARK(BM_SnapshotCapture);

}  // namespace

// The script managers' per-step check: UpdateManagers of 100 cruisers' full sets with 8
// triggers each (6 on systems, 2 on stores), none of which fires, against a plain loop
// that reads the same values from arrays and makes the same comparisons (goal: at most
// three times the plain loop). As the set keeps no box counts (a hit changes only the
// health), the plain loop works each system's boxes out of its health and maximum
// health on every pass, with the system's own rounding.
#include "Ratio.h"
#include "shipsys/officers/EngineeringOfficerSystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/script/ShipSystemManager.h"
#include "shipsys/script/TacticalStoresManager.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/RepairableShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kShips = 100;
constexpr std::array<int32_t, 6> kCodes{13, 14, 16, 24, 25, 27};

struct tShip {
    tShip()
    {
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, nShipRows::Cruiser());
        fSet.GetEngineeringOfficer()->SetEmergencyRepairs(3);
        fSet.GetWeaponsOfficer()->SetTransporterBombs(2);
        for (const int32_t code : kCodes)
            fSet.GetSystemManager()->GetPercentAtMark_Trigger(code, 0.0f, true);
        fSet.GetStoresManager()->GetItemAmountFromStoresAtMark(2, 0, 0.0f, false);
        fSet.GetStoresManager()->GetItemAmountFromStoresAtMark(4, 0, 200.0f, true);
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
};

// The same triggers over arrays: health, maximum health and the rounding of the boxes
// begun per system trigger, the amount per stores trigger, with their thresholds and
// directions.
struct tPlainShip {
    static constexpr int32_t kBox = tIndividualShipSystem::kHealthPerBox;
    struct tSystem {
        int32_t fHealth = 0;
        int32_t fMaxHealth = 0;
        // Added before the division: half a box for a repairable system, else all but one.
        int32_t fRounding = 0;
        float fThreshold = 0.0f;
        uint8_t fDirection = 1;
    };
    struct tStore {
        int32_t fAmount = 0;
        int32_t fThreshold = 0;
        uint8_t fDirection = 0;
    };
    std::vector<tSystem> fSystems;
    std::vector<tStore> fStores;
    int32_t fFired = 0;

    void Update()
    {
        for (const tSystem& system : fSystems) {
            const int32_t maximum = system.fMaxHealth / kBox;
            if (maximum == 0)
                continue;
            const int32_t begun = (system.fHealth + system.fRounding) / kBox;
            const float fraction = static_cast<float>(begun) / static_cast<float>(maximum);
            if (system.fDirection == 0 ? fraction >= system.fThreshold : fraction <= system.fThreshold)
                ++fFired;
        }
        for (const tStore& store : fStores)
            if (store.fDirection == 0 ? store.fAmount <= store.fThreshold : store.fAmount >= store.fThreshold) {
                ++fFired;
                break;
            }
    }
};

void BM_UpdateManagers(benchmark::State& state)
{
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<tPlainShip> plain(kShips);
    for (int32_t i = 0; i < kShips; ++i) {
        ships.push_back(std::make_unique<tShip>());
        tShipSystemsExt& set = ships.back()->fSet;
        for (const int32_t code : kCodes) {
            const tIndividualShipSystem* system = set.GetSystem(code);
            const int32_t rounding = dynamic_cast<const tRepairableShipSystem*>(system) != nullptr
                                         ? tIndividualShipSystem::kHealthPerHalfBox
                                         : tPlainShip::kBox - 1;
            const tPlainShip::tSystem copy{system->GetHealth(), system->GetMaxHealth(), rounding, 0.0f, 1};
            if ((copy.fHealth + copy.fRounding) / tPlainShip::kBox != system->GetBoxesBegun() ||
                copy.fMaxHealth / tPlainShip::kBox != system->GetMaxBoxes())
                state.SkipWithError("the plain boxes differ from the set's");
            plain[static_cast<std::size_t>(i)].fSystems.push_back(copy);
        }
        plain[static_cast<std::size_t>(i)].fStores = {{3, 0, 0}, {2, 200, 1}};
    }
    nBench::Ratio(
        state,
        [&ships] {
            for (const auto& ship : ships)
                ship->fSet.UpdateManagers();
        },
        [&plain] {
            for (tPlainShip& ship : plain)
                ship.Update();
            benchmark::DoNotOptimize(plain.data());
        },
        "ours/plain");
    for (const auto& ship : ships)
        if (ship->fSet.GetSystemManager()->GetTriggers().size() + ship->fSet.GetStoresManager()->GetTriggers().size() !=
            8)
            state.SkipWithError("a trigger fired");
}

BENCHMARK(BM_UpdateManagers);

}  // namespace

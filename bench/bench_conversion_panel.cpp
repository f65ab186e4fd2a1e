// The shuttle conversion panel's refresh with four running conversions over the sample
// cast: it finds each conversion in the shuttle bay, moves its entry to its slot, sets
// its gauge to the conversion's progress (new figures every frame) and shows the
// shuttles left, and the game stage redraws what changed into a 16-bit memory surface;
// against a full copy of the panel's 200 x 260 rectangle into the same surface, row by
// row. Goal: at most 1 time.
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/ShuttleConversionPanel.h"
#include "entity/ship/ShuttleConversionOrders.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/officers/WeaponsOfficerSystem.h"
#include "shipsys/systems/BridgeGroupSystem.h"
#include "weapons/DroneRack.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The duty area of the 800 x 600 layout.
constexpr int32_t kAreaX = 0, kAreaY = 60, kAreaWidth = 200, kAreaHeight = 260;
constexpr int32_t kWidth = nBench::tPanelCastStage<>::kWidth;

// The set with the systems the four conversions take from.
class tConversionSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
};
constexpr int32_t kDroneKind = 25;
constexpr uint32_t kOrders[] = {0x1008Bu, 0x1008Cu, 0x1008Du, 0x1008Eu};
constexpr uint32_t kCancels[] = {0x1008Fu, 0x10090u, 0x10091u, 0x10092u};

void Press(tShuttleConversionPanel& panel, uint32_t code)
{
    tGameEvent event;
    event.fType = code;
    panel.HandleEvent(event);
}

void BM_ConversionPanelRefresh(benchmark::State& state)
{
    nBench::tPanelCastStage<tConversionSet> stage;
    if (!stage.IsOpen()) {
        state.SkipWithError("the sample cast does not open");
        return;
    }
    tConversionSet& set = stage.fSet;
    auto* bay = set.Add(new tShuttleBaySystem(&set, nullptr, nullptr, 0));
    set.fShuttleBay = bay;
    bay->SetMaxShuttles(12);
    bay->GetShuttleCountValue()->Set(8);
    tWeaponsOfficerSystem officer(&set, nullptr, nullptr, 0);
    officer.SetTransporterBombs(1);
    set.SetWeaponsOfficer(&officer);
    set.fBridgeGroup = set.Add(new tBridgeGroupSystem(&set, nullptr, nullptr, 0));
    set.fBridgeGroup->SetBoardingParties(30, true);
    // Two racks of four drones: a scatter pack takes six.
    for (int32_t mount = 0; mount < 2; ++mount) {
        auto* rack = set.AddWeapon(new tDroneRack(&set, tBaseWeapon::tSpecRecord{kDroneKind, 0, 0}),
                                   tShipSystems::kFirstWeaponIndex + mount);
        rack->SetCapacity(4);
        rack->SetNumberOfRacks(4);
        rack->SetAmmoType(0, 0);
        rack->SetNumberLoaded(4);
        rack->SetReloads(10);
    }
    {
        tShuttleConversionPanel panel;
        // One order a period; each cancel gives its shuttle and its stores back.
        const auto orderAll = [&] {
            for (const uint32_t code : kOrders) {
                Press(panel, code);
                stage.fServices.fNowMicros += 400000.0;
                panel.Update();
            }
        };
        orderAll();
        stage.fStage.mDrawDirty(true);
        std::vector<uint16_t> picture(static_cast<size_t>(kAreaWidth) * kAreaHeight);
        for (int32_t y = 0; y < kAreaHeight; ++y)
            std::memcpy(&picture[static_cast<size_t>(y) * kAreaWidth],
                        &stage.fPixels[static_cast<size_t>(kAreaY + y) * kWidth + kAreaX],
                        kAreaWidth * sizeof(uint16_t));
        if (bay->GetConversionCount() != 4) {
            state.SkipWithError("the four conversions did not start");
            return;
        }
        // Untimed: every conversion advances by one hundredth of its run, so every
        // refresh moves every gauge; near their end they are cancelled and ordered again.
        auto prepare = [&] {
            bool ending = false;
            for (int16_t n = 0; n < static_cast<int16_t>(bay->GetConversionCount()); ++n)
                ending = ending || bay->GetConversion(n)->Update(0.02f) >= 95;
            if (!ending)
                return;
            for (const uint32_t code : kCancels)
                Press(panel, code);
            stage.fServices.fNowMicros += 400000.0;
            panel.Update();
            orderAll();
            stage.fStage.mDrawDirty(false);
        };
        auto ours = [&] {
            stage.fServices.fNowMicros += 400000.0;
            panel.Update();
            stage.fStage.mDrawDirty(false);
        };
        auto baseline = [&] {
            for (int32_t y = 0; y < kAreaHeight; ++y)
                std::memcpy(&stage.fPixels[static_cast<size_t>(kAreaY + y) * kWidth + kAreaX],
                            &picture[static_cast<size_t>(y) * kAreaWidth], kAreaWidth * sizeof(uint16_t));
            benchmark::DoNotOptimize(stage.fPixels.data());
            benchmark::ClobberMemory();
        };
        nBench::RatioPrepared(
            state, prepare, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); },
            "refresh_over_blit");
        state.counters["conversions"] = static_cast<double>(bay->GetConversionCount());
    }
    set.SetWeaponsOfficer(nullptr);
}
BENCHMARK(BM_ConversionPanelRefresh);

}  // namespace

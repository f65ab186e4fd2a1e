// The player's schematic shadow's update over a ship of 25 weapons, six shields and four
// internal systems: each weapon's health code, charges, selection, bearing and damage
// into its record, the shields' states, the internal systems' conditions; against a plain
// loop that copies the same values of the same systems into plain records. Goal: at most
// 3 times.
#include "PanelCastStage.h"
#include "Ratio.h"
#include "battle/panels/SchematicShadows.h"
#include "shipsys/bay/ShuttleBaySystem.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/systems/ShieldSystem.h"
#include "shipsys/systems/TractorSystem.h"
#include "shipsys/systems/TransporterSystem.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

namespace {

// The test set with its six shields and the tractor.
class tSchematicSet : public tTestShipSystems {
public:
    using tTestShipSystems::tTestShipSystems;
    // The index in fShields goes round the ship from the bow: fore, right fore, right aft, aft,
    // left aft, left fore. The benchmark's baseline walks the same array by index, so a new order
    // here must keep each getter on its own facing.
    tShieldSystem* GetForeShield() override { return fShields[0]; }
    tShieldSystem* GetRightForeShield() override { return fShields[1]; }
    tShieldSystem* GetRightAftShield() override { return fShields[2]; }
    tShieldSystem* GetAftShield() override { return fShields[3]; }
    tShieldSystem* GetLeftAftShield() override { return fShields[4]; }
    tShieldSystem* GetLeftForeShield() override { return fShields[5]; }
    tTractorSystem* GetTractor() override { return fTractor; }
    // These pointers and fTractor are null until the benchmark has added the systems, which it
    // does before the shadow's first update; the baseline dereferences them without a check.
    std::array<tShieldSystem*, 6> fShields{};
    tTractorSystem* fTractor = nullptr;
};

// One weapon's values as the baseline writes them. The health code is 0 for on line and ready, 3
// for on line but not ready, 2 for off line.
struct tPlainWeapon {
    int32_t fHealth = 0;
    std::array<float, 5> fCharges{};
    bool fSelected = false;
    bool fBears = false;
    float fDamage = 0.0f;
};

struct tPlainInternal {
    int32_t fCondition = 0;
    float fFraction = 0.0f;
};

// Health as a fraction of the maximum: 1 of 4 gives 0.25, because both sides are cast before the
// division. A maximum of zero gives 0 instead of a division by zero. The timing helper of the same
// name is reached only through its nBench qualifier.
float Ratio(const tIndividualShipSystem& system)
{
    return system.GetMaxHealth() > 0
               ? static_cast<float>(system.GetHealth()) / static_cast<float>(system.GetMaxHealth())
               : 0.0f;
}

void BM_SchematicShadowUpdate(benchmark::State& state)
{
    nBench::tPanelCastStage<tSchematicSet> stage;
    tSchematicSet& set = stage.fSet;
    for (int32_t i = 0; i < 25; ++i) {
        const tBaseWeapon::tSpecRecord spec{2, 0, i % 3};
        auto* weapon = set.AddWeapon(new tStandInWeapon(&set, spec), tShipSystems::kFirstWeaponIndex + i);
        // With i below 25 the remainder never wraps, so the kinds run from 2 to 26 and no two
        // weapons share one.
        weapon->SetKind(2 + i % 30);
        weapon->SetHealthAndMaximum(3 * tIndividualShipSystem::kHealthPerBox);
        weapon->SetOnLine();
    }
    // The loop variable is a reference, so each new shield lands in the array; a copy would leave
    // the getters returning null.
    for (auto& shield : set.fShields)
        shield = set.Add(new tShieldSystem(&set, nullptr, nullptr));
    set.fTractor = set.Add(new tTractorSystem(&set, nullptr, nullptr, 0));
    set.fTransporters = set.Add(new tTransporterSystem(&set, nullptr, nullptr, 0));
    set.fShuttleBay = set.Add(new tShuttleBaySystem(&set, nullptr, nullptr, 0));
    set.fSensorGroup = set.Add(new tSensorGroupSystem(&set, nullptr, nullptr, 0));

    tShadowPlayer shadow;
    // The first update and the end of the power-up run here, outside both lambdas, so neither is
    // part of the measured work.
    shadow.Update();
    shadow.FinishPowerUp();
    std::array<tPlainWeapon, 25> weapons{};
    std::array<int32_t, 6> shields{};
    std::array<tPlainInternal, 4> internals{};
    auto ours = [&] {
        shadow.Update();
        benchmark::ClobberMemory();
    };
    auto baseline = [&] {
        for (int32_t i = 0; i < 25; ++i) {
            tBaseWeapon* weapon = set.GetWeapon(tShipSystems::kFirstWeaponIndex + i);
            tPlainWeapon& plain = weapons[static_cast<size_t>(i)];
            plain.fHealth = weapon->IsOnLine() ? (weapon->IsReady() ? 0 : 3) : 2;
            // Five slots from four getters: the first charge fills both slot 0 and slot 1.
            plain.fCharges = {weapon->GetCharge(), weapon->GetCharge(), weapon->GetCharge2(), weapon->GetCharge3(),
                              weapon->GetCharge4()};
            plain.fSelected = weapon->IsSelected();
            plain.fBears = weapon->BearsOn(weapon->GetTargetID());
            plain.fDamage = Ratio(*weapon);
        }
        for (size_t f = 0; f < shields.size(); ++f) {
            const tShieldSystem& shield = *set.fShields[f];
            // A shield counts as good (0) only when it is up and has at least one hundredth of its
            // health; raised but at 0.005 it still gets 4.
            shields[f] = shield.IsUp() && Ratio(shield) >= 0.01f ? 0 : 4;
        }
        const std::array<const tIndividualShipSystem*, 4> systems = {set.fSensorGroup, set.fTransporters, set.fTractor,
                                                                     set.fShuttleBay};
        for (size_t s = 0; s < systems.size(); ++s) {
            const float fraction = Ratio(*systems[s]);
            // The test is strict, so a system at exactly a fifth of its health gets condition 1.
            internals[s] = {fraction > 0.2f ? 0 : 1, fraction};
        }
        // Nothing reads the plain records afterwards; exposing their addresses and then clobbering
        // memory keeps the compiler from dropping the stores.
        benchmark::DoNotOptimize(weapons.data());
        benchmark::DoNotOptimize(shields.data());
        benchmark::DoNotOptimize(internals.data());
        benchmark::ClobberMemory();
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(baseline); }, "update_over_plain");
}
BENCHMARK(BM_SchematicShadowUpdate);

}  // namespace

// One driven step of 100 cruisers' system sets (housekeeping, shield upkeep, the holding
// pass, the five priority passes with speed and shields, damage control, the battery and
// every system's Tick) against a plain loop of the same arithmetic over arrays of the
// same values, with 0 and 3 observers on each power value (goal: at most three times
// the plain loop); and the speed messages a ship short of power sends per second in a
// run of 10 ships (reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Ratio.h"
#include "values/Notifier.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/systems/ShieldGroup.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "values/MinMaxFloat.h"

namespace {

constexpr int32_t kShips = 100;
constexpr float kStep = 0.03125f;
constexpr double kFrameMicros = 50000.0;

class tCountingObserver : public tNotifiee {
public:
    void mOnNotify(int32_t) override { ++fCount; }
    int64_t fCount = 0;
};

// A driven cruiser with its shields raised, power for reinforcement and a speed order.
struct tShip {
    explicit tShip(float desiredShields)
    {
        fServices.fSizeClass = 3;
        SetSystemIDCounter(2);
        BuildShipSystems(fSet, nShipRows::Cruiser());
        fSet.SetPriority(4, 1);
        fSet.SetPriority(1, 2);
        fSet.GetShieldGroup()->RaiseShields();
        fSet.SetDesiredPowerForShields(desiredShields);
        fSet.SetDesiredSpeed(31.0f);
    }
    void Observe(int32_t observers)
    {
        for (tMinMaxFloat* value : {fSet.PowerUsedForSpeedValue(), fSet.PowerUsedForShieldsValue(),
                                    fSet.ExcessPowerValue(), fSet.TotalDesiredPowerValue(), fSet.TotalPowerUsedValue(),
                                    fSet.BatteryChargeRatioValue(), fSet.ShieldReserveValue()})
            for (int32_t i = 0; i < observers; ++i) {
                fObservers.push_back(std::make_unique<tCountingObserver>());
                value->mAttach(fObservers.back().get());
            }
    }
    void Step(double micros)
    {
        fServices.fEngineTime = micros;
        fSet.Update();
    }

    nShipSysTest::tFakeShipServices fServices;
    tShipSystemsExt fSet{nullptr, fServices};
    std::vector<std::unique_ptr<tCountingObserver>> fObservers;
};

// The same step over arrays: per ship its engines' power, per system (group members
// included) its power group, holding cost and need; the same passes, ramps and totals
// written out.
struct tPlainShip {
    float fEngines = 42.0f;
    float fHousekeeping = 1.5f;
    float fUpkeep = 2.0f;
    float fSpeedUsed = 0.0f;
    float fSpeedDesired = 31.0f;
    float fShieldCharge = 0.0f;
    float fShieldGoal = 6.0f;
    float fExcess = 0.0f;
    float fTotalUsed = 0.0f;
    float fBattery = 3.0f;
    double fSpeedTime = 0.0;
    std::vector<int32_t> fGroups;
    std::vector<float> fHolding;
    std::vector<float> fNeed;
    std::vector<float> fTicks;
    int32_t fSpeedPriority = 2;
    int32_t fShieldPriority = 1;

    explicit tPlainShip(int32_t systems)
        : fGroups(static_cast<std::size_t>(systems), 5),
          fHolding(static_cast<std::size_t>(systems), 0.0f),
          fNeed(static_cast<std::size_t>(systems), 0.0f),
          fTicks(static_cast<std::size_t>(systems), 0.0f)
    {
    }

    float Speed(float power, double micros)
    {
        float used = std::min(fSpeedUsed, power);
        const float desired = std::min(fSpeedDesired, power);
        if (desired != used && micros - fSpeedTime > 100000.0) {
            used += std::clamp(desired - used, -1.0f, 1.0f);
            fSpeedTime = micros;
        }
        fSpeedUsed = used;
        return power - used;
    }
    void Step(double micros)
    {
        float power = fEngines - fHousekeeping;
        float reserve = fBattery;
        power -= fUpkeep;
        for (std::size_t i = 0; i < fHolding.size(); ++i) {
            const float used = std::min(fHolding[i], power + reserve);
            power -= used;
        }
        for (int32_t priority = 1; priority <= 5; ++priority) {
            if (priority == fSpeedPriority)
                power = Speed(power, micros);
            for (std::size_t i = 0; i < fNeed.size(); ++i)
                if (fGroups[i] == priority) {
                    const float used = std::min(fNeed[i], power + reserve);
                    power -= used;
                    fTicks[i] += kStep;
                }
            if (priority == fShieldPriority) {
                power += fUpkeep;
                const float given = std::min(fShieldCharge, power);
                fShieldCharge = std::min(fShieldCharge + kStep * 8.0f, fShieldGoal);
                power -= given;
            }
        }
        fExcess = power;
        fTotalUsed = fSpeedUsed + fShieldCharge + fHousekeeping + fUpkeep;
        fBattery = std::min(fBattery + std::max(power, 0.0f) * kStep, 3.0f);
        Speed(fEngines - fUpkeep, micros);
        for (float& tick : fTicks)
            tick += kStep;
    }
};

// The systems of the list and of their groups at any depth: each pass sums a group's
// members.
int32_t SystemsOf(const tIndividualShipSystemList& list)
{
    int32_t count = 0;
    for (const tIndividualShipSystem* system = list.First(); system != nullptr;
         system = tIndividualShipSystemList::Next(system)) {
        ++count;
        if (system->GetSubSystems() != nullptr)
            count += SystemsOf(*system->GetSubSystems());
    }
    return count;
}

void BM_DrivenStepOf100Cruisers(benchmark::State& state)
{
    const auto observers = static_cast<int32_t>(state.range(0));
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<tPlainShip> plain;
    for (int32_t i = 0; i < kShips; ++i) {
        ships.push_back(std::make_unique<tShip>(4.0f));
        ships.back()->Observe(observers);
        plain.emplace_back(SystemsOf(*ships.back()->fSet.GetSystemList()));
    }
    double micros = 0.0;
    double plainMicros = 0.0;
    nBench::Ratio(
        state,
        [&] {
            micros += kFrameMicros;
            for (auto& ship : ships)
                ship->Step(micros);
            benchmark::ClobberMemory();
        },
        [&] {
            plainMicros += kFrameMicros;
            for (tPlainShip& ship : plain)
                ship.Step(plainMicros);
            benchmark::DoNotOptimize(plain.data());
            benchmark::ClobberMemory();
        },
        "ratio_to_plain_loop");
}
BENCHMARK(BM_DrivenStepOf100Cruisers)->Arg(0)->Arg(3);

// Ten driven ships whose shields take the power speed wants: every short allocation
// sends a speed message.
void BM_SpeedMessagesShortOfPower(benchmark::State& state)
{
    constexpr int32_t kRunShips = 10;
    constexpr int32_t kFramesPerSecond = 20;
    std::vector<std::unique_ptr<tShip>> ships;
    for (int32_t i = 0; i < kRunShips; ++i)
        ships.push_back(std::make_unique<tShip>(30.0f));
    double micros = 0.0;
    int64_t seconds = 0;
    for (auto _ : state) {
        for (int32_t frame = 0; frame < kFramesPerSecond; ++frame) {
            micros += kFrameMicros;
            for (auto& ship : ships)
                ship->Step(micros);
        }
        ++seconds;
        for (auto& ship : ships)
            ship->fServices.fNet.fQueued.clear();
    }
    // Counted once more over a last second, after the shields have taken their share.
    std::size_t messages = 0;
    for (int32_t frame = 0; frame < kFramesPerSecond; ++frame) {
        micros += kFrameMicros;
        for (auto& ship : ships)
            ship->Step(micros);
    }
    for (auto& ship : ships)
        messages += ship->fServices.fNet.fQueued.size();
    state.counters["speed_messages_per_ship_per_second"] =
        static_cast<double>(messages) / static_cast<double>(kRunShips);
    state.counters["seconds_run"] = static_cast<double>(seconds);
}
BENCHMARK(BM_SpeedMessagesShortOfPower);

}  // namespace

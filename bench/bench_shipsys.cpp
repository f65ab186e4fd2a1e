// The ship systems' hot paths against plain code doing the same work:
// - one simulation step (the holding pass and five allocation passes) of 100 ships of
//   70 systems, against the same arithmetic over arrays, unwatched and with three
//   observers on each statistic (goal: at most twice the plain loop); the plain
//   statistics tell their own observers as the set's do (each observer called when a
//   value moved by the notify step);
// - a ship's change streams of 480 bytes, resumed until all is written, against a
//   memcpy of the same bytes;
// - 10^5 look-ups of a weapon creator by its code, against an array indexed by kind.
#include "Ratio.h"
#include "common/DataStore/FieldStream.h"
#include "entity/specs/SpecCodes.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/IndividualShipSystemList.h"
#include "shipsys/set/SystemKind.h"
#include "shipsys/testing/ListTestSystems.h"
#include "values/FloatRule.h"
#include "values/Notifier.h"
#include "weapons/WeaponCreator.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using nShipSysTest::tListTestSystem;

constexpr int32_t kShips = 100;
constexpr int32_t kSystems = 70;
constexpr int32_t kPowerGroups = 5;
constexpr float kStep = 0.03125f;
constexpr int32_t kEnergyScale = 1000;
constexpr uint32_t kMessageBytes = 480;
constexpr int32_t kLookUps = 100000;

// The mix of kinds of the allocation test: weapons, two Lumenar banks, the sensor
// group, the tractor, a plain system and a drone rack.
constexpr std::array<int32_t, 7> kKinds = {kKindDis1,     kKindQv1,     kKindQv2, kKindSensorGroup,
                                           kKindTractors, kKindBattery, kKindDroA};

int32_t PriorityOf(int32_t i)
{
    return 10 + i % 7 * 10;
}

// Statistics in the list's order of categories: weapons, sensor group, tractor, other.
int32_t CategoryOf(int32_t kind)
{
    switch (kind) {
    case kKindSensorGroup:
        return 1;
    case kKindTractors:
        return 2;
    case kKindBattery:
        return 3;
    default:
        return 0;
    }
}

class tCountingObserver : public tNotifiee {
public:
    void mOnNotify(int32_t) override { ++fNotes; }
    long fNotes = 0;
};

struct tShip {
    // Declared before the list, so that the list unlinks them before they go.
    std::vector<std::unique_ptr<tListTestSystem>> fSystems;
    tIndividualShipSystemList fList;
    std::vector<std::unique_ptr<tCountingObserver>> fObservers;

    explicit tShip(int32_t observersEach)
    {
        for (int32_t i = 0; i < kSystems; ++i) {
            fSystems.push_back(std::make_unique<tListTestSystem>(PriorityOf(i), kKinds[i % kKinds.size()], 0.25f));
            fSystems.back()->fTakes = 0.1f;
            fSystems.back()->SetHoldingRate(0.05f);
            fSystems.back()->SetPowerGroup(static_cast<uint8_t>(1 + i % kPowerGroups));
            fList.InsertByPriority(fSystems.back().get());
        }
        fList.SetEnergyScale(kEnergyScale);
        // Unmarked, so that the passes look at what each member's turn moved.
        nShipSysTest::ClearChanges(fList);
        tMinMaxFloat* statistics[] = {&fList.TotalUsed(),        &fList.TotalAsked(),   &fList.SensorGroupUsed(),
                                      &fList.SensorGroupAsked(), &fList.TractorUsed(),  &fList.TractorAsked(),
                                      &fList.WeaponsUsed(),      &fList.WeaponsAsked(), &fList.OtherUsed(),
                                      &fList.OtherAsked()};
        for (tMinMaxFloat* statistic : statistics) {
            for (int32_t i = 0; i < observersEach; ++i) {
                fObservers.push_back(std::make_unique<tCountingObserver>());
                statistic->mAttach(fObservers.back().get());
            }
        }
    }

    void Step(float& reserve)
    {
        float available = fList.PayHoldingCosts(20.0f, &reserve, kStep);
        for (int32_t group = 1; group <= kPowerGroups; ++group)
            available = fList.AllocateEnergy(available, &reserve, kStep, group);
        benchmark::DoNotOptimize(available);
    }
};

// The same ship as plain arrays: the systems in priority order, the statistics as
// clamped floats that call each of their observers when they move.
struct tPlainShip {
    struct tSystem {
        float fRate = 0.25f;
        float fTakes = 0.1f;
        float fHolding = 0.05f;
        float fLastOffer = 0.0f;
        int32_t fCategory = 0;
        int32_t fOffers = 0;
        int32_t fUpdates = 0;
        uint8_t fGroup = 0;
        bool fLumenar = false;
        bool fOnLine = true;
        bool fChanged = false;
    };
    // Used and asked, per category, then the totals.
    struct tStatistic {
        float fValue = 0.0f;
        float fMax = 0.0f;
        std::vector<tNotifiee*> fObservers;
    };

    std::vector<tSystem> fSystems;
    std::array<tStatistic, 10> fStatistics{};
    std::vector<std::unique_ptr<tCountingObserver>> fObservers;

    explicit tPlainShip(int32_t observersEach)
    {
        for (tStatistic& statistic : fStatistics)
            for (int32_t i = 0; i < observersEach; ++i) {
                fObservers.push_back(std::make_unique<tCountingObserver>());
                statistic.fObservers.push_back(fObservers.back().get());
            }
        std::vector<std::pair<int32_t, int32_t>> order;
        for (int32_t i = 0; i < kSystems; ++i)
            order.emplace_back(PriorityOf(i), i);
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [priority, i] : order) {
            tSystem system;
            const int32_t kind = kKinds[static_cast<size_t>(i) % kKinds.size()];
            system.fCategory = CategoryOf(kind);
            system.fLumenar = kind == kKindQv1 || kind == kKindQv2;
            system.fGroup = static_cast<uint8_t>(1 + i % kPowerGroups);
            fSystems.push_back(system);
        }
        for (tStatistic& statistic : fStatistics)
            statistic.fMax = 31.0f;
        // The totals and the weapons' values go up to the energy scale.
        for (size_t used : {0, 8}) {
            fStatistics[used].fMax = static_cast<float>(kEnergyScale);
            fStatistics[used + 1].fMax = static_cast<float>(kEnergyScale + 5);
        }
    }

    void Set(tStatistic& statistic, float value)
    {
        value = std::clamp(value, 0.0f, statistic.fMax);
        if (value == statistic.fValue)
            return;
        const float old = statistic.fValue;
        statistic.fValue = value;
        if (FloatMovedEnough(old, value))
            for (tNotifiee* observer : statistic.fObservers)
                observer->mOnNotify(tNotifier::kChanged);
    }
    void Book(const tSystem& system, float amount, bool used)
    {
        if (!(amount > 0.0f))
            return;
        tStatistic& category = fStatistics[static_cast<size_t>(system.fCategory * 2 + (used ? 0 : 1))];
        tStatistic& total = fStatistics[used ? 8 : 9];
        Set(total, total.fValue + amount);
        Set(category, category.fValue + amount);
    }
    void Serve(tSystem& system, float need, bool holding, float& available, float& reserve)
    {
        Book(system, need, false);
        const float offer = need > available ? available + reserve : available;
        float left;
        if (holding) {
            left = offer > system.fHolding ? offer - system.fHolding : offer;
        } else {
            ++system.fOffers;
            system.fLastOffer = offer;
            left = offer - std::min(system.fTakes, offer);
        }
        if (need == 0.0f)
            return;
        const float used = offer - left;
        if (used > available) {
            reserve -= used - available;
            available = 0.0f;
        } else {
            available -= used;
        }
        Book(system, used, true);
    }

    void Step(float& reserve)
    {
        // The "other" values are kept across steps.
        for (size_t i : {8, 9, 0, 1, 2, 3, 4, 5})
            Set(fStatistics[i], 0.0f);
        float available = 20.0f;
        for (tSystem& system : fSystems)
            Serve(system, system.fOnLine ? system.fHolding : 0.0f, true, available, reserve);
        for (uint8_t group = 1; group <= kPowerGroups; ++group) {
            bool lumenarServed = false;
            for (tSystem& system : fSystems) {
                if (system.fGroup != group)
                    continue;
                if (!(system.fLumenar && lumenarServed)) {
                    Serve(system, system.fOnLine ? system.fRate : 0.0f, false, available, reserve);
                    lumenarServed = lumenarServed || system.fLumenar;
                }
                ++system.fUpdates;
            }
        }
        benchmark::DoNotOptimize(available);
    }
};

void ShipStep(benchmark::State& state)
{
    const int32_t observersEach = static_cast<int32_t>(state.range(0));
    std::vector<std::unique_ptr<tShip>> ships;
    std::vector<tPlainShip> plain;
    for (int32_t i = 0; i < kShips; ++i) {
        ships.push_back(std::make_unique<tShip>(observersEach));
        plain.emplace_back(observersEach);
    }
    // A deep reserve: every step serves alike, none runs dry.
    float reserve = 1e9f;
    float plainReserve = 1e9f;
    nBench::Ratio(
        state,
        [&] {
            for (auto& ship : ships)
                ship->Step(reserve);
        },
        [&] {
            for (tPlainShip& ship : plain)
                ship.Step(plainReserve);
        },
        "step_over_plain");
    state.counters["systems"] = kShips * kSystems;
}

}  // namespace

static void BM_ShipStepVsPlainArrays(benchmark::State& state)
{
    ShipStep(state);
}
BENCHMARK(BM_ShipStepVsPlainArrays)->Arg(0)->Arg(3)->ArgName("observers")->Unit(benchmark::kMicrosecond);

static void BM_ChangeStreamsVsMemcpy(benchmark::State& state)
{
    tShip ship(0);
    std::vector<uint8_t> messages(static_cast<size_t>(kSystems) * kMessageBytes);
    std::vector<uint8_t> copies(messages.size());
    size_t written = 0;
    // Every system changed, written into as many streams as it takes.
    auto write = [&] {
        for (auto& system : ship.fSystems)
            system->MarkChanged();
        written = 0;
        tIndividualShipSystem* resume = nullptr;
        do {
            tFieldStream out(messages.data() + written, kMessageBytes);
            resume = ship.fList.WriteSystemChanges(out, tIndividualShipSystem::kStreamChanges, resume);
            written += out.GetWriteLength();
        } while (resume != nullptr);
    };
    write();
    const size_t bytes = written;
    nBench::Ratio(
        state, write,
        [&] {
            std::memcpy(copies.data(), messages.data(), bytes);
            benchmark::DoNotOptimize(copies.data());
            benchmark::ClobberMemory();
        },
        "write_over_memcpy");
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ChangeStreamsVsMemcpy)->Unit(benchmark::kMicrosecond);

static void BM_CreatorLookUpVsKindArray(benchmark::State& state)
{
    std::array<const tWeaponCreator*, kWeaponCodeCount> byKind{};
    for (int32_t kind = 0; kind < kWeaponCodeCount; ++kind)
        byKind[static_cast<size_t>(kind)] = tWeaponCreator::Find(kSpecCodes[static_cast<size_t>(kind)]);
    nBench::Ratio(
        state,
        [&] {
            for (int32_t i = 0; i < kLookUps; ++i)
                benchmark::DoNotOptimize(tWeaponCreator::Find(kSpecCodes[static_cast<size_t>(i % kWeaponCodeCount)]));
        },
        [&] {
            for (int32_t i = 0; i < kLookUps; ++i)
                benchmark::DoNotOptimize(byKind[static_cast<size_t>(i % kWeaponCodeCount)]);
        },
        "find_over_array");
    state.counters["creators"] =
        static_cast<double>(std::count_if(byKind.begin(), byKind.end(), [](auto* c) { return c != nullptr; }));
}
BENCHMARK(BM_CreatorLookUpVsKindArray)->Unit(benchmark::kMillisecond);

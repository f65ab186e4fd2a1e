// The offensive officer's rating of the captain's four plans: ScoreOptions for a ship
// carrying all nine weapon families on its 25 mounts, each plan's moments walked from the
// firing solution (32 of them along a path whose bearing turns while the range opens) and
// rated by every weapon officer, against plain loops doing the same sums over the moment
// arrays taken from the same walks beforehand and over the same damage tables: per plan,
// per officer, per moment the time weight and shield factor, per weapon the units times
// the damage, the tenth for a first unit not ready and the score; then each weapon's best
// moment, the fire decision and the plan's total, and the normalisation by the best plan.
// The baseline also asks the forecasts each moment of the walk needs (the bracket bounds
// on either side, the end of the bearing sector and of the target's facing), so it does
// the forecast work of the walks, and, as each evaluation does, it asks each direct-fire
// officer's range now, sets each weapon's chosen option and appends the officers' power
// bids of the plan to lists as the power planner keeps them (both sides start each
// cycle with empty lists, as the captain's cycle does). The plans' totals are compared
// before timing. Goal: at most 3x.
#include "PlainMomentScore.h"
#include "Ratio.h"
#include "TableWeapon.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/OffensiveOfficer.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/solution/ShipFiringSolution.h"
#include "ai/solution/SteadyForecastTestSupport.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/RangeBracketTable.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace nAI;

constexpr int32_t kShip = 1024;
constexpr int32_t kTarget = 1025;
constexpr int32_t kMountCount = tShipFiringSolution::kMounts;
constexpr int32_t kAspectCount = tShipFiringSolution::kAspects;
constexpr int32_t kBrackets = 4;
constexpr int32_t kPlanCount = tAIOffensiveOfficer::kPlans;
// One class type of each family, mount by mount: disruptor, fusion, Vortane, Quellon,
// QXL, drone, Lumenar, QRB and plasma.
constexpr std::array<int32_t, 9> kFamilyTypes{18, 14, 16, 11, 23, 25, 6, 24, 0};

// The damage the officers rate: by mount, aspect and bracket (0 on some), the first
// units' ready times and one seeker damage above every plasma floor.
class tDamageTables final : public tFiringSolution {
public:
    tDamageTables()
    {
        for (int32_t m = 0; m < kMountCount; ++m) {
            for (int32_t a = 0; a < kAspectCount; ++a)
                for (int32_t b = 0; b < kBrackets; ++b)
                    fDamage[m][a][b] =
                        (m + a + b) % 5 == 0 ? 0.0f : 1.0f + static_cast<float>((m * 7 + a * 3 + b * 5) % 11);
            fReady[m] = 0.3f * static_cast<float>(m % 7);
        }
    }
    tEntityShip* GetShip() const override { return nullptr; }
    uint8_t RangeBracket(int32_t, float) const override { return 0; }
    float Damage(int32_t mount, const tBaseWeapon&, const tEntityShip&, int32_t aspect, uint8_t bracket,
                 float time) const override
    {
        return Damage(mount, -1, aspect, bracket, time);
    }
    float Damage(int32_t mount, int32_t, int32_t aspect, uint8_t bracket, float) const override
    {
        return bracket < kBrackets ? fDamage[mount][aspect][bracket] : 0.0f;
    }
    // A moment's mounts in one call, as the ship's solution answers them.
    void Damages(const uint8_t* mounts, int32_t count, int32_t, int32_t aspect, uint8_t bracket, float,
                 float* out) const override
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = bracket < kBrackets ? fDamage[mounts[i]][aspect][bracket] : 0.0f;
    }
    float UnitReadyTime(int32_t mount, int32_t unit) const override
    {
        return unit == 0 ? fReady[mount] : std::numeric_limits<float>::infinity();
    }
    float SeekerDamage(int32_t, int32_t, float) const override { return 12.0f; }
    std::array<std::array<std::array<float, kBrackets>, kAspectCount>, kMountCount> fDamage{};
    std::array<float, kMountCount> fReady{};
};

// The steady forecasts without the test's record of every seeker asked about.
class tQuietForecast final : public nAITest::tSteadyForecast {
public:
    bool SeekerCatchTime(float, int32_t, int32_t, float, float* time) override
    {
        if (time != nullptr)
            *time = fCatchTime;
        return fCatches;
    }
};

// The path of the plan's manoeuvre toward the target, as the officer keys it.
tPathQuery PlanKey(int32_t option)
{
    tPathQuery key;
    key.fOwnID = kShip;
    key.fManoeuvre = static_cast<uint32_t>(option);
    key.fMode = tPathQuery::kOtherEntity;
    key.fOtherID = kTarget;
    key.fCreate = 1;
    return key;
}

tEntityShip* AddShip(tEntityMgr& manager, int32_t id)
{
    auto* ship = new tEntityShip(manager);
    ship->fID = id;
    ship->LoadModel("");
    manager.AddEntity(ship);
    return ship;
}

struct tBench {
    // One weapon of an officer as the baseline reads it.
    using tPlainWeapon = nBench::tPlainRatedWeapon;
    static_assert(tPlainWeapon::kPlans == kPlanCount);
    struct tPlainOfficer {
        std::vector<tPlainWeapon> fWeapons;
        // Whether its option choice asks the range now, and the option each weapon takes
        // in each plan.
        bool fAsksRange = false;
        std::array<std::array<int8_t, kWeaponOfficerWeapons>, kPlanCount> fOptions{};
        // The time weight of each moment of each plan.
        std::array<std::array<float, kMomentSampleList>, kPlanCount> fWeight{};
        bool fRates = true;
    };

    tBench()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        slots.fRealMicros = [this] { return micros; };
        ship = AddShip(manager, kShip);
        AddShip(manager, kTarget);
        ownSet = tEntityShipTestAccess::Systems(*ship);
        tEntityShipTestAccess::Systems(*ship) = &set;
        for (int32_t m = 0; m < kMountCount; ++m)
            set.AddWeapon(
                new nBench::tTableWeapon(&set, m, kFamilyTypes[static_cast<std::size_t>(m) % kFamilyTypes.size()]),
                tShipSystems::kFirstWeaponIndex + m);
        forecast.fBearing = 100;
        forecast.fTurnRate = 2600.0f;
        forecast.fRange = 50.0f;
        forecast.fSpeed = 20.0f;
        forecast.fCatchTime = 0.25f;
        ai = std::make_unique<tAIManager>(manager, teams);
        planner = std::make_unique<tAIPowerPlanner>(kShip, plannerShip);
        walk = std::make_unique<tShipFiringSolution>(ship, &set, &forecast);
        walk->Build();
        offence = std::make_unique<tAIOffensiveOfficer>(*ai, *planner, kShip);
        offence->SetForecasts(&forecast);
        offence->SetSolution(walk.get());
        for (const auto& officer : offence->Officers())
            officer->SetSolution(&tables);
        offence->SetTarget(kTarget);
    }
    ~tBench()
    {
        offence.reset();
        walk.reset();
        planner.reset();
        ai.reset();
        tEntityShipTestAccess::Systems(*ship) = ownSet;
        manager.RemoveAllEntities();
    }

    // The moments of each plan, the officers' weights and each weapon's damage at each,
    // the options they chose and the bids they made, taken once from the same walks and
    // tables and the cycle just rated.
    void Prepare()
    {
        for (int32_t p = 0; p < kPlanCount; ++p)
            for (int32_t c = 0; c < tAIPowerPlanner::kCategories; ++c) {
                const auto entries = planner->Entries(p, c);
                bids[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)].assign(entries.begin(), entries.end());
            }
        for (int32_t p = 0; p < kPlanCount; ++p)
            offence->BuildSamples(*walk, PlanKey(p), kTarget, samples[static_cast<std::size_t>(p)]);
        for (const auto& officer : offence->Officers()) {
            tPlainOfficer plainOfficer;
            const auto& direct = offence->DirectFireOfficers();
            plainOfficer.fAsksRange = std::find(direct.begin(), direct.end(), officer.get()) != direct.end();
            for (int32_t p = 0; p < kPlanCount; ++p) {
                tAIPlan key;
                key.fOption = p;
                for (int32_t w = 0; w < officer->GetWeaponCount(); ++w)
                    plainOfficer.fOptions[static_cast<std::size_t>(p)][static_cast<std::size_t>(w)] =
                        officer->Record(key).fOption[static_cast<std::size_t>(w)];
            }
            for (int32_t w = 0; w < officer->GetWeaponCount(); ++w) {
                tPlainWeapon weapon;
                weapon.fUnits = static_cast<float>(officer->Weapon(w).fWeapon->GetWorkingElements());
                weapon.fFirstReady = tables.UnitReadyTime(officer->Weapon(w).fMount, 0);
                for (int32_t p = 0; p < kPlanCount; ++p)
                    for (int32_t c = 0; c < samples[static_cast<std::size_t>(p)].fCount; ++c)
                        weapon.fEach[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] = officer->DamageAt(
                            w, tables, samples[static_cast<std::size_t>(p)].fSamples[static_cast<std::size_t>(c)]);
                plainOfficer.fWeapons.push_back(weapon);
            }
            for (int32_t p = 0; p < kPlanCount; ++p)
                for (int32_t c = 0; c < samples[static_cast<std::size_t>(p)].fCount; ++c)
                    plainOfficer.fWeight[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)] =
                        officer->TimeWeight(
                            samples[static_cast<std::size_t>(p)].fSamples[static_cast<std::size_t>(c)].fTime);
            plainOfficers.push_back(plainOfficer);
        }
        for (int32_t a = 0; a < kAspectCount; ++a) {
            const tRangeBracketTable& list = walk->AspectBrackets(a);
            counts[static_cast<std::size_t>(a)] = list.GetCount();
            for (int32_t b = 0; b < list.GetCount(); ++b)
                bounds[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] =
                    list.GetRange(static_cast<uint8_t>(b));
            limits[static_cast<std::size_t>(a)] = tShipFiringSolution::AspectLimits(a).fEnd;
        }
        for (int32_t f = 0; f < tAIOffensiveOfficer::kFacings; ++f)
            facingLimits[static_cast<std::size_t>(f)] = tAIOffensiveOfficer::FacingLimits(f).fEnd;
    }
    // The plan's total as the officers recorded it.
    float OursTotal(int32_t option) const
    {
        tAIPlan key;
        key.fOption = option;
        float total = 0.0f;
        for (const auto& officer : offence->Officers())
            total += officer->Record(key).fTotal;
        return total;
    }
    // The forecasts the walk asks at a moment of the plan.
    float Forecasts(int32_t option, const tMomentSample& sample)
    {
        const tPathQuery key = PlanKey(option);
        float next = forecast.RangeAt(sample.fTime, key);
        if (sample.fBracket != tMomentSample::kInvalid) {
            const auto a = static_cast<std::size_t>(sample.fAspect);
            const int32_t b = sample.fBracket;
            if (b > 0)
                next += forecast.TimeUntilRange(sample.fTime, bounds[a][static_cast<std::size_t>(b - 1)] - 1.0f, key);
            if (b + 1 < counts[a])
                next += forecast.TimeUntilRange(sample.fTime, bounds[a][static_cast<std::size_t>(b)] + 1.0f, key);
        }
        next += forecast.TimeUntilBearing(sample.fTime, limits[static_cast<std::size_t>(sample.fAspect)], kShip, key);
        next += forecast.TimeUntilBearing(sample.fTime, facingLimits[static_cast<std::size_t>(sample.fFacing)], kTarget,
                                          key);
        return next;
    }

    [[gnu::noinline]] void Ours()
    {
        planner->BeginCycle();
        micros += 1000.0;
        offence->ScoreOptions();
    }
    // The same rating over the arrays.
    [[gnu::noinline]] void Plain()
    {
        const float horizon = ai->FlightPaths().GetHorizon();
        for (int32_t p = 0; p < kPlanCount; ++p) {
            const tMomentSamples& list = samples[static_cast<std::size_t>(p)];
            const int32_t count = std::min(list.fCount, kMomentSamples);
            float next = 0.0f;
            for (int32_t c = 0; c < list.fCount; ++c)
                next += Forecasts(p, list.fSamples[static_cast<std::size_t>(c)]);
            benchmark::DoNotOptimize(next);
            // The option choices and the power bids.
            float range = 0.0f;
            for (const tPlainOfficer& officer : plainOfficers) {
                if (officer.fAsksRange)
                    range += forecast.RangeAt(0.0f, PlanKey(p));
                chosen = officer.fOptions[static_cast<std::size_t>(p)];
                benchmark::DoNotOptimize(chosen);
            }
            benchmark::DoNotOptimize(range);
            for (int32_t c = 0; c < tAIPowerPlanner::kCategories; ++c) {
                tPlainList& list = lists[static_cast<std::size_t>(c)];
                list.fCount = 0;
                for (const tAIPowerPlanner::tEntry& entry :
                     bids[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)])
                    if (list.fCount < tAIPowerPlanner::kMaxEntries)
                        list.fEntries[static_cast<std::size_t>(list.fCount++)] = entry;
            }
            benchmark::DoNotOptimize(lists);
            float total = 0.0f;
            for (const tPlainOfficer& officer : plainOfficers) {
                const std::size_t weapons = officer.fWeapons.size();
                std::array<float, kWeaponOfficerWeapons> nowScore{};
                std::array<float, kWeaponOfficerWeapons> bestScore{};
                std::array<int32_t, kWeaponOfficerWeapons> best{};
                uint8_t downNow = 0;
                for (int32_t c = 0; c < count; ++c) {
                    const tMomentSample& sample = list.fSamples[static_cast<std::size_t>(c)];
                    if (sample.fBracket == tMomentSample::kInvalid)
                        continue;
                    const float readyBy =
                        c + 1 < count ? list.fSamples[static_cast<std::size_t>(c + 1)].fTime : horizon;
                    uint8_t down = 0;
                    const float factor = tAIWeaponOfficer::ShieldFactor(sample.fFacingStrength, down);
                    if (c == 0)
                        downNow = down;
                    const float weight = officer.fWeight[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)];
                    for (std::size_t w = 0; w < weapons; ++w) {
                        const tPlainWeapon& weapon = officer.fWeapons[w];
                        const float each = weapon.fEach[static_cast<std::size_t>(p)][static_cast<std::size_t>(c)];
                        if (each == 0.0f)
                            continue;
                        weapon.ScoreMoment(p, c, readyBy, weight, factor, nowScore[w], bestScore[w], best[w]);
                    }
                }
                // An equal later moment waits, unless the two ships are slow.
                for (std::size_t w = 0; w < weapons; ++w)
                    if (nowScore[w] > 0.0f && (downNow == 0 || !hold) && (best[w] == 0 || slow))
                        total += nowScore[w];
            }
            plainTotals[static_cast<std::size_t>(p)] = total;
            plainScores[static_cast<std::size_t>(p)] = total;
        }
        const float top = *std::max_element(plainScores.begin(), plainScores.end());
        if (top > 0.0f)
            for (float& score : plainScores)
                score /= top;
    }

    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    tTeamMgr teams{manager};
    double micros = 1000000.0;
    tEntityShip* ship = nullptr;
    tShipSystems* ownSet = nullptr;
    nShipSysTest::tFakeShipServices services;
    tTestShipSystems set{services};
    tQuietForecast forecast;
    nAITest::tFixedPlannerShip plannerShip;
    std::unique_ptr<tAIManager> ai;
    std::unique_ptr<tAIPowerPlanner> planner;
    std::unique_ptr<tShipFiringSolution> walk;
    std::unique_ptr<tAIOffensiveOfficer> offence;
    tDamageTables tables;
    std::array<tMomentSamples, kPlanCount> samples{};
    // The bids of each plan by category, and the lists the baseline appends them to.
    std::array<std::array<std::vector<tAIPowerPlanner::tEntry>, tAIPowerPlanner::kCategories>, kPlanCount> bids{};
    struct tPlainList {
        int32_t fCount = 0;
        std::array<tAIPowerPlanner::tEntry, tAIPowerPlanner::kMaxEntries> fEntries{};
    };
    std::array<tPlainList, tAIPowerPlanner::kCategories> lists{};
    std::array<int8_t, kWeaponOfficerWeapons> chosen{};
    std::vector<tPlainOfficer> plainOfficers;
    std::array<float, kPlanCount> plainScores{};
    std::array<float, kPlanCount> plainTotals{};
    std::array<int32_t, kAspectCount> counts{};
    std::array<std::array<float, tRangeBracketTable::kCapacity>, kAspectCount> bounds{};
    std::array<int32_t, kAspectCount> limits{};
    std::array<int32_t, tAIOffensiveOfficer::kFacings> facingLimits{};
    // The ships stand still and no officer holds on shields down.
    bool slow = true;
    bool hold = false;
};

void BM_OffensiveScoreOptions(benchmark::State& state)
{
    tBench bench;
    // The first rating gives the officers their target; the tables are read after it.
    bench.Ours();
    bench.Prepare();
    bench.Ours();
    bench.Plain();
    const std::size_t officers = bench.offence->Officers().size();
    bool same = officers == kFamilyTypes.size();
    for (int32_t p = 0; p < kPlanCount; ++p) {
        const float ours = bench.OursTotal(p);
        const float plain = bench.plainTotals[static_cast<std::size_t>(p)];
        same = same && bench.samples[static_cast<std::size_t>(p)].fCount == kMomentSampleList && ours == plain &&
               ours > 0.0f && bench.offence->OptionScore(p) == bench.plainScores[static_cast<std::size_t>(p)];
        if (!same)
            std::fprintf(stderr, "plan %d: %d moments, totals %g and %g\n", p,
                         bench.samples[static_cast<std::size_t>(p)].fCount, ours, plain);
    }
    if (!same) {
        std::fprintf(stderr, "%zu officers; the ratings differ\n", officers);
        std::abort();
    }
    nBench::Ratio(
        state,
        [&] {
            bench.Ours();
            benchmark::ClobberMemory();
        },
        [&] {
            bench.Plain();
            benchmark::DoNotOptimize(bench.plainScores);
            benchmark::ClobberMemory();
        },
        "ours_over_plain");
}
BENCHMARK(BM_OffensiveScoreOptions);

}  // namespace

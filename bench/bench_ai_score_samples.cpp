// The weapon officer's rating of an engagement: ScoreSamples for 15 weapons over 15
// moments (one invalid, shield facings from down to strong, first units ready at
// different times), against a plain double loop doing the same work over arrays in the
// same run (the ratio is what matters): the readiness time of each moment, the shield
// factor, the damage of each weapon's units from the same table, the tenth for a first
// unit not ready and the score. Both read the damage and readiness from the same table
// solution (the officer asks it for each moment's weapons in one call, as it asks the
// ship's solution); the scores are compared before timing. Goal: at most 2x.
#include "Ratio.h"
#include "ai/manager/AIManager.h"
#include "ai/officers/AIPlan.h"
#include "ai/officers/FiringSolution.h"
#include "ai/officers/WeaponOfficer.h"
#include "ai/planner/AIPowerPlanner.h"
#include "ai/testing/FixedPlannerShip.h"
#include "entity/core/EntityMgr.h"
#include "entity/ship/EntityShip.h"
#include "entity/teams/TeamMgr.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/testing/EntityShipTestAccess.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "shipsys/testing/TestShipSystems.h"
#include "weapons/StandInWeapon.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>

namespace {

using namespace nAI;

constexpr int32_t kShip = 1024;
constexpr int32_t kWeaponType = 18;
constexpr int32_t kWeapons = kWeaponOfficerWeapons;
constexpr int32_t kSamples = kMomentSamples;
constexpr int32_t kAspects = 10;
constexpr float kHorizon = 1.0f;

// Damage by mount and aspect (0 on some), and the ready time of each mount's first unit.
class tTableSolution final : public tFiringSolution {
public:
    tTableSolution()
    {
        for (int32_t m = 0; m < 25; ++m) {
            for (int32_t a = 0; a < kAspects; ++a)
                fDamage[m][a] = (m + a) % 4 == 0 ? 0.0f : 1.0f + static_cast<float>((m * 7 + a * 3) % 11);
            fReady[m] = 0.1f * static_cast<float>(m % 9);
        }
    }
    tEntityShip* GetShip() const override { return nullptr; }
    uint8_t RangeBracket(int32_t, float) const override { return 0; }
    float Damage(int32_t mount, const tBaseWeapon&, const tEntityShip&, int32_t aspect, uint8_t bracket,
                 float time) const override
    {
        return Damage(mount, -1, aspect, bracket, time);
    }
    float Damage(int32_t mount, int32_t, int32_t aspect, uint8_t, float) const override
    {
        return fDamage[mount][aspect];
    }
    // A moment's mounts in one call, as the ship's solution answers them.
    void Damages(const uint8_t* mounts, int32_t count, int32_t, int32_t aspect, uint8_t, float,
                 float* out) const override
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = fDamage[mounts[i]][aspect];
    }
    float UnitReadyTime(int32_t mount, int32_t unit) const override
    {
        return unit == 0 ? fReady[mount] : std::numeric_limits<float>::infinity();
    }
    std::array<std::array<float, kAspects>, 25> fDamage{};
    std::array<float, 25> fReady{};
};

struct tBench {
    tBench()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fLoadModel = [](const char*) -> t3DVisual* { return nullptr; };
        ship = new tEntityShip(manager);
        ship->fID = kShip;
        ship->LoadModel("");
        manager.AddEntity(ship);
        ownSet = tEntityShipTestAccess::Systems(*ship);
        tEntityShipTestAccess::Systems(*ship) = &set;
        for (int32_t w = 0; w < kWeapons; ++w) {
            // Every other slot: the walk over the 25 mounts skips the empty ones.
            auto* weapon = set.AddWeapon(new tStandInWeapon(&set, tBaseWeapon::tSpecRecord{kWeaponType, 0, 0}),
                                         tShipSystems::kFirstWeaponIndex + w + (w < 10 ? w : 10));
            weapon->SetLastElementIndex(w % 4);
        }
        ai = std::make_unique<tAIManager>(manager, teams);
        ai->FlightPaths().SetHorizon(kHorizon);
        planner = std::make_unique<tAIPowerPlanner>(kShip, plannerShip);
        officer = std::make_unique<tAIWeaponOfficer>(*ai, *planner, kShip, kWeaponType);
        const float strengths[] = {0.5f, 3.0f, 7.0f, 20.0f, 40.0f};
        samples.fCount = kSamples;
        for (int32_t c = 0; c < kSamples; ++c) {
            tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(c)];
            sample.fAspect = (c * 3) % kAspects;
            sample.fBracket = c == 7 ? tMomentSample::kInvalid : static_cast<uint8_t>(c % 3);
            sample.fFacing = c % 6;
            sample.fFacingStrength = strengths[c % 5];
            sample.fTime = 0.06f * static_cast<float>(c);
        }
        for (int32_t w = 0; w < officer->GetWeaponCount(); ++w) {
            mounts[w] = officer->Weapon(w).fMount;
            units[w] = officer->Weapon(w).fWeapon->GetWorkingElements();
        }
    }
    ~tBench()
    {
        officer.reset();
        planner.reset();
        ai.reset();
        tEntityShipTestAccess::Systems(*ship) = ownSet;
        manager.RemoveAllEntities();
    }

    // The same rating over the arrays (kept out of line, for the instruction counts).
    [[gnu::noinline]] void Plain()
    {
        for (int32_t c = 0; c < kSamples; ++c) {
            const tMomentSample& sample = samples.fSamples[static_cast<std::size_t>(c)];
            tWeaponScratch::tRecord& record = plain.fRecords[static_cast<std::size_t>(c)];
            const float readyBy = c + 1 < kSamples ? samples.fSamples[static_cast<std::size_t>(c + 1)].fTime : kHorizon;
            record.fTime = sample.fTime;
            record.fShieldsDown = 0;
            record.fScore.fill(0.0f);
            if (sample.fBracket == tMomentSample::kInvalid)
                continue;
            const float factor = tAIWeaponOfficer::ShieldFactor(sample.fFacingStrength, record.fShieldsDown);
            for (int32_t w = 0; w < kWeapons; ++w) {
                const float each = solution.fDamage[mounts[w]][sample.fAspect];
                if (each == 0.0f)
                    continue;
                float damage = static_cast<float>(units[w]) * each;
                if (!(solution.fReady[mounts[w]] <= readyBy))
                    damage *= 0.1f;
                record.fScore[w] = damage * 1.0f * factor;
            }
        }
    }
    [[gnu::noinline]] uint8_t Ours() { return officer->ScoreSamples(plan, solution, samples, ai->WeaponScratch()); }

    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    tTeamMgr teams{manager};
    tEntityShip* ship = nullptr;
    tShipSystems* ownSet = nullptr;
    nShipSysTest::tFakeShipServices services;
    tTestShipSystems set{services};
    nAITest::tFixedPlannerShip plannerShip;
    std::unique_ptr<tAIManager> ai;
    std::unique_ptr<tAIPowerPlanner> planner;
    std::unique_ptr<tAIWeaponOfficer> officer;
    tTableSolution solution;
    tMomentSamples samples;
    tAIPlan plan;
    tWeaponScratch plain;
    std::array<int32_t, kWeapons> mounts{};
    std::array<int32_t, kWeapons> units{};
};

void BM_ScoreSamples(benchmark::State& state)
{
    tBench bench;
    if (bench.officer->GetWeaponCount() != kWeapons || bench.Ours() != kSamples) {
        std::fprintf(stderr, "the officer took %d weapons\n", bench.officer->GetWeaponCount());
        std::abort();
    }
    bench.Plain();
    for (int32_t c = 0; c < kSamples; ++c) {
        const auto& ours = bench.ai->WeaponScratch().fRecords[static_cast<std::size_t>(c)];
        const auto& plain = bench.plain.fRecords[static_cast<std::size_t>(c)];
        if (ours.fScore != plain.fScore || ours.fShieldsDown != plain.fShieldsDown) {
            std::fprintf(stderr, "sample %d differs\n", c);
            std::abort();
        }
    }
    nBench::Ratio(
        state,
        [&] {
            benchmark::DoNotOptimize(bench.Ours());
            benchmark::ClobberMemory();
        },
        [&] {
            bench.Plain();
            benchmark::DoNotOptimize(bench.plain);
            benchmark::ClobberMemory();
        },
        "ours_over_plain");
}
BENCHMARK(BM_ScoreSamples);

}  // namespace

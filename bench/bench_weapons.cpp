// Fired weapons in the battle world, each against a plain loop in the same run (the
// ratio is what matters):
//   a simulation step of 300 seekers and 50 armed mines among 12 ships against the same
//   steering, moves and neighbour scans over arrays (goal <= 3x); the heap allocations
//   of a step in steady state are counted (goal 0);
//   100 drones set up and registered in one frame against registering 100 plain
//   entities (goal <= 4x);
//   300 contact tests of seekers at 5000 u/s against the analytic segment-sphere
//   distance (reported).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/fired/Mine.h"
#include "entity/core/PhysicalEntity.h"
#include "entity/ship/EntityShip.h"
#include "entity/testing/EntityServiceSlots.h"
#include "entity/fired/Seeker.h"
#include "entity/binding/ShipSystemsFactory.h"
#include "shipsys/testing/TestShipSystems.h"
#include "platform/testing/CountingNewTestSupport.h"

namespace {

constexpr int32_t kShips = 12;
constexpr int32_t kSeekers = 300;
constexpr int32_t kMines = 50;
constexpr int32_t kDrones = 100;
constexpr int32_t kContacts = 300;
constexpr float kStep = 0.001f;

// Ships get plain test sets, which do nothing in their step.
struct tPlainSets {
    tShipSystemsMakerScope fScope{[](tEntityShip&, int32_t, tShipServices& services) -> tShipSystems* {
        return new tTestShipSystems(services);
    }};
};

// A ship on a test system set.
tEntityShip* MakeShip(tEntityMgr& manager, int32_t id)
{
    auto* ship = new tEntityShip(manager);
    ship->fID = id;
    ship->SetRadius(10.0f);
    return ship;
}

class tPlainBody : public tPhysicalEntity {
public:
    int32_t GetClassType() const override { return 16; }
};

// Ships far out on a ring, seekers near the centre flying at them, mines between.
struct tBattle {
    tBattle()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        slots.fGameSeconds = [] { return 0.0; };
        slots.fFrameStep = [] { return 0.01f; };
        for (int32_t i = 0; i < kShips; ++i) {
            tEntityShip* ship = MakeShip(manager, 1024 + i);
            const float angle = static_cast<float>(i) * 0.5236f;
            ship->SetPosition({50000.0f * std::cos(angle), 50000.0f * std::sin(angle), 0});
            manager.AddEntity(ship);
            ships.push_back(ship);
        }
        for (int32_t i = 0; i < kSeekers; ++i) {
            tEntity_Seeker* seeker = AllocateSeeker();
            seeker->fManager = &manager;
            seeker->Setup(1100 + i, 1024 + i % kShips, 1024 + (i + 5) % kShips, 40, 0, nullptr, 0, 10.0f);
            seeker->SetPosition({static_cast<float>(i % 20) * 30.0f, static_cast<float>(i / 20) * 30.0f, 0});
            manager.AddEntity(seeker);
            seekers.push_back(seeker);
        }
        for (int32_t i = 0; i < kMines; ++i) {
            tEntity_Mine* mine = AllocateMine(manager);
            mine->fID = 1500 + i;
            mine->Setup();
            mine->SetPosition({-2000.0f - static_cast<float>(i) * 40.0f, 0, 0});
            manager.AddEntity(mine);
        }
        for (int32_t i = 0; i < 10; ++i)
            manager.RunSimulationStep(kStep);
        for (const tEntity_Seeker* seeker : seekers) {
            plainPositions.push_back(seeker->GetPosition());
            plainTargets.push_back(manager.GetEntity(seeker->GetTargetID())->GetPosition());
        }
        plainDirections.resize(plainPositions.size());
        for (int32_t i = 0; i < kMines; ++i)
            plainMines.push_back({-2000.0f - static_cast<float>(i) * 40.0f, 0, 0});
    }
    ~tBattle() { manager.RemoveAllEntities(); }

    // The same work as arrays: steer at the target's point, move, and scan every body
    // around each mine.
    int32_t PlainStep()
    {
        for (std::size_t i = 0; i < plainPositions.size(); ++i) {
            tVector3 d = plainTargets[i] - plainPositions[i];
            const float length = std::sqrt(d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ);
            d = {d.fX / length, d.fY / length, d.fZ / length};
            plainDirections[i] = d;
            plainPositions[i] = plainPositions[i] + d * (100.0f * kStep);
        }
        int32_t near = 0;
        for (const tVector3& mine : plainMines)
            for (const tVector3& body : plainPositions) {
                const tVector3 d = body - mine;
                near += d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ < 100.0f ? 1 : 0;
            }
        return near;
    }

    tPlainSets sets;
    tEntityMgr manager;
    nEntityTest::tServiceSlots slots{manager};
    std::vector<tEntityShip*> ships;
    std::vector<tEntity_Seeker*> seekers;
    std::vector<tVector3> plainPositions, plainTargets, plainDirections, plainMines;
};

void BM_SeekerAndMineStep(benchmark::State& state)
{
    tBattle battle;
    int64_t plain = 0;
    int64_t steps = 0;
    long allocations = 0;
    nBench::Ratio(
        state,
        [&] {
            const nTesting::tCountAllocations count;
            battle.manager.RunSimulationStep(kStep);
            allocations += count.Count();
            ++steps;
        },
        [&] {
            plain += battle.PlainStep();
            benchmark::DoNotOptimize(plain);
        },
        "step_over_plain_loop");
    state.counters["allocations_per_step"] =
        steps > 0 ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    state.SetItemsProcessed(state.iterations() * (kSeekers + kMines));
}

void BM_DroneLaunch(benchmark::State& state)
{
    tPlainSets sets;
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    nBench::RatioPrepared(
        state,
        [&] {
            manager.RemoveAllEntities();
            manager.AddEntity(MakeShip(manager, 1024));
            tEntityShip* target = MakeShip(manager, 1025);
            target->SetPosition({1000, 0, 0});
            manager.AddEntity(target);
        },
        [&] {
            for (int32_t i = 0; i < kDrones; ++i) {
                tEntity_Seeker* drone = AllocateSeeker();
                drone->fManager = &manager;
                drone->Setup(1100 + i, 1024, 1025, 25, 0, nullptr, 0, 12.0f);
                manager.AddEntity(drone);
            }
        },
        [&] {
            for (int32_t i = 0; i < kDrones; ++i) {
                auto* body = new tPlainBody();
                body->fID = 1200 + i;
                manager.AddEntity(body);
            }
        },
        "launch_over_plain_register");
    manager.RemoveAllEntities();
    state.SetItemsProcessed(state.iterations() * kDrones);
}

// The distance of the sphere's centre from the segment, against the sum of the radii.
bool SegmentTouches(const tVector3& from, const tVector3& to, const tVector3& centre, float reach)
{
    const tVector3 d = to - from;
    const tVector3 f = centre - from;
    const float length2 = d.fX * d.fX + d.fY * d.fY + d.fZ * d.fZ;
    float t = length2 > 0.0f ? (f.fX * d.fX + f.fY * d.fY + f.fZ * d.fZ) / length2 : 0.0f;
    t = std::fmin(1.0f, std::fmax(0.0f, t));
    const tVector3 nearest = from + d * t;
    const tVector3 gap = centre - nearest;
    return gap.fX * gap.fX + gap.fY * gap.fY + gap.fZ * gap.fZ <= reach * reach;
}

void BM_ContactTests(benchmark::State& state)
{
    tPlainSets sets;
    tEntityMgr manager;
    manager.SetPlayer(1);
    manager.SetHostPlayer(1);
    tEntityShip* ship = MakeShip(manager, 1024);
    manager.AddEntity(ship);
    std::vector<tPlainBody*> shots;
    for (int32_t i = 0; i < kContacts; ++i) {
        auto* shot = new tPlainBody();
        shot->fID = 1100 + i;
        shot->SetRadius(1.0f);
        const float y = static_cast<float>(i % 30) - 15.0f;
        shot->SetPosition({-100.0f, y, 0});
        shot->MoveTo({-100.0f + 5000.0f / 30.0f, y, 0});
        manager.AddEntity(shot);
        shots.push_back(shot);
    }
    int64_t hits = 0;
    nBench::RatioPrepared(
        state,
        [&] {
            ship->SetPosition({0, 0, 0});
            for (tPlainBody* shot : shots) {
                const float y = shot->fLastPos.fY;
                shot->SetPosition({-100.0f, y, 0});
                shot->MoveTo({-100.0f + 5000.0f / 30.0f, y, 0});
            }
        },
        [&] {
            for (tPlainBody* shot : shots)
                hits += manager.Collide(shot, ship, true) ? 1 : 0;
        },
        [&] {
            for (const tPlainBody* shot : shots)
                hits += SegmentTouches(shot->fLastPos, shot->GetPosition(), {0, 0, 0}, 11.0f) ? 1 : 0;
            benchmark::DoNotOptimize(hits);
        },
        "collide_over_analytic");
    manager.RemoveAllEntities();
    state.SetItemsProcessed(state.iterations() * kContacts);
}

}  // namespace

BENCHMARK(BM_SeekerAndMineStep);
BENCHMARK(BM_DroneLaunch);
BENCHMARK(BM_ContactTests);

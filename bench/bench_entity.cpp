// The entity world's hot paths, each against a baseline doing the same work in the
// same run (the ratio is what matters):
//   one simulation step over 1,000 moving entities that re-register in the grid, against
//   a plain loop that moves the same entities;
//   10,000 line-of-sight queries against 10,000 neighbour queries over the same world.
#include "entity/core/Entity.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/SpatialGrid.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kEntities = 1000;
constexpr int32_t kQueries = 10000;

// A ship-like entity drifting in a circle-ish path; it re-registers in the grid when
// it has a manager to do so.
class tDrifter : public tEntity {
public:
    tDrifter(int32_t id, float x, float y, float dx, float dy) : fDx(dx), fDy(dy)
    {
        fID = id;
        SetPositionXYZ(x, y, 0);
        SetRadius(20.0f + static_cast<float>(id % 7) * 10.0f);
        AddProperty(kPropertyCollides);
        fTeam = id % 4;
        fStateFlag = id % 13 == 0 ? 1 : 0;
    }
    int32_t GetClassType() const override { return 1; }
    void Update(float dt) override
    {
        Step(dt);
        if (fManager != nullptr)
            fManager->Grid().Move(this);
    }
    void Step(float dt)
    {
        MoveTo({fCurrPos.fX + fDx * dt, fCurrPos.fY + fDy * dt, 0});
        if (fCurrPos.fX > 5000 || fCurrPos.fX < -5000)
            fDx = -fDx;
        if (fCurrPos.fY > 5000 || fCurrPos.fY < -5000)
            fDy = -fDy;
    }

private:
    float fDx, fDy;
};

// Positions and speeds from the C runtime's arithmetic, the same every run.
template <class tMake>
void Populate(tMake make)
{
    uint32_t state = 2024;
    const auto next = [&state] {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
    };
    for (int32_t i = 0; i < kEntities; ++i) {
        const float x = next() * 10000.0f - 5000.0f, y = next() * 10000.0f - 5000.0f;
        const float dx = next() * 400.0f - 200.0f, dy = next() * 400.0f - 200.0f;
        make(i, x, y, dx, dy);
    }
}

void BM_PlainLoopBaseline(benchmark::State& state)
{
    std::vector<tDrifter*> drifters;
    Populate(
        [&](int32_t id, float x, float y, float dx, float dy) { drifters.push_back(new tDrifter(id, x, y, dx, dy)); });
    for (auto _ : state) {
        for (tDrifter* drifter : drifters)
            drifter->Update(1.0f / 30.0f);
        for (tDrifter* drifter : drifters)
            drifter->PostUpdate();
        benchmark::ClobberMemory();
    }
    for (tDrifter* drifter : drifters)
        delete drifter;
    state.SetItemsProcessed(state.iterations() * kEntities);
}

void BM_SimulationStepWithGrid(benchmark::State& state)
{
    tEntityMgr manager;
    Populate(
        [&](int32_t id, float x, float y, float dx, float dy) { manager.AddEntity(new tDrifter(id, x, y, dx, dy)); });
    for (auto _ : state) {
        manager.RunSimulationStep(1.0f / 30.0f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kEntities);
    state.counters["nodes"] = static_cast<double>(manager.Grid().NodeCount());
}

// Pairs of entities to query, the same for both kinds.
struct tQueryWorld {
    tQueryWorld()
    {
        Populate([&](int32_t id, float x, float y, float dx, float dy) {
            auto* drifter = new tDrifter(id, x, y, dx, dy);
            manager.AddEntity(drifter);
            entities.push_back(drifter);
        });
    }
    tEntityMgr manager;
    std::vector<tEntity*> entities;
};

void BM_NeighbourQueriesBaseline(benchmark::State& state)
{
    tQueryWorld world;
    tSpatialGrid& grid = world.manager.Grid();
    for (auto _ : state) {
        std::size_t found = 0;
        for (int32_t i = 0; i < kQueries; ++i) {
            const tEntity* a = world.entities[static_cast<std::size_t>(i % kEntities)];
            found += grid.QueryNeighbours(a->GetPosition().fX, a->GetPosition().fY, 0, 600.0f).size();
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_LineOfSightQueries(benchmark::State& state)
{
    tQueryWorld world;
    const tSpatialGrid& grid = world.manager.Grid();
    for (auto _ : state) {
        int32_t clear = 0;
        for (int32_t i = 0; i < kQueries; ++i) {
            tEntity* a = world.entities[static_cast<std::size_t>(i % kEntities)];
            tEntity* b = world.entities[static_cast<std::size_t>((i * 7 + 1) % kEntities)];
            clear += grid.HasLineOfSight(a, b, true) ? 1 : 0;
        }
        benchmark::DoNotOptimize(clear);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

}  // namespace

BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SimulationStepWithGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NeighbourQueriesBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfSightQueries)->Unit(benchmark::kMillisecond);

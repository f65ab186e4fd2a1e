// The physical entity's passes over a world of 1,000 entities, each against a plain
// loop over the same list in the same run (the ratio is what matters):
//   100 entities announcing themselves as threats to every other;
//   the per-step hazard pass of every entity with four hazards registered.
#include "Ratio.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kEntities = 1000;
constexpr int32_t kAnnouncers = 100;
constexpr int32_t kHazards = 4;

// Teams 0 and 1 meet nowhere in the relations: no threat is kept, so every pass does
// the same work.
class tBody : public tPhysicalEntity {
public:
    explicit tBody(int32_t id)
    {
        fID = id;
        fTeam = id % 2;
        if (id % 3 == 0)
            AddClassification(kEntityShip);
    }
    int32_t GetClassType() const override { return 16; }
    void AffectEntity(tPhysicalEntity& entity) override { fTouched += entity.fID & 1; }
    bool AffectsEntities() const override { return true; }
    int64_t fTouched = 0;
};

struct tBodies {
    tBodies()
    {
        manager.SetPlayer(1);
        manager.SetHostPlayer(1);
        for (int32_t i = 0; i < kEntities; ++i) {
            auto* body = new tBody(1024 + i);
            manager.AddEntity(body);
            bodies.push_back(body);
        }
        for (int32_t i = 0; i < kHazards; ++i)
            manager.RegisterHazard(bodies[static_cast<std::size_t>(i)], i);
    }
    tEntityMgr manager;
    std::vector<tBody*> bodies;
};

void BM_AnnounceAsThreat(benchmark::State& state)
{
    tBodies world;
    int64_t plain = 0;
    nBench::Ratio(
        state,
        [&] {
            for (int32_t i = 0; i < kAnnouncers; ++i)
                world.bodies[static_cast<std::size_t>(i)]->AnnounceAsThreat();
        },
        [&] {
            for (int32_t i = 0; i < kAnnouncers; ++i)
                for (tEntity* entity = world.manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
                    plain += entity->IsPhysical() ? entity->fID : 0;
            benchmark::DoNotOptimize(plain);
        },
        "announce_over_plain_loop");
    state.SetItemsProcessed(state.iterations() * kAnnouncers * kEntities);
}

void BM_HazardPass(benchmark::State& state)
{
    tBodies world;
    int64_t plain = 0;
    nBench::Ratio(
        state,
        [&] {
            for (tEntity* entity = world.manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
                entity->PostUpdate();
        },
        [&] {
            for (tEntity* entity = world.manager.FirstEntity(); entity != nullptr; entity = entity->fNextEntity)
                for (int32_t i = 0; i < kHazards; ++i)
                    plain += world.manager.GetHazard(i) != nullptr ? entity->fID & 1 : 0;
            benchmark::DoNotOptimize(plain);
        },
        "hazard_pass_over_plain_loop");
    state.SetItemsProcessed(state.iterations() * kEntities);
}

}  // namespace

BENCHMARK(BM_AnnounceAsThreat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HazardPass)->Unit(benchmark::kMicrosecond);

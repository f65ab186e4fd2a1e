// The free-point search of a 256 by 256 mission map with 2000 keep-out marks and 200
// bodies (one in ten of them a blocking planet) from 200 starting points, against a
// plain search of the same cells in the same order: the square spiral walked point by
// point, each point tested for an empty cell, no sun or keep-out mark in its 7 by 7
// square and no blocking body within 500 units of the spatial grid, until the spiral
// has covered the map. The goal is a ratio of 2 at most.
#include "Ratio.h"
#include "entity/props/Asteroid.h"
#include "entity/specs/EntityBits.h"
#include "missions/MissionMap.h"
#include "missions/testing/MissionMapTestSupport.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int32_t kMarks = 2000;
constexpr int32_t kBodies = 200;
constexpr int32_t kStarts = 200;

struct tBenchMap {
    nMissionMapTest::tMapWorld fWorld;
    tMissionMap fMap{fWorld};
    std::vector<tMapPoint> fStarts;

    tBenchMap()
    {
        std::mt19937 random(7);
        std::uniform_int_distribution<int32_t> cell(0, 255);
        for (int32_t i = 0; i < kMarks; ++i)
            fMap.PlaceObject(tMapCell(kMapKeepOut, 0, 0, ""), int16_t(cell(random)), int16_t(cell(random)));
        for (int32_t i = 0; i < kBodies; ++i) {
            auto* body = new tEntityAsteroid(fWorld.fEntities);
            body->fID = 2000 + i;
            body->SetPosition(fMap.PointToFrame({int16_t(cell(random)), int16_t(cell(random))}));
            if (i % 10 == 0)
                body->AddClassification(kEntityPlanet);
            if (!fWorld.fEntities.AddEntity(body))
                delete body;
        }
        for (int32_t i = 0; i < kStarts; ++i)
            fStarts.push_back({int16_t(cell(random)), int16_t(cell(random))});
    }

    bool PlainFree(int32_t x, int32_t y)
    {
        if (fMap.GetCell(x, y).fKind != kMapEmpty)
            return false;
        for (int32_t dx = -3; dx <= 3; ++dx)
            for (int32_t dy = -3; dy <= 3; ++dy) {
                const int32_t kind = fMap.GetCell(x + dx, y + dy).fKind;
                if (kind == kMapSun || kind == kMapKeepOut)
                    return false;
            }
        const tVector3 at = fMap.PointToFrame({int16_t(x), int16_t(y)});
        for (const tEntity* e : fWorld.fEntities.Grid().QueryNeighbours(at.fX, at.fY, at.fZ, 500.0f))
            if (e->IsPhysical() && e->HasPropertyFlag(kPropertyCollides) &&
                e->IsClassification(kEntityHypermass | kEntitySpecialShip | kEntityPlanet))
                return false;
        return true;
    }

    tMapPoint PlainSearch(int32_t x, int32_t y)
    {
        if (PlainFree(x, y))
            return {int16_t(x), int16_t(y)};
        for (int32_t k = 1;; ++k) {
            int32_t px = x - k + 1, py = y - k;
            const auto test = [&] { return PlainFree(px, py); };
            if (test())
                return {int16_t(px), int16_t(py)};
            const int32_t moves[4][3] = {{1, 0, 2 * k - 1}, {0, 1, 2 * k}, {-1, 0, 2 * k}, {0, -1, 2 * k}};
            for (const auto& m : moves)
                for (int32_t s = 0; s < m[2]; ++s) {
                    px += m[0];
                    py += m[1];
                    if (test())
                        return {int16_t(px), int16_t(py)};
                }
            if (x - k <= 0 && x + k >= 255 && y - k <= 0 && y + k >= 255)
                return {};
        }
    }
};

void BM_FindFreePointNear(benchmark::State& state)
{
    tBenchMap bench;
    for (const tMapPoint& start : bench.fStarts)
        if (bench.fMap.FindFreePointNear(start.fX, start.fY) != bench.PlainSearch(start.fX, start.fY)) {
            state.SkipWithError("the searches disagree");
            return;
        }
    nBench::Ratio(
        state,
        [&] {
            for (const tMapPoint& start : bench.fStarts)
                benchmark::DoNotOptimize(bench.fMap.FindFreePointNear(start.fX, start.fY));
        },
        [&] {
            for (const tMapPoint& start : bench.fStarts)
                benchmark::DoNotOptimize(bench.PlainSearch(start.fX, start.fY));
        },
        "ours_over_plain");
}
BENCHMARK(BM_FindFreePointNear)->Unit(benchmark::kMicrosecond);

}  // namespace

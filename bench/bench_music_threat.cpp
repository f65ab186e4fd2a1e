// The music director's threat scan over 2,000 entities of a world that, like the
// battle's, works out each entity's squared distance to the player's ship when asked,
// against a plain loop of the squared distances over the same positions counting those
// within the scan's nearest range. No entity is near, so the scan looks at every one.
#include "Ratio.h"
#include "sound/MusicDirector.h"
#include "sound/MusicWorld.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr int32_t kEntities = 2000;

struct tPoint {
    double fX, fY, fZ;
};

class tBenchMusicWorld : public tMusicWorld {
public:
    tBenchMusicWorld()
    {
        uint32_t state = 12345;
        auto next = [&state] {
            state = state * 1103515245u + 12345u;
            return static_cast<double>((state >> 8) % 20000u) - 10000.0;
        };
        for (int32_t i = 0; i < kEntities; ++i) {
            // Far from the player's ship at the origin: beyond 1000 on x.
            fPoints.push_back({1000.0 + std::abs(next()), next(), next()});
            tMusicEntity e;
            switch (i % 4) {
            case 0:
                e.fKind = 1;
                e.fIsShip = true;
                e.fHullType = i % 8 == 0 ? 6 : 3;
                e.fRace = i % 10;
                e.fRelation = i % 3 == 0 ? 5 : 1;
                break;
            case 1:
                e.fKind = 2;
                e.fIsFiredWeapon = true;
                e.fLauncherExists = true;
                e.fLauncherIsPlayer = i % 2 == 1;
                e.fLauncherRelation = 1;
                break;
            case 2:
                e.fKind = 3 + (i % 3) * 18;  // asteroid field, sun, kind 39
                break;
            default:
                e.fKind = 25 + i % 4;
                break;
            }
            fFacts.push_back(e);
        }
    }
    double mSeconds() override { return 0.0; }
    int32_t mLocalRace() override { return 0; }
    bool mHasPlayerShip() override { return true; }
    bool mNebulaActive() override { return false; }
    std::span<const tMusicEntity> mEntities() override
    {
        for (size_t i = 0; i < fFacts.size(); ++i) {
            const tPoint& p = fPoints[i];
            fFacts[i].fDistanceSquared = p.fX * p.fX + p.fY * p.fY + p.fZ * p.fZ;
        }
        return fFacts;
    }

    std::vector<tPoint> fPoints;
    std::vector<tMusicEntity> fFacts;
};

void BM_ThreatScan(benchmark::State& state)
{
    static tBenchMusicWorld world;
    SetMusicWorld(&world);
    int32_t near = 0;
    nBench::Ratio(
        state,
        [&] {
            int32_t theme = 0, level = 0;
            benchmark::DoNotOptimize(ThreatScan(theme, level));
            benchmark::DoNotOptimize(level);
        },
        [&] {
            for (const tPoint& p : world.fPoints)
                near += p.fX * p.fX + p.fY * p.fY + p.fZ * p.fZ < 450.0 * 450.0 ? 1 : 0;
            benchmark::DoNotOptimize(near);
        },
        "ours/plain");
    SetMusicWorld(nullptr);
}
BENCHMARK(BM_ThreatScan);

}  // namespace

// The tactical map's update over a world of 300 entities (ships spread around the
// player's ship, about half of them inside the map; 76 blips serve them), against a plain
// loop projecting the same positions from an array with the same bounds test (the
// counter is ours over the baseline).
#include "CORE/vxr3d/math/Vector3.h"
#include "Ratio.h"
#include "ui/MapControl.h"
#include "ui/MapWorld.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

// Times the map control's update against a fixed world that it reaches through the tMapWorld
// interface. The world lives on the benchmark's stack, so it is installed with SetMapWorld before
// the first update and withdrawn with a null pointer on both ways out. One update runs before the
// timing, to check that enough blips are shown for the measurement to mean something. The baseline
// then projects the same positions with the map's own range.
constexpr int32_t kEntities = 300;

class tBenchMapWorld : public tMapWorld {
public:
    tBenchMapWorld()
    {
        // A fixed seed gives the same ships on every run, so results can be compared.
        uint32_t seed = 12345;
        const auto next = [&seed] {
            // The unsigned product wraps at 32 bits by design. The upper 24 bits divided by 2^24
            // fit a float exactly and give a value from 0 up to but not including 1.
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int32_t i = 0; i < kEntities; ++i) {
            tMapEntity e;
            e.fId = 1030 + i;
            e.fClassification = 0x3;
            e.fShip = true;
            e.fHullType = 2;
            e.fRace = i % 12;
            e.fHeadingDegrees = next() * 360.0f;
            // Spreads the ships over a square from -700 to 700 on both axes, well within the edge
            // corners at -2000 and 2000.
            e.fPosition = tVector3((next() - 0.5f) * 1400.0f, (next() - 0.5f) * 1400.0f, 0.0f);
            fEntities.push_back(e);
        }
    }
    bool PlayerShip(int32_t& id, tVector3& position) const override
    {
        // The id and position of the first entity, so the player's ship is itself one of the 300
        // and lies inside that square.
        id = 1030;
        position = fEntities[0].fPosition;
        return true;
    }
    // The span points into the vector, which must not grow after construction while a map still
    // reads it.
    std::span<const tMapEntity> Entities() override { return fEntities; }
    tVector3 EdgeCornerA() const override { return tVector3(-2000, -2000, 0); }
    tVector3 EdgeCornerB() const override { return tVector3(2000, 2000, 0); }
    void SelectTarget(int32_t) override {}
    void MoveTo(const tVector3&) override {}
    void MoveInDirection(int16_t) override {}

    std::vector<tMapEntity> fEntities;
};

class tBenchMap : public t2DMapControl {
public:
    tBenchMap()
    {
        // A 200 by 200 box with its centre at 100, 100; the baseline's constants repeat these
        // numbers and must change with them.
        SetRect16(fBounds, 0, 0, 200, 200);
        SetPoint16(fPosition, 100, 100);
    }
};

void BM_MapUpdate(benchmark::State& state)
{
    tBenchMapWorld world;
    SetMapWorld(&world);
    tBenchMap map;
    map.mSetZoom(2);
    map.mUpdate();
    int32_t shown = 0;
    // Counts the slots after the edge markers; a negative x is taken as a blip that is not shown.
    for (int32_t b = t2DMapControl::kEdgeMarkers; b < t2DMapControl::kBlips; ++b)
        shown += map.mGetBlipX(b) >= 0 ? 1 : 0;
    if (shown < 40) {
        state.SkipWithError("the map shows too few blips");
        SetMapWorld(nullptr);
        return;
    }
    // The baseline: the same positions projected from an array around the same centre.
    std::vector<tVector3> positions;
    for (const tMapEntity& e : world.fEntities)
        positions.push_back(e.fPosition);
    std::vector<int16_t> xs(positions.size()), ys(positions.size());
    const tVector3 centre = world.fEntities[0].fPosition;
    // The scale is negative: a range of 500 would give -5, so a ship 50 to the right lands at x =
    // 110 and one 50 further up in y lands at y = 90.
    const float scale = map.mGetRange() / (100.0f - 200.0f);
    int32_t inside = 0;
    nBench::Ratio(
        state, [&map] { map.mUpdate(); },
        [&] {
            inside = 0;
            for (size_t i = 0; i < positions.size(); ++i) {
                // The cast cuts towards zero, so a result of -0.5 becomes 0 and still counts as
                // inside.
                const int32_t x = static_cast<int32_t>(100.0f - (positions[i].fX - centre.fX) / scale);
                const int32_t y = static_cast<int32_t>(100.0f + (positions[i].fY - centre.fY) / scale);
                xs[i] = static_cast<int16_t>(x);
                ys[i] = static_cast<int16_t>(y);
                inside += x >= 0 && x < 200 && y >= 0 && y < 200 ? 1 : 0;
            }
            // Makes the results count as used, or the compiler could drop the projection loop.
            benchmark::DoNotOptimize(xs.data());
            benchmark::DoNotOptimize(ys.data());
            benchmark::DoNotOptimize(inside);
        },
        "ours_over_plain");
    state.counters["blips"] = shown;
    SetMapWorld(nullptr);
}
BENCHMARK(BM_MapUpdate);

}  // namespace

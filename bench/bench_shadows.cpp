// 200 mirror shadows whose ship values change every frame: each change reaches its
// published value through the shadow (minimum, maximum, then value), against a plain
// loop that changes the same ship values and makes the same three setter calls on 200
// published values. The shadows' allocations after the warm-up are counted (none are
// expected).
// Ours and the baseline stay out of line, so that callgrind counts each apart.
#include "Ratio.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "ui/Shadows.h"
#include "values/MinMaxFloat.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {

constexpr int kMirrors = 200;

struct tSide {
    std::array<tMinMaxFloat, kMirrors> fShip;
    std::array<tMinMaxFloat, kMirrors> fPublished;
    tSide()
    {
        for (int i = 0; i < kMirrors; ++i)
            fShip[static_cast<size_t>(i)].mSetRange(0.0f, 100.0f);
    }
    // The ship value of frame `frame`: every value moves each frame.
    static float Level(int i, int frame) { return static_cast<float>((i * 7 + frame * 13) % 100); }
};

void BM_Shadows(benchmark::State& state)
{
    tSide shadowed;
    std::array<tShadowFloat, kMirrors> mirrors;
    for (int i = 0; i < kMirrors; ++i) {
        mirrors[static_cast<size_t>(i)].SetTarget(&shadowed.fPublished[static_cast<size_t>(i)]);
        mirrors[static_cast<size_t>(i)].SetSubject(&shadowed.fShip[static_cast<size_t>(i)]);
    }
    tSide plain;
    int frame = 0;
    long allocations = 0;
    const auto ours = [&] [[gnu::noinline]] () {
        const nTesting::tCountAllocations count;
        for (int i = 0; i < kMirrors; ++i)
            shadowed.fShip[static_cast<size_t>(i)].mSetValue(tSide::Level(i, frame));
        allocations += count.Count();
    };
    const auto baseline = [&] [[gnu::noinline]] () {
        for (int i = 0; i < kMirrors; ++i) {
            tMinMaxFloat& ship = plain.fShip[static_cast<size_t>(i)];
            tMinMaxFloat& published = plain.fPublished[static_cast<size_t>(i)];
            ship.mSetValue(tSide::Level(i, frame));
            published.mSetMin(ship.mGetMin());
            published.mSetMax(ship.mGetMax());
            published.mSetValue(ship.GetFloatValue());
        }
        ++frame;
    };
    // Warm-up: one frame each.
    ours();
    baseline();
    allocations = 0;
    nBench::Ratio(state, ours, baseline, "ours_over_plain");
    for (int i = 0; i < kMirrors; ++i) {
        if (shadowed.fPublished[static_cast<size_t>(i)].GetFloatValue() !=
            plain.fPublished[static_cast<size_t>(i)].GetFloatValue()) {
            state.SkipWithError("the mirrors differ from the plain loop");
            return;
        }
    }
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(BM_Shadows);

}  // namespace

// Angle16FromXY (bisection of the tangent table) against atan2f scaled to 8192 units a
// turn, over the same directions.
#include "CORE/vxr3d/math/AngleTables.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Times two ways of turning the same 4,096 directions into 16-bit angles. Both benchmarks call
// MakeDirections, whose fixed seed gives them identical input, and write to a buffer allocated
// before timing starts. Items are counted per direction, so the two rates compare directly.
constexpr int kCount = 4096;

struct tDirection {
    float fX;
    float fY;
};

std::vector<tDirection> MakeDirections()
{
    std::vector<tDirection> directions;
    directions.reserve(kCount);
    uint32_t state = 12345;
    for (int i = 0; i < kCount; ++i) {
        // Unsigned arithmetic wraps modulo 2^32. The shift drops the low bits, which repeat
        // soonest in such a generator, and leaves 24 bits, so the signed cast stays non-negative.
        // Remainders 0, 1000 and 2000 become -10, 0 and 10.
        state = state * 1664525u + 1013904223u;
        const float x = static_cast<float>(static_cast<int32_t>(state >> 8) % 2001 - 1000) * 0.01f;
        state = state * 1664525u + 1013904223u;
        const float y = static_cast<float>(static_cast<int32_t>(state >> 8) % 2001 - 1000) * 0.01f;
        directions.push_back({x, y});
    }
    return directions;
}

}  // namespace

static void BM_Angle16FromXY(benchmark::State& state)
{
    const std::vector<tDirection> directions = MakeDirections();
    std::vector<int16_t> angles(kCount);
    for (auto _ : state) {
        for (int i = 0; i < kCount; ++i)
            angles[i] = Angle16FromXY(directions[i].fX, directions[i].fY);
        benchmark::DoNotOptimize(angles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Angle16FromXY);

// Baseline.
static void BM_Atan2fScaled(benchmark::State& state)
{
    const std::vector<tDirection> directions = MakeDirections();
    std::vector<int16_t> angles(kCount);
    constexpr float kUnitsPerRadian = 8192.0f / 6.2831853f;
    for (auto _ : state) {
        // The cast truncates toward zero and the mask folds negative angles into the positive
        // turn: with a mask of 8191, -2048 becomes 6144.
        for (int i = 0; i < kCount; ++i)
            angles[i] = static_cast<int16_t>(
                static_cast<int32_t>(std::atan2(directions[i].fY, directions[i].fX) * kUnitsPerRadian) & kAngleMask);
        benchmark::DoNotOptimize(angles.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_Atan2fScaled);

// tGLSprite::mDraw of an 800 × 600 run-length sprite onto a 5-6-5 surface, against
// memcpy of the same destination bytes (800 × 600 × 2) in the same run. Three images:
// all literals (a photograph), bands of literals, repeats and keyed pixels (a screen
// overlay), and all repeats (flat colour). The ratio counters are sprite over memcpy.
#include "CORE/vxr3d/glsurface/GLSprite.h"
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Each image is generated and encoded once, on first use, into a function-local static sprite, so
// later calls of the same benchmark reuse it and no timed loop includes the encoding. Draws and
// copies write to one shared destination buffer. The plain benchmarks report byte rates, while the
// ratio benchmarks time a draw and a copy back to back in every iteration and divide the two
// totals.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr uint32_t kKey = 0x00FF00FF;

uint32_t Noise(int x, int y)
{
    // Unsigned multiplication wraps modulo 2^32, which spreads nearby coordinates over the whole
    // word, so neighbouring pixels seldom match and runs seldom form. Noise(1, 0) starts as
    // 0x9E3779B1, becomes 0x9E3645DF after the shift and xor, and returns 0x3645DF.
    uint32_t v = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    v ^= v >> 15;
    return v & 0xFFFFFF;
}

// A 24-bit source surface over its own bytes, and the sprite encoded from it for 5-6-5.
struct tBenchSprite {
    // Declared before fSource so that the bytes exist before the surface is created over them and
    // are destroyed after it.
    std::vector<uint8_t> fSourceBytes = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 3);
    tSysMemSurf fSource;
    tGLSprite fSprite;

    explicit tBenchSprite(const std::function<uint32_t(int, int)>& colour)
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t c = colour(x, y);
                // Rows are packed without padding: x = 2, y = 1 gives byte (800 + 2) * 3 = 2406.
                // The low byte goes first, so 0x204060 is stored as 60 40 20.
                uint8_t* at = &fSourceBytes[(static_cast<size_t>(y) * kWidth + x) * 3];
                at[0] = static_cast<uint8_t>(c);
                at[1] = static_cast<uint8_t>(c >> 8);
                at[2] = static_cast<uint8_t>(c >> 16);
            }
        const tGLPixFmt rgb565(kPixFmtRGB565);
        // The pitch of 2,400 bytes matches the packed rows above. The || stops encoding from a
        // source that was not created. A constructor returns nothing, so either failure releases
        // the sprite and the benchmarks go by mDraw's result.
        if (!fSource.mCreate(tGLPixFmt(kPixFmtRGB888), kWidth, kHeight, kWidth * 3, fSourceBytes.data()) ||
            !fSprite.mCreate(&rgb565, &fSource, true, kKey))
            fSprite.mRelease();
    }
};

tBenchSprite& Literals()
{
    static tBenchSprite sprite(Noise);
    return sprite;
}

tBenchSprite& Bands()
{
    static tBenchSprite sprite([](int x, int y) {
        // Cells are 37 pixels wide and 50 rows high, and each cell row starts one kind later. At y
        // = 0, x = 0 to 36 is noise, 37 to 73 one colour and 74 to 110 the key; at y = 50 the row
        // starts with the single colour.
        switch ((x / 37 + y / 50) % 3) {
        case 0:
            return Noise(x, y);
        case 1:
            return 0x204060u + static_cast<uint32_t>(y / 50);
        default:
            return kKey;
        }
    });
    return sprite;
}

tBenchSprite& Flat()
{
    // Every row is a single colour, from 0x102030 at y = 0 to 0x102287 at y = 599.
    static tBenchSprite sprite([](int, int y) { return 0x102030u + static_cast<uint32_t>(y); });
    return sprite;
}

struct tDestination {
    std::vector<uint8_t> fBytes = std::vector<uint8_t>(static_cast<size_t>(kWidth) * kHeight * 2);
    // Sized from fBytes, so it must stay declared after it.
    std::vector<uint8_t> fFrom = std::vector<uint8_t>(fBytes.size(), 0x5A);
    tSysMemSurf fSurface;

    tDestination() { fSurface.mCreate(tGLPixFmt(kPixFmtRGB565), kWidth, kHeight, kWidth * 2, fBytes.data()); }
};

tDestination& Destination()
{
    static tDestination destination;
    return destination;
}

bool DrawSprite(tBenchSprite& sprite)
{
    const bool drawn = sprite.fSprite.mDraw(&Destination().fSurface, nullptr, 0, 0);
    // Exposing the pointer and then clobbering memory makes the compiler treat the pixels as read,
    // so the writes cannot be dropped.
    benchmark::DoNotOptimize(Destination().fBytes.data());
    benchmark::ClobberMemory();
    return drawn;
}

void CopyBytes()
{
    tDestination& destination = Destination();
    std::memcpy(destination.fBytes.data(), destination.fFrom.data(), destination.fBytes.size());
    benchmark::DoNotOptimize(destination.fBytes.data());
    benchmark::ClobberMemory();
}

void RunDraw(benchmark::State& state, tBenchSprite& sprite)
{
    for (auto _ : state)
        if (!DrawSprite(sprite))
            state.SkipWithError("the sprite did not draw");
    // The cast comes first so the whole product is 64-bit: 3,000 iterations of 960,000 bytes
    // already exceed 32 bits.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

// Both in turn; the counter sprite_over_memcpy is the sprite's time over the baseline's.
void RunRatio(benchmark::State& state, tBenchSprite& sprite)
{
    using tClock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them starts with an indeterminate value.
    tClock::duration drawing{}, copying{};
    for (auto _ : state) {
        const auto t0 = tClock::now();
        if (!DrawSprite(sprite))
            state.SkipWithError("the sprite did not draw");
        const auto t1 = tClock::now();
        CopyBytes();
        const auto t2 = tClock::now();
        drawing += t1 - t0;
        copying += t2 - t1;
    }
    // This is a ratio of totals, not a mean of ratios: 6 ms of drawing over 3 ms of copying gives
    // 2. With no measured copy time the counter is left out.
    if (copying.count() > 0)
        state.counters["sprite_over_memcpy"] =
            static_cast<double>(drawing.count()) / static_cast<double>(copying.count());
}

void BM_SpriteDrawLiterals(benchmark::State& state)
{
    RunDraw(state, Literals());
}
void BM_SpriteDrawBands(benchmark::State& state)
{
    RunDraw(state, Bands());
}
void BM_SpriteDrawFlat(benchmark::State& state)
{
    RunDraw(state, Flat());
}

// Baseline: memcpy of the destination's bytes.
void BM_MemcpySameBytes(benchmark::State& state)
{
    for (auto _ : state)
        CopyBytes();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 2);
}

void BM_SpriteOverMemcpyLiterals(benchmark::State& state)
{
    RunRatio(state, Literals());
}
void BM_SpriteOverMemcpyBands(benchmark::State& state)
{
    RunRatio(state, Bands());
}
void BM_SpriteOverMemcpyFlat(benchmark::State& state)
{
    RunRatio(state, Flat());
}

BENCHMARK(BM_SpriteDrawLiterals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteDrawBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteDrawFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);
// The time reported for these three covers the draw and the copy together, so the counter is the
// figure to read.
BENCHMARK(BM_SpriteOverMemcpyLiterals)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteOverMemcpyBands)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpriteOverMemcpyFlat)->Unit(benchmark::kMicrosecond);

}  // namespace

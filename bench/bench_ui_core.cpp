// The UI core's per-frame work, each against a baseline doing the same amount in the
// same run (the counters are the ratio, ours over the baseline):
//   - a full 800 x 600 redraw from one run-length sprite (8-bit palette, 8-bit tinted,
//     16-bit, 32-bit blend) into the RGB555 frame buffer, against memcpy of the same
//     bytes;
//   - the dirty-rectangle merge of 50, 200 and 1,000 rectangles from a fixed seed
//     (added, merged, cleared), against one pass computing their bounding union.
#include "Ratio.h"
#include "Vantor/UI/Sprite/SpriteBlit.h"
#include "Vantor/UI/Sprite/SpriteWriter.h"
#include "Vantor/UI/Sprite/UISprite.h"
#include "Vantor/UI/Stage/DirtyRectList.h"

#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Synthetic sprites are built once from position-derived pixels, written through WriteUISprite and
// kept in static storage. Each redraw benchmark passes Ratio a Draw call and the Copy baseline,
// and both write the same shared frame buffer. The merge benchmark keeps one list for its whole
// run and feeds it and its baseline the same rectangles. No input depends on time or a random
// device, so repeated runs of one build do the same work.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

uint32_t Noise(int x, int y)
{
    // Unsigned products wrap, so the value depends on x and y alone. The shift below folds high
    // bits into the low ones, which are the ones Value's mask keeps.
    uint32_t v = static_cast<uint32_t>(x) * 0x9E3779B1u ^ static_cast<uint32_t>(y) * 0x85EBCA77u;
    v ^= v >> 15;
    return v;
}

// Bands of literals, repeats and transparent pixels, as a screen overlay has them.
uint16_t Value(int x, int y, uint16_t mask)
{
    // On the top line, x 0 to 36 is noise, 37 to 73 one repeated value and 74 to 110 transparent;
    // each 50 lines down, the pattern moves on by one band. Noise can also hit the mask by chance,
    // and that pixel is then transparent too.
    switch ((x / 37 + y / 50) % 3) {
    case 0:
        return static_cast<uint16_t>(Noise(x, y) & mask);
    case 1:
        return static_cast<uint16_t>((0x1234 + y / 50) & mask);
    default:
        return static_cast<uint16_t>(mask);  // the transparent value
    }
}

std::vector<uint8_t> RunSprite(int16_t bits)
{
    tUISpriteImage image;
    image.fWidth = kWidth;
    image.fHeight = kHeight;
    image.fBitsPerPixel = bits;
    image.fEncoding = nUISprite::kRunLength;
    image.fOpacity = 255;
    const uint16_t mask = bits == 8 ? 0xFF : 0x7FFF;
    // Index 254 gives 254 * 0x81 = 0x7FFE, still within 15 bits; only 255 goes beyond, and that
    // index is the transparent value.
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            image.fPalette.push_back(static_cast<uint16_t>(i * 0x81));
    for (int y = 0; y < kHeight; ++y) {
        if (bits == 32) {
            std::array<std::vector<uint16_t>, 4> streams;
            std::vector<uint16_t> weights;
            for (int x = 0; x < kWidth; ++x) {
                const uint16_t v = Value(x, y, 0xFF);
                // A visible weight is at most 0x7F, so it cannot collide with the 0xFFFF that
                // marks a transparent pixel. For v = 0x34 the weight is 52 and the three channels
                // get 4, 10 and 13.
                weights.push_back(v == 0xFF ? 0xFFFF : static_cast<uint16_t>(v & 0x7F));
                // Transparent pixels add nothing to the channel streams, which are therefore
                // shorter than the weight row; a reader needs the weights to place them.
                if (v != 0xFF)
                    for (int c = 0; c < 3; ++c)
                        streams[size_t(c)].push_back(static_cast<uint16_t>((v >> c) & 15));
            }
            // The weights take the fourth place in the row's set, so streams[3] stays empty. The
            // channel streams pass nullopt because all their values are visible.
            tUISpriteRow weightRow = RunsOfRow(weights, uint16_t{0xFFFF});
            image.fStreams.push_back({RunsOfRow(streams[0], std::nullopt), RunsOfRow(streams[1], std::nullopt),
                                      RunsOfRow(streams[2], std::nullopt), weightRow});
        } else {
            std::vector<uint16_t> row;
            for (int x = 0; x < kWidth; ++x)
                row.push_back(Value(x, y, mask));
            image.fRows.push_back(RunsOfRow(row, mask));
        }
    }
    return WriteUISprite(image);
}

struct tFrame {
    std::vector<uint16_t> fPixels = std::vector<uint16_t>(size_t(kWidth) * kHeight, 0x0421);
    // Sized from fPixels, which must therefore stay declared first: members are initialised in
    // declaration order.
    std::vector<uint16_t> fFrom = std::vector<uint16_t>(fPixels.size(), 0x5A5A);
};

tFrame& Frame()
{
    static tFrame frame;
    return frame;
}

const std::vector<uint8_t>& Sprite(int16_t bits)
{
    // The first call builds all three sprites whichever depth is asked for, so a ValidateSprite
    // call ahead of Ratio keeps that work out of the timing.
    static const std::vector<uint8_t> s8 = RunSprite(8);
    static const std::vector<uint8_t> s16 = RunSprite(16);
    static const std::vector<uint8_t> s32 = RunSprite(32);
    return bits == 8 ? s8 : bits == 16 ? s16 : s32;
}

void Draw(int16_t bits, uint32_t tint)
{
    tFrame& frame = Frame();
    DrawSprite(Sprite(bits).data(), 0, 0, 0, 0, kWidth, kHeight, frame.fPixels.data(), kWidth * 2, kHeight, false, tint,
               false);
    // Together these two calls make the compiler treat the pixels as read, so the writes can't be
    // dropped.
    benchmark::DoNotOptimize(frame.fPixels.data());
    benchmark::ClobberMemory();
}

void Copy()
{
    tFrame& frame = Frame();
    std::memcpy(frame.fPixels.data(), frame.fFrom.data(), frame.fPixels.size() * 2);
    benchmark::DoNotOptimize(frame.fPixels.data());
    benchmark::ClobberMemory();
}

using nBench::Ratio;

void BM_RedrawRuns8(benchmark::State& state)
{
    if (!ValidateSprite(Sprite(8).data(), Sprite(8).size()))
        state.SkipWithError("sprite refused");
    Ratio(
        state, [] { Draw(8, 0); }, Copy, "redraw_over_memcpy");
}
void BM_RedrawRuns8Tinted(benchmark::State& state)
{
    // Same sprite as BM_RedrawRuns8, so the gap between the two ratios is the cost of the tint.
    Ratio(
        state, [] { Draw(8, 0x3DEF); }, Copy, "redraw_over_memcpy");
}
void BM_RedrawRuns16(benchmark::State& state)
{
    if (!ValidateSprite(Sprite(16).data(), Sprite(16).size()))
        state.SkipWithError("sprite refused");
    Ratio(
        state, [] { Draw(16, 0); }, Copy, "redraw_over_memcpy");
}
void BM_RedrawBlend32(benchmark::State& state)
{
    if (!ValidateSprite(Sprite(32).data(), Sprite(32).size()))
        state.SkipWithError("sprite refused");
    Ratio(
        state, [] { Draw(32, 0); }, Copy, "redraw_over_memcpy");
}

std::vector<tRect16> Rects(int count)
{
    // Seeding afresh on each call repeats the sequence, but uniform_int_distribution's algorithm
    // is left to the standard library, so rectangles may differ between toolchains.
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), size(4, 60);
    std::vector<tRect16> rects;
    for (int i = 0; i < count; ++i) {
        const int l = x(random), t = y(random);
        // Only the top left corner is sure to be on screen: l = 799 with a width of 60 ends at
        // 859, past the right edge.
        rects.push_back(MakeRect16(l, t, l + size(random), t + size(random)));
    }
    return rects;
}

void BM_DirtyMerge(benchmark::State& state)
{
    const std::vector<tRect16> rects = Rects(static_cast<int>(state.range(0)));
    tDirtyRectList list;
    list.mSetBounds(MakeRect16(0, 0, kWidth, kHeight));
    size_t left = 0;
    Ratio(
        state,
        [&] {
            for (const tRect16& r : rects)
                list.mAdd(&r);
            list.mMerge();
            // Read between merge and clear, since the list is reused and must be emptied before
            // the next pass adds the same rectangles again.
            left = list.mCount();
            list.mClear();
        },
        [&] {
            // Starts inside out at the 16-bit extremes, so the first rectangle sets all four
            // edges. Each one is clipped to the bounds the list was given.
            tRect16 all{32767, 32767, -32768, -32768};
            for (const tRect16& r : rects)
                UnionRect16(all, IntersectRect16(r, MakeRect16(0, 0, kWidth, kHeight)));
            benchmark::DoNotOptimize(all);
        },
        "merge_over_union");
    state.counters["rects_left"] = static_cast<double>(left);
}

}  // namespace

BENCHMARK(BM_RedrawRuns8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawRuns8Tinted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawRuns16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RedrawBlend32)->Unit(benchmark::kMicrosecond);
// Each Arg registers a separate run and reaches the function as state.range(0), the rectangle
// count.
BENCHMARK(BM_DirtyMerge)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

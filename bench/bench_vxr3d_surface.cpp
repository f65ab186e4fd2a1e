// Surface fills and converting copies over an 800 × 600 frame, each against a plain loop
// (or memset) doing the same work over the same pixels.
#include "CORE/vxr3d/glsurface/SysMemSurf.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Pairs surface operations with hand-written loops over buffers of the same size. A tFrame owns
// the pixel bytes and lays a surface over them, so the benchmarks can work through the surface and
// hand the raw bytes to the compiler barriers. The converting copies share CopyEachIteration;
// their baselines repeat the conversion on plain arrays. Fills report bytes and copies report
// pixels, so a rate should be compared only within its own pair.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int64_t kPixels = int64_t{kWidth} * kHeight;

// The surface is given the address of fBytes, so the vector must not be resized while the surface
// is in use. fBytes is declared first and therefore outlives fSurface on destruction. A copied
// frame's surface could still point at the first frame's bytes.
struct tFrame {
    tFrame(int32_t code, int bytesPerPixel) : fBytes(static_cast<size_t>(kPixels) * bytesPerPixel)
    {
        // Keeps bits 24 to 31 of the product, which scatters neighbouring values: bytes 1 and 2
        // become 0x9E and 0x3C.
        for (size_t i = 0; i < fBytes.size(); ++i)
            fBytes[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
        fSurface.mCreate(tGLPixFmt(code), kWidth, kHeight, kWidth * bytesPerPixel, fBytes.data());
    }
    std::vector<uint8_t> fBytes;
    tSysMemSurf fSurface;
};

std::vector<tGLColor> Palette()
{
    std::vector<tGLColor> palette(256);
    // Green wraps modulo 256, so entry 40 is red 40, green 24 (280 - 256), blue 215.
    for (int i = 0; i < 256; ++i)
        palette[i] =
            tGLColor::FromRGB(static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7), static_cast<uint8_t>(255 - i));
    return palette;
}

void CopyEachIteration(benchmark::State& state, tFrame& source, tFrame& destination)
{
    for (auto _ : state) {
        destination.fSurface.mCopyRect(nullptr, &source.fSurface, 0, 0);
        benchmark::DoNotOptimize(destination.fBytes.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}

}  // namespace

static void BM_FillRect16(benchmark::State& state)
{
    tFrame frame(kPixFmtRGB565, 2);
    for (auto _ : state) {
        frame.fSurface.mFillRect(0x1234, nullptr);
        benchmark::DoNotOptimize(frame.fBytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixels * 2);
}
BENCHMARK(BM_FillRect16)->Unit(benchmark::kMicrosecond);

// Baseline.
static void BM_Memset16(benchmark::State& state)
{
    tFrame frame(kPixFmtRGB565, 2);
    for (auto _ : state) {
        // memset repeats a single byte, so the pixels become 0x3434 rather than 0x1234; what
        // matches the fill is the amount written, 960,000 bytes.
        std::memset(frame.fBytes.data(), 0x34, frame.fBytes.size());
        benchmark::DoNotOptimize(frame.fBytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixels * 2);
}
BENCHMARK(BM_Memset16)->Unit(benchmark::kMicrosecond);

static void BM_CopyRectPal8To565(benchmark::State& state)
{
    tFrame source(kPixFmtPal8, 1);
    const std::vector<tGLColor> palette = Palette();
    // The source holds palette indices, so the colours must be in place before the first copy.
    source.fSurface.mSetPaletteEntries(0, 256, palette.data());
    tFrame destination(kPixFmtRGB565, 2);
    CopyEachIteration(state, source, destination);
}
BENCHMARK(BM_CopyRectPal8To565)->Unit(benchmark::kMicrosecond);

// Baseline: a lookup table built once, then one lookup per pixel.
static void BM_TableLoopPal8To565(benchmark::State& state)
{
    tFrame source(kPixFmtPal8, 1);
    const std::vector<tGLColor> palette = Palette();
    uint16_t table[256];
    // Packs blue into bits 0-4, green into 5-10 and red into 11-15. Entry 40 (40, 24, 215) gives
    // 26 + (6 << 5) + (5 << 11) = 0x28DA. With 256 entries, any source byte is a valid index.
    for (int i = 0; i < 256; ++i)
        table[i] =
            static_cast<uint16_t>(palette[i].fBlue >> 3 | (palette[i].fGreen >> 2) << 5 | (palette[i].fRed >> 3) << 11);
    std::vector<uint16_t> destination(static_cast<size_t>(kPixels));
    for (auto _ : state) {
        const uint8_t* in = source.fBytes.data();
        for (int64_t i = 0; i < kPixels; ++i)
            destination[static_cast<size_t>(i)] = table[in[i]];
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_TableLoopPal8To565)->Unit(benchmark::kMicrosecond);

static void BM_CopyRect555To565(benchmark::State& state)
{
    tFrame source(kPixFmtRGB555, 2);
    tFrame destination(kPixFmtRGB565, 2);
    CopyEachIteration(state, source, destination);
}
BENCHMARK(BM_CopyRect555To565)->Unit(benchmark::kMicrosecond);

// Baseline: the same formula over the same pixels.
static void BM_FormulaLoop555To565(benchmark::State& state)
{
    std::vector<uint16_t> source(static_cast<size_t>(kPixels));
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint16_t>(i * 2654435761u >> 17);
    std::vector<uint16_t> destination(source.size());
    for (auto _ : state) {
        // Adding the red and green bits to themselves moves them up one place, while the five blue
        // bits stay put. White 0x7FFF becomes 0xFFDF: green's new lowest bit is left 0.
        for (size_t i = 0; i < source.size(); ++i)
            destination[i] = static_cast<uint16_t>(source[i] + (source[i] & 0x7FE0));
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixels);
}
BENCHMARK(BM_FormulaLoop555To565)->Unit(benchmark::kMicrosecond);

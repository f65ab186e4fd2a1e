// Opening a cast of 1,000 assets (records read through the cast manager's 16 KB
// buffered file) against reading the same file with one read. Both open the file
// through the engine's file system in the same run; the ratio is the figure to watch.
#include "BenchFileSystem.h"
#include "Vantor/Base/FileInterface/File.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Cast/SampleCast.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr int kAssets = 1000;

struct tBench : tBenchFileSystem {
    tBench() : tBenchFileSystem(true)
    {
        // 111 samples of 9 records, then a bound asset per missing record.
        tCastWriter writer;
        for (int i = 0; i < kAssets / 9; ++i)
            nSampleCast::AddSample(writer);
        while (writer.mGetCount() < kAssets) {
            auto bound = std::make_unique<tBoundAsset>(13, 1);
            bound->fName = "bound";
            writer.mAdd(std::move(bound));
        }
        const std::vector<uint8_t> bytes = writer.mCastBytes();
        fSize = static_cast<int32_t>(bytes.size());
        fPath = mWrite("bench.x5", bytes);
    }

    int32_t fSize = 0;
    std::string fPath;
};

tBench& Bench()
{
    static tBench bench;
    return bench;
}

void BM_OpenCast(benchmark::State& state)
{
    Bench();
    tCastMgr casts;
    for (auto _ : state) {
        if (!casts.mOpen("bench.x5") || casts.mGetAssetCount() != kAssets) {
            state.SkipWithError("cannot open the cast");
            return;
        }
        casts.mClose();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_OpenCast)->Unit(benchmark::kMicrosecond);

void BM_ReadCastInOneRead(benchmark::State& state)
{
    tBench& bench = Bench();
    std::vector<uint8_t> buffer(static_cast<size_t>(bench.fSize));
    for (auto _ : state) {
        tFile file;
        if (!file.mOpen(tBench::mPathOf(bench.fPath), false) || file.mRead(buffer.data(), bench.fSize) != bench.fSize) {
            state.SkipWithError("cannot read the cast");
            return;
        }
        benchmark::DoNotOptimize(buffer.data());
        file.mClose();
    }
    state.SetItemsProcessed(state.iterations() * kAssets);
}
BENCHMARK(BM_ReadCastInOneRead)->Unit(benchmark::kMicrosecond);

}  // namespace

// Sequential byte reads of one file: a tBufFile with the cast loader's 16384-byte
// buffer against fread of one byte at a time from a C stream. Both read the same
// 1 MiB file in the same run; the ratio of their times is the figure to watch.
#include "BenchFileSystem.h"
#include "Vantor/Base/FileInterface/BufFile.h"
#include "Vantor/Base/FileInterface/PathSyntax.h"
#include "Vantor/Base/FileSys/NativeText.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kFileBytes = 1 << 20;

struct tBench : tBenchFileSystem {
    tBench() : tBenchFileSystem(false)
    {
        std::vector<uint8_t> bytes(kFileBytes);
        for (size_t i = 0; i < kFileBytes; ++i)
            bytes[i] = static_cast<uint8_t>(i * 31);
        mWrite("data.bin", bytes);
    }

    const std::string fFile = mFolder() / "data.bin";
};

tBench& Bench()
{
    static tBench bench;
    return bench;
}

void BM_BufFileBytes(benchmark::State& state)
{
    tBench& bench = Bench();
    for (auto _ : state) {
        tBufFile file(16384);
        if (!file.mOpen(ResolvePathText(nNativeText::FromNative(bench.fFile)))) {
            state.SkipWithError("cannot open the file");
            return;
        }
        uint32_t sum = 0;
        uint8_t byte = 0;
        while (file.mReadU8(byte))
            sum += byte;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_BufFileBytes)->Unit(benchmark::kMillisecond);

void BM_FreadBytes(benchmark::State& state)
{
    tBench& bench = Bench();
    for (auto _ : state) {
        FILE* file = std::fopen(bench.fFile.c_str(), "rb");
        if (!file) {
            state.SkipWithError("cannot open the file");
            return;
        }
        uint32_t sum = 0;
        uint8_t byte = 0;
        while (std::fread(&byte, 1, 1, file) == 1)
            sum += byte;
        benchmark::DoNotOptimize(sum);
        std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_FreadBytes)->Unit(benchmark::kMillisecond);

}  // namespace

// Sequential byte reads of one file: a tBufFile with the cast loader's 16384-byte
// buffer against fread of one byte at a time from a C stream. Both read the same
// 1 MiB file in the same run; the ratio of their times is the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Vantor/Base/FileInterface/BufFile.h"
#include "Vantor/Base/FileInterface/PathSyntax.h"
#include "Vantor/Base/FileSys/FSCookiePart.h"
#include "Vantor/Base/FileSys/FileSystemPart.h"
#include "Vantor/Base/FileSys/NativeText.h"
#include "Vantor/Base/Part/Part.h"
#include "platform/testing/FolderTestSupport.h"

namespace {

constexpr size_t kFileBytes = 1 << 20;

struct tBench {
    tBench()
    {
        tPart::mSelectAll();
        tPart::mStartAll();
        InitFileSearchPaths();
        std::ofstream out(fFile, std::ios::binary);
        for (size_t i = 0; i < kFileBytes; ++i)
            out.put(static_cast<char>(i * 31));
    }
    ~tBench()
    {
        ShutdownFileSearchPaths();
        tPart::mStopAll();
    }

    tFSCookiePart fCookies;
    twFileSystemPart fFileSystem;
    nPlatform::tTestFolder fFolder;
    const std::string fFile = fFolder / "data.bin";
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

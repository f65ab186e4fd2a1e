// Sound sample memory against the C heap: allocate, lock, write, unlock and free runs of
// 1 to 16 KiB on a 256 x 1 KiB block manager, against calloc, memset and free of the
// same sizes, back to back in the same run. The manager hands out its runs zero-filled,
// so the baseline asks for zeroed memory too. The counter is ours over the baseline.
#include "Ratio.h"
#include "Vantor/Base/Memory/MemoryPart.h"
#include "engine/sound/SoundMemoryBlocks.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kCycles = 10000;
constexpr int32_t kBlocks = 256;
constexpr int32_t kBlockSize = 1024;

// The same sizes for both sides: 1 KiB to 16 KiB.
std::vector<int32_t> Sizes()
{
    std::vector<int32_t> sizes(kCycles);
    uint32_t state = 1;
    for (int32_t& size : sizes) {
        state = state * 214013u + 2531011u;
        size = 1024 + static_cast<int32_t>((state >> 8) % (15 * 1024 + 1));
    }
    return sizes;
}

void BM_SoundBlocksAgainstMalloc(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    tSoundMemoryBlockManager manager(kBlocks, kBlockSize);
    if (manager.mGetNumberOfBlocks() != kBlocks) {
        state.SkipWithError("the block manager got no memory");
        return;
    }
    const std::vector<int32_t> sizes = Sizes();
    uint8_t pattern = 0;
    nBench::Ratio(
        state,
        [&] {
            for (int32_t size : sizes) {
                const uint32_t handle = manager.mAllocate(size, nullptr, 0);
                void* data = manager.mLock(handle);
                std::memset(data, ++pattern, static_cast<size_t>(size));
                benchmark::DoNotOptimize(data);
                benchmark::ClobberMemory();
                manager.mUnlock(handle);
                manager.mFree(handle);
            }
        },
        [&] {
            for (int32_t size : sizes) {
                void* data = std::calloc(1, static_cast<size_t>(size));
                std::memset(data, ++pattern, static_cast<size_t>(size));
                benchmark::DoNotOptimize(data);
                benchmark::ClobberMemory();
                std::free(data);
            }
        },
        "blocks_over_malloc");
    state.SetItemsProcessed(state.iterations() * kCycles);
    if (manager.mCheckIntegrity() != 0)
        state.SkipWithError("the block manager lost its integrity");
}
BENCHMARK(BM_SoundBlocksAgainstMalloc)->Unit(benchmark::kMicrosecond);

}  // namespace

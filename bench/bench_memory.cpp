// Small blocks through the paging mechanism against malloc/free, doing the same random
// allocate/free pairs in the same run. The argument is the number of live blocks, so the
// page count grows with it; the free time per block should stay flat.
#include "Vantor/Base/Memory/MemoryPart.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kPairs = 1000000;
constexpr int kBatch = 1000;

class tRandom {
public:
    uint32_t mNext(uint32_t bound)
    {
        fState = fState * 214013u + 2531011u;
        return (fState >> 8) % bound;
    }

private:
    uint32_t fState = 1;
};

struct tTimes {
    double fFreeNs = 0;
    double fAllocNs = 0;
};

// Fills blocks, then runs kPairs pairs in batches: free kBatch random live blocks, then
// allocate kBatch. The blocks stay live for the caller to release.
template <class tAlloc, class tFree>
tTimes RunPairs(std::vector<void*>& blocks, tAlloc alloc, tFree release)
{
    using tClock = std::chrono::steady_clock;
    tRandom random;
    int live = static_cast<int>(blocks.size());
    for (void*& block : blocks)
        block = alloc(static_cast<int32_t>(1 + random.mNext(900)));
    std::vector<size_t> picked(kBatch);
    tTimes times;
    for (int done = 0; done < kPairs; done += kBatch) {
        for (size_t& at : picked)
            at = random.mNext(static_cast<uint32_t>(live));
        auto start = tClock::now();
        for (size_t at : picked) {
            release(blocks[at]);
            blocks[at] = nullptr;
        }
        auto middle = tClock::now();
        for (size_t at : picked)
            if (!blocks[at])
                blocks[at] = alloc(static_cast<int32_t>(1 + random.mNext(900)));
        auto end = tClock::now();
        times.fFreeNs += std::chrono::duration<double, std::nano>(middle - start).count();
        times.fAllocNs += std::chrono::duration<double, std::nano>(end - middle).count();
    }
    return times;
}

void BM_PagingAgainstMalloc(benchmark::State& state)
{
    int live = static_cast<int>(state.range(0));
    tPart::tRegistrySandbox sandbox;
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    tTimes paging;
    tTimes baseline;
    int32_t pages = 0;
    for (auto _ : state) {
        auto pagedFree = [&](void* block) {
            if (block)
                memory.mDeletePtr(block);
        };
        std::vector<void*> blocks(live);
        paging = RunPairs(
            blocks, [&](int32_t size) { return memory.mNewPtr(size, 1, "bench.cpp"); }, pagedFree);
        pages = memory.mGetPaging().mGetPageCount();
        for (void* block : blocks)
            pagedFree(block);
        baseline = RunPairs(
            blocks, [](int32_t size) { return std::malloc(static_cast<size_t>(size)); },
            [](void* block) { std::free(block); });
        for (void* block : blocks)
            std::free(block);
    }
    // Freed pairs are often refilled within the same batch, so only freed blocks count.
    double pairs = static_cast<double>(kPairs) * static_cast<double>(state.iterations());
    state.counters["paging_free_ns"] = paging.fFreeNs / pairs;
    state.counters["paging_alloc_ns"] = paging.fAllocNs / pairs;
    state.counters["malloc_free_ns"] = baseline.fFreeNs / pairs;
    state.counters["malloc_alloc_ns"] = baseline.fAllocNs / pairs;
    state.counters["free_ratio"] = paging.fFreeNs / baseline.fFreeNs;
    state.counters["pair_ratio"] = (paging.fFreeNs + paging.fAllocNs) / (baseline.fFreeNs + baseline.fAllocNs);
    state.counters["pages_at_end"] = pages;
    tPart::mStopAll();
}

BENCHMARK(BM_PagingAgainstMalloc)->Arg(1000)->Arg(20000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Allocation cost against the page count, both sizes in the same run: P pages filled
// with one-slot blocks, then rounds of freeing kChurnBatch random blocks of the kChurnPages
// oldest pages (not timed) and allocating as many again (timed). The holes are always in
// the same few pages, so both sizes touch the same memory; only the full pages in front
// of them differ, which a walk from the head has to pass.
constexpr int kChurnPages = 4;
constexpr int kChurnBatch = 200;

double AllocNsAt(twMemoryPart& memory, int pages, int rounds)
{
    using tClock = std::chrono::steady_clock;
    constexpr int kPerPage = tPagingMechanism::kSlotsPerPage;
    tRandom random;
    std::vector<void*> blocks(static_cast<size_t>(pages) * kPerPage);
    for (void*& block : blocks)
        block = memory.mNewPtr(1, 1, "b");
    std::vector<size_t> picked(kChurnBatch);
    double ns = 0;
    for (int round = 0; round < rounds; ++round) {
        for (size_t& at : picked) {
            do
                at = random.mNext(kChurnPages * kPerPage);
            while (!blocks[at]);
            memory.mDeletePtr(blocks[at]);
            blocks[at] = nullptr;
        }
        auto start = tClock::now();
        for (size_t at : picked)
            blocks[at] = memory.mNewPtr(1, 1, "b");
        ns += std::chrono::duration<double, std::nano>(tClock::now() - start).count();
    }
    for (void* block : blocks)
        memory.mDeletePtr(block);
    return ns / (static_cast<double>(rounds) * kChurnBatch);
}

void BM_PagingAllocAgainstPageCount(benchmark::State& state)
{
    tPart::tRegistrySandbox sandbox;
    twMemoryPart memory;
    tPart::mSelectAll();
    tPart::mStartAll();
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small += AllocNsAt(memory, 10, 2000);
        large += AllocNsAt(memory, 1000, 2000);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["alloc_ns_10_pages"] = small / n;
    state.counters["alloc_ns_1000_pages"] = large / n;
    state.counters["ratio_1000_to_10"] = large / small;
    tPart::mStopAll();
}

BENCHMARK(BM_PagingAllocAgainstPageCount)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

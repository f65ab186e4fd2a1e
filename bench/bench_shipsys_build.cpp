// Building the full system sets of 100 cruisers (every column filled, 25 mounts, the
// program's weapon factory) and deleting them, against allocating and zeroing as many
// plain blocks of the same sizes as one build allocates, held in one vector, and
// freeing them; the goal is a ratio of 3 at most.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "Ratio.h"
#include "shipsys/BuildShipSystems.h"
#include "shipsys/IndividualShipSystem.h"
#include "shipsys/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

namespace {

constexpr int kShips = 100;

// While set, every allocation's size is appended to it (the recording's own growth aside).
std::vector<std::size_t>* gRecording = nullptr;

void* Allocate(std::size_t size)
{
    if (std::vector<std::size_t>* recording = gRecording) {
        gRecording = nullptr;
        recording->push_back(size);
        gRecording = recording;
    }
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

}  // namespace

// Every plain form goes through Allocate and free, so that each pair matches.
void* operator new(std::size_t size)
{
    return Allocate(size);
}

void* operator new[](std::size_t size)
{
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

namespace {

tShipSystemsExt* Build(nShipSysTest::tFakeShipServices& services, const tShipSpecs& spec)
{
    auto* set = new tShipSystemsExt(nullptr, services);
    SetSystemIDCounter(2);
    BuildShipSystems(*set, spec);
    return set;
}

// The sizes of the blocks one build allocates, the set itself included.
std::vector<std::size_t> BlocksOfOneBuild(nShipSysTest::tFakeShipServices& services, const tShipSpecs& spec)
{
    std::vector<std::size_t> sizes;
    sizes.reserve(4096);
    gRecording = &sizes;
    tShipSystemsExt* set = Build(services, spec);
    gRecording = nullptr;
    delete set;
    return sizes;
}

void BuildCruiserSets(benchmark::State& state)
{
    AnchorFactoryWeaponMaker();
    nShipSysTest::tFakeShipServices services;
    const tShipSpecs spec = nShipRows::Cruiser();
    // A first build opens the point-value file once, as the game's first ship does.
    delete Build(services, spec);
    const std::vector<std::size_t> sizes = BlocksOfOneBuild(services, spec);

    std::vector<tShipSystemsExt*> sets;
    sets.reserve(kShips);
    std::vector<std::unique_ptr<std::byte[]>> blocks;
    blocks.reserve(sizes.size() * kShips);
    nBench::Ratio(
        state,
        [&] {
            for (int i = 0; i < kShips; ++i)
                sets.push_back(Build(services, spec));
            benchmark::DoNotOptimize(sets.data());
            for (tShipSystemsExt* set : sets)
                delete set;
            sets.clear();
        },
        [&] {
            for (int i = 0; i < kShips; ++i) {
                for (std::size_t size : sizes)
                    blocks.push_back(std::make_unique<std::byte[]>(size));
            }
            benchmark::DoNotOptimize(blocks.data());
            blocks.clear();
        },
        "build_over_blocks");
    state.counters["blocks"] = static_cast<double>(sizes.size());
    std::size_t bytes = 0;
    for (std::size_t size : sizes)
        bytes += size;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BuildCruiserSets)->Unit(benchmark::kMillisecond);

}  // namespace

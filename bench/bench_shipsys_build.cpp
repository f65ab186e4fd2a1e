// Building the full system sets of 100 cruisers (every column filled, 25 mounts, the
// program's weapon factory) and deleting them, against allocating and zeroing as many
// plain blocks of the same sizes as one build allocates, held in one vector, and
// freeing them; the goal is a ratio of 3 at most.
#include "Ratio.h"
#include "platform/testing/CountingNewTestSupport.h"
#include "shipsys/set/BuildShipSystems.h"
#include "shipsys/set/IndividualShipSystem.h"
#include "shipsys/set/ShipSystemsExt.h"
#include "shipsys/testing/ShipRows.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"
#include "weapons/FactoryWeaponMaker.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

constexpr int kShips = 100;
// More than one build allocates.
constexpr std::size_t kMaxBlocks = 4096;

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
    std::vector<std::size_t> sizes(kMaxBlocks);
    tShipSystemsExt* set = nullptr;
    {
        nTesting::tRecordAllocationSizes recorder(sizes.data(), sizes.size());
        set = Build(services, spec);
        sizes.resize(std::min(recorder.Count(), kMaxBlocks));
    }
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

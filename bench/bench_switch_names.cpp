// FindNameInfo among 10^4 names of 8 to 40 bytes in a directory, against
// std::map<std::string, int>::find over the same names. Goal: at most twice the map's time.
#include "common/Thread/ThreadPool.h"
#include "switch/SwitchThreadState.h"
#include "switch/UniqueName.h"
#include "switch/testing/SwitchTestSupport.h"

#include <benchmark/benchmark.h>
#include <map>
#include <string>
#include <vector>

namespace {

// Times lookups of 10000 generated names, first in the directory of a test switch and then in an
// ordered map. Each benchmark fills its container before the timed loop, so that loop holds only
// lookups. One item in the reported rate is one name looked up.
constexpr int kNames = 10000;

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    // The fixed start value makes each call return the same list, so both benchmarks search for
    // equal names.
    uint32_t seed = 12345;
    for (int i = 0; i < kNames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const std::size_t length = 8 + (seed >> 16) % 33;
        // The index keeps the names distinct. The longest prefix, n9999_, has 6 characters, so
        // even the shortest length of 8 still gets letters added.
        std::string name = "n" + std::to_string(i) + "_";
        while (name.size() < length)
            name.push_back(static_cast<char>('a' + (seed = seed * 1664525u + 1013904223u) % 26));
        names.push_back(name);
    }
    return names;
}

void BM_FindNameInfo(benchmark::State& state)
{
    nSwitch::tSwitchThreadState::Instance()->SetValue(0);
    tThreadPool::Instance()->SetMaxThreadCount(1);
    nSwitchTest::tTestSwitch theSwitch;
    std::vector<nSwitch::tUniqueName> names;
    for (const std::string& text : Names()) {
        nSwitch::tUniqueName name;
        name.SetBytes(text);
        theSwitch.FindAddress(name);
        names.push_back(name);
    }
    // Work queued on the pool during the setup runs here, before timing starts, and so stays out
    // of the measured lookups.
    tThreadPool::Instance()->RunQueued(true);
    for (auto _ : state) {
        for (const nSwitch::tUniqueName& name : names)
            benchmark::DoNotOptimize(theSwitch.Directory().FindNameInfo(name));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_FindNameInfo)->Unit(benchmark::kMicrosecond);

void BM_MapBaseline(benchmark::State& state)
{
    const std::vector<std::string> names = Names();
    std::map<std::string, int> map;
    for (std::size_t i = 0; i < names.size(); ++i)
        map.emplace(names[i], static_cast<int>(i));
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(map.find(name));
    }
    state.SetItemsProcessed(state.iterations() * kNames);
}
BENCHMARK(BM_MapBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace

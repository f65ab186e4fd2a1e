// The map controller's economic update over a 64 x 64 grid (4096 hexes, the points
// spread over the 17 empires so that no rank changes and no empire dominates), against
// a plain pass that reads the same hexes through the same accessors, sums their points
// into 17 buckets, computes the shares and sorts the buckets. Goal: at most 2x.
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Ratio.h"
#include "common/DataStore/SettingsInstances.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kSide = 64;

std::vector<tMetaMapHex> EconomyGrid()
{
    std::vector<tMetaMapHex> hexes;
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(int32_t(i % kSide), int32_t(i / kSide)));
        const uint32_t empire = i % tMapCtlrS::kEmpireCount;
        hex.SetPoliticalControl(empire);
        // Richer by empire id, so that the ranks stay as they are.
        hex.SetBaseEconomicPoints(10 + empire);
        hexes.push_back(hex);
    }
    return hexes;
}

// The baseline's work on the same hexes.
[[gnu::noinline]] float PlainEconomy(const std::vector<tMetaMapHex>& hexes)
{
    std::array<int64_t, tMapCtlrS::kEmpireCount> buckets{};
    for (const tMetaMapHex& hex : hexes) {
        const uint32_t empire = hex.GetPoliticalControl();
        if (empire < buckets.size())
            buckets[empire] += hex.GetBaseEconomicPoints();
    }
    const int64_t greatest = *std::max_element(buckets.begin(), buckets.end());
    std::array<std::pair<float, uint32_t>, tMapCtlrS::kEmpireCount> shares{};
    for (uint32_t empire = 0; empire < buckets.size(); ++empire)
        shares[empire] = {greatest > 0 ? float(buckets[empire]) / float(greatest) : 0.0f, empire};
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return shares.back().first;
}

void BM_UpdateEmpireEconomicStatus(benchmark::State& state)
{
    tMapCtlrS ctlr(nullptr);
    const std::vector<tMetaMapHex> hexes = EconomyGrid();
    ctlr.SetMapSize(kSide, kSide);
    ctlr.SetHexes(hexes);
    ctlr.InitEmpireEconomicStatus();
    nBench::Ratio(
        state, [&] { ctlr.UpdateEmpireEconomicStatus(); }, [&] { benchmark::DoNotOptimize(PlainEconomy(hexes)); },
        "ratio_to_plain");
    state.counters["hexes"] = double(hexes.size());
}
BENCHMARK(BM_UpdateEmpireEconomicStatus);

}  // namespace

// The map panel's two drawing lists over a 100 x 100 map with 3,000 icons, at each
// zoom, against copying as many prepared records into reserved vectors. Goal: at most
// twice the copy and under 1 ms a pair, with no allocation after the first pair (the
// lists and the panel's scratch keep their storage).
#include "MetaMapBench.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

void BM_MetaMapLists(benchmark::State& state)
{
    nBench::tMapBench bench;
    tMetaClientMapPanel& panel = *bench.fPanel;
    panel.SetZoom(static_cast<int32_t>(state.range(0)));
    panel.SetViewRect(tMetaClientMapPanel::ViewRect());
    tMetaClientMapPanel::tHexList hexes;
    tMetaClientMapPanel::tIconList icons;
    panel.CollectHexSprites(tMetaClientMapPanel::ViewRect(), hexes);
    panel.CollectIconSprites(tMetaClientMapPanel::ViewRect(), icons);
    // The baseline: as many prepared records copied into reserved vectors.
    const tMetaClientMapPanel::tHexList preparedHexes = hexes;
    const tMetaClientMapPanel::tIconList preparedIcons = icons;
    tMetaClientMapPanel::tHexList copiedHexes;
    tMetaClientMapPanel::tIconList copiedIcons;
    copiedHexes.reserve(preparedHexes.size());
    copiedIcons.reserve(preparedIcons.size());
    nBench::Ratio(
        state,
        [&] {
            panel.CollectHexSprites(tMetaClientMapPanel::ViewRect(), hexes);
            panel.CollectIconSprites(tMetaClientMapPanel::ViewRect(), icons);
            benchmark::DoNotOptimize(hexes.data());
            benchmark::DoNotOptimize(icons.data());
        },
        [&] {
            copiedHexes.clear();
            copiedIcons.clear();
            for (const tMetaMapNormalHex& hex : preparedHexes)
                copiedHexes.push_back(hex);
            for (const tMetaMapNormalIcon& icon : preparedIcons)
                copiedIcons.push_back(icon);
            benchmark::DoNotOptimize(copiedHexes.data());
            benchmark::DoNotOptimize(copiedIcons.data());
        },
        "lists_over_copy");
    state.counters["hexes"] = static_cast<double>(hexes.size());
    state.counters["icons"] = static_cast<double>(icons.size());
}
BENCHMARK(BM_MetaMapLists)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

// The map server's whole-map answer to a client (procedure 3) over a 64 x 64 grid: every
// hex the controller holds packed for the client at its place, against a plain pass that
// copies the same hexes' client fields (control, terrain, planet, starbase, victory,
// economic and speed points) through the same accessors into an array of plain
// records. Goal: at most 3x.
#include "Meta/Servers/Map/AsyncMapProcedures/MapProcedures.h"
#include "Meta/Servers/Map/MapCtlrS.h"
#include "Ratio.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kSide = 64;

std::vector<tMetaMapHex> AnswerGrid()
{
    std::vector<tMetaMapHex> hexes;
    for (uint32_t i = 0; i < kSide * kSide; ++i) {
        tMetaMapHex hex;
        hex.SetPosition(tHexPoint(int32_t(i % kSide), int32_t(i / kSide)));
        hex.SetPoliticalControl(i % tMapCtlrS::kEmpireCount);
        hex.SetTerrainType(i % 3 == 0 ? 0x40u : 0u);
        hex.SetPlanetType(i % 5 == 0 ? 0x10u : 0u);
        hex.SetStarbaseType(i % 7 == 0 ? 1u : 0u);
        hex.SetCurrentEconomicPoints(i % 100);
        hex.SetCurrentVictoryPoints((i / 3) % 100);
        hex.SetCurrentSpeedPoints(1.0 + double(i % 4) * 0.25);
        hexes.push_back(hex);
    }
    return hexes;
}

struct tPlainClientHex {
    uint8_t fPoliticalControl = 0;
    uint32_t fTerrain = 0;
    bool fPlanet = false;
    bool fStarbase = false;
    uint8_t fVictoryPoints = 0;
    uint8_t fEconomicPoints = 0;
    uint8_t fSpeed = 0;
};

// The baseline's work on the same hexes.
[[gnu::noinline]] void PlainAnswer(const std::vector<tMetaMapHex>& hexes, std::vector<tPlainClientHex>& out)
{
    for (const tMetaMapHex& hex : hexes) {
        tPlainClientHex& packed = out[size_t(hex.GetY()) * kSide + size_t(hex.GetX())];
        packed.fPoliticalControl = uint8_t(hex.GetPoliticalControl());
        packed.fTerrain = hex.GetTerrainType();
        packed.fPlanet = hex.GetPlanetType() != 0;
        packed.fStarbase = hex.GetStarbaseType() != 0;
        packed.fVictoryPoints = uint8_t(hex.GetCurrentVictoryPoints());
        packed.fEconomicPoints = uint8_t(hex.GetCurrentEconomicPoints());
        packed.fSpeed = uint8_t(int32_t(hex.GetCurrentSpeedPoints() * 100.0));
    }
}

// The system's work: the answer made and let go; how many hexes it held.
[[gnu::noinline]] size_t OursAnswer(tMapCtlrS& ctlr)
{
    const auto answer = nAsyncMapProcedures::WholeMapAnswer(ctlr);
    benchmark::DoNotOptimize(answer.GetHexes().data());
    return answer.GetHexes().size();
}

void BM_WholeMapAnswer(benchmark::State& state)
{
    tMapCtlrS ctlr(nullptr);
    const std::vector<tMetaMapHex> hexes = AnswerGrid();
    ctlr.SetMapSize(kSide, kSide);
    ctlr.SetHexes(hexes);
    std::vector<tPlainClientHex> plain(hexes.size());
    size_t answered = 0;
    nBench::Ratio(
        state, [&] { answered = OursAnswer(ctlr); },
        [&] {
            PlainAnswer(hexes, plain);
            benchmark::DoNotOptimize(plain.data());
        },
        "ratio_to_plain");
    if (answered != hexes.size())
        state.SkipWithError("the answer does not hold every hex");
    state.counters["hexes"] = double(hexes.size());
}
BENCHMARK(BM_WholeMapAnswer);

}  // namespace

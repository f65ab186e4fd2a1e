// The terrain ECM between ships against summing the same cells from an array: 100 ship
// pairs on diagonals of a 256 x 256 map (goal: at most twice the plain sum).
#include "Ratio.h"
#include "shipsys/systems/SensorGroupSystem.h"
#include "shipsys/testing/ShipSystemsTestSupport.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <vector>

namespace {

constexpr int32_t kSide = 256;
constexpr int32_t kPairs = 100;

// A map of one unit per cell, its cells in an array.
class tArrayMapServices : public nShipSysTest::tFakeShipServices {
public:
    tArrayMapServices()
    {
        for (int32_t i = 0; i < kSide * kSide; ++i)
            fCells[static_cast<size_t>(i)] = {i % 3 == 0 ? 9 : 0, i % 3};
    }
    bool GetMapCellOf(const tVector3& position, int32_t& x, int32_t& y) const override
    {
        x = static_cast<int32_t>(position.fX);
        y = static_cast<int32_t>(position.fY);
        return true;
    }
    void GetMapCell(int32_t x, int32_t y, int32_t& terrain, int32_t& density) const override
    {
        const bool inside = x >= 0 && y >= 0 && x < kSide && y < kSide;
        const auto& cell = fCells[inside ? static_cast<size_t>(y * kSide + x) : 0];
        terrain = cell.first;
        density = cell.second;
    }

    std::vector<std::pair<int32_t, int32_t>> fCells = std::vector<std::pair<int32_t, int32_t>>(kSide * kSide);
};

// Pair p runs from (p, 0) along the diagonal to (p + length, length).
int32_t LengthOf(int32_t pair)
{
    return 100 + pair;
}

}  // namespace

static void BM_EnvironmentalEcmVsArraySum(benchmark::State& state)
{
    const tArrayMapServices services;
    float ours = 0.0f;
    int32_t plain = 0;
    nBench::Ratio(
        state,
        [&] {
            for (int32_t p = 0; p < kPairs; ++p) {
                const auto from = tVector3(static_cast<float>(p), 0.0f, 0.0f);
                const auto to = tVector3(static_cast<float>(p + LengthOf(p)), static_cast<float>(LengthOf(p)), 0.0f);
                ours += nSensorMath::EnvironmentalECM(services, from, to);
            }
            benchmark::DoNotOptimize(ours);
        },
        [&] {
            for (int32_t p = 0; p < kPairs; ++p) {
                for (int32_t i = 0; i <= LengthOf(p); ++i) {
                    const auto& cell = services.fCells[static_cast<size_t>(i * kSide + p + i)];
                    plain += nSensorMath::TerrainECM(cell.first, cell.second);
                }
            }
            benchmark::DoNotOptimize(plain);
        },
        "ratio");
}

BENCHMARK(BM_EnvironmentalEcmVsArraySum)->Unit(benchmark::kMicrosecond);

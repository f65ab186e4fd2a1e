// The render pass's depth sort and its grid. SortByDepth of 1000 keys (the extremes
// included) against std::sort of the same keys as plain ints, largest first; the grid
// around the look point with 16 wells against a plain loop that makes the same pow calls
// for the same mesh points and the same vertex calls (the straight pieces the grid draws,
// then each well's 128 segments) on the same view in the same run.
#include "CountingView3D.h"
#include "Ratio.h"
#include "battle/screen/DrawList.h"
#include "battle/screen/TacticalGrid.h"
#include "entity/core/EntityMgr.h"
#include "entity/core/PhysicalEntity.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

// Two benchmarks set the battle screen's drawing helpers against hand-written equivalents. The
// sort benchmark refills a depth list and a plain vector from one fixed key set, then sorts each
// in place. The grid benchmark places the wells in an entity manager, captures the straight lines
// once through StraightVertices, and then times grid.Draw against replaying those vertices and
// rebuilding each well's mesh by hand. Both sides of the grid comparison need the same centre,
// wells and view, or the vertex work no longer matches.
constexpr int32_t kKeys = 1000;

std::vector<int32_t> RandomKeys()
{
    // The fixed seed gives the same keys on each run, so ratios can be compared between runs.
    std::mt19937 engine(104);
    std::uniform_int_distribution<int32_t> key(-(1 << 30), 1 << 30);
    std::vector<int32_t> keys;
    // Each hundredth key is an extreme: i = 0, 200, 400, 600 and 800 give 1 << 30, while 100, 300,
    // 500, 700 and 900 give its negative. The sort thus meets both ends of the range and repeated
    // keys.
    for (int32_t i = 0; i < kKeys; ++i)
        keys.push_back(i % 100 == 0 ? (i % 200 == 0 ? 1 << 30 : -(1 << 30)) : key(engine));
    return keys;
}

void BM_SortByDepth(benchmark::State& state)
{
    const std::vector<int32_t> keys = RandomKeys();
    tDepthList list(40);
    std::vector<int32_t> plain;
    nBench::RatioPrepared(
        state,
        [&] {
            // Both sorts work in place, so the unsorted order has to be put back here; otherwise
            // they would be timed on sorted input.
            list.Clear();
            for (const int32_t key : keys)
                list.Append(nullptr, key);
            plain = keys;
        },
        [&] {
            list.SortByDepth();
            benchmark::DoNotOptimize(list.fData);
        },
        [&] {
            std::sort(plain.begin(), plain.end(), std::greater<>());
            benchmark::DoNotOptimize(plain.data());
        },
        "sort_over_std_sort");
}
BENCHMARK(BM_SortByDepth);

class tHypermass : public tPhysicalEntity {
public:
    tHypermass(int32_t id, float x, float y)
    {
        fID = id;
        SetPosition({x, y, 0.0f});
    }
    int32_t GetClassType() const override { return 22; }
};

// The vertices of the grid's straight lines, as the grid draws them around the centre.
std::vector<tVector3> StraightVertices(tTacticalGrid& grid, const tVector3& centre, const tEntityMgr& manager)
{
    // Stores what arrives through mVertex. The wells' segments must not come that way, or the
    // baseline would draw them twice: once from this list and once from its own mesh.
    struct tCollector final : tQuietCountingView3D {
        void mVertex(float x, float y, float z) override { fVertices.push_back({x, y, z}); }
        std::vector<tVector3> fVertices;
    } collector;
    collector.mOpen(800, 600);
    grid.Draw(&collector, centre, manager);
    return collector.fVertices;
}

void BM_GridWithWells(benchmark::State& state)
{
    tEntityMgr manager;
    std::vector<tHypermass*> wells;
    for (int32_t i = 0; i < 16; ++i) {
        // Spaces the wells 80 apart in four rows of four, from -120 to 120. For i = 6 the column
        // is 2 and the row 1, giving x = 40 and y = -40.
        auto* well = new tHypermass(2000 + i, -120.0f + 80.0f * static_cast<float>(i % 4),
                                    -120.0f + 80.0f * static_cast<float>(i / 4));
        manager.AddEntity(well);
        manager.RegisterHazard(well, i);
        wells.push_back(well);
    }
    tQuietCountingView3D view;
    view.mOpen(800, 600);
    view.mSetPerspective(30.0f, 1.0f, 30000.0f);
    tMatrix4 camera;
    camera.mSetTranslation(0.0f, 0.0f, -400.0f);
    view.mSetCameraMatrix(&camera);
    tTacticalGrid grid;
    const tVector3 centre{3.0f, -4.0f, 0.0f};
    const std::vector<tVector3> straight = StraightVertices(grid, centre, manager);
    const float e = 2.71828182845904f;
    tGridWellMesh mesh{};
    nBench::Ratio(
        state, [&] { grid.Draw(&view, centre, manager); },
        [&] {
            view.mBegin(1);
            for (const tVector3& v : straight)
                view.mVertex(v.fX, v.fY, v.fZ);
            view.mEnd();
            for (const tHypermass* well : wells) {
                const float wx = well->GetPosition().fX, wy = well->GetPosition().fY;
                // Snaps the mesh corner to a multiple of 10, two steps below the well: wx = 40
                // gives (4 - 2) * 10 = 20, and wx = -120 gives (-12 - 2) * 10 = -140.
                const float x0 = (FloorFloat(wx / 10.0f) - 2.0f) * 10.0f, y0 = (FloorFloat(wy / 10.0f) - 2.0f) * 10.0f;
                for (int32_t i = 0; i < kGridWellMeshSize; ++i)
                    for (int32_t j = 0; j < kGridWellMeshSize; ++j) {
                        const float x = x0 + 2.5f * static_cast<float>(j), y = y0 + 2.5f * static_cast<float>(i);
                        // The squared distance sets the depth: at the well spread is 0 and z is
                        // -20; 20 units away it is 400 / 56.568542, about 7.07, and z is about
                        // -0.02.
                        const float spread = ((x - wx) * (x - wx) + (y - wy) * (y - wy)) / 56.568542f;
                        mesh[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = {x, y,
                                                                                          -20.0f / PowFloat(e, spread)};
                    }
                view.mBegin(1);
                // Sixteen blocks of four steps, with one segment along the row and one along the
                // column per step, make 16 * 4 * 2 = 128 segments. Indices reach 12 + 3 + 1 = 16,
                // so the mesh needs at least 17 points a side.
                for (std::size_t i = 0; i < 16; i += 4)
                    for (std::size_t j = 0; j < 16; j += 4)
                        for (std::size_t k = 0; k < 4; ++k) {
                            view.mVertexV(&mesh[i][j + k]);
                            view.mVertexV(&mesh[i][j + k + 1]);
                            view.mVertexV(&mesh[i + k][j]);
                            view.mVertexV(&mesh[i + k + 1][j]);
                        }
                view.mEnd();
            }
        },
        "grid_over_plain");
}
BENCHMARK(BM_GridWithWells);

}  // namespace

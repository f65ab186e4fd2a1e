// The view's polygon-list front end: transforming, lighting (four lights) and clipping
// (10 % of the polygons cross the near plane) 100,000 vertices in four lists of
// 25,000 (vertex indices are 16 bits), against the bare tMatrix4::mTransformPoint4 of
// the same vertices; and the same lists with shared vertices against unshared copies.
// The back end is the recording view with its three drawing slots reduced to counting.
#include "CountingView3D.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kColumns = 250;
constexpr int kRows = 100;
constexpr int kLists = 4;

struct tList {
    std::vector<tVector3> fPositions;
    std::vector<std::vector<tViewVertexRef>> fRefs;
    std::vector<tViewPolygon> fPolygons;
    std::vector<const tViewPolygon*> fPointers;

    void mFinish()
    {
        for (size_t i = 0; i < fPolygons.size(); ++i) {
            fPolygons[i].fVertexRefs = fRefs[i].data();
            fPointers.push_back(&fPolygons[i]);
        }
    }
};

// One grid of kColumns x kRows vertices inside 640 x 480 pixels, every twentieth row in
// front of the near plane so that the cells on both sides of it (10 %) are clipped, two
// clockwise triangles per cell. Shared: one position per grid
// point; unshared: three positions per triangle, split into lists of at most 65,535.
std::vector<tList> MakeGrid(bool shared)
{
    auto point = [](int x, int y) {
        const float step = 630.0f / (kColumns - 1);
        return tVector3(5.0f + step * static_cast<float>(x), 470.0f * static_cast<float>(y) / (kRows - 1) + 5.0f,
                        y % 20 == 10 ? 3.0f : 0.5f);
    };
    std::vector<tList> lists(1);
    if (shared) {
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                lists[0].fPositions.push_back(point(x, y));
    }
    auto add = [&](int x0, int y0, int x1, int y1, int x2, int y2) {
        if (!shared && lists.back().fPositions.size() + 3 > 65535)
            lists.emplace_back();
        tList& list = lists.back();
        std::vector<tViewVertexRef> refs;
        for (const auto& [x, y] : {std::pair{x0, y0}, std::pair{x1, y1}, std::pair{x2, y2}}) {
            uint16_t index;
            if (shared) {
                index = static_cast<uint16_t>(y * kColumns + x);
            } else {
                index = static_cast<uint16_t>(list.fPositions.size());
                list.fPositions.push_back(point(x, y));
            }
            refs.push_back(tViewVertexRef{index, 0, tVector3(0, 0, -1), 0, 0, 0});
        }
        list.fRefs.push_back(std::move(refs));
        list.fPolygons.push_back(tViewPolygon{3, 0, tVector3(0, 0, -1), 0, nullptr});
    };
    for (int y = 0; y + 1 < kRows; ++y)
        for (int x = 0; x + 1 < kColumns; ++x) {
            add(x, y, x + 1, y, x, y + 1);
            add(x + 1, y, x + 1, y + 1, x, y + 1);
        }
    for (tList& list : lists)
        list.mFinish();
    return lists;
}

void SetUpView(tCountingView3D& view)
{
    view.mOpen(640, 480);
    view.mSetPixelOrtho(-1.0f, 1.0f);
    for (int i = 0; i < 4; ++i) {
        tViewLight light{};
        light.fType = i % 2 == 0 ? 0u : 1u;
        light.fDirection = tVector3(0, 0, 1);
        light.fPosition = tVector3(160.0f * static_cast<float>(i), 240, -50);
        light.fColor = tVector3(0.3f, 0.3f, 0.3f);
        light.fRange = i % 2 == 0 ? 1.0f : 400.0f;
        view.mSetLight(i, &light);
        view.mSetLightOn(i, true);
    }
}

const tViewMaterial kSmooth = [] {
    tViewMaterial m{};
    m.fFlags = tViewMaterial::kSmooth;
    m.fColor = tGLColor::FromRGB(200, 180, 160);
    return m;
}();

void DrawLists(benchmark::State& state, bool shared)
{
    const std::vector<tList> lists = MakeGrid(shared);
    tCountingView3D view;
    SetUpView(view);
    const tMatrix4 identity(1);
    size_t vertices = 0;
    for (const tList& list : lists)
        vertices += list.fPositions.size();
    for (auto _ : state) {
        for (int copy = 0; copy < kLists; ++copy)
            for (const tList& list : lists) {
                view.mSetObjectMatrix(&identity);
                view.mSetVertexArray(static_cast<int32_t>(list.fPositions.size()), list.fPositions.data());
                view.mSetMaterials(&kSmooth);
                view.mDrawPolygons(static_cast<int32_t>(list.fPointers.size()), list.fPointers.data(), false);
            }
        benchmark::DoNotOptimize(view.fDrawn);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(vertices) * kLists);
}

}  // namespace

static void BM_PolygonListTransformLightClip(benchmark::State& state)
{
    DrawLists(state, true);
}
BENCHMARK(BM_PolygonListTransformLightClip)->Unit(benchmark::kMillisecond);

// Baseline of the first: the bare transform of the same 100,000 vertices.
static void BM_BareTransformPoint4(benchmark::State& state)
{
    const std::vector<tList> lists = MakeGrid(true);
    tMatrix4 m(2);
    m.mSetTranslation(1, 2, 3);
    std::vector<float> out(4 * lists[0].fPositions.size());
    for (auto _ : state) {
        for (int copy = 0; copy < kLists; ++copy) {
            const std::vector<tVector3>& positions = lists[0].fPositions;
            for (size_t i = 0; i < positions.size(); ++i)
                m.mTransformPoint4(&out[4 * i], &positions[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lists[0].fPositions.size()) * kLists);
}
BENCHMARK(BM_BareTransformPoint4)->Unit(benchmark::kMillisecond);

// Baseline of the shared lists: every triangle with its own three vertices.
static void BM_PolygonListUnshared(benchmark::State& state)
{
    DrawLists(state, false);
}
BENCHMARK(BM_PolygonListUnshared)->Unit(benchmark::kMillisecond);

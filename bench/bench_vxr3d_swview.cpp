// The software view's rasteriser. Span families (flat, Gouraud, textured and lit, keyed,
// additive) filling 800 x 600 twice per frame (two screen-sized quads), in pixels per
// second, against memset of the same bytes. And a 10,000-triangle scene (a grid of
// polygon lists) per frame through the software view, against the same scene through
// the recording back end reduced to counting (the front end's share).
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CORE/vxr3d/view3d/testing/PalImage.h"
#include "CORE/vxr3d/view3d/testing/RecordingView3D.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

namespace {

// Measures drawing into a memory surface at two scales: screen-sized quads that stress one kind of
// span, and a grid of small triangles that stresses the path from polygon list to pixels.
// tBenchView sets up the software view and its texture, and Quad feeds it vertices one by one.
// tGrid holds a ready-made polygon list, which mDraw hands to either the software view or the
// counting one. Prepare gives those two views the same projection, culling and light, so their
// difference lies behind the shared front end.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int64_t kPixelsPerFrame = 2LL * kWidth * kHeight;

enum tFamily { kFlat, kGouraud, kTexLit, kKeyed, kAdditive };

// The process's software view on a memory surface, with a pixel-exact projection.
struct tBenchView {
    nSWViewTest::tSoftwareViewOnMemory fView{kWidth, kHeight, true};
    nSWViewTest::tPalImage fImage{64, 64};

    tBenchView()
    {
        // Scatters index 1 over about a fifth of the texels; the rest get 16 + (x ^ y), which
        // stays within 16 to 79. Texel (0, 0) is 1, (1, 0) is 17 and (5, 0) is 1 again.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                fImage.mSet(x, y, static_cast<uint8_t>((x * 7 + y * 13) % 5 == 0 ? 1 : 16 + (x ^ y)));
        // The number 1 given here is the one BM_Span binds for the textured families.
        fView->mLoadTexture(1, fImage.mGet(), true, true);
        fView->mSetPixelOrtho(-1.0f, 1.0f);
        const tMatrix4 identity(1);
        fView->mSetObjectMatrix(&identity);
        fView->mSetCullMode(0);
    }
};

// The two left corners take r0 and the two right ones r1, except that the bottom right corner's
// green is g2. With 0.5, 1.0 and 0.2 the colour varies both across and down; with 0.5 for all
// three it is constant.
void Quad(tView3D& view, float r0, float r1, float g2)
{
    const float w = kWidth, h = kHeight;
    view.mBegin(9);
    const float corners[4][4] = {{0, 0, 0, 0}, {0, h, 0, 8}, {w, h, 8, 8}, {w, 0, 8, 0}};
    for (int i = 0; i < 4; ++i) {
        const float c = i < 2 ? r0 : r1;
        view.mColor(c, i == 2 ? g2 : c, 0.5f);
        view.mTexCoord(corners[i][2], corners[i][3]);
        view.mVertex(corners[i][0], corners[i][1], 0.0f);
    }
    view.mEnd();
}

void BM_Span(benchmark::State& state)
{
    tBenchView bench;
    tSWView3D& view = *bench.fView;
    const auto family = static_cast<tFamily>(state.range(0));
    view.mBindTexture(family == kTexLit || family == kKeyed ? 1 : 0);
    view.mSetAlphaTest(family == kKeyed);
    view.mSetBlending(family == kAdditive);
    // Both quads lie at the same depth and nothing is cleared between frames, so a depth test
    // could reject the later ones and leave less work than the pixel count claims.
    view.mSetDepthTest(false);
    // Flat and additive take one colour; the others vary it across.
    const bool one = family == kFlat || family == kAdditive;
    const float r1 = one ? 0.5f : 1.0f;
    const float g2 = one ? 0.5f : 0.2f;
    for (auto _ : state) {
        view.mBeginFrame();
        Quad(view, 0.5f, r1, g2);
        Quad(view, 0.5f, r1, g2);
        view.mEndFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixelsPerFrame);
}
BENCHMARK(BM_Span)->Arg(kFlat)->Arg(kGouraud)->Arg(kTexLit)->Arg(kKeyed)->Arg(kAdditive)->ArgName("family");

void BM_SpanBaselineMemset(benchmark::State& state)
{
    std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    uint8_t value = 0;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            // The byte changes from pass to pass, wrapping after 255, so successive passes do not
            // store identical data.
            std::memset(pixels.data(), ++value, pixels.size() * sizeof(uint16_t));
            benchmark::DoNotOptimize(pixels.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPixelsPerFrame);
}
BENCHMARK(BM_SpanBaselineMemset);

// 50 x 100 cells of two triangles over the screen: 10,000 triangles.
struct tGrid {
    static constexpr int kColumns = 51;
    static constexpr int kRows = 101;
    std::vector<tVector3> fPositions;
    std::vector<std::vector<tViewVertexRef>> fRefs;
    std::vector<tViewPolygon> fPolygons;
    std::vector<const tViewPolygon*> fPointers;
    tViewMaterial fMaterial{};

    tGrid()
    {
        // The last point falls at x = 2 + 15.9 * 50 = 797 and y = 2 + 5.9 * 100 = 592, so the grid
        // stays inside 800 x 600. Its 5,151 points fit the 16-bit vertex indices.
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                fPositions.emplace_back(2.0f + 15.9f * x, 2.0f + 5.9f * y, 0.5f);
        auto add = [&](int a, int b, int c) {
            std::vector<tViewVertexRef> refs;
            for (int i : {a, b, c})
                refs.push_back(tViewVertexRef{static_cast<uint16_t>(i), 0, tVector3(0, 0, -1), 0, 0, 0});
            fRefs.push_back(std::move(refs));
            fPolygons.push_back(tViewPolygon{3, 0, tVector3(0, 0, -1), 0, nullptr});
        };
        for (int y = 0; y + 1 < kRows; ++y)
            for (int x = 0; x + 1 < kColumns; ++x) {
                const int i = y * kColumns + x;
                // Splits the cell along one diagonal, with both triangles wound the same way. For
                // cell 0 they are (0, 51, 1) and (1, 51, 52).
                add(i, i + kColumns, i + 1);
                add(i + 1, i + kColumns, i + kColumns + 1);
            }
        // Linked only after the polygons have all been added, since growing fPolygons could move
        // its elements and leave the stored pointers dangling.
        for (size_t i = 0; i < fPolygons.size(); ++i) {
            fPolygons[i].fVertexRefs = fRefs[i].data();
            fPointers.push_back(&fPolygons[i]);
        }
        fMaterial.fFlags = tViewMaterial::kSmooth;
        fMaterial.fColor = tGLColor::FromRGB(200, 180, 90);
    }
    void mDraw(tView3D& view)
    {
        view.mSetVertexArray(static_cast<int32_t>(fPositions.size()), fPositions.data());
        view.mSetMaterials(&fMaterial);
        view.mDrawPolygons(static_cast<int32_t>(fPointers.size()), fPointers.data(), false);
    }
};

// Repeats the projection, matrix and culling that tBenchView has already set, because the counting
// view arrives here without them.
void Prepare(tView3D& view)
{
    view.mSetPixelOrtho(-1.0f, 1.0f);
    const tMatrix4 identity(1);
    view.mSetObjectMatrix(&identity);
    view.mSetCullMode(0);
    tViewLight light{};
    light.fType = 0;
    light.fDirection = tVector3(0, 0, 1);
    light.fColor = tVector3(1, 1, 1);
    light.fRange = 1.0f;
    view.mSetLight(0, &light);
    view.mSetLightOn(0, true);
}

void BM_Scene10000Software(benchmark::State& state)
{
    tBenchView bench;
    tSWView3D& view = *bench.fView;
    Prepare(view);
    tGrid grid;
    for (auto _ : state) {
        view.mBeginFrame();
        // The grid is redrawn at the same depth, so the previous frame is cleared first. This and
        // the begin and end of the frame are part of the time here but not in the front-end
        // baseline.
        view.mClear(true, true);
        grid.mDraw(view);
        view.mEndFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.fPolygons.size()));
}
BENCHMARK(BM_Scene10000Software);

class tCountingView3D : public tRecordingView3D {
public:
    // Adds up the counts it is handed instead of drawing, and returns true so that the caller sees
    // success. The running total gives the benchmark a result to keep alive.
    bool mDrawClippedPolygon(int32_t count, uint32_t, uint32_t, bool) override
    {
        fDrawn += static_cast<uint64_t>(count);
        return true;
    }
    uint64_t fDrawn = 0;
};

void BM_Scene10000BaselineFrontEnd(benchmark::State& state)
{
    // Created with new and given up through mRelease rather than delete, which must be the last
    // use of the view.
    auto* view = new tCountingView3D;
    view->mOpen(kWidth, kHeight);
    Prepare(*view);
    tGrid grid;
    for (auto _ : state) {
        grid.mDraw(*view);
        benchmark::DoNotOptimize(view->fDrawn);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.fPolygons.size()));
    view->mRelease();
}
BENCHMARK(BM_Scene10000BaselineFrontEnd);

}  // namespace

// A whole 800 x 600 battle frame as the program draws it: the 3D pass (star field, grid
// around the look point, the player's ship among nine others) in the 3D view the
// interface leaves right of the panels and above the bottom elements, then the 2D layer:
// the game stage's battle layout and the interface's HUD element scenes from the sample
// cast, redrawn where they changed and copied onto the frame where they are visible (as
// the program's UI glue does every frame), and the overlay's markers and target readouts
// (the interface's own per-frame step, which draws nothing itself, is not run).
//   BM_BattleFrameWithInterface: on the software view, against the same frame without
//   the layout, interface and overlay (the 3D pass alone over the whole window). Goal: at
//   most 1.25 times the frame without them.
//   BM_BattleFramesSoftwareView, BM_BattleFramesGLView: 1,000 frames as the program runs
//   them, each the simulation's step of a battle of ten sample ships (the harness battle:
//   targets, red alert, closing, fire, seekers) and then the frame drawn and presented;
//   the frame time, the frames a second and the simulation's share of the frame. Goals:
//   the software view (one thread) 60 frames a second or more, the GL view 30 or more
//   under Mesa's software rasteriser (it needs a display: under the virtual display).
#include "CORE/vxr3d/d3d/D3DViewMgr.h"
#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CubeShip.h"
#include "HarnessFleetBattle.h"
#include "PanelCastStage.h"
#include "Ratio.h"
#include "Vantor/UI/Core/Rect16.h"
#include "battle/screen/BattleMarkers.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"
#include "platform/GLDevice.h"
#include "platform/Window.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kShips = 9;
// The ships of the stepped battle, and the frames a view's run draws.
constexpr int32_t kBattleShips = 10;
constexpr int64_t kFrames = 1000;
// The 3D view with the panels in, on the sample layout.
constexpr tGLRect kInterfaceView{200, 0, 800, 560};

// The scenes the interface shows at the battle's start: the layout, then its HUD elements.
constexpr const char* kScenes[] = {"tactical800x600", "ShipSpeed800",        "ShipSystems800",  "Alert800",
                                   "ShipHealth800",   "LumenarCapacitor800", "TargetHealth800", "Timers800"};

// The frames of the sample layout's areas (the column of panels, the message bar) and of
// the HUD elements (time, alert and target at the top right, the row at the bottom).
constexpr tRect16 kAreaFrames[] = {{0, 0, 200, 600},     {200, 0, 800, 40},    {500, 40, 650, 80},
                                   {650, 40, 800, 80},   {650, 80, 800, 120},  {200, 560, 350, 600},
                                   {350, 560, 500, 600}, {500, 560, 650, 600}, {650, 560, 800, 600}};

// The pass draws on the view the frame is drawn on.
struct tViewServices : nRenderKit::tKitRenderServices {
    using tKitRenderServices::tKitRenderServices;
    tView3D* mView() override { return fDrawView; }
    tView3D* fDrawView = nullptr;
};

// The frame's parts: the sample cast's stage with the battle layout and the HUD element
// scenes shown, the player's ship among nine others, the 3D pass and the overlay, drawn on
// the view given.
class tFrameBench {
public:
    tFrameBench()
    {
        if (!fStage.IsOpen()) {
            fError = "the sample cast does not open";
            return;
        }
        for (const char* scene : kScenes)
            if (!UIShowScene(tString(scene), nullptr)) {
                fError = "a scene of the layout is missing";
                return;
            }
        tEntityMgr& entities = fStage.fWorld.fManager;
        for (int32_t i = 0; i < kShips; ++i)
            entities.AddEntity(new nBench::tCubeShip(2001 + i, {static_cast<float>(i % 3) * 60.0f - 60.0f,
                                                                static_cast<float>(i / 3) * 40.0f - 20.0f, 0.0f}));
        fStage.fShip->SetTargetID(2001);
        fLogs.fQuiet = true;
        fPass.fFullArea = {0, 0, kWidth, kHeight};
        fPass.fStars.Build(500.0f, 1000);
        fPass.fGrid.SetColor(0.2f, 0.5f, 0.2f);
        // Looking down at the battle plane from 300 above and 300 behind.
        fDrawing.fCamera.fView.mRotateXRad(-0.785398f);
        fDrawing.fCamera.fView.mTranslateLocal(0.0f, 300.0f, -300.0f);
        fDrawing.fCamera.fEye = tVector3(0.0f, -300.0f, 300.0f);
        fStage.fStage.mDrawDirty(true);
    }
    ~tFrameBench()
    {
        for (const char* scene : kScenes)
            UIHideScene(tString(scene));
        BattleOverlay().Reset();
    }
    tFrameBench(const tFrameBench&) = delete;
    tFrameBench& operator=(const tFrameBench&) = delete;

    // Null when every part is there.
    const char* Error() const { return fError; }

    // The baseline: the 3D pass alone over the whole window.
    void Draw3DOnly(tView3DExt& view)
    {
        fDrawing.fDrawView = &view;
        fPass.SetViewRect(fPass.fFullArea);
        fPass.PrepareView(&view);
        view.mBeginFrame();
        fPass.Render3D(&view, kInputs);
        view.mEndFrame();
    }

    // The whole frame: the 3D pass in the interface's view, the stage's visible areas
    // copied over it, the overlay's markers and readouts.
    void Draw(tView3DExt& view)
    {
        fDrawing.fDrawView = &view;
        fPass.SetViewRect(kInterfaceView);
        fPass.PrepareView(&view);
        view.mBeginFrame();
        fPass.Render3D(&view, kInputs);
        tGLSurface* frame = view.mGetSurfaceManager()->mGetBackSurface();
        fStage.fStage.mDrawDirty(false);
        CopyVisibleAreas(*frame);
        tOverlayFrame draw;
        draw.fViewport = fPass.fViewport;
        draw.fHasView = true;
        draw.fCaps = view.mGetCaps();
        draw.fHasPlayerShip = true;
        draw.fHudMode = kInputs.fHudMode;
        draw.fScreen = PublishedFrame().fScreen;
        tBattleMarkers markers(fStage.fWorld.fManager);
        tMarkerFrame& marks = draw.fMarkerFrame;
        marks.fViewport = draw.fViewport;
        marks.fHudMode = draw.fHudMode;
        marks.fHudColourA = tGLColor{255, 49, 0, 255};
        marks.fHudColourB = tGLColor{0, 200, 255, 255};
        marks.fScreen = draw.fScreen;
        draw.fMarkers = &markers;
        draw.fOffscreen = &fPass.fLists.fOffscreen;
        draw.fEntityRects = &fPass.fLists.fScreenRects;
        draw.fMarkerRects = &fPass.fLists.fMarkerRects;
        BattleOverlay().Draw(*frame, draw);
        view.mEndFrame();
    }

    // True when the frame's surface holds the stage's pixels on a row of the panels'
    // column: the 2D layer was copied in.
    bool LayoutInFrame(tView3DExt& view)
    {
        tGLSurface* frame = view.mGetSurfaceManager()->mGetBackSurface();
        if (frame == nullptr || !frame->mLock())
            return false;
        const auto* row = reinterpret_cast<const uint16_t*>(frame->mGetBits() + 66 * frame->mGetPitch());
        const bool copied = std::memcmp(row, &fStage.fPixels[66 * kWidth], 200 * sizeof(uint16_t)) == 0 &&
                            std::count(fStage.fPixels.begin(), fStage.fPixels.end(), uint16_t{0}) != kWidth * kHeight;
        frame->mUnlock();
        return copied;
    }

    size_t Areas() const { return fAreas.size(); }
    int32_t Boxes() const { return fPass.fLists.fScreenRects.fCount; }

private:
    static constexpr tRenderInputs kInputs{1, true, false, false, {}, {}};

    // The stage's pixels of the visible areas copied into the frame, row by row (the
    // glue's copy of the program's battle screen): the frames of the layout's areas and
    // of the HUD elements, as the sample cast's cells give them, then what the stage's
    // objects report.
    void CopyVisibleAreas(tGLSurface& frame)
    {
        fAreas.assign(std::begin(kAreaFrames), std::end(kAreaFrames));
        for (tObjBase* child = fStage.fStage.mGetFirstChild(); child != nullptr; child = child->mGetNext())
            child->mAddVisibleArea(fAreas);
        if (!frame.mLock())
            return;
        uint8_t* bits = frame.mGetBits();
        const int32_t pitch = frame.mGetPitch();
        for (const tRect16& area : fAreas) {
            const int32_t left = std::max<int32_t>(area.fLeft, 0), right = std::min<int32_t>(area.fRight, kWidth);
            const int32_t top = std::max<int32_t>(area.fTop, 0), bottom = std::min<int32_t>(area.fBottom, kHeight);
            for (int32_t y = top; y < bottom && left < right; ++y)
                std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch + left * 2,
                            &fStage.fPixels[static_cast<size_t>(y) * kWidth + left],
                            static_cast<size_t>(right - left) * sizeof(uint16_t));
        }
        frame.mUnlock();
    }

    nBench::tPanelCastStage<> fStage;
    const char* fError = nullptr;
    nRenderKit::tPassView fLogs;
    tTacticalRenderPass fPass;
    tViewServices fDrawing{fLogs, fStage.fWorld.fManager};
    std::vector<tRect16> fAreas;
};

// Runs work with the frame's parts and the software view on an 800 x 600 memory surface,
// or reports which of them is missing.
template <class tWork>
void WithSoftwareView(benchmark::State& state, tWork work)
{
    tFrameBench bench;
    if (bench.Error() != nullptr) {
        state.SkipWithError(bench.Error());
        return;
    }
    nSWViewTest::tSoftwareViewOnMemory software(kWidth, kHeight, true, tGLPixFmt(kPixFmtRGB565));
    if (!software.mOpened()) {
        state.SkipWithError("no software view");
        return;
    }
    work(bench, *software);
}

void BM_BattleFrameWithInterface(benchmark::State& state)
{
    WithSoftwareView(state, [&state](tFrameBench& bench, tSWView3D& view) {
        std::chrono::steady_clock::duration oursTime{};
        const auto ours = [&] {
            const auto start = std::chrono::steady_clock::now();
            bench.Draw(view);
            oursTime += std::chrono::steady_clock::now() - start;
        };
        const auto withoutThem = [&] { bench.Draw3DOnly(view); };
        nBench::Ratio(
            state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(withoutThem); }, "frame_over_3d_only");
        bench.Draw(view);
        if (!bench.LayoutInFrame(view))
            state.SkipWithError("the layout is not in the frame");
        state.counters["areas"] = static_cast<double>(bench.Areas());
        state.counters["boxes"] = static_cast<double>(bench.Boxes());
        const double seconds = std::chrono::duration<double>(oursTime).count();
        state.counters["frames_per_second"] = seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    });
}
BENCHMARK(BM_BattleFrameWithInterface)->Unit(benchmark::kMillisecond);

// Frames as the program runs them on the view: the simulation's step of a battle of ten
// ships, then the whole frame drawn and presented. Prints the frame time, the frames a
// second against the goal and the simulation's share of the frame.
void RunSteppedFrames(benchmark::State& state, tFrameBench& bench, tView3DExt& view, double goal)
{
    const std::unique_ptr<nHarnessBattle::tFleetBattle> battle = nHarnessBattle::Prepared(kBattleShips);
    if (!battle->Ready()) {
        state.SkipWithError("the sample ship table does not load");
        return;
    }
    using tClock = std::chrono::steady_clock;
    tClock::duration simulation{}, whole{};
    for (auto _ : state) {
        const auto start = tClock::now();
        battle->Frame();
        const auto stepped = tClock::now();
        bench.Draw(view);
        view.mPresent();
        const auto end = tClock::now();
        simulation += stepped - start;
        whole += end - start;
    }
    if (!bench.LayoutInFrame(view))
        state.SkipWithError("the layout is not in the frame");
    const double seconds = std::chrono::duration<double>(whole).count();
    const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    state.counters["frame_ms"] = seconds * 1000.0 / frames;
    state.counters["frames_per_second"] = seconds > 0.0 ? frames / seconds : 0.0;
    state.counters["goal_frames_per_second"] = goal;
    state.counters["simulation_share"] =
        seconds > 0.0 ? std::chrono::duration<double>(simulation).count() / seconds : 0.0;
    state.counters["ships_standing"] = static_cast<double>(battle->Standing());
}

// The software view (one thread) on a memory surface. Goal: 60 frames a second or more.
void BM_BattleFramesSoftwareView(benchmark::State& state)
{
    WithSoftwareView(state,
                     [&state](tFrameBench& bench, tSWView3D& view) { RunSteppedFrames(state, bench, view, 60.0); });
}
BENCHMARK(BM_BattleFramesSoftwareView)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

// The GL view in an 800 x 600 window of the display (Mesa's software rasteriser under
// the virtual display). Goal: 30 frames a second or more.
void BM_BattleFramesGLView(benchmark::State& state)
{
    tFrameBench bench;
    if (bench.Error() != nullptr) {
        state.SkipWithError(bench.Error());
        return;
    }
    nPlatform::tWindow window;
    nPlatform::tWindowSpec spec;
    spec.fTitle = "Battle frame bench";
    spec.fWidth = kWidth;
    spec.fHeight = kHeight;
    if (!window.Create(spec) || !window.Show()) {
        state.SkipWithError("no window (the GL view needs a display)");
        return;
    }
    auto* view = static_cast<tD3DViewMgr*>(CreateDirect3DView());
    if (view == nullptr) {
        state.SkipWithError("no GL view");
        return;
    }
    view->mSetDevice(0);
    if (view->mOpenWindowed(&window, nullptr, nullptr, true))
        RunSteppedFrames(state, bench, *view, 30.0);
    else
        state.SkipWithError("the GL view does not open");
    view->mRelease();
}
BENCHMARK(BM_BattleFramesGLView)->Unit(benchmark::kMillisecond)->Iterations(kFrames);

}  // namespace

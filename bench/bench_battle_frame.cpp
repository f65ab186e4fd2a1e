// A whole 800 x 600 battle frame on the software view, as the program draws it: the 3D
// pass (star field, grid around the look point, the player's ship among nine others) in
// the 3D view the interface leaves right of the panels and above the bottom elements,
// then the 2D layer: the game stage's battle layout and the interface's HUD element
// scenes from the sample cast, redrawn where they changed and copied onto the frame where
// they are visible (as the program's UI glue does every frame), and the overlay's markers
// and target readouts (the interface's own per-frame step, which draws nothing itself,
// is not run). Against the same frame without the layout, interface and overlay: the 3D
// pass alone over the whole window. Goal: at most 1.25 times the frame without them, and
// 30 or more frames a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CORE/vxr3d/view3d/testing/MemorySurfMgr.h"
#include "CubeShip.h"
#include "PanelCastStage.h"
#include "Ratio.h"
#include "Vantor/UI/Core/Rect16.h"
#include "battle/screen/BattleMarkers.h"
#include "battle/screen/BattleOverlay.h"
#include "battle/screen/TacticalRenderPass.h"
#include "battle/screen/testing/RenderKit.h"

namespace {

using namespace tState_Namespace_Tactical;

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kShips = 9;
// The 3D view with the panels in, on the sample layout.
constexpr tGLRect kInterfaceView{200, 0, 800, 560};

// The scenes the interface shows at the battle's start: the layout, then its HUD elements.
constexpr const char* kScenes[] = {"tactical800x600", "ShipSpeed800",        "ShipSystems800",  "Alert800",
                                   "ShipHealth800",   "LumenarCapacitor800", "TargetHealth800", "Timers800"};

// The frames of the sample layout's areas (the column of panels, the message bar) and of
// the HUD elements (time, alert and target at the top right, the row at the bottom).
constexpr tRect16 kFrames[] = {{0, 0, 200, 600},     {200, 0, 800, 40},    {500, 40, 650, 80},
                               {650, 40, 800, 80},   {650, 80, 800, 120},  {200, 560, 350, 600},
                               {350, 560, 500, 600}, {500, 560, 650, 600}, {650, 560, 800, 600}};

// The pass draws on the software view.
struct tSoftwareServices : nRenderKit::tKitRenderServices {
    using tKitRenderServices::tKitRenderServices;
    tView3D* mView() override { return fDrawView; }
    tView3D* fDrawView = nullptr;
};

// The stage's pixels of the visible areas copied into the frame, row by row (the glue's
// copy of the program's battle screen).
void CopyVisibleAreas(nBench::tPanelCastStage<>& stage, tGLSurface& frame, std::vector<tRect16>& areas)
{
    // The frames of the layout's areas and of the HUD elements, as the sample cast's cells
    // give them, then what the stage's objects report.
    areas.assign(std::begin(kFrames), std::end(kFrames));
    for (tObjBase* child = stage.fStage.mGetFirstChild(); child != nullptr; child = child->mGetNext())
        child->mAddVisibleArea(areas);
    uint8_t* bits = frame.mGetBits();
    const int32_t pitch = frame.mGetPitch();
    for (const tRect16& area : areas) {
        const int32_t left = std::max<int32_t>(area.fLeft, 0), right = std::min<int32_t>(area.fRight, kWidth);
        const int32_t top = std::max<int32_t>(area.fTop, 0), bottom = std::min<int32_t>(area.fBottom, kHeight);
        for (int32_t y = top; y < bottom && left < right; ++y)
            std::memcpy(bits + static_cast<ptrdiff_t>(y) * pitch + left * 2,
                        &stage.fPixels[static_cast<size_t>(y) * kWidth + left],
                        static_cast<size_t>(right - left) * sizeof(uint16_t));
    }
}

void BM_BattleFrameWithInterface(benchmark::State& state)
{
    nBench::tPanelCastStage<> stage;
    if (!stage.IsOpen()) {
        state.SkipWithError("the sample cast does not open");
        return;
    }
    for (const char* scene : kScenes)
        if (!UIShowScene(tString(scene), nullptr)) {
            state.SkipWithError("a scene of the layout is missing");
            return;
        }
    tEntityMgr& entities = stage.fWorld.fManager;
    for (int32_t i = 0; i < kShips; ++i)
        entities.AddEntity(new nBench::tCubeShip(
            2001 + i, {static_cast<float>(i % 3) * 60.0f - 60.0f, static_cast<float>(i / 3) * 40.0f - 20.0f, 0.0f}));
    stage.fShip->SetTargetID(2001);
    nRenderKit::tPassView logs;
    logs.fQuiet = true;
    tTacticalRenderPass pass;
    pass.fFullArea = {0, 0, kWidth, kHeight};
    pass.fStars.Build(500.0f, 1000);
    pass.fGrid.SetColor(0.2f, 0.5f, 0.2f);
    const tRenderInputs inputs{1, true, false, false, {}, {}};
    nSWViewTest::tSoftwareViewOnMemory software(kWidth, kHeight, true, tGLPixFmt(kPixFmtRGB565));
    if (!software.mOpened()) {
        state.SkipWithError("no software view");
        return;
    }
    tSWView3D& view = *software;
    tSoftwareServices drawing(logs, entities);
    // Looking down at the battle plane from 300 above and 300 behind.
    drawing.fCamera.fView.mRotateXRad(-0.785398f);
    drawing.fCamera.fView.mTranslateLocal(0.0f, 300.0f, -300.0f);
    drawing.fCamera.fEye = tVector3(0.0f, -300.0f, 300.0f);
    drawing.fDrawView = &view;
    stage.fStage.mDrawDirty(true);
    std::vector<tRect16> areas;
    tBattleOverlay& overlay = BattleOverlay();
    const auto withoutThem = [&] {
        pass.SetViewRect(pass.fFullArea);
        pass.PrepareView(&view);
        view.mBeginFrame();
        pass.Render3D(&view, inputs);
        view.mEndFrame();
    };
    std::chrono::steady_clock::duration oursTime{};
    const auto ours = [&] {
        const auto start = std::chrono::steady_clock::now();
        pass.SetViewRect(kInterfaceView);
        pass.PrepareView(&view);
        view.mBeginFrame();
        pass.Render3D(&view, inputs);
        tGLSurface* frame = view.mGetSurfaceManager()->mGetBackSurface();
        stage.fStage.mDrawDirty(false);
        CopyVisibleAreas(stage, *frame, areas);
        tOverlayFrame draw;
        draw.fViewport = pass.fViewport;
        draw.fHasView = true;
        draw.fCaps = view.mGetCaps();
        draw.fHasPlayerShip = true;
        draw.fHudMode = inputs.fHudMode;
        draw.fScreen = PublishedFrame().fScreen;
        tBattleMarkers markers(entities);
        tMarkerFrame& marks = draw.fMarkerFrame;
        marks.fViewport = draw.fViewport;
        marks.fHudMode = draw.fHudMode;
        marks.fHudColourA = tGLColor{255, 49, 0, 255};
        marks.fHudColourB = tGLColor{0, 200, 255, 255};
        marks.fScreen = draw.fScreen;
        draw.fMarkers = &markers;
        draw.fOffscreen = &pass.fLists.fOffscreen;
        draw.fEntityRects = &pass.fLists.fScreenRects;
        draw.fMarkerRects = &pass.fLists.fMarkerRects;
        overlay.Draw(*frame, draw);
        view.mEndFrame();
        oursTime += std::chrono::steady_clock::now() - start;
    };
    nBench::Ratio(
        state, [&] { nBench::RunOurs(ours); }, [&] { nBench::RunBaseline(withoutThem); }, "frame_over_3d_only");
    // The last frame holds the stage's pixels where the layout stands: the 2D layer was
    // copied in.
    ours();
    tGLSurface* frame = view.mGetSurfaceManager()->mGetBackSurface();
    if (frame->mLock()) {
        const auto* row = reinterpret_cast<const uint16_t*>(frame->mGetBits() + 66 * frame->mGetPitch());
        if (std::memcmp(row, &stage.fPixels[66 * kWidth], 200 * sizeof(uint16_t)) != 0 ||
            std::count(stage.fPixels.begin(), stage.fPixels.end(), uint16_t{0}) == kWidth * kHeight)
            state.SkipWithError("the layout is not in the frame");
        frame->mUnlock();
    }
    state.counters["areas"] = static_cast<double>(areas.size());
    state.counters["boxes"] = static_cast<double>(pass.fLists.fScreenRects.fCount);
    const double seconds = std::chrono::duration<double>(oursTime).count();
    state.counters["frames_per_second"] = seconds > 0.0 ? static_cast<double>(state.iterations()) / seconds : 0.0;
    for (const char* scene : kScenes)
        UIHideScene(tString(scene));
    overlay.Reset();
}
BENCHMARK(BM_BattleFrameWithInterface)->Unit(benchmark::kMillisecond);

}  // namespace

// The viewer's overlay cost against its baseline in the same run: one frame's 2D pass on
// the GL view's overlay surface (1366 × 768) with the menu bar, an open "&Options" menu
// and its "Shade &Mode" submenu, the level line and the frame rate, against the same
// frame without the overlay (only the surface's per-frame clear, which every frame runs).
#include "CORE/vxr3d/glsurface/GLOverlaySurf.h"
#include "Hullforge/app/ViewerApp3d.h"

#include <benchmark/benchmark.h>

static void BM_ViewerFrameWithoutOverlay(benchmark::State& state)
{
    tGLOverlaySurf surface(1366, 768);
    for (auto _ : state) {
        surface.mClearFrame();
        benchmark::DoNotOptimize(&surface);
    }
}
BENCHMARK(BM_ViewerFrameWithoutOverlay);

static void BM_ViewerFrameWithOverlay(benchmark::State& state)
{
    tGLOverlaySurf surface(1366, 768);
    nHullscope::tTestApp3d app;
    app.mCommands().mApplyStartSettings();
    app.mMenuBar().mOpen(1);
    app.mMenuBar().mOpenSubmenu(1);
    for (auto _ : state) {
        surface.mClearFrame();
        app.mDraw2D(&surface);
        benchmark::DoNotOptimize(&surface);
    }
}
BENCHMARK(BM_ViewerFrameWithOverlay);

// One frame of the mission map display: a 40 x 40 map with 200 icons (9 x 9 sprites of
// transparent 16-bit pixels, every icon type) drawn by its frame into a 640 x 480 memory
// surface, against a plain loop making the same fills, lines and sprite copies on the
// same surface from positions worked out beforehand (the counter is ours over the
// baseline).
#include "BenchFileSystem.h"
#include "MapIconCast.h"
#include "Ratio.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Stage/Stage.h"
#include "Vantor/UI/Surface/Surface.h"
#include "states/MapDisplay.h"
#include "ui/Color555.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int32_t kIcons = 200;
constexpr int32_t kCells = 40;

struct tBench : tBenchFileSystem {
    // The generator is a fixed-seed 32-bit recurrence that wraps on overflow, so every run gets
    // the same map. Column and row come from different bits of one seed, and two icons may share a
    // cell. Types cycle through 1 to 18: i = 17 gives 18 and i = 18 gives 1 again, so 200 icons
    // put twelve on types 1 and 2 and eleven on each other type.
    tBench() : tBenchFileSystem(true)
    {
        mWrite("mapicons.x5", nBench::MapIconCast());
        uint32_t seed = 2024;
        fMap.fWidth = kCells;
        fMap.fHeight = kCells;
        for (int32_t i = 0; i < kIcons; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const auto x = static_cast<int32_t>((seed >> 8) % kCells);
            const auto y = static_cast<int32_t>((seed >> 16) % kCells);
            const int32_t type = 1 + i % 18;
            fMap.fObjects.emplace_back(type, x, y, true, 0, type, "icon");
        }
    }
    tMissionMapDescription fMap;
};

// One sprite copy worked out in advance. The sprite pointer is borrowed from the cast manager, so
// these records are used only while the cast is open.
struct tDraw {
    const void* fSprite;
    int32_t fX, fY;
};

void BM_MapDisplayDraw(benchmark::State& state)
{
    // Static, because the benchmark library may call this function several times while it settles
    // on an iteration count. The map also outlives each display that is given its address.
    static tBench bench;
    if (!gCastMgr.mOpen("mapicons.x5")) {
        state.SkipWithError("cannot open the cast");
        return;
    }
    // Declared outside the inner block so that the pixels outlive the stage drawing into them. The
    // pitch passed below is in bytes: 640 pixels of two bytes make 1280.
    std::vector<uint16_t> pixels(640 * 480, 0);
    {
        tStageBase stage;
        stage.mInitSurface(pixels.data(), 640, 480, 640 * 2, false);
        SetCurrentUIStage(&stage);
        tMapDisplay display;
        display.SetMap(&bench.fMap, MakeRect16(100, 100, 400, 400), tPoint16{250, 250});
        display.Show(1);
        tMapDisplay::tMapFrame* frame = display.mGetFrame();
        // One frame is drawn before timing, which keeps any work done only by the first draw out
        // of the ratio.
        frame->mDraw(nullptr);
        tSurface& surface = *frame->mGetSurface();

        // The baseline's calls, worked out from the display's own layout.
        const tRect16 area = display.mGetArea(), square = display.mGetSquare();
        std::vector<tDraw> nebulae, others;
        // Looking the sprite up once per type groups the copies by type and, within a type, puts
        // the last object first. A type without a sprite adds no copies.
        for (int32_t type = 1; type < tMapDisplay::kIconCount; ++type) {
            const uint32_t id = gCastMgr.mFindByName(tString(tMapDisplay::IconName(type)));
            const void* sprite = id != 0 ? gCastMgr.mFindItemData(id) : nullptr;
            for (auto object = bench.fMap.fObjects.rbegin(); object != bench.fMap.fObjects.rend(); ++object)
                if (sprite != nullptr && object->fCell.fThirdWord == type) {
                    const tMapDisplay::tCellPoint at = display.CellCentre(object->fX, object->fY);
                    (type == 1 ? nebulae : others).push_back({sprite, at.fX, at.fY});
                }
        }
        std::vector<int32_t> rows, columns;
        // Every second cell gets a line: 0, 2, up to 38, so 20 rows and 20 columns.
        for (int32_t r = 0; r < kCells; r += 2)
            rows.push_back(display.CellCentre(0, r).fY);
        for (int32_t c = 0; c < kCells; c += 2)
            columns.push_back(display.CellCentre(c, 0).fX);
        const int32_t firstX = display.CellCentre(0, 0).fX, lastX = display.CellCentre(kCells - 1, 0).fX;
        const int32_t firstY = display.CellCentre(0, 0).fY, lastY = display.CellCentre(0, kCells - 1).fY;
        const uint16_t white = MakeColor555(255, 255, 255), grey = MakeColor555(50, 50, 50);
        const auto outline = [&] {
            // The right and bottom edges are exclusive, so the last pixel inside is one less.
            const int32_t right = square.fRight - 1, bottom = square.fBottom - 1;
            surface.mDrawLine(white, square.fLeft, square.fTop, right, square.fTop, 1, &area);
            surface.mDrawLine(white, square.fLeft, bottom, right, bottom, 1, &area);
            surface.mDrawLine(white, square.fLeft, square.fTop, square.fLeft, bottom, 1, &area);
            surface.mDrawLine(white, right, square.fTop, right, bottom, 1, &area);
        };
        nBench::Ratio(
            state, [&] { frame->mDraw(nullptr); },
            [&] {
                surface.mFillFramed(0, &square, &area, 0, 0, 0);
                outline();
                for (const tDraw& d : nebulae)
                    surface.mDrawSprite(d.fSprite, d.fX, d.fY, &area, 0, 1);
                // Drawn again because nebula sprites may have covered the first outline. The grid
                // then goes over the nebulae, and the remaining icons over the grid.
                outline();
                for (int32_t y : rows)
                    surface.mDrawLine(grey, firstX, y, lastX, y, 1, &area);
                for (int32_t x : columns)
                    surface.mDrawLine(grey, x, firstY, x, lastY, 1, &area);
                for (const tDraw& d : others)
                    surface.mDrawSprite(d.fSprite, d.fX, d.fY, &area, 0, 1);
                benchmark::DoNotOptimize(pixels.data());
            },
            "draw_over_plain");
        // The display is cleared while its stage is still current, and the stage is unset before
        // it goes out of scope. The cast closes last, after both are destroyed.
        display.Clear();
        SetCurrentUIStage(nullptr);
    }
    gCastMgr.mClose();
}
BENCHMARK(BM_MapDisplayDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

// The map control's Draw of a 100 x 100 map with 3,000 icons at each zoom into an
// 800 x 600 memory surface, against drawing the same sprites at precomputed positions
// with their tints (one mDrawSprite a hex layer and an icon). Goal: at most 1.5 times the
// plain draws and under 4 ms a redraw on one core of the optimised build.
#include "BenchFileSystem.h"
#include "MetaClient/ColorWords.h"
#include "MetaClient/MetaClientMap/MetaMapControl.h"
#include "MetaClient/MetaClientMap/testing/MapCast.h"
#include "MetaClient/testing/PanelMgrTestAccess.h"
#include "MetaMapBench.h"
#include "Ratio.h"
#include "Vantor/UI/Cast/CastMgr.h"
#include "Vantor/UI/Surface/Surface.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// One mDrawSprite call worked out in advance. fSprite is borrowed from the image set's sprite
// data, so the records must not be drawn once the cast is closed.
struct tDraw {
    const void* fSprite;
    int32_t fX, fY;
    uint32_t fTint;
};

// Splits the colour with its lowest byte as the first component and ignores bits 24 to 31:
// 0x00FF8040 becomes MakeColor15(0x40, 0x80, 0xFF). Zero stands for no tint and is turned into
// white first.
uint32_t TintOf(uint32_t colour)
{
    if (colour == 0)
        colour = tMetaMapControl::kWhite;
    return MakeColor15(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void BM_MetaMapDraw(benchmark::State& state)
{
    static tBenchFileSystem files(true);
    files.mWrite("map.x5", nMetaClientTest::tMapCastBuilder().Bytes());
    if (!gCastMgr.mOpen("map.x5")) {
        state.SkipWithError("cannot open the cast");
        return;
    }
    const auto zoom = static_cast<int32_t>(state.range(0));
    {
        // This scope ends before the panel manager is reset and the cast closed below, so the
        // control, surface and panel are destroyed while both still exist.
        nBench::tMapBench bench;
        tMetaClientMapPanel& panel = *bench.fPanel;
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, &panel);
        tSurface surface(0, 0, 800, 600, 1600, 0, 0);
        tMetaMapControl control;
        const tRect16 bounds{113, 126, 113 + tMetaClientMapPanel::kViewWidth, 126 + tMetaClientMapPanel::kViewHeight};
        control.mSetBounds(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom);
        control.mSetSurface(&surface);
        control.ShowMap(zoom);
        // Zoom and centre are settled before the lists are collected. The baseline's positions are
        // taken once, so a later move of the map would have the two sides draw different places.
        panel.CentreOn(tHexPoint(50, 50));

        // The baseline's draws: each listed hex and icon's sprite at its place, tinted.
        tMetaClientMapPanel::tHexList hexes;
        tMetaClientMapPanel::tIconList icons;
        panel.CollectHexSprites(bounds, hexes);
        panel.CollectIconSprites(bounds, icons);
        tMapImageSet images;
        const std::string suffix = zoom == 0 ? "L" : "";
        // The joined name is a temporary that lasts until the end of this statement, so Find's
        // argument must not be kept. Zoom 0 asks for GreyScaleHexL, zoom 1 for GreyScaleHex and
        // zoom 2 for GreyTinyHex.
        const void* outline =
            tMapImageSet::SpriteData(images.Find(zoom == 2 ? "GreyTinyHex" : ("GreyScaleHex" + suffix).c_str(), 0));
        const void* terrain = tMapImageSet::SpriteData(images.Find(("space1" + suffix).c_str(), 0));
        const void* icon = tMapImageSet::SpriteData(images.Find(zoom == 2 ? "GreyTinyHexP" : "MetaMediumPlanet", 0));
        std::vector<tDraw> draws;
        for (const tMetaMapNormalHex& hex : hexes) {
            draws.push_back(
                {outline, hex.fScreenPos.fX, hex.fScreenPos.fY, TintOf(tMetaMapControl::SpriteColour(hex))});
            // The smallest zoom has no terrain layer, so a hex costs one draw there and two at the
            // other zooms.
            if (zoom != 2)
                draws.push_back({terrain, hex.fScreenPos.fX, hex.fScreenPos.fY, TintOf(0)});
        }
        // Icons are listed after the hexes because later draws land on top.
        for (const tMetaMapNormalIcon& listed : icons)
            draws.push_back(
                {icon, listed.fScreenPos.fX, listed.fScreenPos.fY, TintOf(tMetaMapControl::SpriteColour(listed))});

        nBench::Ratio(
            state,
            [&] {
                control.mDraw(&bounds);
                benchmark::DoNotOptimize(surface.mGetPixels());
            },
            [&] {
                for (const tDraw& draw : draws)
                    surface.mDrawSprite(draw.fSprite, draw.fX, draw.fY, &bounds, draw.fTint, 1);
                benchmark::DoNotOptimize(surface.mGetPixels());
            },
            "draw_over_plain");
        state.counters["draws"] = static_cast<double>(draws.size());
        // The manager holds a plain pointer to a panel that bench owns, so the tab is emptied
        // before bench goes out of scope.
        tPanelMgrTestAccess::SetTabPanel(tPanelMgr::Instance(), 0, nullptr);
    }
    tPanelMgr::ResetInstance();
    gCastMgr.mClose();
}
BENCHMARK(BM_MetaMapDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
